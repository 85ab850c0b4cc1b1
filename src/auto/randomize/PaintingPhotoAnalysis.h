#pragma once

#include "auto/AutomaticMasks.h"
#include "auto/SubjectFocusMap.h"
#include "auto/randomize/PaintingPlan.h"

#include <cstdint>
#include <vector>

// What Randomize Painting learns of a photo before it plans: the facts the plan reads, and the focus
// map, merged faces and photo stamp the assembly masks with.
struct PaintingPhotoAnalysis
{
    PaintingPhotoFacts facts;
    SubjectFocusMap focus;
    std::vector<SxBox> faces;   // merged faces, pixels of the photo
    int32_t stamp = 0;
};

// The salient subject (the network's map, or the estimate while its model is not installed), the faces
// (detector and verdict merged), the focus map, and the edge and texture shares of a copy of at most 192
// pixels on the longer side; the living-subject facts of the verdict.
// An empty analysis (facts of the menus only) without a photo.
PaintingPhotoAnalysis analysePaintingPhoto (const AutoMaskSource& source, int photoStyle, int paintingStyle);

// The share of mask pixels at 128 or more (0 for an empty mask).
float strongPixelShare (const SxImageAlphaByte& mask);

// The people and animal facts of the verdict: people when isPortrait or a merged face (photo pixels)
// lies inside the photo with a normalised width of at least 0.035 and an area of at least 0.0025;
// usable animal boxes (finite, inside the unit square, confidence 0.6 .. 1, width >= 0.055, area >=
// 0.015), confirmed when the focus map's subject plane averages at least 0.35 inside every one.
void readLivingSubjectFacts (PaintingPhotoFacts& facts, const PhotoSubjectResult& verdict,
                             const std::vector<SxBox>& faces, int photoWidth, int photoHeight,
                             const SubjectFocusMap& focus);
