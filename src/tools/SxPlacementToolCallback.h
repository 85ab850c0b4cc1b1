#pragma once

#include "imaging/geometry/SxPlacement.h"

#include <vector>

namespace juce { class Graphics; }
class GenericAppDocument;
class SxPlacementTool;

// The owner of the placements a placement tool edits: it offers them at every event, the tool edits the
// records in place and reports. Not owning; the owner outlives its tools.
class SxPlacementToolCallback
{
public:
    /** A placement changed; previous is its earlier state, finished false for a step inside a gesture
        and true once the gesture is over. With several selected the group box is reported. */
    virtual void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& previous,
                                   bool finished) = 0;
    /** The placements the tool may edit, in drawing order (the last is the topmost). */
    virtual std::vector<SxPlacement*> getPlacements (SxPlacementTool* tool) = 0;
    /** The selection changed: the one selected placement, or nullptr. */
    virtual void selectionChanged (SxPlacementTool* tool, SxPlacement* placement) { (void) tool; (void) placement; }
    /** True: every drag or nudge step re-renders the touched region; false: it is only repainted. */
    virtual bool rendersWhileDragging (SxPlacementTool* tool) { (void) tool; return false; }
    /** Drawn after the tool's own overlay. */
    virtual void paintOverlay (SxPlacementTool* tool, juce::Graphics& g, GenericAppDocument* document)
    {
        (void) tool; (void) g; (void) document;
    }
    virtual void deleteKeyPressed (SxPlacementTool* tool) { (void) tool; }
    virtual void editPlacement (SxPlacementTool* tool, SxPlacement* placement) { (void) tool; (void) placement; }
    /** nullptr stands for the whole multiple selection. */
    virtual void deletePlacement (SxPlacementTool* tool, SxPlacement* placement) { (void) tool; (void) placement; }
    virtual void duplicatePlacement (SxPlacementTool* tool, SxPlacement* placement) { (void) tool; (void) placement; }
    /** The smallest width (x) and height (y) an edge drag leaves, in image pixels. */
    virtual SxVertex getMinimumEdgeDragSize() { return { 50.0f, 50.0f, 1.0f }; }

protected:
    ~SxPlacementToolCallback() = default;
};
