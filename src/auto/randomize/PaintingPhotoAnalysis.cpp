/*
 * Gathers the facts a painting plan is drawn from, together with the focus map and faces used for
 * masking. analysePaintingPhoto finds the salient area and the faces first, because the focus map
 * is built from both, then copies facts from that map and measures edges and texture on a reduced
 * copy. The living-subject facts come last, since they check the verdict's animals against the
 * finished map and read the merged faces.
 */
#include "auto/randomize/PaintingPhotoAnalysis.h"

#include "auto/PhotoMasks.h"
#include "auto/SegmentationEngine.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/sampling/Resampling.h"
#include "layers/masks/SelectMaskRecipe.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int measureSide = 192;

    // Both size limits must hold: a box 0.06 wide passes the width test but needs a height of 0.25
    // to reach the area. An inverted box fails, as its width or area is negative.
    bool usableAnimal (const SubjectBox& box)
    {
        const float w = box.right - box.left, h = box.bottom - box.top;
        const bool finite = std::isfinite (box.left) && std::isfinite (box.top) && std::isfinite (box.right)
                         && std::isfinite (box.bottom) && std::isfinite (box.confidence);
        return finite && box.left >= 0.0f && box.top >= 0.0f && box.right <= 1.0f && box.bottom <= 1.0f
            && box.confidence >= 0.6f && box.confidence <= 1.0f && w >= 0.055f && w * h >= 0.015f;
    }

    // Needs a map of at least 1 x 1 whose subject plane holds width * height values; the caller
    // checks both.
    float meanSubjectInside (const SubjectFocusMap& focus, const SubjectBox& box)
    {
        const int x0 = std::clamp ((int) std::floor (box.left * (float) focus.width), 0, focus.width - 1);
        // Rounding outward and the lower limit x0 + 1 keep at least one column, so the mean never
        // divides by zero. On a map 100 wide, 0.123..0.301 covers columns 12 to 30.
        const int x1 = std::clamp ((int) std::ceil (box.right * (float) focus.width), x0 + 1, focus.width);
        const int y0 = std::clamp ((int) std::floor (box.top * (float) focus.height), 0, focus.height - 1);
        const int y1 = std::clamp ((int) std::ceil (box.bottom * (float) focus.height), y0 + 1, focus.height);
        double sum = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += focus.subject[(size_t) y * (size_t) focus.width + (size_t) x];
        return (float) (sum / (double) ((x1 - x0) * (y1 - y0)));
    }

    // Both shares come from one reduced copy, so they describe structure at a bounded scale and
    // not at the photo's full resolution.
    void measureShares (const SxImageRgbaBytes& photo, PaintingPhotoFacts& facts)
    {
        const auto small = boxAveragedWithin (photo, measureSide);
        SxImageAlphaByte edges (small->getWidth(), small->getHeight()), detail (small->getWidth(), small->getHeight());
        cannyEdgeMask (small.get(), &edges);
        detailEnergyMask (small.get(), &detail);
        facts.edgeShare = strongPixelShare (edges);
        facts.bandShare = strongPixelShare (detail);
    }
}

float strongPixelShare (const SxImageAlphaByte& mask)
{
    const size_t n = mask.getPixelCount();
    // Keeps the count from reading a null buffer and the division from running on zero pixels.
    if (n == 0 || mask.getData() == nullptr)
        return 0.0f;
    const auto* data = mask.getData();
    return (float) std::count_if (data, data + n, [] (uint8_t v) { return v >= 128; }) / (float) n;
}

void readLivingSubjectFacts (PaintingPhotoFacts& facts, const PhotoSubjectResult& verdict,
                             const std::vector<SxBox>& faces, int photoWidth, int photoHeight,
                             const SubjectFocusMap& focus)
{
    facts.isPortrait = verdict.isPortrait;
    facts.isPet = verdict.isPet;
    // The faces below can only raise this flag; a portrait verdict stands even when no face
    // qualifies.
    facts.people = verdict.isPortrait;
    const float W = (float) std::max (1, photoWidth), H = (float) std::max (1, photoHeight);
    for (const auto& face : faces)
    {
        const float l = face.minX / W, t = face.minY / H, r = face.maxX / W, b = face.maxY / H;
        const bool inside = l >= 0.0f && t >= 0.0f && r <= 1.0f && b <= 1.0f;
        // A face 0.05 wide and 0.04 high is wide enough, but its area of 0.002 is too small to
        // count.
        if (inside && r - l >= 0.035f && (r - l) * (b - t) >= 0.0025f)
            facts.people = true;
    }

    // Stricter than facts.focusValid, because the subject plane is about to be indexed by the
    // map's size.
    const bool focusValid = focus.width >= 1 && focus.height >= 1 && ! focus.focus.empty()
                         && focus.subject.size() == (size_t) focus.width * (size_t) focus.height;
    facts.animals = 0;
    bool allConfirmed = true;
    for (const auto& box : verdict.animals)
    {
        if (! usableAnimal (box))
            continue;
        ++facts.animals;
        // One unconfirmed animal is enough to clear the flag. Without a usable map none is
        // confirmed, and the test order keeps the plane from being read.
        if (! focusValid || meanSubjectInside (focus, box) < 0.35f)
            allConfirmed = false;
    }
    // The count is needed because allConfirmed is still true when no box was usable.
    facts.animalsConfirmed = facts.animals > 0 && allConfirmed;
}

PaintingPhotoAnalysis analysePaintingPhoto (const AutoMaskSource& source, int photoStyle, int paintingStyle)
{
    PaintingPhotoAnalysis analysis;
    auto& facts = analysis.facts;
    // Filled in before the early return, so an analysis without a photo still carries the menu
    // choices.
    facts.category = photoStyle;
    facts.style = paintingStyle;
    const auto* photo = source.photo;
    if (photo == nullptr || photo->isEmpty())
        return analysis;

    // The second source is asked only when the first returns nothing. If both fail, a null map
    // goes on to prepareSubjectFocusMap, which accepts it.
    auto saliency = computeFallbackSaliency (source);
    if (! saliency)
        saliency = computeSaliencyMask (source, true);
    DetectFaces (photo, analysis.faces, ModelNames::faces, 0.8f, 0.03f);
    // Works on the detector's list, so it belongs after the detection and before the focus map,
    // which draws its face plane from the result.
    mergeFaceBoxes (source.subject, photo, analysis.faces);
    analysis.focus = prepareSubjectFocusMap (photo, saliency.get(), analysis.faces);
    analysis.stamp = computeSourceStamp (photo);

    const auto& focus = analysis.focus;
    facts.focusValid = focus.width >= 1 && focus.height >= 1 && ! focus.focus.empty();
    facts.hasSubject = focus.hasSubject;
    facts.hasFaces = focus.hasFaces;
    facts.subjectCoverage = focus.subjectCoverage;
    facts.detailLevel = focus.detailLevel;
    facts.focusScale = focus.focusScale;
    // A 3:2 landscape photo gives 1.5, above the 1.35 from which planPainting may treat a picture
    // as an open scene.
    facts.aspect = (float) photo->getWidth() / (float) photo->getHeight();
    measureShares (*photo, facts);
    readLivingSubjectFacts (facts, source.subject, analysis.faces, photo->getWidth(), photo->getHeight(), focus);
    return analysis;
}
