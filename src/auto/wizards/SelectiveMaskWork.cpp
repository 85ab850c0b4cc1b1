/*
 * Turns brush marks and one-click requests into a selection mask, stored as curves and shown as a
 * tint over the photo. Marks land in a hint image, GrabCut refines a half-size copy of the photo
 * from those hints and the present curves, and the outcome is traced back into curves that seed
 * the next run. Requests only set pending flags; renderMask carries them out in a fixed order.
 * Renders leave their pictures in pending images, which takePendingDisplays then moves to the
 * display images. open has to come first, since it supplies the photo.
 */
#include "auto/wizards/SelectiveMaskWork.h"

#include "auto/PhotoMasks.h"
#include "auto/SegmentationEngine.h"
#include "imaging/brushes/DabStamping.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/filters/MaskTracing.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/random/ImageRandom.h"
#include "layers/masks/MaskInversion.h"
#include "layers/masks/MaskList.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace
{
    constexpr float previewHardness = 0.65f;
    constexpr float maskHardness = 0.05f;
    constexpr int keepHint = 255;
    constexpr int removeHint = 128;
    constexpr int bilinear = 1;
    constexpr int boxAverage = 3;
    constexpr int smallestGrabCutSide = 3;

    // The size guard matters less than the null test: a source without pixel data gives a copy of
    // the same size with nothing copied into it.
    std::unique_ptr<SxImageAlphaByte> copyOf (const SxImageAlphaByte& source)
    {
        auto copy = std::make_unique<SxImageAlphaByte> (source.getWidth(), source.getHeight());
        if (source.getData() != nullptr)
            std::memcpy (copy->getData(), source.getData(), (size_t) source.getWidth() * (size_t) source.getHeight());
        return copy;
    }

    // A missing image counts as a different size, so one test covers both the first allocation and
    // a later size change.
    bool sameSize (const SxSmartPtr* a, const SxSmartPtr& b)
    {
        return a != nullptr && a->getWidth() == b.getWidth() && a->getHeight() == b.getHeight();
    }

    void invertBytes (SxImageAlphaByte& mask)
    {
        auto* p = mask.getData();
        const size_t n = (size_t) mask.getWidth() * (size_t) mask.getHeight();
        for (size_t i = 0; i < n; ++i)
            p[i] = (uint8_t) (255 - p[i]);
    }

    void traceInto (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask)
    {
        curves.clear();
        traceAlphaMaskToCurves (curves, mask, 0, 0, 25, 256, 0.4f);
    }

    // Fills the fields common to both one-click selections: mode 1, from selectAtRandom, gets
    // three bands and mode 2, from selectSubject, gets one. The callers set UseCanny and Invert
    // afterwards.
    SelectMaskRecipe photoRecipe (int mode, const SxImageRgbaBytes* photo)
    {
        SelectMaskRecipe r;
        r.Mode = mode;
        r.BaseThreshold = 130;
        r.BandCount = mode == 1 ? 3 : 1;
        r.BandSpread = 25;
        r.Intersect = 0;
        r.SourceStamp = computeSourceStamp (photo);
        r.RegionalRole = 0;
        r.RegionalBudget = 1.0f;
        return r;
    }
}

// Writes the value unblended wherever the dab reaches 25, because refineWithGrabCut compares hints
// for equality and a soft edge would give values it doesn't recognise. A later dab replaces an
// earlier one where they overlap.
void writeHintDab (SxImageAlphaByte& image, const SxVertex& point, uint8_t value, SxBrush& brush)
{
    const auto* dab = brush.getScaledDab (1.0f);
    if (dab == nullptr || dab->getData() == nullptr || image.getData() == nullptr)
        return;
    const int dw = dab->getWidth(), dh = dab->getHeight();
    const int left = (int) (point.x - (float) dw / 2.0f);
    const int top = (int) (point.y - (float) dh / 2.0f);
    // Clips the dab to the image. A dab 20 wide at x = 5 has left = -5, so columns 0 to 14 are
    // written and reading starts at dab column 5.
    const int x0 = std::max (0, left), x1 = std::min (image.getWidth(), left + dw);
    const int y0 = std::max (0, top), y1 = std::min (image.getHeight(), top + dh);
    for (int y = y0; y < y1; ++y)
    {
        const uint8_t* d = dab->getRow (y - top);
        uint8_t* row = image.getRow (y);
        for (int x = x0; x < x1; ++x)
            if (d[x - left] >= 25)
                row[x] = value;
    }
}

