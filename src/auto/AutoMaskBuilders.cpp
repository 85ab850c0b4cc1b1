// The mask builders of the automatic masks: edges, subject bands, face ellipses and density bands.
#include "auto/AutomaticMasks.h"

#include "auto/DensityBands.h"
#include "auto/PhotoMasks.h"
#include "auto/SubjectFocusMap.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/filters/MaskTracing.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    bool sameSize (const SxImageAlphaByte& a, const SxImageRgbaBytes& b)
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    }

    // The share of pixels at 128 or more, 0 .. 1, which the mask builders report as coverage. An
    // empty mask gives 0 instead of a division by zero.
    float shareAtLeastHalf (const SxImageAlphaByte& mask)
    {
        const size_t count = mask.getPixelCount();
        if (count == 0)
            return 0;
        const auto* data = mask.getData();
        const auto on = std::count_if (data, data + count, [] (uint8_t v) { return v >= 128; });
        return (float) on / (float) count;
    }

    void invertInPlace (SxImageAlphaByte& mask)
    {
        auto* data = mask.getData();
        std::transform (data, data + mask.getPixelCount(), data, [] (uint8_t v) { return (uint8_t) (255 - v); });
    }

    // The caller may pass no thumbnail. The builders call this with a null mask on entry, so an
    // early return does not leave the picture of an earlier run.
    void setThumbnail (SxRef<SxImageAlphaByte>* thumbnail, const SxImageAlphaByte* mask)
    {
        if (thumbnail != nullptr)
            *thumbnail = SxRef<SxImageAlphaByte>::adopt (makeMaskThumbnail (mask));
    }

    // Callers differ only in alphaMax: 1.0 for edge masks, 0.4 for bands.
    SelectMaskData traceMask (const SxImageAlphaByte& mask, float alphaMax)
    {
        SelectMaskData record;
        traceAlphaMaskToCurves (record.curves, mask, 0, 0, 25, 256, alphaMax);
        return record;
    }

    // The edge-aware softening of Intersect 3: the mask blurred, kept under its blur, lifted by the
    // photo's blurred edges where it is partly on.
    void softenAlongEdges (SxImageAlphaByte& mask, const SxImageRgbaBytes& photo)
    {
        // 0.6 percent of the shorter side, held to 1 .. 12 pixels: 1000 pixels give 6, 2000 or
        // more give 12 and anything up to 166 gives 1.
        float radius = (float) std::min (mask.getWidth(), mask.getHeight()) * 0.006f;
        radius = std::max (1.0f, std::min (radius, 12.0f));
        SxImageAlphaByte blurred (mask.getWidth(), mask.getHeight());
        blurAlpha (mask, blurred, radius);
        SxImageAlphaByte edges (mask.getWidth(), mask.getHeight());
        cannyEdgeMask (&photo, &edges);
        blurAlpha (edges, edges, radius);
        auto* m = mask.getData();
        const auto* b = blurred.getData();
        const auto* e = edges.getData();
        for (size_t p = 0; p < mask.getPixelCount(); ++p)
        {
            // The lower of mask and blur, so the mask softens inwards only and a pixel that was
            // off stays off.
            const float a = (float) std::min (m[p], b[p]) / 255.0f;
            const float edge = (float) e[p] / 255.0f;
            // A full pixel drops to 0.7 away from edges and to 0.9 on a full edge. The last term
            // peaks at a half-on pixel: 0.5 * (0.7 + 0.2 + 0.1) = 0.5, so there the edge keeps the
            // value whole. The factor never exceeds 1. A later threshold of 200 therefore keeps
            // only pixels near edges.
            const float v = 255.0f * a * (0.7f + 0.2f * edge + 0.4f * a * (1.0f - a) * edge) + 0.5f;
            m[p] = (uint8_t) std::clamp ((int) v, 0, 255);
        }
    }

    // Pixels strictly above the threshold become 255, or the value of the intersecting mask where
    // there is one (255 * 90 / 255 = 90). All images must have the size of the source, as nothing
    // here checks it.
    void thresholdInto (const SxImageAlphaByte& from, int threshold, const SxImageAlphaByte* intersect, SxImageAlphaByte& band)
    {
        const auto* src = from.getData();
        auto* dst = band.getData();
        for (size_t p = 0; p < from.getPixelCount(); ++p)
        {
            int v = src[p] > threshold ? 255 : 0;
            if (intersect != nullptr)
                v = v * intersect->getData()[p] / 255;
            dst[p] = (uint8_t) v;
        }
    }
}

