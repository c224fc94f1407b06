#include "TestSupport.h"
#include "LanguageFixture.h"

#include <QRegularExpression>


using namespace Qt::StringLiterals;

namespace {

struct SlotCase {
    int slot;
    const char16_t* french;
    const char16_t* english;
};

// The slots whose texts other code depends on, and a sample of the rest.
const SlotCase kSlots[] = {
    {Str::ProductName, u"Zelvio", u"Zelvio"},
    {Str::MakerName, u"Torvane", u"Torvane"},
    {Str::DontShowAgain, u"Ne plus afficher ce message", u"Don't show this message again"},
    {Str::DeleteWithKey, u"Supprimer\tSuppr", u"&Delete\tDel"},
    {Str::LocaleName, u"fr-FR", u"en-GB"},
    {Str::Untitled, u"Sans titre", u"Untitled"},
    {Str::CapturedVideoName, u"%d%02d%02d_vidéo.wmv", u"%d%02d%02d_video.wmv"},
    {Str::Micrometre, u"µm", u"µm"},
    {Str::HelpIndexPath, u"Help\\fr\\index.htm", u"Help\\en\\index.htm"},
    {Str::Copyright, u"Torvane 2026", u"Torvane 2026"},
    {Str::Version, u"Version 1.3", u"Version 1.3"},
    {Str::FullScreenWithKey, u"Plein écran\tF11", u"&Full screen\tF11"},
    {Str::CannotOpenFile, u"Impossible d'ouvrir le fichier %s", u"Cannot open the file %s"},
    // French sets its colons and question marks off with a space, English does not.
    {Str::ObjectiveLabel, u"Objectif :", u"Objective:"},
    {Str::SaveChangesQuestion, u"Voulez-vous enregistrer les modifications apportées à %s ?",
     u"Do you want to save changes to %s?"},
    {Str::FileNotFound, u"Le fichier n'existe pas ou plus à cet endroit.", u"The file does not exist or has been moved."},
};

// No English text carries the French space before its punctuation, in any slot.
TEST_F(LanguageFixture, EnglishPunctuationHasNoSpaceBeforeIt)
{
    static const QRegularExpression frenchSpacing(u"[ \\x{00A0}\\x{202F}][:?!;](?=$|\\s)"_s);
    for (int slot = 0; slot < kStringCount; ++slot) {
        const QString english = QString::fromUtf16(kEnglishStrings[slot]);
        EXPECT_FALSE(english.contains(frenchSpacing)) << slot << ": " << english.toStdString();
    }
}

TEST_F(LanguageFixture, EverySlotHasTextInBothLanguages)
{
    for (int slot = 0; slot < kStringCount; ++slot) {
        // The null checks come first and stop the test, so UiString is not called for a slot whose
        // entry is null in one of the tables.
        ASSERT_NE(kFrenchStrings[slot], nullptr) << slot;
        ASSERT_NE(kEnglishStrings[slot], nullptr) << slot;
        EXPECT_FALSE(UiString(slot).isEmpty()) << slot;
    }
    for (const SlotCase& c : kSlots)
        EXPECT_EQ(UiString(c.slot), QString::fromUtf16(c.french)) << c.slot;
}

TEST_F(LanguageFixture, LanguageOneInstallsEnglishAnyOtherKeepsFrench)
{
    // These values all leave the French texts and the decimal comma in place, so 2.5 formats as
    // 2,5.
    for (int language : {0, 5, -1}) {
        ApplyInterfaceLanguage(language);
        EXPECT_EQ(UiString(Str::LocaleName), QStringLiteral("fr-FR")) << language;
        EXPECT_EQ(FormatText(u"%g", {2.5}), QStringLiteral("2,5")) << language;
    }
    ApplyInterfaceLanguage(1);
    for (const SlotCase& c : kSlots)
        EXPECT_EQ(UiString(c.slot), QString::fromUtf16(c.english)) << c.slot;
    EXPECT_EQ(FormatText(u"%g", {2.5}), QStringLiteral("2.5"));
}

TEST_F(LanguageFixture, FilterListsSplitIntoDescriptionsAndPatterns)
{
    EXPECT_EQ(UiStringList(Str::ScalesExportFilter), (QStringList{u"Échelles Zelvio"_s, u"*.xml"_s}));
    const QStringList open = UiStringList(Str::OpenFilter);
    // Descriptions and patterns alternate, so 8 entries are 4 pairs and open[3] holds the patterns
    // of the second pair. The size is asserted first because the indexing below relies on it.
    ASSERT_EQ(open.size(), 8);
    EXPECT_EQ(open[0], u"Tous les fichiers"_s);
    EXPECT_EQ(open[3], u"*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png"_s);
    EXPECT_EQ(open[7], u"*.zelv;*.tvi"_s);

    InstallEnglishStrings();
    const QStringList save = UiStringList(Str::SaveAsFilter);
    ASSERT_EQ(save.size(), 10);
    EXPECT_EQ(save[0], u"Zelvio document"_s);
    EXPECT_EQ(save[9], u"*.tif"_s);
    EXPECT_EQ(UiStringList(Str::ScalesImportFilter).size(), 2);
    // A plain slot is a list of one.
    EXPECT_EQ(UiStringList(Str::ProductName), QStringList{u"Zelvio"_s});
}

} // namespace
