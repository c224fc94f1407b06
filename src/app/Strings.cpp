#include "app/Strings.h"

#include "app/NumberFormat.h"

// Slots 30, 32, 39 and 160 hold lists: zero-separated parts ended by an empty part.

extern constexpr StringTable kFrenchStrings = {
    u"Zelvio", // 0
    u"Torvane", // 1
    u"Sélectionnez un dossier contenant des images ou des vidéos :", // 2
    u"Annuler", // 3
    u"OK", // 4
    u"Par défaut", // 5
    u"Anglais", // 6
    u"Français", // 7
    u"Langue (nécessite le redémarrage de Zelvio) :", // 8
    u"Afficher les messages de confirmation et d'avertissement", // 9
    u"Parcourir...", // 10
    u"Emplacement de la bibliothèque :", // 11
    u"Options", // 12
    u"Réinitialiser", // 13
    u"Balance des blancs automatique", // 14
    u"Format", // 15
    u"Paramètres vidéo", // 16
    u"Gain", // 17
    u"Compensation de contre-jour", // 18
    u"Balance des blancs", // 19
    u"Activation des couleurs", // 20
    u"Gamma", // 21
    u"Netteté", // 22
    u"Saturation", // 23
    u"Teinte", // 24
    u"Contraste", // 25
    u"Luminosité", // 26
    u"%g Mpx (%d x %d px) • %g images/s", // 27
    u"Exporter", // 28
    u"Échelles", // 29
    u"Échelles Zelvio\0*.xml\0", // 30
    u"Importer", // 31
    u"Échelles Zelvio\0*.xml\0", // 32
    u"Ne plus afficher ce message", // 33
    u"Voulez-vous continuer ?", // 34
    u"Les graphiques et le texte d'une image TIFF ne peuvent pas être modifiés", // 35
    u"Les graphiques et le texte d'une image PNG ne peuvent pas être modifiés", // 36
    u"Les graphiques et le texte d'une image JPEG ne peuvent pas être modifiés", // 37
    u"Les graphiques et le texte d'une image BMP ne peuvent pas être modifiés", // 38
    u"Document Zelvio\0*.zelv\0Image BMP\0*.bmp\0Image JPEG\0*.jpg\0Image PNG\0*.png\0Image TIFF\0*.tif\0", // 39
    u"Ne pas enregistrer", // 40
    u"Enregistrer", // 41
    u"Voulez-vous enregistrer les modifications apportées à %s ?", // 42
    u"Vous devez définir l'échelle avant de mesurer une distance ou une surface", // 43
    u"Supprimer", // 44
    u"Ne pas supprimer", // 45
    u"Voulez-vous vraiment supprimer l'échelle %s ?", // 46
    u"Aucune propriété n'est disponible", // 47
    u"Une échelle %s existe déjà dans la liste des échelles récentes.\nVoulez-vous la remplacer ?", // 48
    u"Nouvelle zone de texte", // 49
    u"Remplacer", // 50
    u"Ne pas remplacer", // 51
    u"%s contient déjà une échelle.\nVoulez-vous la remplacer ?", // 52
    u"Supprimer\tSuppr", // 53
    u"Copier le document", // 54
    u"fr-FR", // 55
    u"Propriétés", // 56
    u"Lavande", // 57
    u"Prune", // 58
    u"Violet", // 59
    u"Bleu-gris", // 60
    u"Indigo", // 61
    u"Bleu moyen", // 62
    u"Bleu ciel", // 63
    u"Bleu clair", // 64
    u"Bleu", // 65
    u"Bleu foncé", // 66
    u"Turquoise clair", // 67
    u"Turquoise", // 68
    u"Vert d'eau", // 69
    u"Bleu-vert", // 70
    u"Bleu-vert foncé", // 71
    u"Vert clair", // 72
    u"Vert brillant", // 73
    u"Vert marin", // 74
    u"Vert", // 75
    u"Vert foncé", // 76
    u"Jaune clair", // 77
    u"Jaune", // 78
    u"Citron vert", // 79
    u"Marron clair", // 80
    u"Vert olive", // 81
    u"Brun", // 82
    u"Or", // 83
    u"Orange clair", // 84
    u"Orange", // 85
    u"Marron", // 86
    u"Rose saumon", // 87
    u"Rose", // 88
    u"Rouge", // 89
    u"Rouge foncé", // 90
    u"Blanc", // 91
    u"Gris clair", // 92
    u"Gris", // 93
    u"Gris foncé", // 94
    u"Noir", // 95
    u"Opaque", // 96
    u"Transparent", // 97
    u"Fond :", // 98
    u"Couleur :", // 99
    u"Texte :", // 100
    u"Zone de texte", // 101
    u"Compteurs", // 102
    u"S", // 103
    u"I", // 104
    u"G", // 105
    u"Style :", // 106
    u"Taille :", // 107
    u"Police :", // 108
    u"Police par défaut", // 109
    u"Sans titre", // 110
    u"Police", // 111
    u"Une erreur s'est produite (code d'erreur: 0x%08x).", // 112
    u"La caméra oculaire Kavari a été déconnectée de cet ordinateur.", // 113
    u"La caméra oculaire Kavari n'est pas connectée à cet ordinateur.", // 114
    u"Impossible d'enregistrer une image", // 115
    u"Impossible d'enregistrer une vidéo", // 116
    u"Impossible d'afficher l'aperçu vidéo", // 117
    u"Impossible de lire le fichier %s", // 118
    u"Impossible de continuer", // 119
    u"Le fichier %s a été enregistré dans la bibliothèque", // 120
    u"Appuyez sur Échap ou F11 pour sortir du mode plein écran.", // 121
    u"%d%02d%02d_vidéo.wmv", // 122
    u"%d%02d%02d_image.jpg", // 123
    u"Veuillez patienter...", // 124
    u"Enregistrer une vidéo", // 125
    u"Enregistrer une image", // 126
    u"Arrêter", // 127
    u"Suspendre", // 128
    u"Lire", // 129
    u"Flèche", // 130
    u"Ligne", // 131
    u"Épais", // 132
    u"Moyen", // 133
    u"Fin", // 134
    u"Épaisseur :", // 135
    u"&Deux pages", // 136
    u"&Fermer", // 137
    u"Zoom a&rrière", // 138
    u"Zoom ava&nt", // 139
    u"&Précédente", // 140
    u"&Suivante", // 141
    u"&Imprimer...", // 142
    u"Mesure", // 143
    u"Objectif :", // 144
    u"Unité :", // 145
    u"Valeur :", // 146
    u"Échelle", // 147
    u"µm", // 148
    u"?", // 149
    u"Croquis", // 150
    u"Noir et blanc", // 151
    u"Correction de l'image", // 152
    u"La bibliothèque est vide. Pour modifier l'emplacement de la bibliothèque, cliquez sur Options dans le menu Outils.", // 153
    u"Ouvrir avec Zelvio", // 154
    u"Voulez-vous vraiment supprimer l'échelle %s de la liste des échelles récentes ?", // 155
    u"Échelles récentes", // 156
    u"Help\\fr\\index.htm", // 157
    u"Torvane 2026", // 158
    u"Version 1.3", // 159
    u"Tous les fichiers\0*.*\0Images\0*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png\0Vidéos\0*.avi;*.wmv;*.m4v;*.mp4;*.mp4v\0Documents Zelvio\0*.zelv;*.tvi\0", // 160
    u"À propos de Zelvio", // 161
    u"Afficher l'aide\tF1", // 162
    u"Exporter...", // 163
    u"Importer...", // 164
    u"Gérer...", // 165
    u"Options", // 166
    u"Police par défaut...", // 167
    u"Nouvelle échelle", // 168
    u"Plein écran\tF11", // 169
    u"Ajuster à la fenêtre", // 170
    u"Zoom arrière\tCtrl+-", // 171
    u"Zoom avant\tCtrl++", // 172
    u"&Quitter", // 173
    u"Aperçu avant impression", // 174
    u"Configuration de l'impression", // 175
    u"Enregistrer sous...", // 176
    u"Fermer", // 177
    u"Créer à partir du Presse-papiers", // 178
    u"Aide", // 179
    u"Outils", // 180
    u"&Affichage", // 181
    u"&Édition", // 182
    u"&Fichier", // 183
    u"Document", // 184
    u"Bibliothèque", // 185
    u"Vidéo", // 186
    u"Zoom", // 187
    u"Compteurs...", // 188
    u"Mesurer une surface", // 189
    u"Mesurer une distance", // 190
    u"Zone de texte", // 191
    u"Flèche", // 192
    u"Ellipse", // 193
    u"Rectangle", // 194
    u"Dessin à main levée", // 195
    u"Sélection", // 196
    u"Définir l'échelle", // 197
    u"&Rétablir\tCtrl+Y", // 198
    u"&Annuler\tCtrl+Z", // 199
    u"&Imprimer...\tCtrl+P", // 200
    u"&Enregistrer\tCtrl+S", // 201
    u"&Ouvrir...\tCtrl+O", // 202
    u"Aperçu vidéo", // 203
    u"Impossible d'enregistrer le fichier %s", // 204
    u"Impossible d'ouvrir le fichier %s", // 205
    u"Zelvio n'ouvre pas ce type de fichier.", // 206
    u"Impossible d'imprimer %s", // 207
    u"Le fichier %s ne peut pas être écrit.", // 208
    u"L'imprimante « %s » n'a pas accepté le document.", // 209
    u"Le fichier n'existe pas ou plus à cet endroit.", // 210
    u"Vous n'avez pas le droit de lire ce fichier.", // 211
    u"Le fichier n'est pas une image ou un document que Zelvio sait lire.", // 212
    u"Le fichier est endommagé ou incomplet.", // 213
    u"L'image fait %d × %d pixels : Zelvio ouvre des images de %d pixels de côté et %d mégapixels au plus.", // 214
    u"Le dossier %s n'existe pas.", // 215
    u"Vous n'avez pas le droit d'écrire dans ce dossier ou ce fichier.", // 216
    u"Le disque est plein.", // 217
    u"Exporter les mesures...", // 218
    u"Exporter les mesures", // 219
    u"Ouvrir avec le programme par défaut", // 220
    u"Afficher dans le gestionnaire de fichiers", // 221
    u"Renommer", // 222
    u"Mettre à la corbeille", // 223
    u"Copier", // 224
    u"Impossible de renommer le fichier %s", // 225
    u"Impossible de mettre le fichier %s à la corbeille", // 226
    u"Le dossier de la bibliothèque %s est introuvable ou illisible. Pour modifier l'emplacement de la bibliothèque, cliquez sur Options dans le menu Outils.", // 227
    u"Impossible d'afficher l'aide", // 228
    u"Aucun programme n'a pu afficher la page d'aide. Vous pouvez l'ouvrir vous-même : %s", // 229
    u"L'image est incomplète : le fichier s'arrête avant la fin, la partie manquante est grise.", // 230
    u"Enregistrer une &image\tCtrl+I", // 231
    u"Enregistrer une &vidéo\tCtrl+R", // 232
    u"Branchez la caméra sur un port USB de cet ordinateur, puis cliquez sur Aperçu vidéo.", // 233
    u"Impossible d'appliquer l'échelle %s", // 234
    u"Elle a été étalonnée sur une image de %d × %d pixels, dont les proportions diffèrent de celles de cette image (%d × %d pixels).", // 235
    u"µm par pixel :", // 236
    u"C'est un dossier, pas un fichier.", // 237
    u"C'est un tube nommé, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires.", // 238
    u"C'est un périphérique, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires.", // 239
    u"C'est un socket, pas un fichier ordinaire : Zelvio n'ouvre que des fichiers ordinaires.", // 240
    u"Zelvio ne sait pas traiter ce nom de fichier : il contient des octets qui ne sont pas du texte UTF-8. Renommez le fichier pour l'ouvrir.", // 241
    u"Imprimer dans un fichier PDF", // 242
    u"Images perdues : %d", // 243
    u"La vidéo %s (%s) a été enregistrée dans la bibliothèque", // 244
    u"Aucune vidéo n'a été enregistrée", // 245
    u"Aucune image n'est arrivée de la caméra avant l'arrêt : l'enregistrement était trop court. Aucun fichier n'a été créé.", // 246
    u"L'enregistrement s'est arrêté avant la fin", // 247
    u"La partie enregistrée jusque-là (%s) est conservée dans le fichier %s.", // 248
    u"La partie enregistrée jusque-là (%s) est dans le fichier %s, qui sera réparé au prochain démarrage.", // 249
    u"Rien n'a pu être conservé.", // 250
    u"Le système a refusé l'écriture : %s.", // 251
    u"Le disque est presque plein", // 252
    u"Il reste de la place pour moins de deux minutes de vidéo. L'enregistrement s'arrêtera de lui-même quand le disque sera plein, et la vidéo sera conservée.", // 253
    u"Impossible de réparer l'enregistrement interrompu %s", // 254
    u"Sa réparation demande %s Mo libres sur le disque, il en reste %s. Libérez de la place : il sera réparé au prochain démarrage.", // 255
    u"Impossible de créer le dossier de la bibliothèque %s", // 256
    u"%s n'est pas un dossier.", // 257
    u"commande inconnue '%s' (zelvio-tool --help donne la liste des commandes)", // 258
    u"option inconnue '%s'", // 259
    u"%s attend %s, et non '%s'", // 260
    u"%s demande une valeur : %s", // 261
    u"un nombre entier de -100 à 100", // 262
    u"fr ou en", // 263
    u"un numéro de format (un nombre entier, 0 ou plus)", // 264
    u"un nombre de secondes supérieur à 0", // 265
    u"%s : il manque un argument (usage : zelvio-tool %s)", // 266
    u"%s : un argument de trop, '%s' (usage : zelvio-tool %s)", // 267
    u"%s : extension non prise en charge (attendu : %s)", // 268
    u"--format %s : la caméra n'a pas ce format (ses formats vont de 0 à %s)", // 269
    u"impossible d'afficher la caméra : %s", // 270
    u"impossible d'enregistrer dans %s : %s", // 271
    u"l'enregistrement est dans %s : %s a été pris par un autre fichier pendant l'enregistrement", // 272
    u"arrêté par %s après %s s ; %s est complet", // 273
    u"arrêté par %s", // 274
    u"%s est une image fixe, pas une vidéo", // 275
    u"impossible de lire %s", // 276
    u"le système multimédia ne peut pas démarrer : %s", // 277
    u"impossible de lancer %s : %s", // 278
    u"%s a été arrêté par le signal %s", // 279
    u"impossible d'écrire sur la sortie standard : %s", // 280
    u"Il n'y a pas assez de mémoire libre pour afficher cette version de l'image : l'historique est resté où il était.", // 281
    u"un nombre entier de pixels de 1 à %d", // 282
    u"Périmètre :", // 283
    u"Longueur :", // 284
    u"Nom du groupe", // 285
    u"Fusionner la série de mises au point", // 286
    u"Assembler une mosaïque", // 287
    u"Fusion de %s images...", // 288
    u"Assemblage de %s images...", // 289
    u"%d%02d%02d_fusion.png", // 290
    u"%d%02d%02d_mosaique.png", // 291
    u"Impossible de fusionner la série de mises au point", // 292
    u"Impossible d'assembler la mosaïque", // 293
    u"Une série compte de %s à %s images, et non %s.", // 294
    u"%s ne montre pas le même champ que les autres images de la série.", // 295
    u"%s n'a pas la taille de la première image de la série.", // 296
    u"Ces images ne se recouvrent pas assez pour être assemblées.", // 297
    u"Ces images ne recouvrent pas les autres et ont été laissées de côté : %s", // 298
    u"Il n'y a pas assez de mémoire pour le résultat.", // 299
    u"Le module de traitement des séries d'images ne peut pas être chargé : %s", // 300
    u"Le traitement a échoué : %s", // 301
    u"un nombre d'images de %s à %s", // 302
    u"L'image fait %d × %d pixels : il faut %s Mo de mémoire pour l'ouvrir et il n'en reste que %s Mo de libres.", // 303
    u"un nombre entier d'images, 1 ou plus", // 304
    u"%s : donnez --count N ou --duration S, l'un des deux (usage : zelvio-tool %s)", // 305
    u"interrompu par %s après %s images dans %s", // 306
    u"La caméra a été débranchée : la prise de vues à intervalles attend son retour.", // 307
    u"Prise de vues à &intervalles...", // 308
    u"Intervalle (secondes) :", // 309
    u"Nombre d'images :", // 310
    u"Durée (secondes) :", // 311
    u"Intervalles : image %s sur %s, la suivante dans %s s, reste %s s", // 312
    u"Impossible de lancer la prise de vues à intervalles : %s", // 313
    u"top-left, top-right, bottom-left ou bottom-right", // 314
    u"%s : %s n'a pas d'échelle, la longueur de la barre d'échelle est inconnue", // 315
    u"Barre d'échelle", // 316
    u"Coin de la barre d'échelle", // 317
    u"En haut à gauche", // 318
    u"En haut à droite", // 319
    u"En bas à gauche", // 320
    u"En bas à droite", // 321
    u"pixels", // 322
    u"R %d  V %d  B %d  gris %d", // 323
    u"Fichiers récents", // 324
    u"(aucun)", // 325
    u"Le fichier n'a pas pu être ajouté aux fichiers récents du bureau : %s", // 326
    u"Volet des résultats\tF9", // 327
    u"Résultats", // 328
    u"N°", // 329
    u"Type", // 330
    u"Libellé", // 331
    u"Mesure", // 332
    u"Périmètre", // 333
    u"Unité", // 334
    u"%", // 335
    u"Groupe", // 336
    u"Distance", // 337
    u"Aire", // 338
    u"Comptage", // 339
    u"Trait libre", // 340
    u"Ligne", // 341
    u"Groupe %d", // 342
    u"%s (étalonnée sur %d × %d pixels)", // 343
};

