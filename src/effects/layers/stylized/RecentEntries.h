#pragma once

#include <array>
#include <cstddef>
#include <vector>

// A small direct-mapped table of the entries a pass added to its list lately, by key: what the pass
// meets next folds into the entry of its key while that entry is remembered, and starts a new entry
// otherwise. Each entry then takes a run of the pass's items of one key, in the order met, so a
// reduction in list order meets them in order. keyOf (entry) gives an entry's key, a nonnegative int.
template <typename Entry, typename KeyOf>
class RecentEntries
{
public:
    explicit RecentEntries (KeyOf keyOfEntry = {}) : keyOf (keyOfEntry) { slots.fill (-1); }

    // The index in entries of the remembered entry for key, or of made, appended when there is none.
    size_t entryFor (std::vector<Entry>& entries, int key, const Entry& made)
    {
        int& slot = slots[(size_t) key & (slots.size() - 1)];
        if (slot < 0 || keyOf (entries[(size_t) slot]) != key)
        {
            slot = (int) entries.size();
            entries.push_back (made);
        }
        return (size_t) slot;
    }

private:
    KeyOf keyOf;
    std::array<int, 1024> slots;
};