// Builds a mask from the photo's edges or its detail, traces it and hands it to the layer. Returns
// the share of the mask that is on, after any inversion, or 0 if nothing was delivered. Whether
// the layer takes edge masks is asked first, before the costly filters run.
float applyEdgeMask (const AutoMaskSource& source, Layer& layer, bool useCanny, bool invert, SxRef<SxImageAlphaByte>* thumbnail)
{
    setThumbnail (thumbnail, nullptr);
    const auto* photo = source.photo;
    if (photo == nullptr || photo->getWidth() <= 0 || photo->getHeight() <= 0
        || ! layerTakesMask (layer, AutoMaskSourceKind::edges))
        return 0;
    SxImageAlphaByte mask (photo->getWidth(), photo->getHeight());
    if (useCanny)
        cannyEdgeMask (photo, &mask);
    else
        detailEnergyMask (photo, &mask);
    if (invert)
        invertInPlace (mask);
    const SelectMaskData traced = traceMask (mask, 1.0f);
    // An edge mask has no bands, so the same tracing serves as the first mask and as a list of
    // one.
    if (! deliverLayerMask (layer, AutoMaskSourceKind::edges, traced, MaskList { traced }, photo->getWidth(), photo->getHeight()))
        return 0;
    // Set only after the delivery, so a thumbnail stands for a mask the layer really got.
    setThumbnail (thumbnail, &mask);
    return shareAtLeastHalf (mask);
}