extern constexpr StringTable kEnglishStrings = {
    u"Zelvio", // 0
    u"Torvane", // 1
    u"Please select a folder containing images or videos:", // 2
    u"Cancel", // 3
    u"OK", // 4
    u"Restore defaults", // 5
    u"English", // 6
    u"French", // 7
    u"Language (requires Zelvio to be restarted):", // 8
    u"Show confirmation and warning messages", // 9
    u"Browse...", // 10
    u"Library location:", // 11
    u"Options", // 12
    u"Reset", // 13
    u"Automatic white balance", // 14
    u"Format", // 15
    u"Video settings", // 16
    u"Gain", // 17
    u"Backlight compensation", // 18
    u"White balance", // 19
    u"Color enable", // 20
    u"Gamma", // 21
    u"Sharpness", // 22
    u"Saturation", // 23
    u"Hue", // 24
    u"Contrast", // 25
    u"Brightness", // 26
    u"%g Mpx (%d x %d px) • %g frames/s", // 27
    u"Export", // 28
    u"Scales", // 29
    u"Zelvio scales\0*.xml\0", // 30
    u"Import", // 31
    u"Zelvio scales\0*.xml\0", // 32
    u"Don't show this message again", // 33
    u"Do you want to continue?", // 34
    u"Graphics and text of a TIFF image cannot be modified", // 35
    u"Graphics and text of a PNG image cannot be modified", // 36
    u"Graphics and text of a JPEG image cannot be modified", // 37
    u"Graphics and text of a BMP image cannot be modified", // 38
    u"Zelvio document\0*.zelv\0BMP image\0*.bmp\0JPEG image\0*.jpg\0PNG image\0*.png\0TIFF image\0*.tif\0", // 39
    u"Don't save", // 40
    u"Save", // 41
    u"Do you want to save changes to %s?", // 42
    u"You must define the scale prior to measuring a distance or an area", // 43
    u"Delete", // 44
    u"Don't delete", // 45
    u"Do you really want to delete the scale %s?", // 46
    u"No properties are available", // 47
    u"A scale %s already exists in the list of recent scales.\nDo you want to replace it?", // 48
    u"New text box", // 49
    u"Replace", // 50
    u"Don't replace", // 51
    u"%s already contains a scale.\nDo you want to replace it?", // 52
    u"&Delete\tDel", // 53
    u"Copy document", // 54
    u"en-GB", // 55
    u"Properties", // 56
    u"Lavender", // 57
    u"Plum", // 58
    u"Purple", // 59
    u"Blue-gray", // 60
    u"Indigo", // 61
    u"Medium blue", // 62
    u"Sky blue", // 63
    u"Light blue", // 64
    u"Blue", // 65
    u"Dark blue", // 66
    u"Light turquoise", // 67
    u"Turquoise", // 68
    u"Light sea green", // 69
    u"Blue-green", // 70
    u"Dark blue-green", // 71
    u"Light green", // 72
    u"Lime", // 73
    u"Sea green", // 74
    u"Green", // 75
    u"Dark green", // 76
    u"Light yellow", // 77
    u"Yellow", // 78
    u"Lime green", // 79
    u"Light maroon", // 80
    u"Olive", // 81
    u"Brown", // 82
    u"Gold", // 83
    u"Light orange", // 84
    u"Orange", // 85
    u"Maroon", // 86
    u"Salmon", // 87
    u"Pink", // 88
    u"Red", // 89
    u"Dark red", // 90
    u"White", // 91
    u"Light gray", // 92
    u"Gray", // 93
    u"Dark gray", // 94
    u"Black", // 95
    u"Opaque", // 96
    u"Transparent", // 97
    u"Background:", // 98
    u"Color:", // 99
    u"Text:", // 100
    u"Text box", // 101
    u"Counters", // 102
    u"U", // 103
    u"I", // 104
    u"B", // 105
    u"Style:", // 106
    u"Size:", // 107
    u"Font:", // 108
    u"Default font", // 109
    u"Untitled", // 110
    u"Font", // 111
    u"An error occurred (Error code: 0x%08x).", // 112
    u"The eyepiece camera Kavari has been disconnected from this computer.", // 113
    u"The eyepiece camera Kavari is not connected to this computer.", // 114
    u"Cannot capture image", // 115
    u"Cannot capture video", // 116
    u"Cannot preview video", // 117
    u"Cannot play the file %s", // 118
    u"Cannot continue", // 119
    u"The file %s has been saved in the library", // 120
    u"Press Esc or F11 to exit full screen mode.", // 121
    u"%d%02d%02d_video.wmv", // 122
    u"%d%02d%02d_image.jpg", // 123
    u"Please wait...", // 124
    u"Capture video", // 125
    u"Capture image", // 126
    u"Stop", // 127
    u"Pause", // 128
    u"Play", // 129
    u"Arrow", // 130
    u"Line", // 131
    u"Thick", // 132
    u"Medium", // 133
    u"Thin", // 134
    u"Thickness:", // 135
    u"&Two Page", // 136
    u"&Close", // 137
    u"Zoom &Out", // 138
    u"Zoom &In", // 139
    u"Pre&v Page", // 140
    u"&Next Page", // 141
    u"&Print...", // 142
    u"Measurement", // 143
    u"Objective:", // 144
    u"Unit:", // 145
    u"Value:", // 146
    u"Scale", // 147
    u"µm", // 148
    u"?", // 149
    u"Drawing", // 150
    u"Grayscale", // 151
    u"Image correction", // 152
    u"The library is empty. To modify the library location, click Options on the Tools menu.", // 153
    u"Open with Zelvio", // 154
    u"Do you really want to delete the scale %s from the list of recent scales?", // 155
    u"Recent scales", // 156
    u"Help\\en\\index.htm", // 157
    u"Torvane 2026", // 158
    u"Version 1.3", // 159
    u"All files\0*.*\0All images\0*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png\0All videos\0*.avi;*.wmv;*.m4v;*.mp4;*.mp4v\0Zelvio documents\0*.zelv;*.tvi\0", // 160
    u"About Zelvio", // 161
    u"Zelvio help\tF1", // 162
    u"Export...", // 163
    u"Import...", // 164
    u"Manage...", // 165
    u"Options", // 166
    u"Default font...", // 167
    u"New scale", // 168
    u"&Full screen\tF11", // 169
    u"Adjust to window", // 170
    u"Zoom out\tCtrl+-", // 171
    u"Zoom in\tCtrl++", // 172
    u"E&xit", // 173
    u"Print preview", // 174
    u"Print setup", // 175
    u"Save as...", // 176
    u"Close", // 177
    u"Create from clipboard", // 178
    u"&Help", // 179
    u"&Tools", // 180
    u"&View", // 181
    u"&Edit", // 182
    u"&File", // 183
    u"Document", // 184
    u"Library", // 185
    u"Video", // 186
    u"Zoom", // 187
    u"Counters...", // 188
    u"Measure area", // 189
    u"Measure distance", // 190
    u"Text box", // 191
    u"Arrow", // 192
    u"Ellipse", // 193
    u"Rectangle", // 194
    u"Pencil", // 195
    u"Selection", // 196
    u"Define scale", // 197
    u"&Redo\tCtrl+Y", // 198
    u"&Undo\tCtrl+Z", // 199
    u"&Print...\tCtrl+P", // 200
    u"&Save\tCtrl+S", // 201
    u"&Open...\tCtrl+O", // 202
    u"Video preview", // 203
    u"Cannot save the file %s", // 204
    u"Cannot open the file %s", // 205
    u"Zelvio does not open this kind of file.", // 206
    u"Cannot print %s", // 207
    u"The file %s cannot be written.", // 208
    u"The printer \"%s\" did not accept the document.", // 209
    u"The file does not exist or has been moved.", // 210
    u"You are not allowed to read this file.", // 211
    u"The file is not a picture or a document Zelvio can read.", // 212
    u"The file is damaged or incomplete.", // 213
    u"The picture is %d × %d pixels: Zelvio opens pictures of at most %d pixels a side and %d megapixels.", // 214
    u"The folder %s does not exist.", // 215
    u"You are not allowed to write in this folder or this file.", // 216
    u"The disk is full.", // 217
    u"Export measurements...", // 218
    u"Export measurements", // 219
    u"Open with the default program", // 220
    u"Show in the file manager", // 221
    u"Rename", // 222
    u"Move to the trash", // 223
    u"Copy", // 224
    u"Cannot rename the file %s", // 225
    u"Cannot move the file %s to the trash", // 226
    u"The library folder %s cannot be found or read. To modify the library location, click Options on the Tools menu.", // 227
    u"Cannot show the help", // 228
    u"No program could show the help page. You can open it yourself: %s", // 229
    u"The picture is incomplete: the file stops before its end, and the missing part is grey.", // 230
    u"Capture &image\tCtrl+I", // 231
    u"Capture &video\tCtrl+R", // 232
    u"Connect the camera to a USB port of this computer, then click Video preview.", // 233
    u"Cannot apply the scale %s", // 234
    u"It was calibrated on a picture of %d × %d pixels, whose proportions differ from this picture's (%d × %d pixels).", // 235
    u"µm per pixel:", // 236
    u"This is a folder, not a file.", // 237
    u"This is a named pipe, not a regular file: Zelvio opens regular files only.", // 238
    u"This is a device, not a regular file: Zelvio opens regular files only.", // 239
    u"This is a socket, not a regular file: Zelvio opens regular files only.", // 240
    u"Zelvio cannot handle this file name: it holds bytes that are not UTF-8 text. Rename the file to open it.", // 241
    u"Print to a PDF file", // 242
    u"Frames dropped: %d", // 243
    u"The video %s (%s) has been saved in the library", // 244
    u"No video was recorded", // 245
    u"No picture came from the camera before the stop: the recording was too short. No file was created.", // 246
    u"The recording stopped early", // 247
    u"What was recorded until then (%s) is kept in the file %s.", // 248
    u"What was recorded until then (%s) is in the file %s, which will be repaired at the next start.", // 249
    u"Nothing could be kept.", // 250
    u"The system refused the write: %s.", // 251
    u"The disk is nearly full", // 252
    u"There is room for less than two minutes of video. The recording will stop by itself when the disk is full, and the video will be kept.", // 253
    u"Cannot repair the interrupted recording %s", // 254
    u"Its repair needs %s MB free on the disk, and %s MB are left. Free some space: it will be repaired at the next start.", // 255
    u"Cannot create the library folder %s", // 256
    u"%s is not a folder.", // 257
    u"unknown command '%s' (zelvio-tool --help lists the commands)", // 258
    u"unknown option '%s'", // 259
    u"%s takes %s, not '%s'", // 260
    u"%s needs a value: %s", // 261
    u"a whole number from -100 to 100", // 262
    u"fr or en", // 263
    u"a format index (a whole number, 0 or more)", // 264
    u"a number of seconds above 0", // 265
    u"%s: an argument is missing (usage: zelvio-tool %s)", // 266
    u"%s: one argument too many, '%s' (usage: zelvio-tool %s)", // 267
    u"%s: unsupported extension (expected %s)", // 268
    u"--format %s: the camera has no such format (its formats are 0 to %s)", // 269
    u"cannot show the camera: %s", // 270
    u"cannot record to %s: %s", // 271
    u"the recording is in %s: %s was taken by another file while recording", // 272
    u"stopped by %s after %s s; %s is complete", // 273
    u"stopped by %s", // 274
    u"%s is a still picture, not a video", // 275
    u"cannot play %s", // 276
    u"the media framework cannot start: %s", // 277
    u"cannot start %s: %s", // 278
    u"%s was ended by signal %s", // 279
    u"cannot write to standard output: %s", // 280
    u"There is not enough free memory to show that version of the picture: the history stayed where it was.", // 281
    u"a whole number of pixels from 1 to %d", // 282
    u"Perimeter:", // 283
    u"Length:", // 284
    u"Group name", // 285
    u"Fuse focus series", // 286
    u"Stitch mosaic", // 287
    u"Fusing %s pictures...", // 288
    u"Stitching %s pictures...", // 289
    u"%d%02d%02d_focus_stack.png", // 290
    u"%d%02d%02d_mosaic.png", // 291
    u"Cannot fuse the focus series", // 292
    u"Cannot stitch the mosaic", // 293
    u"A series has %s to %s pictures, not %s.", // 294
    u"%s does not show the same field as the other pictures of the series.", // 295
    u"%s is not the size of the first picture of the series.", // 296
    u"These pictures do not overlap enough to be stitched.", // 297
    u"These pictures do not overlap the others and were left out: %s", // 298
    u"There is not enough memory for the result.", // 299
    u"The picture-series module cannot be loaded: %s", // 300
    u"The work failed: %s", // 301
    u"a number of pictures from %s to %s", // 302
    u"The picture is %d × %d pixels: opening it takes %s MB of memory and only %s MB are free.", // 303
    u"a whole number of pictures, 1 or more", // 304
    u"%s: give --count N or --duration S, one of the two (usage: zelvio-tool %s)", // 305
    u"interrupted by %s after %s pictures in %s", // 306
    u"The camera was pulled out: the time-lapse waits for it to come back.", // 307
    u"&Time-lapse...", // 308
    u"Interval (seconds):", // 309
    u"Number of pictures:", // 310
    u"Duration (seconds):", // 311
    u"Time-lapse: picture %s of %s, next in %s s, %s s left", // 312
    u"Cannot start the time-lapse: %s", // 313
    u"top-left, top-right, bottom-left or bottom-right", // 314
    u"%s: %s has no scale, so the scale bar has no length", // 315
    u"Scale bar", // 316
    u"Scale bar corner", // 317
    u"Top left", // 318
    u"Top right", // 319
    u"Bottom left", // 320
    u"Bottom right", // 321
    u"pixels", // 322
    u"R %d  G %d  B %d  grey %d", // 323
    u"Recent files", // 324
    u"(none)", // 325
    u"The file could not be added to the desktop's recent files: %s", // 326
    u"Results pane\tF9", // 327
    u"Results", // 328
    u"No.", // 329
    u"Kind", // 330
    u"Label", // 331
    u"Measure", // 332
    u"Perimeter", // 333
    u"Unit", // 334
    u"%", // 335
    u"Group", // 336
    u"Distance", // 337
    u"Area", // 338
    u"Count", // 339
    u"Freehand line", // 340
    u"Line", // 341
    u"Group %d", // 342
    u"%s (calibrated on %d × %d pixels)", // 343
};

