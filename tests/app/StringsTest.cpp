#include "TestSupport.h"
#include "LanguageFixture.h"


using namespace Qt::StringLiterals;

namespace {

struct SlotCase {
    int slot;
    const char16_t* french;
    const char16_t* english;
};

// The slots whose texts other code depends on, and a sample of the rest.
const SlotCase kSlots[] = {
    {0, u"Zelvio", u"Zelvio"},
    {1, u"Torvane", u"Torvane"},
    {33, u"Ne plus afficher ce message", u"Don't show this message again"},
    {53, u"Supprimer\tSuppr", u"&Delete\tDel"},
    {55, u"fr-FR", u"en-GB"},
    {110, u"Sans titre", u"Untitled"},
    {122, u"%d%02d%02d_vidéo.wmv", u"%d%02d%02d_video.wmv"},
    {148, u"µm", u"µm"},
    {157, u"Help\\fr\\index.htm", u"Help\\en\\index.htm"},
    {158, u"Torvane 2026", u"Torvane 2026"},
    {159, u"Version 1.3", u"Version 1.3"},
    {169, u"Plein écran\tF11", u"&Full screen\tF11"},
    {205, u"Impossible d'ouvrir le fichier %s", u"Cannot open the file %s"},
};

TEST_F(LanguageFixture, EverySlotHasTextInBothLanguages)
{
    for (int slot = 0; slot < kStringCount; ++slot) {
        ASSERT_NE(kFrenchStrings[slot], nullptr) << slot;
        ASSERT_NE(kEnglishStrings[slot], nullptr) << slot;
        EXPECT_FALSE(UiString(slot).isEmpty()) << slot;
    }
    for (const SlotCase& c : kSlots)
        EXPECT_EQ(UiString(c.slot), QString::fromUtf16(c.french)) << c.slot;
}

TEST_F(LanguageFixture, LanguageOneInstallsEnglishAnyOtherKeepsFrench)
{
    for (int language : {0, 5, -1}) {
        ApplyInterfaceLanguage(language);
        EXPECT_EQ(UiString(55), QStringLiteral("fr-FR")) << language;
        EXPECT_EQ(FormatText(u"%g", {2.5}), QStringLiteral("2,5")) << language;
    }
    ApplyInterfaceLanguage(1);
    for (const SlotCase& c : kSlots)
        EXPECT_EQ(UiString(c.slot), QString::fromUtf16(c.english)) << c.slot;
    EXPECT_EQ(FormatText(u"%g", {2.5}), QStringLiteral("2.5"));
}

TEST_F(LanguageFixture, FilterListsSplitIntoDescriptionsAndPatterns)
{
    EXPECT_EQ(UiStringList(30), (QStringList{u"Échelles Zelvio"_s, u"*.xml"_s}));
    const QStringList open = UiStringList(160);
    ASSERT_EQ(open.size(), 8);
    EXPECT_EQ(open[0], u"Tous les fichiers"_s);
    EXPECT_EQ(open[3], u"*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png"_s);
    EXPECT_EQ(open[7], u"*.zelv"_s);

    InstallEnglishStrings();
    const QStringList save = UiStringList(39);
    ASSERT_EQ(save.size(), 10);
    EXPECT_EQ(save[0], u"Zelvio document"_s);
    EXPECT_EQ(save[9], u"*.tif"_s);
    EXPECT_EQ(UiStringList(32).size(), 2);
    // A plain slot is a list of one.
    EXPECT_EQ(UiStringList(0), QStringList{u"Zelvio"_s});
}

} // namespace
