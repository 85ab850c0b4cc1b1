/*
 * Draws cracks over the painting below and keeps the mask in two forms: a description (fill,
 * curves, bands, hand strokes) that is saved, and crackMask, the pixels made from it. render
 * rebuilds the crack, relief and mask images together; getRenderedImage calls it when the layer is
 * stale or one of them is missing or of another size, then composites a rectangle into
 * renderImage. Edits either change both mask forms in step, which spares the cracks, or drop
 * crackMask so that the next composite renders. Brush strokes run through paintSegment,
 * flushRegion and strokeFinished, sharing a live buffer with the compositor until they are merged.
 */
#include "effects/surface/aged/AgedPaint.h"

#include "core/services/AppServices.h"
#include "core/system/SystemInfo.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "effects/surface/aged/AgedPaintPanel.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Must run before std::clamp, which hands a NaN straight back because both of its comparisons
    // are false.
    float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }
    float unitSetting (const SxPropertySet& set, const char* key)
    {
        return std::clamp (finiteOr (set.getFloatValue (key, 0.0f), 0.0f), 0.0f, 1.0f);
    }
    uint8_t colourByte (const SxPropertySet& set, const char* key)
    {
        // Clamped before the cast, which would otherwise wrap: a stored 300 becomes 255, not 44.
        return (uint8_t) std::clamp (set.getIntValue (key, 0), 0, 255);
    }
    // A null on either side counts as a mismatch, so a dropped cache reads as stale in
    // getRenderedImage without a check of its own.
    bool sameSize (const SxSmartPtr* a, const SxSmartPtr* b) noexcept
    {
        return a != nullptr && b != nullptr && a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight();
    }
    constexpr int splitPixelsForFx = 65536;

    SxVertex sizeOf (const SxSmartPtr* image)
    {
        return image != nullptr ? SxVertex ((float) image->getWidth(), (float) image->getHeight()) : SxVertex();
    }

    MaskBrushValues& agedBrush()
    {
        // One instance for the whole process: a size or opacity set on one layer is what the other
        // layers of this class paint with.
        static MaskBrushValues values;
        return values;
    }
}

AgedPaint::AgedPaint()
{
    opacitySliderShown = true;
    dependsOnBelow = false;
    // Virtual calls in a constructor stop at this class, so an override in a derived layer does
    // not run here.
    resetSettings();
}

AgedPaint::~AgedPaint() = default;

juce::String AgedPaint::getClassName() const { return className; }
std::unique_ptr<Layer> AgedPaint::createInstance() const { return std::make_unique<AgedPaint>(); }
juce::String AgedPaint::getDisplayName() const { return displayName; }
juce::String AgedPaint::getTypeName() const { return displayName; }

void AgedPaint::resetSettings() { randomizeSettings(); }

void AgedPaint::randomizeSettings()
{
    // Maps a draw in 0..1 to 0.2..0.7, which keeps a random layer away from the extremes of the
    // sliders; a draw of 0.5 gives 0.45.
    auto fromRange = [] { return systemRandomFloat() * 0.5f + 0.2f; };
    // The cast truncates: a draw of 0.3 gives 0.6 and so style 0, one of 0.7 gives 1.4 and so
    // style 1.
    settings.crackStyle = (int) (systemRandomFloat() * 2.0f);
    settings.spacing = fromRange();
    settings.branching = fromRange();
    settings.irregularity = fromRange();
    settings.alignment = fromRange();
    settings.paintSensitivity = fromRange();
    settings.depth = fromRange();
    settings.shadowColorStrength = fromRange();
    settings.variation = systemRandomFloat();
    setOpacity (systemRandomFloat() * 0.35f + 0.3f);
    invalidate();
}