// Turns one grey mask into traced bands, one per threshold, without touching any layer. The mask
// is inverted if asked, then refined by the photo: intersect 1 crosses the bands with the Canny
// edges, 2 with the detail mask, and 3 softens the mask along edges. Other values leave it plain.
// The return value is the coverage of the first band alone; an empty subject gives 0 and no bands.
float buildBandMasks (const SxImageRgbaBytes* photo, const SxImageAlphaByte& subject, bool invert, int baseThreshold,
                      int bandCount, int bandSpread, int intersect, MaskList& bands, SxRef<SxImageAlphaByte>* thumbnail)
{
    bands.clear();
    setThumbnail (thumbnail, nullptr);
    if (subject.getPixelCount() == 0)
        return 0;
    // Inversion and softening work in place, so they need a copy; the subject belongs to the
    // caller.
    SxImageAlphaByte copy (subject.getWidth(), subject.getHeight());
    std::copy (subject.getData(), subject.getData() + subject.getPixelCount(), copy.getData());
    if (invert)
        invertInPlace (copy);

    // The photo's masks refine the bands only where they cover the same pixels.
    const bool photoFits = photo != nullptr && sameSize (copy, *photo);
    if (intersect == 3 && photoFits)
        softenAlongEdges (copy, *photo);
    // Stays null for plain bands, which is what thresholdInto takes as no intersection.
    std::unique_ptr<SxImageAlphaByte> cross;
    if ((intersect == 1 || intersect == 2) && photoFits)
    {
        cross = std::make_unique<SxImageAlphaByte> (copy.getWidth(), copy.getHeight());
        if (intersect == 1)
            cannyEdgeMask (photo, cross.get());
        else
            detailEnergyMask (photo, cross.get());
    }

    // At least one band even for a count of 0 or less, since thresholds[0] is read below.
    const int n = std::max (bandCount, 1);
    const int half = n / 2;
    std::vector<int> thresholds;
    for (int k = 0; k < n; ++k)
    {
        // Centred on the base and held to 60 .. 200. Base 130, five bands and spread 35 give 60,
        // 95, 130, 165, 200; with spread 50 the outer ones, 30 and 230, are pulled in to 60 and
        // 200. A positive spread puts the lowest threshold, the widest band, first.
        const int threshold = baseThreshold + (k - half) * bandSpread;
        thresholds.push_back (threshold < 61 ? 60 : std::min (threshold, 200));
    }

    // The first band decides whether the refinement stays: too little left gives plain bands.
    SxImageAlphaByte first (copy.getWidth(), copy.getHeight());
    thresholdInto (copy, thresholds[0], cross.get(), first);
    // Under 2 percent, fewer than 200 pixels of a 100 x 100 mask. Dropping the cross mask here
    // drops it for the later bands too, so the set stays consistent.
    if (cross != nullptr && shareAtLeastHalf (first) < 0.02f)
    {
        cross.reset();
        thresholdInto (copy, thresholds[0], nullptr, first);
    }
    const float coverage = shareAtLeastHalf (first);
    setThumbnail (thumbnail, &first);

    // Each band traced on its own worker; every band is written by one job only.
    bands.resize ((size_t) n);
    // The list already has its full size, so the workers write to separate slots and nothing is
    // reallocated under them. Each job has its own scratch image, while the first band is shared
    // and only read.
    parallelForRows (n, 1, [&] (int begin, int end)
    {
        SxImageAlphaByte band (copy.getWidth(), copy.getHeight());
        for (int k = begin; k < end; ++k)
        {
            if (k > 0)
                thresholdInto (copy, thresholds[(size_t) k], cross.get(), band);
            bands[(size_t) k] = traceMask (k == 0 ? first : band, 0.4f);
        }
    });
    return coverage;
}

// Builds the bands and delivers them to a layer that takes them. The subject may differ in size
// from the photo, in which case buildBandMasks leaves the photo's refinement out.
float applyBandMasks (const AutoMaskSource& source, Layer& layer, const SxImageAlphaByte* subject, bool invert,
                      int baseThreshold, int bandCount, int bandSpread, int intersect, SxRef<SxImageAlphaByte>* thumbnail)
{
    setThumbnail (thumbnail, nullptr);
    const auto* photo = source.photo;
    if (photo == nullptr || subject == nullptr || ! layerTakesMask (layer, AutoMaskSourceKind::bands))
        return 0;
    MaskList bands;
    // Held back until the layer has accepted the bands, so a refusal leaves no thumbnail of them.
    SxRef<SxImageAlphaByte> firstBand;
    const float coverage = buildBandMasks (photo, *subject, invert, baseThreshold, bandCount, bandSpread, intersect,
                                           bands, thumbnail != nullptr ? &firstBand : nullptr);
    if (! deliverLayerMask (layer, AutoMaskSourceKind::bands, bands.front(), bands, photo->getWidth(), photo->getHeight()))
        return 0;
    if (thumbnail != nullptr)
        *thumbnail = firstBand;
    return coverage;
}

