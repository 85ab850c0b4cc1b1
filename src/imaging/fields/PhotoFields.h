#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/fields/FloatGrid.h"

#include <memory>

class SxImageRgbaBytes;

// The three fields of the current photo, process-wide. Every photo analysis replaces them; renders read
// them. A reader keeps the grid it got alive for as long as it holds it, so a replacement during a
// render never frees the grid under it. While an analysis started in the background runs, every reader
// and every replacement waits for it: nobody sees the previous photo's fields once a new photo's are
// asked for.
//
//  - orientation: atan2(b, a) of the photo's diffusion tensors (a, b, c), in radians;
//  - coherence: ((a - c)^2 + 4 b^2) / ((a + c)^2 + 1e-8) of its structure tensors, clamped to 0..1;
//  - edge: sqrt(a + c) of the structure tensors (0 where a + c <= 0), divided by the value of rank
//    min(floor(0.99 n), n - 1) and limited to 1 (undivided when that value is below 1e-8).
// Each grid has the size of the tensor field (the photo fitted into about 1000 x 1000).

using SharedFloatGrid = std::shared_ptr<const FloatGrid>;

SharedFloatGrid photoOrientationField();
SharedFloatGrid photoCoherenceField();
SharedFloatGrid photoEdgeField();

/** Replaces the fields (nullptr clears one), after any analysis under way. Also the way tests install
    synthetic fields. */
void setPhotoOrientationField (SharedFloatGrid field);
void setPhotoCoherenceField (SharedFloatGrid field);
void setPhotoEdgeField (SharedFloatGrid field);

/** Computes the three fields of the full-size photo and installs them; an empty photo clears them. */
void analysePhotoFields (const SxImageRgbaBytes& photo);

/** The same on a thread of its own (after any analysis under way); returns at once. The thread keeps its
    reference to the photo until the fields are installed. A null photo clears the fields. */
void analysePhotoFieldsInBackground (SxRef<SxImageRgbaBytes> photo);

/** Returns once no analysis is under way. */
void waitForPhotoFields();

/** The field cell of a point of a w x h image: column trunc(x * fieldWidth / w), row likewise, with x
    clamped into [0, w - 1] and y into [0, h - 1] first and the cell clamped into the field. 0 for an
    empty field or image. */
float lookupFieldAt (const FloatGrid& field, float x, float y, int w, int h) noexcept;
