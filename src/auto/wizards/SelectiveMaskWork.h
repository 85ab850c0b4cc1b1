#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "layers/masks/SelectMaskData.h"
#include "layers/masks/SelectMaskRecipe.h"

#include <juce_graphics/juce_graphics.h>
#include <opencv2/core.hpp>

#include <memory>

class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Writes value into every image pixel the brush's dab (scale 1, top-left at trunc(point - size / 2))
// covers with at least 25; the others keep theirs.
void writeHintDab (SxImageAlphaByte& image, const SxVertex& point, uint8_t value, SxBrush& brush);

/**
    The selective-mask wizard's working state and its render step: the user's hints (255 keep, 128
    remove, 0 unknown), the green and red stroke preview, the outline curves, the selection and the
    blue overlay, refined with GrabCut on a half-size copy of the photo.

    renderMask and rebuildHints run on the render worker while the message thread waits; they build
    the display images into pending slots that takePendingDisplays swaps in on the message thread, so a
    repaint never reads an image the worker is writing.
*/
class SelectiveMaskWork
{
public:
    SelectiveMaskWork();
    ~SelectiveMaskWork();

    static constexpr PackedColor keepColour = packColor (127, 0, 255, 0);
    static constexpr PackedColor removeColour = packColor (127, 255, 0, 0);
    static constexpr PackedColor tintColour = packColor (165, 0, 0, 255);
    static constexpr int grabCutIterations = 3;

    /** Keeps the photo (not owned), copies the mask and recipe, and asks the next render to rebuild the
        hints from them. */
    void open (const SxImageRgbaBytes* photo, const SelectMaskData& mask, const SelectMaskRecipe& recipe);

    /** The hint image and stroke preview when missing or of another size, both brushes at
        trunc(brushSize). */
    void ensureBuffers();
    /** The hint and stroke-preview images at the photo's size (a photo is set). */
    void ensureImages();
    /** Rebuilds each dab brush whose size differs from size (preview hardness 0.65, mask 0.05). */
    void ensureBrushes (int size);

    /** One dab of the keep or remove brush into the hints and the preview; the touched box in photo
        pixels, whose preview pixels are copied into the shown display image (message thread). */
    SxBox paintDab (const SxVertex& point, bool erase);
    /** The finished stroke appended to the mask data (white, diameter brushSize, style 1 for remove). */
    void addStroke (const SxVertexList& points, bool erase);

    void rebuildHints();
    void renderMask();

    /** The random ("Randomize Mask") or automatic ("Auto Select Subject") request: everything cleared,
        the overlay transparent, the request pending for the next render. */
    void requestSelection (bool automatic);
    /** Strokes, curves, hints and selection gone; the overlay is the plain photo. No render. */
    void reset();
    /** Flips the selection by toggling every curve and framing it; false without a photo. The caller
        renders afterwards. */
    bool invert();

    /** Message thread: the display images the worker built become the shown ones. */
    void takePendingDisplays();

    const SxImageRgbaBytes* photo = nullptr;
    SelectMaskData mask;
    SelectMaskRecipe recipe;
    float brushSize = 30.0f;
    juce::String segmentationModel = "u2netp";

    std::unique_ptr<SxImageAlphaByte> hints, result;
    std::unique_ptr<SxImageRgbaBytes> strokePreview, overlay;
    std::unique_ptr<SxBrush> previewBrush, maskBrush;
    juce::Image previewDisplay, overlayDisplay;

    cv::Mat grabCutMask, grabCutImage, backgroundModel, foregroundModel;
    bool modelsReady = false;
    bool grabCutPending = false;
    bool randomPending = false;
    bool autoPending = false;
    bool rebuildPending = false;

private:
    void selectAtRandom();
    bool selectSubject();
    void refineWithGrabCut (bool trimapSeeded);
    void refreshOverlay();
    void clearHintImages();
    void clearImages();

    juce::Image pendingPreview, pendingOverlay;
    bool previewWaiting = false, overlayWaiting = false;

    JUCE_DECLARE_NON_COPYABLE (SelectiveMaskWork)
};