void AgedPaint::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    SubLayer::saveSettings (set, options);
    set.setInt ("crackStyle", settings.crackStyle);
    set.setFloat ("spacing", settings.spacing);
    set.setFloat ("branching", settings.branching);
    set.setFloat ("irregularity", settings.irregularity);
    set.setFloat ("alignment", settings.alignment);
    set.setFloat ("paintSensitivity", settings.paintSensitivity);
    set.setFloat ("depth", settings.depth);
    set.setFloat ("shadowColorStrength", settings.shadowColorStrength);
    // Alpha sits in the lowest byte, then red, green and blue upwards: 0x332211ff is stored as red
    // 0x11, green 0x22, blue 0x33, alpha 0xff. loadSettings puts the bytes together again through
    // packColor, which takes alpha first.
    set.setInt ("shadowColor.red", (int) ((settings.shadowColor >> 8) & 0xff));
    set.setInt ("shadowColor.green", (int) ((settings.shadowColor >> 16) & 0xff));
    set.setInt ("shadowColor.blue", (int) ((settings.shadowColor >> 24) & 0xff));
    set.setInt ("shadowColor.alpha", (int) (settings.shadowColor & 0xff));
    set.setFloat ("variation", settings.variation);
    set.setFloat ("direction", settings.direction);
    set.setInt ("initialFill", initialFill ? 1 : 0);
    // The size the strokes and the selective mask are in: the photo's now, else the one they were loaded at.
    const auto* source = layerCallback != nullptr ? layerCallback->getSourceImage() : nullptr;
    const auto size = source != nullptr && ! source->isEmpty() ? sizeOf (source) : documentSize;
    // loadSettings scales the masks from this size to the current photo's, so it has to describe
    // the same coordinates as the strokes and curves saved below it.
    set.setFloat ("docSize.x", size.x);
    set.setFloat ("docSize.y", size.y);
    savePointMaskStrokes (pointStrokes, set);
    selectiveMask.save (set, "SelectiveMaskData");
    saveMaskList (densityBands, set, "DensityBand");
    saveSelectMaskRecipe (maskRecipe, set, "SelectMaskRecipe");
}

void AgedPaint::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    SubLayer::loadSettings (set, options);
    settings.crackStyle = set.getIntValue ("crackStyle", 0) != 0 ? 1 : 0;
    settings.spacing = unitSetting (set, "spacing");
    settings.branching = unitSetting (set, "branching");
    settings.irregularity = unitSetting (set, "irregularity");
    settings.alignment = unitSetting (set, "alignment");
    settings.paintSensitivity = unitSetting (set, "paintSensitivity");
    settings.depth = unitSetting (set, "depth");
    // Above about 4.6 the colour alpha would wrap: kept to 0..1.
    settings.shadowColorStrength = unitSetting (set, "shadowColorStrength");
    settings.shadowColor = packColor (colourByte (set, "shadowColor.alpha"), colourByte (set, "shadowColor.red"),
                                      colourByte (set, "shadowColor.green"), colourByte (set, "shadowColor.blue"));
    settings.variation = unitSetting (set, "variation");
    // An angle, so it is not held to 0..1 like the sliders; a value that is not finite becomes 0.
    settings.direction = finiteOr (set.getFloatValue ("direction", 0.0f), 0.0f);
    initialFill = set.getIntValue ("initialFill", 0) != 0;
    const SxVertex stored (finiteOr (set.getFloatValue ("docSize.x", 0.0f), 0.0f),
                           finiteOr (set.getFloatValue ("docSize.y", 0.0f), 0.0f));
    const auto* source = layerCallback != nullptr ? layerCallback->getSourceImage() : nullptr;
    const SxVertex current = source != nullptr ? SxVertex ((float) source->getWidth(), (float) source->getHeight())
                                               : SxVertex();
    // The hand strokes get both sizes here, while the curves and bands are loaded as stored and
    // scaled by transformMasks further down.
    loadPointMaskStrokes (pointStrokes, set, stored, current);
    selectiveMask.clear();
    selectiveMask.load (set, "SelectiveMaskData");
    loadMaskList (densityBands, set, "DensityBand");
    loadSelectMaskRecipe (maskRecipe, set, "SelectMaskRecipe");
    // With either size unknown the curves and bands stay in their stored coordinates.
    if (stored.x > 0.0f && stored.y > 0.0f && current.x > 0.0f && current.y > 0.0f)
        transformMasks (current, stored);
    // Without a photo the stored size is kept, so saving again still writes the size that the
    // unscaled masks belong to.
    documentSize = current.x > 0.0f ? current : stored;
    crackMask = {};
    refreshControls();
    invalidate();
}

