#include "scales/ScalesEditing.h"

#include "scales/RecentScales.h"
#include "shapes/CScale.h"

#include <algorithm>

namespace {

// Compares addresses, not values, so scales of the same objective are told apart.
int IndexOf(const RecentScales& recent, const CScale* scale)
{
    const auto found = std::find_if(recent.scales.begin(), recent.scales.end(),
                                    [scale](const auto& stored) { return stored.get() == scale; });
    return found == recent.scales.end() ? -1 : int(found - recent.scales.begin());
}

} // namespace

const CScale* ScaleReplacedByEdit(const RecentScales& recent, size_t selected, const CScale& edited)
{
    if (selected >= recent.scales.size())
        return nullptr;
    const CScale* sameObjective = recent.Find(edited.objective);
    return sameObjective == recent.scales[selected].get() ? nullptr : sameObjective;
}

int PutEditedScale(RecentScales& recent, size_t selected, const CScale& edited)
{
    if (selected >= recent.scales.size())
        return -1;
    CScale* current = recent.scales[selected].get();
    CScale* sameObjective = recent.Find(edited.objective);
    if (sameObjective == current) {
        current->CopyFrom(edited);
        return int(selected);
    }
    if (sameObjective) {
        sameObjective->CopyFrom(edited);
        recent.scales.erase(recent.scales.begin() + qsizetype(selected));
        return IndexOf(recent, sameObjective);
    }
    auto copy = std::make_unique<CScale>();
    copy->CopyFrom(edited);
    const CScale* added = copy.get();
    recent.scales.erase(recent.scales.begin() + qsizetype(selected));
    recent.Insert(std::move(copy));
    return IndexOf(recent, added);
}

bool RemoveRecentScale(RecentScales& recent, size_t index)
{
    if (index >= recent.scales.size())
        return false;
    recent.scales.erase(recent.scales.begin() + qsizetype(index));
    return true;
}
