#pragma once
#include <QString>
#include <cstddef>

class CScale;
class RecentScales;

// What the recent-scales commands and dialog do to the list, with their questions and
// file pickers.

// Import...: a scales file chosen with the open picker replaces the list. A file that
// cannot be read is reported and the list stays as it was. True when imported. The
// pickers may start in the folder of the open document's file, documentPath.
bool ImportRecentScales(RecentScales& recent, const QString& documentPath);
// Export...: the list written to a file chosen with the save picker (proposed name
// "Échelles" / "Scales", ".xml" added when none is typed). True when written.
bool ExportRecentScales(const RecentScales& recent, const QString& documentPath);

// Deletes the scale at index once the user confirms; true when deleted.
bool DeleteRecentScale(RecentScales& recent, size_t index);

// Stores the values of an edited copy of the scale at selected: into a scale of the new
// objective when there is one (after asking when that is another scale, which then
// replaces the selected one), else into a new scale in the place of the selected one.
// The index of the scale that took the values, or -1 when the user cancelled.
int StoreEditedScale(RecentScales& recent, size_t selected, const CScale& edited);