SelectiveMaskWork::SelectiveMaskWork() = default;
SelectiveMaskWork::~SelectiveMaskWork() = default;

void SelectiveMaskWork::open (const SxImageRgbaBytes* newPhoto, const SelectMaskData& newMask, const SelectMaskRecipe& newRecipe)
{
    photo = newPhoto;
    mask.strokes = newMask.strokes;
    mask.curves = newMask.curves;
    recipe = newRecipe;
    // Nothing is drawn yet; the first renderMask replays the copied strokes into the hints.
    rebuildPending = true;
    randomPending = autoPending = false;
}

// Sizes are compared as whole numbers of at least 1, so a brush is rebuilt only when the whole
// size changes: 37.2 and 37.8 share one.
void SelectiveMaskWork::ensureBrushes (int size)
{
    size = std::max (1, size);
    if (previewBrush == nullptr || (int) previewBrush->getSize() != size)
        previewBrush = std::make_unique<SxBrush> ((float) size, previewHardness, 1.0f);
    if (maskBrush == nullptr || (int) maskBrush->getSize() != size)
        maskBrush = std::make_unique<SxBrush> ((float) size, maskHardness, 1.0f);
}

// Reads the photo's size without a check, so callers test for a missing or empty photo first.
void SelectiveMaskWork::ensureImages()
{
    if (hints == nullptr)
        hints = std::make_unique<SxImageAlphaByte> (photo->getWidth(), photo->getHeight());
    if (! sameSize (strokePreview.get(), *hints))
        strokePreview = std::make_unique<SxImageRgbaBytes> (hints->getWidth(), hints->getHeight());
}

void SelectiveMaskWork::ensureBuffers()
{
    if (photo == nullptr || photo->isEmpty())
        return;
    ensureImages();
    ensureBrushes ((int) brushSize);
}

// Marks the hints and the visible preview together, so a finished stroke needs no replay before
// the next render. Returns the touched area for repainting, or an empty box when there is no photo
// to paint on.
SxBox SelectiveMaskWork::paintDab (const SxVertex& point, bool erase)
{
    ensureBuffers();
    if (hints == nullptr || strokePreview == nullptr)
        return {};
    writeHintDab (*hints, point, (uint8_t) (erase ? removeHint : keepHint), *maskBrush);
    stampColorDab (*strokePreview, nullptr, point, erase ? removeColour : keepColour, *previewBrush, 1.0f);

    const float half = brushSize / 2.0f;
    // With a brush of 40 at x = 10 the box runs from 0 to 30. A point far outside the image gives
    // a minimum above the maximum, and the partial copy below is skipped.
    SxBox box (std::max (0.0f, point.x - half), std::max (0.0f, point.y - half),
               std::min ((float) hints->getWidth() - 1.0f, point.x + half),
               std::min ((float) hints->getHeight() - 1.0f, point.y + half));
    // The first dab converts the whole preview; later ones copy just their box, which keeps
    // painting quick on large photos.
    if (! previewDisplay.isValid())
        strokePreview->toImage (previewDisplay);
    else if (box.minX <= box.maxX && box.minY <= box.maxY)
        strokePreview->copyToImage (previewDisplay, box, false);
    return box;
}

// Records the stroke with its size and side so rebuildHints can replay it. The recipe is reset
// because a hand-painted mark is not part of what it describes.
void SelectiveMaskWork::addStroke (const SxVertexList& points, bool erase)
{
    auto stroke = SxStroke::fromPoints (points, packColor (255, 255, 255, 255), 1.0f);
    stroke.diameter = brushSize;
    stroke.strokeStyle = erase ? 1 : 0;
    mask.strokes.push_back (std::move (stroke));
    recipe.reset();
    grabCutPending = true;
}

