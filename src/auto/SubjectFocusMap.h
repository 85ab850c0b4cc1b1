#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// A small analysis of a photo (at most 256 pixels on the longer side): where its subject, faces and
// detail are, and how much of the picture the subject fills. Planes are width x height floats, 0..1,
// row by row from the top. An empty map has size 0, no planes and focusScale 1.
struct SubjectFocusMap
{
    int width = 0;
    int height = 0;
    bool hasSubject = false;       // the subject plane covers 0.5 % .. 98 % of the picture
    bool hasFaces = false;
    float subjectCoverage = 0;
    float focusScale = 1;          // 0.3 .. 1: the subject's size from the faces, else the subject plane
    float detailLevel = 0;         // focus-weighted mean of the detail plane
    std::vector<float> subject;    // smoothed salient-subject map (zeros when not usable)
    std::vector<float> faceMap;    // soft ellipses over the faces
    std::vector<float> detail;     // edge and texture strength
    std::vector<float> contrast;   // local contrast
    std::vector<float> focus;      // importance: subject-weighted or centre-weighted detail, at least faceMap
    std::vector<float> subjectCore;
};

// Faces are rectangles in pixels of the photo; subjectMap may be null.
SubjectFocusMap prepareSubjectFocusMap (const SxImageRgbaBytes* photo, const SxImageAlphaByte* subjectMap,
                                        const std::vector<SxBox>& faces);

// luminance holds w * h values; subject holds as many or none; faces are normalised (0..1).
SubjectFocusMap buildSubjectFocusMap (int w, int h, const std::vector<float>& luminance,
                                      const std::vector<float>& subject, const std::vector<SxBox>& faces);

// The density of a layer's regional role (1..7; others give zeros), limited to budget * pixels by a
// soft cut on the focus plane when budget < 1.
std::vector<float> buildRoleDensity (const SubjectFocusMap& map, int role, float budget);