// Destination size comes first, source size second. Covers the selective mask and the density
// bands; pointStrokes is left alone.
void AgedPaint::transformMasks (const SxVertex& toSize, const SxVertex& fromSize)
{
    if (! (toSize.x > 0.0f && toSize.y > 0.0f && fromSize.x > 0.0f && fromSize.y > 0.0f))
        return;
    selectiveMask.transform (toSize, fromSize);
    transformMaskList (densityBands, toSize, fromSize);
}

void AgedPaint::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    crackImage = {};
    reliefImage = {};
    crackMask = {};
    SubLayer::documentImageChanged (image, flag);
}

void AgedPaint::releaseCaches()
{
    // Dropping this one image is enough to make the next getRenderedImage call render, which
    // replaces the relief and the mask as well.
    crackImage = {};
    SubLayer::releaseCaches();
}

void AgedPaint::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    // The missing relief forces a new render at the new size. By then the curves and bands have
    // been scaled, so buildMask rasterises them in the new coordinates.
    reliefImage = {};
    transformMasks (sizeOf (newImage), sizeOf (oldImage));
    SubLayer::enterFullResolution (oldImage, newImage);
}

void AgedPaint::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    reliefImage = {};
    // From the full image (newImage) back to the working one (oldImage).
    transformMasks (sizeOf (oldImage), sizeOf (newImage));
    SubLayer::leaveFullResolution (oldImage, newImage);
}

void AgedPaint::buildMask (SxImageAlphaByte& mask) const
{
    if (mask.isEmpty())
        return;
    // Curves decide which base is used: without them initialFill applies and the density bands are
    // ignored, even when there are two or more. With them initialFill has no effect.
    if (! hasSelectiveMaskCurves())
        std::fill (mask.getData(), mask.getData() + mask.getPixelCount(), (uint8_t) (initialFill ? 255 : 0));
    else if (densityBands.size() >= 2)
        rasteriseMaskList (densityBands, mask);
    else
    {
        std::fill (mask.getData(), mask.getData() + mask.getPixelCount(), (uint8_t) 0);
        fillMaskCurves (selectiveMask, mask);
    }
    // Applied last, so hand painting changes the result of whichever base was chosen above.
    HandStrokeMask::applyStrokes (mask, pointStrokes);
}

void AgedPaint::setSelectiveMaskData (const SelectMaskData& mask, bool invalidateLayer)
{
    // getSelectiveMask returns a reference to this very member, so a caller can pass it back in;
    // there is then nothing to copy, but the rest is still reset.
    if (&mask != &selectiveMask)
    {
        selectiveMask.strokes = mask.strokes;
        selectiveMask.curves = mask.curves;
    }
    // Two or more bands left over from the previous mask would win over the new curves in
    // buildMask.
    densityBands.clear();
    maskRecipe.reset();
    clearMaskStrokes();
    crackMask = {};
    if (invalidateLayer)
        invalidate();
}

void AgedPaint::selectiveMaskChanged (const SelectMaskData& mask)
{
    maskEditingEnded();
    // Works from a separate object, so the call below does not depend on what the reference is
    // bound to.
    const SelectMaskData copy (mask);
    setSelectiveMaskData (copy, true);
}

void AgedPaint::maskEditingEnded()
{
    if (brushTools != nullptr)
        brushTools->activateAddBrush();
}

