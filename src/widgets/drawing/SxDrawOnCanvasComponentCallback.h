#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <vector>

class SxDrawOnCanvasComponent;

/** A stroke list: one point list per stroke, in the pad's own pixel coordinates. */
using SxStrokeList = std::vector<SxVertexList>;

/** The owner of a drawing pad: told when a stroke ends, with a copy of the pad's strokes. */
class SxDrawOnCanvasComponentCallback
{
public:
    virtual ~SxDrawOnCanvasComponentCallback() = default;
    virtual void strokesFinished (SxDrawOnCanvasComponent* pad, const SxStrokeList& strokes) { (void) pad; (void) strokes; }
};
