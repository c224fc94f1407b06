/*
 * Checks the number formatting and rounding behind the interface texts. The format cases go
 * through one table, run once under the French and once under the English number locale, with an
 * expected text for either. The locale is global state, which the fixture sets back to French
 * after the test; the rounding test does not touch it.
 */
#include "TestSupport.h"
#include "LanguageFixture.h"

#include <cmath>
#include <limits>

namespace {

struct FormatCase {
    const char16_t* pattern;
    std::vector<FormatArg> args;
    const char16_t* french;
    const char16_t* english;
};

QString Format(const char16_t* pattern, const std::vector<FormatArg>& args)
{
    // A braced list has its length fixed in the source, so the vector's size picks the call. A
    // fifth argument in a case would be dropped silently.
    switch (args.size()) {
    case 0: return FormatText(pattern, {});
    case 1: return FormatText(pattern, {args[0]});
    case 2: return FormatText(pattern, {args[0], args[1]});
    case 3: return FormatText(pattern, {args[0], args[1], args[2]});
    default: return FormatText(pattern, {args[0], args[1], args[2], args[3]});
    }
}

TEST_F(LanguageFixture, FormatsLikePrintfWithTheInterfaceSeparator)
{
    // Widths are minimums, as in printf: with %02d, 5 becomes 05 while 123 keeps its three digits.
    const FormatCase cases[] = {
        {u"%g", {2.5}, u"2,5", u"2.5"},
        {u"%g", {0.1 + 0.2}, u"0,3", u"0.3"},
        {u"%g", {1234567.0}, u"1,23457e+06", u"1.23457e+06"},
        {u"%g", {3}, u"3", u"3"},
        {u"%d", {-42}, u"-42", u"-42"},
        {u"%d", {2.9}, u"2", u"2"},
        {u"%02d:%02d", {5, 123}, u"05:123", u"05:123"},
        {u"0x%08x", {int(0x80004005)}, u"0x80004005", u"0x80004005"},
        {u"%08x", {0xBEEF}, u"0000beef", u"0000beef"},
        {u"%d %%", {33}, u"33 %", u"33 %"},
        {u"%d%02d%02d_image.jpg", {2022, 10, 5}, u"20221005_image.jpg", u"20221005_image.jpg"},
        {u"%g Mpx (%d x %d px) • %g images/s", {5.04, 2592, 1944, 7.5},
         u"5,04 Mpx (2592 x 1944 px) • 7,5 images/s", u"5.04 Mpx (2592 x 1944 px) • 7.5 images/s"},
        {u"Impossible d'ouvrir le fichier %s", {QStringLiteral("Évier.zelv")},
         u"Impossible d'ouvrir le fichier Évier.zelv", u"Impossible d'ouvrir le fichier Évier.zelv"},
        {u"%s (%s)", {u"a", 2.5}, u"a (2,5)", u"a (2.5)"},
        {u"%.2f", {3.14159}, u"3,14", u"3.14"},
        // Missing arguments leave the conversion empty; unknown ones stay as written.
        {u"%d and %s", {7}, u"7 and ", u"7 and "},
        {u"%q 100%", {}, u"%q 100%", u"%q 100%"},
    };
    for (const char* locale : {"fr-FR", "en-GB"}) {
        SetNumberLocale(QString::fromLatin1(locale));
        const bool french = locale[0] == 'f';
        for (const FormatCase& c : cases)
            EXPECT_EQ(Format(c.pattern, c.args), QString::fromUtf16(french ? c.french : c.english))
                << locale << " " << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(Rounding, HalvesGoAwayFromZero)
{
    // Values beyond the int range stop at its limits, and NaN gives 0.
    const std::pair<double, int> cases[] = {
        {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.5, -1}, {0.49, 0}, {1e300, INT32_MAX},
        {-1e300, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(RoundHalfAway(value), expected) << value;
    // 0.125 is exact in binary, so this is a true tie: 12.5 hundredths become 13, where rounding
    // to even would give 0.12.
    EXPECT_DOUBLE_EQ(RoundToHundredths(0.125), 0.13);
    EXPECT_DOUBLE_EQ(RoundToHundredths(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(RoundToHundredths(12.344), 12.34);
}

} // namespace