void AgedPaint::invertMaskSettings()
{
    // Fill and stroke signs have to flip together: a full mask with a removing stroke turns into
    // an empty mask with an adding one. Only the description changes; applyMaskCommand inverts the
    // pixels.
    initialFill = ! initialFill;
    for (auto& stroke : pointStrokes)
        stroke.shouldRemove = ! stroke.shouldRemove;
}

void AgedPaint::clearMaskStrokes()
{
    pointStrokes.clear();
    painter.reset();
    HandStrokeMask::liveBuffer() = {};
}

void AgedPaint::invertSelectiveMask()
{
    // The bands do not take part in the sign flip below, and two or more of them would hide the
    // inverted curves from buildMask.
    densityBands.clear();
    maskRecipe.reset();
    for (auto& curve : selectiveMask.curves)
        curve.positivePath = ! curve.positivePath;
}

//==============================================================================================
// The "Adjust" page.

void AgedPaint::getMainUI()
{
    SubLayer::getMainUI();
    adjustPage = std::make_unique<AgedPaintPanel> (*this);
    const auto pages = getTabs();
    if (! pages.empty() && pages.front() != nullptr)
        adjustPage->build (*pages.front());
}

void AgedPaint::panelsClosed()
{
    // Has to come before the tools are destroyed below, since createToolPanel activates the
    // remembered brush when the panels open again.
    if (brushTools != nullptr)
        brushTools->rememberSelection();
    // A stroke cut off by the panels closing leaves nothing in the shared buffer for the next one.
    painter.cancelStroke();
    brushTools.reset();
    adjustPage.reset();
    SubLayer::panelsClosed();
}

SxComponent* AgedPaint::createToolPanel()
{
    // Destroys the old tools before the new ones are constructed; assignment alone would have both
    // sets alive for a moment.
    brushTools.reset();
    brushTools = std::make_unique<MaskBrushTools> (*this, *this, "Add back the effect that was removed",
                                                   "Remove the effect on specific parts of the image");
    brushTools->activateRememberedBrush();
    return ensureToolPanel();
}

void AgedPaint::refreshControls()
{
    // Either pointer is null while the panels are closed, and loadSettings calls this then too.
    if (adjustPage != nullptr)
        adjustPage->refresh (false);
    if (brushTools != nullptr)
        brushTools->showBrushValues();
    SubLayer::refreshControls();
}

bool AgedPaint::keyPressed (const juce::KeyPress& key)
{
    return brushTools != nullptr && brushTools->keyPressed (key);
}

MaskBrushValues& AgedPaint::brushValues() const { return agedBrush(); }

bool AgedPaint::changeBrushSize (bool larger)
{
    // The stroke test comes first, so the size is not stepped in the middle of a stroke. When
    // stepSize refuses, no undo step is made.
    if (painter.isStrokeInProgress() || ! brushValues().stepSize (larger))
        return false;
    painter.dropBrush();
    pushUndoState();
    return true;
}

// Follows the shared brush size and ignores the width passed in: size 120 puts dabs 24 apart.
float AgedPaint::getDabSpacing (float) { return brushValues().size / 5.0f; }

void AgedPaint::paintSegment (SxTool*, const SxVertex& to, const SxVertex&, SxBrush*, bool erase)
{
    auto* image = renderImage.get();
    if (image == nullptr || image->isEmpty())
        return;
    // getRenderedImage reads this flag to choose the opacity and the sign with which the live
    // stroke is shown.
    addBrushSelected = ! erase;
    // A mask a full-resolution composite let go is built again before the stroke paints over it.
    if (! sameSize (crackMask.get(), image))
    {
        crackMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (image->getWidth(), image->getHeight()));
        buildMask (*crackMask);
    }
    // The dab goes to the live buffer and its square is added to the pending area; nothing is
    // composited until flushRegion takes that area.
    painter.joinPending (painter.paintDab (crackMask, image->getWidth(), image->getHeight(), brushValues().size, to));
}