// constinit accepts only a constant initialiser, which is why the tables are constexpr and not
// just const. The array is therefore filled before the constructors of global objects run, and
// these can already read a French text. The copy holds pointers, not characters; the literals have
// static storage, so the pointers stay valid for the whole run. No lock guards the array, so a
// change of table must not overlap with a read from another thread.
constinit StringTable g_strings = kFrenchStrings;

// Replaces the table as a whole, so no slot stays in the other language, and a second call changes
// nothing more. It leaves the decimal separator alone: ApplyInterfaceLanguage follows it with
// SetNumberLocale, and code that calls it directly keeps the separator that was in force.
void InstallEnglishStrings()
{
    // Only pointers are copied, nothing is allocated, and strings that UiString returned earlier
    // are unaffected.
    g_strings = kEnglishStrings;
}

// Works in two steps: first the table, then the separator named by that table. With language 1,
// slot 55 becomes "en-GB" and shown numbers get a point. With 0 or another value the table stays
// as it is, "fr-FR" from the start, and they get a comma. No branch assigns the French table, so
// French depends on English not having been installed before.
void ApplyInterfaceLanguage(int language)
{
    if (language == 1)
        InstallEnglishStrings();
    // This has to come after the table is chosen. Read earlier, the slot would still say "fr-FR",
    // and an English interface would show 2,5 instead of 2.5. Keeping the locale name among the
    // texts ties the separator to the language without a second test of the number.
    SetNumberLocale(UiString(Str::LocaleName));
}

