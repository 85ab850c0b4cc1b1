#pragma once

#include "imaging/geometry/SxEllipse.h"

#include <vector>

// The owner of the detail ellipses that the ellipse tool edits in place.
class SxEllipseToolCallback
{
public:
    /** The list was edited (an ellipse added, removed, moved, turned or resized). */
    virtual void ellipsesChanged() = 0;
    /** The owner's list; asked at the start of every tool operation. */
    virtual std::vector<SxEllipse>& getEllipses() = 0;

protected:
    ~SxEllipseToolCallback() = default;
};
