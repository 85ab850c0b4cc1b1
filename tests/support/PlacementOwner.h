/*
 * Stands in for the owner of a placement tool: it hands the tool plain pointers to the placements
 * it keeps and logs the callbacks in public fields, which a test reads afterwards. The callbacks
 * neither alter nor remove a placement.
 */
#pragma once

#include "tools/SxPlacementTool.h"
#include "tools/SxPlacementToolCallback.h"

#include <memory>
#include <vector>

// A placement tool's owner for tests: keeps placements, records every report.
struct PlacementOwner : SxPlacementToolCallback
{
    struct Report
    {
        SxPlacement* placement;
        SxPlacement previous;
        bool finished;
    };

    SxPlacement& add (float cx, float cy, float w, float h, double orientation = 0.0, bool selected = false)
    {
        // Each placement has its own heap block, so the returned reference and the pointers held
        // in reports stay valid when the vector grows.
        items.push_back (std::make_unique<SxPlacement>());
        auto& p = *items.back();
        p.centre = { cx, cy };
        p.size = { w, h };
        p.orientation = orientation;
        p.isSelected = selected;
        p.updateGeometry();
        return p;
    }

    void placementChanged (SxPlacementTool*, SxPlacement* placement, const SxPlacement& previous, bool finished) override
    {
        // previous is stored as a copy, while placement points at the live item and so shows its
        // later changes too.
        reports.push_back ({ placement, previous, finished });
    }
    std::vector<SxPlacement*> getPlacements (SxPlacementTool*) override
    {
        std::vector<SxPlacement*> list;
        for (auto& p : items)
            list.push_back (p.get());
        return list;
    }
    void selectionChanged (SxPlacementTool*, SxPlacement* placement) override
    {
        ++selections;
        lastSelected = placement;
    }
    bool rendersWhileDragging (SxPlacementTool*) override { return renders; }
    void deleteKeyPressed (SxPlacementTool*) override { ++deleteKeys; }
    // Counts the request; the placement stays in items and getPlacements still lists it.
    void deletePlacement (SxPlacementTool*, SxPlacement*) override { ++deletes; }

    std::vector<std::unique_ptr<SxPlacement>> items;
    std::vector<Report> reports;
    int selections = 0, deleteKeys = 0, deletes = 0;
    SxPlacement* lastSelected = nullptr;
    bool renders = false;
};
