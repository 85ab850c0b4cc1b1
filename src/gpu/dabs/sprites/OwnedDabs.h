#pragma once

#include "gpu/dabs/sprites/Sprite.h"

#include <vector>

// The dabs of one list, owned for the length of a render: deleted on clear and with the list.
struct OwnedDabs
{
    std::vector<Sprite*> list;

    OwnedDabs() = default;
    ~OwnedDabs() { clear(); }
    OwnedDabs (const OwnedDabs&) = delete;
    OwnedDabs& operator= (const OwnedDabs&) = delete;

    void clear()
    {
        for (auto* d : list)
            delete d;
        list.clear();
    }
};