// Adds a soft ellipse for each face box, given in the mask's pixels, to what the mask already
// holds.
void drawFaceEllipses (SxImageAlphaByte& mask, const std::vector<SxBox>& faces)
{
    const int width = mask.getWidth(), height = mask.getHeight();
    for (const auto& face : faces)
    {
        // Half-axes, so the ellipse is 1.1 times as wide and 1.2 times as high as the box.
        const float rx = (face.maxX - face.minX) * 0.55f;
        const float ry = (face.maxY - face.minY) * 0.6f;
        // Written as a negation so that a NaN is skipped along with empty and reversed boxes.
        if (! (rx > 0) || ! (ry > 0))
            continue;
        const float cx = (face.minX + face.maxX) * 0.5f, cy = (face.minY + face.maxY) * 0.5f;
        // Clipped to the mask. An ellipse wholly outside gives an end before its start, and the
        // loops do not run.
        const int x0 = std::max ((int) std::floor (cx - rx), 0), x1 = std::min ((int) std::ceil (cx + rx), width - 1);
        const int y0 = std::max ((int) std::floor (cy - ry), 0), y1 = std::min ((int) std::ceil (cy + ry), height - 1);
        for (int y = y0; y <= y1; ++y)
        {
            uint8_t* row = mask.getRow (y);
            for (int x = x0; x <= x1; ++x)
            {
                const float dx = ((float) x - cx) / rx, dy = ((float) y - cy) / ry;
                // Full up to 0.6 of the radius, then a smooth fall to 0 at the rim: at 0.8 of it t
                // is 0.5 and the pixel gets about 128.
                const float t = std::clamp ((1.0f - std::sqrt (dx * dx + dy * dy)) / 0.4f, 0.0f, 1.0f);
                const auto value = (uint8_t) (t * t * (3.0f - 2.0f * t) * 255.0f + 0.5f);
                // The larger value wins, so overlapping faces merge and a later one cannot darken
                // an earlier one.
                row[x] = std::max (row[x], value);
            }
        }
    }
}

// Faces take precedence over saliency, which is used only when no face was found.
void applyFaceSubjectMask (const AutoMaskSource& source, Layer& layer, const std::vector<SxBox>& faces,
                           const SxImageAlphaByte* saliency)
{
    const auto* photo = source.photo;
    if (photo == nullptr || ! layerTakesMask (layer, AutoMaskSourceKind::bands))
        return;
    if (saliency != nullptr && faces.empty())
    {
        // The same five thresholds, 60 to 200, in both cases. Saliency is softened along the
        // photo's edges (3); the ellipses already have a soft rim and are taken plain (0), so the
        // thresholds cut that rim into nested outlines.
        applyBandMasks (source, layer, saliency, false, 130, 5, 35, 3);
        return;
    }
    SxImageAlphaByte mask (photo->getWidth(), photo->getHeight());
    drawFaceEllipses (mask, faces);
    applyBandMasks (source, layer, &mask, false, 130, 5, 35, 0);
}

// Derives the bands from the subject map, weighted by the recipe's role and budget, instead of
// from a mask image. The map has a grid of its own, so its size and the photo's are both passed to
// the tracing.
float applyDensityBandMasks (Layer& layer, const SubjectFocusMap& map, const SxImageRgbaBytes* photo,
                             const SelectMaskRecipe& recipe, SxRef<SxImageAlphaByte>* thumbnail)
{
    setThumbnail (thumbnail, nullptr);
    if (photo == nullptr || map.width <= 0 || map.height <= 0 || map.focus.empty()
        || ! layerTakesMask (layer, AutoMaskSourceKind::density))
        return 0;
    auto density = buildRoleDensity (map, recipe.RegionalRole, recipe.RegionalBudget);
    // With neither subject nor faces in the map, this kind of layer gets an all-zero density.
    if (dynamic_cast<OriginalLayer*> (&layer) != nullptr && ! map.hasSubject && ! map.hasFaces)
        std::fill (density.begin(), density.end(), 0.0f);
    SxImageAlphaByte coverageImage (map.width, map.height);
    MaskList bands;
    const float coverage = traceDensityBands (density, map.width, map.height, photo->getWidth(), photo->getHeight(),
                                              bands, &coverageImage);
    // The empty check has to come first, because bands.front() needs an element.
    if (bands.empty()
        || ! deliverLayerMask (layer, AutoMaskSourceKind::density, bands.front(), bands, photo->getWidth(), photo->getHeight()))
        return 0;
    setThumbnail (thumbnail, &coverageImage);
    return coverage;
}
