#include "layers/masks/MaskList.h"

#include "layers/StoredCount.h"
#include "layers/SxPropertySet.h"

void transformMaskList (MaskList& list, const SxVertex& toSize, const SxVertex& fromSize)
{
    for (auto& entry : list)
        entry.transform (toSize, fromSize);
}

void saveMaskList (const MaskList& list, SxPropertySet& set, const juce::String& prefix)
{
    set.setInt (prefix + "Count", (int) list.size());
    for (size_t i = 0; i < list.size(); ++i)
        list[i].save (set, prefix + juce::String ((int) i));
}

void loadMaskList (MaskList& list, const SxPropertySet& set, const juce::String& prefix)
{
    list.clear();
    const int count = storedCountBoundedByEntries (set, prefix + "Count");
    for (int i = 0; i < count; ++i)
    {
        SelectMaskData entry;
        entry.load (set, prefix + juce::String (i));
        list.push_back (std::move (entry));
    }
}
