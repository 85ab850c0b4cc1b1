#pragma once

#include "imaging/geometry/SxPlacement.h"

#include <vector>

class SxPlacementTool;

// An optional corrector of placements, consulted by a placement tool after every drag and nudge step,
// in registration order until one answers true. It may change the placements it is given; previous and
// the "before" lists are their states before the step. Not owned by the tool.
class SxPlacementValidator
{
public:
    virtual bool validateTransform (SxPlacement& placement, const SxPlacement& previous)
    {
        (void) placement; (void) previous;
        return false;
    }
    virtual bool validateMove (SxPlacement& placement, const SxPlacement& previous)
    {
        (void) placement; (void) previous;
        return false;
    }
    virtual bool validateGroupTransform (const std::vector<SxPlacement*>& selected, const std::vector<SxPlacement>& before,
                                         SxPlacement& groupBox, const SxPlacement& groupBoxBefore)
    {
        (void) selected; (void) before; (void) groupBox; (void) groupBoxBefore;
        return false;
    }
    virtual bool validateGroupMove (const std::vector<SxPlacement*>& selected, const std::vector<SxPlacement>& before,
                                    SxPlacement& groupBox, const SxPlacement& groupBoxBefore)
    {
        (void) selected; (void) before; (void) groupBox; (void) groupBoxBefore;
        return false;
    }

    /** The tool it was registered on (set by SxPlacementTool::addPlacementValidator). */
    SxPlacementTool* tool = nullptr;

protected:
    ~SxPlacementValidator() = default;
};