void AgedPaint::flushRegion (SxTool*)
{
    SxBox region;
    if (painter.takePending (region))
        AppServices::get().renderPreviewNow (region, false);
}

void AgedPaint::strokeFinished (SxTool* tool, const SxVertexList& points)
{
    addBrushSelected = brushTools == nullptr || brushTools->isAddBrush (tool);
    const auto& values = brushValues();
    // Without a mask (a stroke before any dab) the stroke is kept and the next render builds it.
    const bool merged = crackMask.get() != nullptr && painter.isStrokeInProgress();
    pointStrokes.push_back (painter.finishStroke (crackMask.get(), points, values.size,
                                                  addBrushSelected ? values.addOpacity : values.removeOpacity,
                                                  ! addBrushSelected));
    // A null mask makes the next composite render, and buildMask then applies the stroke just
    // added to pointStrokes. A merged stroke is already in the pixels, so the cracks can stay.
    if (! merged)
        crackMask = {};
    pushUndoState();
    if (! merged)
        invalidate();
}

bool AgedPaint::canPaint (SxTool*)
{
    return renderImage.get() != nullptr && brushTools != nullptr;
}

void AgedPaint::applyMaskCommand (MaskBrushTools::MaskCommand command)
{
    using Command = MaskBrushTools::MaskCommand;
    if (command == Command::none)
        return;
    auto* mask = crackMask.get();
    const bool hasMask = mask != nullptr && ! mask->isEmpty();
    if (command == Command::invert)
    {
        // Pixels and description are inverted side by side: the pixels serve the composite that
        // follows without a new render, the description any later buildMask.
        if (hasMask)
            invertAlphaMask (*mask);
        if (hasSelectiveMaskCurves())
            invertSelectiveMask();
        invertMaskSettings();
        return;
    }
    const bool fill = command == Command::fill;
    // One byte per pixel, so the pixel count is also the byte count. The description is reduced to
    // initialFill below, from which buildMask makes the same uniform 255 or 0.
    if (hasMask)
        std::memset (mask->getData(), fill ? 255 : 0, mask->getPixelCount());
    initialFill = fill;
    selectiveMask.strokes.clear();
    selectiveMask.curves.clear();
    densityBands.clear();
    maskRecipe.reset();
    clearMaskStrokes();
}

void AgedPaint::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    if (source->getName() == "selectiveMaskButton")
    {
        auto* photo = layerCallback != nullptr ? layerCallback->getSourceImage() : nullptr;
        if (photo == nullptr)
            return;
        // The active brush is dropped while the wizard is open; maskEditingEnded activates the add
        // brush again.
        AppServices::get().setActiveTool (nullptr);
        auto* page = source->findParentComponentOfClass<SxMainTabComponent>();
        AppServices::get().openSelectiveMaskWizard (*this, page, photo, selectiveMask, maskRecipe);
        return;
    }
    // Returns before refresh, undo and invalidation, because brush values shape later strokes and
    // not the cracks already made.
    if (brushTools != nullptr && brushTools->brushControlChanged (source))
        return;
    // The mask buttons and the opacity composite the whole document again at once (the opacity keeps
    // the cracks; before a render the photo gives the document's size).
    const auto command = MaskBrushTools::maskCommandOf (source);
    if (command != MaskBrushTools::MaskCommand::none || source->getName() == "layerOpacitySlider")
    {
        applyMaskCommand (command);
        // There is no invalidate on this path, so cracks of the right size are reused and just the
        // composite is repeated.
        renderAllNow (false);
        pushUndoState();
        return;
    }
    refreshControls();
    pushUndoState();
    invalidate();
}

