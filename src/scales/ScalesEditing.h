#pragma once
#include <cstddef>

class CScale;
class RecentScales;

// What the recent-scales dialog does to the list. The dialog asks before a change
// that loses a scale; these only make the change.

// The stored scale that storing an edited copy of the scale at selected would replace:
// the one of the edit's new objective when that is another scale. Null when there is
// none, and when selected is past the end.
const CScale* ScaleReplacedByEdit(const RecentScales& recent, size_t selected, const CScale& edited);

// Stores the values of an edited copy of the scale at selected: into the scale of the
// new objective when there is one (which then replaces the selected one), else into a
// new scale in the place of the selected one. The index of the scale that took the
// values, or -1 when selected is past the end.
int PutEditedScale(RecentScales& recent, size_t selected, const CScale& edited);

// Removes the scale at index; false when index is past the end.
bool RemoveRecentScale(RecentScales& recent, size_t index);