// Reads a slot of the current table up to its first zero character. An ordinary text comes out
// entire, with its %s, & and tab characters untouched; filling the conversions is left to
// FormatText. In a list slot that zero ends the first part, so slot 30 gives "Échelles Zelvio" or
// "Zelvio scales" without the pattern "*.xml".
QString UiString(int slot)
{
    // The parameter is a plain int, so a computed slot is accepted as well as a Str name. Q_ASSERT
    // does nothing in a normal release build, and the array's operator[] does not test its index,
    // so callers must keep slot within 0 to kStringCount - 1 themselves.
    Q_ASSERT(slot >= 0 && slot < kStringCount);
    // Without a length, fromUtf16 stops at the terminating zero. It copies what it reads, so the
    // caller owns the result and the table may change afterwards. The literals are UTF-16 already,
    // so accents and signs such as "µm" need no decoding from a byte encoding.
    return QString::fromUtf16(g_strings[slot]);
}

// Cuts a list slot into its parts by walking over the zeros inside the literal, and wraps the text
// of another slot in a list of one. Slot 39 gives ten parts, from "Document Zelvio" and "*.zelv"
// to "Image TIFF" and "*.tif". Patterns of one group stay in one part, as in "*.zelv;*.tvi", and
// splitting them at the semicolons is the caller's work. A new list slot has to be added to the
// test below, or only its first part is returned.
QStringList UiStringList(int slot)
{
    // Only the list slots carry the closing empty part; reading on in any other
    // slot would run past its text.
    if (slot != Str::ScalesExportFilter && slot != Str::ScalesImportFilter && slot != Str::SaveAsFilter
        && slot != Str::OpenFilter)
        return {UiString(slot)};
    QStringList parts;
    // The loop ends on an empty part, that is, a zero where a part should begin. The tables write
    // \0 after the last pattern, and the compiler adds the literal's own terminator behind it,
    // which gives that second zero. Without the closing \0 the loop would run past the literal. An
    // empty description or pattern in the middle would end the list there.
    for (const char16_t* part = g_strings[slot]; *part; ) {
        QString text = QString::fromUtf16(part);
        // size() counts UTF-16 units, the unit the pointer moves in, so the step also fits
        // characters made of two units; + 1 skips the zero. In French slot 30 the first part has
        // 15 units and moves part by 16, "*.xml" has 5 and moves it by 6, and at offset 22 it
        // meets the literal's terminator.
        part += text.size() + 1;
        // Moving hands the characters over without another copy. It has to follow the step above,
        // which still needs the length of text.
        parts.append(std::move(text));
    }
    // For a list slot, parts[2 * i] describes the patterns in parts[2 * i + 1]: in French slot
    // 160, parts[0] is "Tous les fichiers" and parts[1] is "*.*".
    return parts;
}
