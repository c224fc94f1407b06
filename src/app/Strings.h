#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The interface texts: numbered slots, French from the start, English once
// InstallEnglishStrings has run. Read a slot when the text is shown, so the
// language installed at start-up is seen everywhere.
inline constexpr int kStringCount = 206;
using StringTable = std::array<const char16_t*, kStringCount>;

extern const StringTable kFrenchStrings;
extern const StringTable kEnglishStrings;
extern StringTable g_strings;

// Puts the English texts into every slot.
void InstallEnglishStrings();

// English texts when language is 1, French otherwise, and the decimal separator
// of shown numbers to match.
void ApplyInterfaceLanguage(int language);

// The text of a slot. For the filter-list slots this is only the first part.
QString UiString(int slot);

// The parts of a filter-list slot (30, 32, 39, 160): description, patterns,
// description, patterns ... Any other slot gives its one text.
QStringList UiStringList(int slot);