void SelectiveMaskWork::rebuildHints()
{
    // Cleared first and set again only by keep strokes or the special negative diameters. With
    // remove strokes alone it stays false, and renderMask then fills the stored curves without
    // GrabCut.
    grabCutPending = false;
    if (photo == nullptr || photo->isEmpty())
        return;
    ensureImages();

    if (mask.strokes.empty() && ! mask.curves.empty())
        fillMaskCurves (mask, *hints);

    for (const auto& stroke : mask.strokes)
    {
        const int d = (int) stroke.diameter;   // toward zero: -3.7 is -3, -1.9 is -1
        // Diameters from -2 to -5 are codes for masks computed from the photo: -2 is Canny, -3
        // Canny inverted, -4 detail energy, -5 detail energy inverted. Such a stroke's points are
        // not used.
        if (d <= -2 && d >= -5)
        {
            if (d >= -3)
                cannyEdgeMask (photo, hints.get());
            else
                detailEnergyMask (photo, hints.get());
            if (d == -3 || d == -5)
                invertBytes (*hints);
            grabCutPending = true;
            continue;
        }
        ensureBrushes (d);
        const bool remove = stroke.strokeStyle != 0;
        for (const auto& point : stroke.points)
        {
            writeHintDab (*hints, point, (uint8_t) (remove ? removeHint : keepHint), *maskBrush);
            stampColorDab (*strokePreview, nullptr, point, remove ? removeColour : keepColour, *previewBrush, 1.0f);
        }
        if (! remove)
            grabCutPending = true;
    }
    // Goes to the pending image and not to previewDisplay, because this can run on the render's
    // worker thread while the display image belongs to painting.
    strokePreview->toImage (pendingPreview);
    previewWaiting = true;
    rebuildPending = false;
}

// Two random draws pick one of four masks: Canny or detail energy, plain or inverted. Both choices
// are noted in the recipe. Only the curves are updated here; renderMask fills the result from
// them.
void SelectiveMaskWork::selectAtRandom()
{
    SxImageAlphaByte m (photo->getWidth(), photo->getHeight());
    const bool useCanny = systemRandomFloat() > 0.5f;
    if (useCanny)
        cannyEdgeMask (photo, &m);
    else
        detailEnergyMask (photo, &m);
    const bool invert = systemRandomFloat() > 0.5f;
    if (invert)
        invertBytes (m);
    recipe = photoRecipe (1, photo);
    recipe.UseCanny = useCanny;
    recipe.Invert = invert;
    traceInto (mask.curves, m);
    randomPending = false;
}

// Turns the segmented subject into hints and asks for GrabCut. On failure the hints and recipe
// stay as they were, and the request is dropped either way, so it is not retried on the next
// render.
bool SelectiveMaskWork::selectSubject()
{
    if (hints == nullptr)
        hints = std::make_unique<SxImageAlphaByte> (photo->getWidth(), photo->getHeight());
    SxImageAlphaByte subject (photo->getWidth(), photo->getHeight());
    const bool ok = AutoSegment (photo, &subject, segmentationModel);
    if (ok)
    {
        makeTrimap (&subject, hints.get(), 170, 40);
        grabCutPending = true;
        modelsReady = false;
        recipe = photoRecipe (2, photo);
        recipe.UseCanny = systemRandomFloat() > 0.5f;
        recipe.Invert = false;
    }
    autoPending = false;
    return ok;
}

