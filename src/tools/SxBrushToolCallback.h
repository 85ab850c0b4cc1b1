#pragma once

#include "imaging/geometry/SxGeometry.h"

class SxImageAlphaByte;
class SxTool;

// The owner of a brush tool. Not owning; the owner outlives its tools.
class SxBrushToolCallback
{
public:
    /** Never called. */
    virtual void reservedHook() {}
    /** Not called by the brush line tool; nullptr here. */
    virtual SxImageAlphaByte* getMaskImage() { return nullptr; }
    /** Not called by the brush line tool; the point unchanged here. */
    virtual SxVertex mapPoint (const SxVertex& point) { return point; }
    /** Distance between dabs in image pixels for a dab width; asked on every drag step. */
    virtual float getDabSpacing (float dabWidth) { return dabWidth / 5.0f; }
    /** Not called by the brush line tool. */
    virtual void strokeEnded (SxTool* tool) { (void) tool; }

protected:
    ~SxBrushToolCallback() = default;
};