void AgedPaint::render (RenderContext& context)
{
    SubLayer::render (context);
    // Cleared before the early return, so a call without an image below leaves no old cracks
    // behind and the next request tries again.
    crackImage = {};
    reliefImage = {};
    crackMask = {};
    auto* below = context.currentImage;
    if (below == nullptr || below->isEmpty())
        return;
    crackMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (below->getWidth(), below->getHeight()));
    buildMask (*crackMask);
    // Without a source image AgedCracks takes the paint as white, so dark paint does not affect
    // the cracks.
    const SxImageRgbaBytes* source = usesSourceImage() ? getSourceWithBeforeFx (context) : nullptr;
    auto images = AgedCracks::render (settings, *below, source, context.fullResolution);
    crackImage = images.crack;
    reliefImage = images.relief;
    if (renderImage.get() != nullptr)
        renderImage->fillBox (SxBox(), 0);
}

bool AgedPaint::splitsComposite (const SxBox& box) const
{
    // The box is inclusive, so maxY equal to minY means a single row, which cannot be shared
    // between two threads.
    if (getCachedCpuCount() < 2 || ! (box.maxY > box.minY))
        return false;
    if (getFxStage() != FxStage::after)
        return true;
    // Inclusive bounds need the extra 1: 0..255 both ways is 256 x 256 = 65536 pixels and just
    // reaches the limit, while 255 x 256 = 65280 stays on one thread. The wide type keeps the
    // product from overflowing.
    const long long pixels = (long long) (int) (box.maxX - box.minX + 1.0f) * (long long) (int) (box.maxY - box.minY + 1.0f);
    return pixels >= splitPixelsForFx;
}

SxImageRgbaBytes* AgedPaint::getRenderedImage (RenderContext& context)
{
    auto* below = context.currentImage;
    if (needsRender() || renderImage.get() == nullptr || ! sameSize (crackImage.get(), below)
        || ! sameSize (renderImage.get(), crackImage.get()) || ! sameSize (reliefImage.get(), crackImage.get())
        || ! sameSize (crackMask.get(), crackImage.get()))
    {
        render (context);
        needsRenderFlag = false;
    }
    // render can come back without images, for instance when there is nothing below; renderImage
    // is then returned as it stands, possibly null.
    if (below == nullptr || ! sameSize (renderImage.get(), below) || ! sameSize (crackImage.get(), below)
        || ! sameSize (reliefImage.get(), below) || ! sameSize (crackMask.get(), below))
        return renderImage.get();

    auto& image = *renderImage;
    SxBox box = context.renderRect;
    // The last valid index is the size minus one: 800 pixels across clips to 0..799.
    clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) image.getWidth() - 1.0f, (float) image.getHeight() - 1.0f));
    // A box wholly outside the image ends up with a maximum below its minimum and is skipped.
    if (box.maxY >= box.minY && box.maxX >= box.minX)
    {
        AgedCracks::CompositeInputs in;
        in.below = below;
        in.crack = crackImage.get();
        in.relief = reliefImage.get();
        in.mask = crackMask.get();
        // Read at each composite and not baked into the cracks, which is why the opacity slider
        // needs no new render.
        in.opacity = getOpacity();
        // An unfinished stroke is not yet in crackMask, so it is laid over the mask here, with the
        // values strokeFinished will merge it with. Full-resolution output leaves it out.
        if (! context.fullResolution && painter.showsLive (crackMask.get(), image.getWidth(), image.getHeight()))
        {
            const auto& values = brushValues();
            in.liveStroke = HandStrokeMask::liveBuffer().get();
            in.liveOpacity = addBrushSelected ? values.addOpacity : values.removeOpacity;
            in.liveAdds = addBrushSelected;
        }
        AgedCracks::composite (image, in, (int) box.minX, (int) box.minY, (int) box.maxX, (int) box.maxY,
                               splitsComposite (box));
    }
    // The large crack and mask images are freed after use, so a further full-resolution call
    // renders again; paintSegment rebuilds the mask if a stroke comes first.
    if (context.fullResolution)
    {
        crackImage = {};
        crackMask = {};
    }
    return renderImage.get();
}