// Needs hints and a result already allocated at the photo's size, which renderMask sees to. Works
// at half size to save time: a 1001 x 601 photo is labelled at 500 x 300, and the selection is
// scaled back up at the end.
void SelectiveMaskWork::refineWithGrabCut (bool trimapSeeded)
{
    const int width = photo->getWidth(), height = photo->getHeight();
    const int w2 = (int) ((float) width * 0.5f), h2 = (int) ((float) height * 0.5f);
    // Below 3 x 3 the reduced photo has no inside for GrabCut's rectangle: the labels are the answer.
    const bool tooSmall = w2 < smallestGrabCutSide || h2 < smallestGrabCutSide;
    const int lw = tooSmall ? width : w2, lh = tooSmall ? height : h2;

    SxImageRgbaBytes reduced (*photo);
    auto reducedHints = copyOf (*hints);
    if (! tooSmall)
    {
        reduced.resize (lw, lh, boxAverage);
        resizeAlphaImage (*reducedHints, lw, lh, boxAverage);
    }
    // Labels must match the working size, so a change of size allocates them anew just as a fresh
    // start does.
    if (! modelsReady || grabCutMask.cols != lw || grabCutMask.rows != lh)
    {
        grabCutMask = cv::Mat::zeros (lh, lw, CV_8UC1);
        grabCutImage = cv::Mat::zeros (lh, lw, CV_8UC3);
        backgroundModel = cv::Mat::zeros (1, 65, CV_64FC1);
        foregroundModel = cv::Mat::zeros (1, 65, CV_64FC1);
    }
    photoToBgr (reduced, grabCutImage);

    std::unique_ptr<SxImageAlphaByte> inside;
    if (! mask.curves.empty())
    {
        inside = std::make_unique<SxImageAlphaByte> (width, height);
        fillMaskCurves (mask, *inside);
        if (! tooSmall)
            resizeAlphaImage (*inside, lw, lh, boxAverage);
    }
    for (int y = 0; y < lh; ++y)
    {
        const uint8_t* h = reducedHints->getRow (y);
        const uint8_t* c = inside != nullptr ? inside->getRow (y) : nullptr;
        auto* label = grabCutMask.ptr<uint8_t> (y);
        for (int x = 0; x < lw; ++x)
        {
            // Marks are binding, while unmarked pixels only lean one way: a curve coverage of 128
            // or more makes them probable foreground, 127 or less probable background. Hint pixels
            // whose value the reduction altered match neither mark and are treated as unmarked.
            if (h[x] == keepHint)
                label[x] = cv::GC_FGD;
            else if (h[x] == removeHint)
                label[x] = cv::GC_BGD;
            else
                label[x] = (c != nullptr && c[x] >= 128) ? cv::GC_PR_FGD : cv::GC_PR_BGD;
        }
    }
    if (! tooSmall)
    {
        // GrabCut throws when the labels offer no foreground or no background samples. The render
        // then goes on with the labels seeded above.
        try
        {
            cv::grabCut (grabCutImage, grabCutMask, cv::Rect (1, 1, lw - 2, lh - 2), backgroundModel, foregroundModel,
                         grabCutIterations, cv::GC_INIT_WITH_MASK);
        }
        catch (const cv::Exception& e)
        {
            std::cout << "exception caught: " << e.what() << std::endl;
        }
    }

    SxImageAlphaByte selected (lw, lh);
    for (int y = 0; y < lh; ++y)
    {
        const auto* label = grabCutMask.ptr<uint8_t> (y);
        uint8_t* row = selected.getRow (y);
        for (int x = 0; x < lw; ++x)
            row[x] = (label[x] == cv::GC_FGD || label[x] == cv::GC_PR_FGD) ? 255 : 0;
    }
    if (lw != width || lh != height)
        resizeAlphaImage (selected, width, height, bilinear);
    std::memcpy (result->getData(), selected.getData(), (size_t) width * (size_t) height);

    // Trimap hints serve one run only. Left in place, they would bind later runs as firmly as the
    // user's own marks; the traced curves carry the subject on as a mere leaning.
    if (trimapSeeded)
        std::fill (hints->getData(), hints->getData() + (size_t) width * (size_t) height, (uint8_t) 0);
    modelsReady = true;
    traceInto (mask.curves, *result);
}

void SelectiveMaskWork::renderMask()
{
    if (photo == nullptr || photo->isEmpty())
        return;
    result = std::make_unique<SxImageAlphaByte> (photo->getWidth(), photo->getHeight());
    // Comes before the selections because rebuildHints clears grabCutPending and would otherwise
    // cancel the run that selectSubject asks for.
    if (rebuildPending)
        rebuildHints();
    if (randomPending)
        selectAtRandom();
    bool trimapSeeded = false;
    if (autoPending)
        trimapSeeded = selectSubject();
    // The flag stays set after a run, so later renders refine again until rebuildHints,
    // requestSelection, reset or invert clears it.
    if (grabCutPending)
    {
        if (hints == nullptr)
            hints = std::make_unique<SxImageAlphaByte> (photo->getWidth(), photo->getHeight());
        refineWithGrabCut (trimapSeeded);
    }
    else
        fillMaskCurves (mask, *result);
    refreshOverlay();
}

void SelectiveMaskWork::refreshOverlay()
{
    if (! sameSize (overlay.get(), *result))
        overlay = std::make_unique<SxImageRgbaBytes> (result->getWidth(), result->getHeight());
    // Starts from the bare photo each time, so the tint of an earlier render doesn't build up.
    overlay->copyPixelsFrom (*photo);
    fillColorThroughMask (*overlay, tintColour, *result);
    overlay->toImage (pendingOverlay);
    overlayWaiting = true;
}

// Replaces only the displays that have a new image waiting. A render without a hint rebuild
// therefore leaves the stroke preview as painted.
void SelectiveMaskWork::takePendingDisplays()
{
    if (previewWaiting)
        previewDisplay = std::move (pendingPreview);
    if (overlayWaiting)
        overlayDisplay = std::move (pendingOverlay);
    pendingPreview = pendingOverlay = {};
    previewWaiting = overlayWaiting = false;
}

void SelectiveMaskWork::clearHintImages()
{
    if (hints != nullptr)
        std::fill (hints->getData(), hints->getData() + (size_t) hints->getWidth() * (size_t) hints->getHeight(), (uint8_t) 0);
    if (strokePreview != nullptr)
        strokePreview->clear();
    if (previewDisplay.isValid())
        previewDisplay.clear (previewDisplay.getBounds());
}

void SelectiveMaskWork::clearImages()
{
    clearHintImages();
    if (result != nullptr)
        std::fill (result->getData(), result->getData() + (size_t) result->getWidth() * (size_t) result->getHeight(), (uint8_t) 0);
}

// Discards the present selection at once but leaves the new one to the next renderMask. Exactly
// one of the two requests ends up pending, so a second call replaces the first.
void SelectiveMaskWork::requestSelection (bool automatic)
{
    recipe.reset();
    modelsReady = grabCutPending = false;
    randomPending = ! automatic;
    autoPending = automatic;
    mask.strokes.clear();
    mask.curves.clear();
    clearImages();
    if (overlay != nullptr)
        overlay->clear();
    if (overlayDisplay.isValid())
        overlayDisplay.clear (overlayDisplay.getBounds());
}

// Unlike requestSelection, this leaves no selection pending and writes the untinted photo straight
// to overlayDisplay, so the cleared state can be shown without a render.
void SelectiveMaskWork::reset()
{
    grabCutPending = randomPending = autoPending = false;
    recipe.reset();
    mask.strokes.clear();
    mask.curves.clear();
    modelsReady = false;
    clearImages();
    if (photo == nullptr || photo->isEmpty())
        return;
    if (! sameSize (overlay.get(), *photo))
        overlay = std::make_unique<SxImageRgbaBytes> (photo->getWidth(), photo->getHeight());
    overlay->copyPixelsFrom (*photo);
    overlay->toImage (overlayDisplay);
}

// Inverts the curves and recipe, not pixels, and returns false when there is no photo to give the
// outer bounds.
bool SelectiveMaskWork::invert()
{
    if (photo == nullptr || photo->isEmpty())
        return false;
    MaskInversion::invertCurves (mask, (float) photo->getWidth(), (float) photo->getHeight());
    MaskInversion::invertRecipe (recipe);

    // With the flags down, the next renderMask just fills the inverted curves. The old marks are
    // wiped too, since a keep mark would now pull against the inverted selection.
    modelsReady = rebuildPending = grabCutPending = randomPending = autoPending = false;
    clearHintImages();
    return true;
}
