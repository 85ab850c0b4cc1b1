/*
 * Holds a signature layer's settings, text and draw lists, moves them to and from a property set,
 * and keeps the box that places the signature on the photo. The box is in pixels of the current
 * source image, so a new document recentres it and both resolution switches rescale it. While the
 * box is dragged, placementChanged paints the last placed mask into a quarter-size overlay instead
 * of rendering; the end of the drag removes the overlay, records an undo state and invalidates the
 * layer. That mask is shared with rendering, so it is fetched under maskLock.
 */
#include "effects/layers/signature/VelimoraSignatureLayer.h"

#include "core/storage/StoredCount.h"
#include "effects/layers/signature/SignatureFonts.h"
#include "effects/layers/signature/panel/VelimoraSignaturePanel.h"
#include "imaging/geometry/SxBezierCurve.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "tools/SxCenterResizePlacementTool.h"
#include "widgets/combos/SxComboBox.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Equals the length of drawListStem, the largest count for which dropping index characters
    // from its front still leaves a key: index 17 leaves ":", index 18 would leave nothing.
    constexpr int legacyDrawListKeys = 18;
    const char* const drawListStem = "signatureDrawList:";

    float r() { return systemRandomFloat(); }

    // Alpha of a drag-preview pixel for mask value m: round(155 m / 255), halves up.
    uint8_t previewAlpha (int m) { return (uint8_t) ((155 * m * 2 + 255) / 510); }

    // Drops the four characters of a lower-case ".jpg" or ".png", so "Artistic_01.jpg" becomes
    // "Artistic_01"; the comparison is case-sensitive and other names pass unchanged.
    juce::String stripImageSuffix (const juce::String& name)
    {
        if (name.endsWith (".jpg") || name.endsWith (".png"))
            return name.dropLastCharacters (4);
        return name;
    }
}

VelimoraSignatureLayer::VelimoraSignatureLayer()
{
    opacitySliderShown = true;
    // Must come before the font count is read below, since the first signature layer is the one
    // that fills the list.
    SignatureFonts::ensureLoaded();
    // A unit box at the origin stands in until documentImageChanged or loadSettings gives the
    // placement its real size.
    edgePlacement.centre = SxVertex (0.0f, 0.0f);
    edgePlacement.size = SxVertex (1.0f, 1.0f);
    edgePlacement.orientation = 0.0;
    edgePlacement.isSelected = false;
    // The cast truncates, so a draw of 0.5 gives 1.5 and mode 1.
    alignmentMode = (int) (3.0f * r());
    const int fonts = SignatureFonts::count();
    // Scaled by the last index, not the count: with 10 fonts a draw of 0.5 gives 4.5, entry 4. The
    // max keeps the index at 0 when no font was found.
    currentSelectedFont = (int) (r() * (float) std::max (0, fonts - 1));
    if (auto* box = SignatureFonts::comboBox())
        box->setSelectedId (currentSelectedFont, juce::dontSendNotification);
    strokeSeed = 100.0f * r();
    randomizeSettings();
}

VelimoraSignatureLayer::~VelimoraSignatureLayer()
{
    // Either one still present means the panels are open; they are closed here while the layer's
    // members still exist.
    if (panel != nullptr || placementTool != nullptr)
        panelsClosed();
}

std::unique_ptr<Layer> VelimoraSignatureLayer::createInstance() const
{
    return std::make_unique<VelimoraSignatureLayer>();
}

void VelimoraSignatureLayer::copyFrom (const Layer* other)
{
    // A duplicate paints its own dabs.
    const float ownSeed = strokeSeed;
    Layer::copyFrom (other);
    strokeSeed = ownSeed;
}

//==============================================================================================
// Settings.

void VelimoraSignatureLayer::resetSettings()
{
    // Most values set here last only until randomizeSettings draws over them at the end. The
    // lasting change is sigColor, put back to opaque white, which randomizeSettings leaves alone.
    // Text, font, alignment, placement and draw lists are not reset.
    textEditPending = false;
    sigStyle = 0;
    mBrushSize = 0.0f;
    brushThickness = 0.0f;
    overlayStrength = 0.0f;
    overlayTextureFileName = "Artistic_01";
    strokeSeed = 100.0f * r();
    tipSizeVariation = 0.0f;
    sigColor = packColor (255, 255, 255, 255);
    sigColorStrength = 0.0f;
    randomizeSettings();
}

void VelimoraSignatureLayer::randomizeSettings()
{
    textEditPending = false;
    sigStyle = 0;
    // Each amount is a floor plus a scaled draw, so none can come out at zero. A draw of 0.5 gives
    // brush size 0.25, thickness 0.5, overlay 0.625, tip variation 0.425 and colour strength
    // 0.875.
    mBrushSize = 0.125f + 0.25f * r();
    brushThickness = 0.25f + 0.5f * r();
    overlayStrength = 0.25f + 0.75f * r();
    overlayTextureFileName = "Artistic_01";
    strokeSeed = 100.0f * r();
    tipSizeVariation = 0.25f + 0.35f * r();
    sigColorStrength = 0.75f + 0.25f * r();
    refreshControls();
    // The constructor also comes through here, when the layer need not belong to a stack yet.
    if (layerManager != nullptr)
        layerManager->markAllNeedRender();
}

// Stored documents depend on these keys, so the odd scheme has to stay. Below 18 the index cuts
// characters off the front of the stem: 0 gives "signatureDrawList:", 2 gives "gnatureDrawList:".
// From 18 on the number is appended, as in "signatureDrawList:18". No two indices share a key, and
// saving and loading both go through here.
juce::String VelimoraSignatureLayer::drawListKey (int index)
{
    if (index >= 0 && index < legacyDrawListKeys)
        return juce::String (drawListStem).substring (index);
    return juce::String (drawListStem) + juce::String (index);
}

// Null without a callback, or when the callback has no image; callers have to test for it.
SxImageRgbaBytes* VelimoraSignatureLayer::callbackSourceImage() const
{
    return layerCallback != nullptr ? layerCallback->getSourceImage() : nullptr;
}

void VelimoraSignatureLayer::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Layer::saveSettings (set, options);
    set.setInt ("sigStyle", sigStyle);
    set.setInt ("alignmentMode", alignmentMode);
    set.setString ("text", text);
    set.setInt ("currentSelectedFont", currentSelectedFont);
    set.setInt ("textSpacingMode", textSpacingMode);
    set.setFloat ("mBrushSize", mBrushSize);
    set.setFloat ("brushThickness", brushThickness);
    set.setFloat ("overlayStrength", overlayStrength);
    set.setString ("overlayTextureFileName", overlayTextureFileName);
    set.setColour ("sigColor", sigColor);
    set.setFloat ("sigColorStrength", sigColorStrength);
    // Stays 0 by 0 when there is no source image; loadSettings builds the size the same way, so
    // both sides hand the placement the same kind of reference.
    SxVertex documentSize (0.0f, 0.0f);
    if (auto* source = callbackSourceImage())
        documentSize = SxVertex ((float) source->getWidth(), (float) source->getHeight());
    edgePlacement.save (set, "edgePlacement", documentSize, 4);
    set.setInt ("numOfDrawLists", (int) drawLists.size());
    for (size_t i = 0; i < drawLists.size(); ++i)
        savePointList (drawLists[i], set, drawListKey ((int) i));
    set.setFloat ("strokeSeed", strokeSeed);
    set.setFloat ("tipSizeVariation", tipSizeVariation);
}

void VelimoraSignatureLayer::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    auto* source = callbackSourceImage();
    // The placement may be stored as a subset or as a plain key, so both are looked for; a set
    // with neither gets the default box.
    if (set.hasSubSet ("edgePlacement") || set.containsKey ("edgePlacement"))
    {
        SxVertex documentSize (0.0f, 0.0f);
        if (source != nullptr)
            documentSize = SxVertex ((float) source->getWidth(), (float) source->getHeight());
        edgePlacement.load (set, "edgePlacement", documentSize, 4);
        edgePlacement.updateGeometry();
    }
    else
        resetPlacement();

    sigStyle = readStoredInt (set, "sigStyle", 0);
    alignmentMode = readStoredInt (set, "alignmentMode", 0);
    text = set.getValue ("text", {});
    currentSelectedFont = readStoredInt (set, "currentSelectedFont", 0);
    textSpacingMode = readStoredInt (set, "textSpacingMode", 0);
    mBrushSize = set.getFloatValue ("mBrushSize", 0.0f);
    brushThickness = set.getFloatValue ("brushThickness", 0.0f);
    overlayStrength = set.getFloatValue ("overlayStrength", 0.0f);
    overlayTextureFileName = stripImageSuffix (set.getValue ("overlayTextureFileName", {}));
    sigColor = set.getColour ("sigColor");
    sigColorStrength = set.getFloatValue ("sigColorStrength", 0.0f);

    // Never more lists than entries present; a missing list key is skipped.
    const int count = std::min (maxStoredDrawLists, storedCountBoundedByEntries (set, "numOfDrawLists"));
    // Lists are gathered here and replace drawLists only after the loop, so earlier lists never
    // mix with loaded ones. A skipped key closes the gap: with lists 0 and 2 present, list 2
    // becomes index 1 and is saved under that key next time.
    SxStrokeList lists;
    for (int i = 0; i < count; ++i)
    {
        const auto key = drawListKey (i);
        if (! set.containsKey (key))
            continue;
        SxVertexList points;
        readPointList (points, set, key);
        lists.push_back (std::move (points));
    }
    drawLists = std::move (lists);
    // Unlike the settings above, which fall back to zero or empty, these two keep their current
    // value when the key is missing. The checks below turn a stored NaN or infinity into 0 so that
    // it cannot spread through later arithmetic.
    strokeSeed = set.getFloatValue ("strokeSeed", strokeSeed);
    tipSizeVariation = set.getFloatValue ("tipSizeVariation", tipSizeVariation);
    if (! std::isfinite (strokeSeed))
        strokeSeed = 0.0f;
    if (! std::isfinite (tipSizeVariation))
        tipSizeVariation = 0.0f;

    Layer::loadSettings (set, options);
    // Comes last so that the controls show the loaded values, the base class's included.
    refreshControls();
}

//==============================================================================================
// Document and resolution.

void VelimoraSignatureLayer::resetPlacement()
{
    // Without a source image the old centre stays and only size and angle are reset. The 700 by
    // 250 box is in image pixels whatever the photo's size, and updateGeometry has to follow the
    // direct writes to the fields.
    if (auto* source = callbackSourceImage())
        edgePlacement.centre = SxVertex ((float) source->getWidth() / 2.0f, (float) source->getHeight() / 2.0f);
    edgePlacement.size = SxVertex (700.0f, 250.0f);
    edgePlacement.orientation = 0.0;
    edgePlacement.updateGeometry();
}

void VelimoraSignatureLayer::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::documentImageChanged (image, flag);
    // A new document starts with the drawing image filled with 255 and the box back at its default
    // size, centred; any earlier placement is lost, while text and draw lists are kept.
    drawingImage = std::make_unique<SxImageAlphaByte> (drawingWidth, drawingHeight);
    std::fill (drawingImage->getData(), drawingImage->getData() + drawingImage->getPixelCount(), (uint8_t) 255);
    if (image != nullptr)
        edgePlacement.centre = SxVertex ((float) image->getWidth() / 2.0f, (float) image->getHeight() / 2.0f);
    edgePlacement.size = SxVertex (700.0f, 250.0f);
    edgePlacement.orientation = 0.0;
    edgePlacement.updateGeometry();
}

void VelimoraSignatureLayer::releaseCaches()
{
    Layer::releaseCaches();
    signatureTensorField = TensorField();
}

void VelimoraSignatureLayer::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    Layer::enterFullResolution (oldImage, newImage);
    // The rescale takes the target size first and the size it comes from second. The latter must
    // not be empty, which is why oldImage is the one tested here and newImage on leaving.
    if (oldImage != nullptr && newImage != nullptr && ! oldImage->isEmpty())
    {
        edgePlacement.rescale (SxVertex ((float) newImage->getWidth(), (float) newImage->getHeight()),
                               SxVertex ((float) oldImage->getWidth(), (float) oldImage->getHeight()), scaleStretch);
        edgePlacement.updateGeometry();
    }
}

void VelimoraSignatureLayer::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    Layer::leaveFullResolution (oldImage, newImage);
    if (oldImage != nullptr && newImage != nullptr && ! newImage->isEmpty())
    {
        // The caller passes the working image and the full one as it did on entering: back from the
        // full image's size (newImage) to the working image's (oldImage).
        edgePlacement.rescale (SxVertex ((float) oldImage->getWidth(), (float) oldImage->getHeight()),
                               SxVertex ((float) newImage->getWidth(), (float) newImage->getHeight()), scaleStretch);
        edgePlacement.updateGeometry();
    }
}

//==============================================================================================
// Placement.

std::vector<SxPlacement*> VelimoraSignatureLayer::getPlacementsToEdit()
{
    // Points into the layer itself, so edits act directly on edgePlacement and the pointer is good
    // only while the layer lives.
    return { &edgePlacement };
}

SxRef<SxImageAlphaByte> VelimoraSignatureLayer::getPlacedMaskCopy() const
{
    // The lock covers just the copying of the reference; the caller's reference then keeps the
    // mask alive after a render swaps in another.
    const juce::ScopedLock lock (maskLock);
    return placedMaskCopy;
}

void VelimoraSignatureLayer::setDocumentOverlay (SxImageRgbaBytes* image)
{
    SxTool::setDocumentOverlay (placementTool, image);
}

void VelimoraSignatureLayer::placementChanged (SxPlacementTool* tool, SxPlacement*, const SxPlacement&, bool finished)
{
    if (finished)
    {
        // The overlay was handed a raw pointer to the preview, so it is withdrawn before the
        // reference that owns the image is dropped.
        setDocumentOverlay (nullptr);
        placementPreview = {};
        refreshControls();
        pushUndoState();
        invalidate (nullptr);
        return;
    }
    // Made at the first move of a drag and reused until the drag ends. Each side is a quarter of
    // the layer's own rendered image, or of the source before there is one: 4000 by 3000 gives
    // 1000 by 750.
    if (! placementPreview)
    {
        const auto* own = renderImage ? renderImage.get() : callbackSourceImage();
        if (own == nullptr || own->isEmpty())
            return;
        placementPreview = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (own->getWidth() / 4, own->getHeight() / 4));
        placementPreview->clear();
    }
    // The mask a render may be replacing meanwhile: this preview keeps its own reference.
    const auto mask = getPlacedMaskCopy();
    // There may be no placed mask yet, and a call from a tool other than this layer's own
    // placement tool must not change the overlay.
    if (! mask || tool == nullptr || tool != (SxPlacementTool*) placementTool)
        return;
    drawPlacementPreview (*mask);
    setDocumentOverlay (placementPreview.get());
}

void VelimoraSignatureLayer::drawPlacementPreview (const SxImageAlphaByte& mask)
{
    auto& preview = *placementPreview;
    // Cleared before the checks, so a placement that cannot be drawn shows an empty overlay
    // instead of the previous position.
    preview.clear();
    if (preview.isEmpty() || mask.isEmpty() || ! std::isfinite (edgePlacement.centre.x) || ! std::isfinite (edgePlacement.centre.y)
        || VelimoraSignatureLayer::boxSide (edgePlacement.size.x) == 0 || VelimoraSignatureLayer::boxSide (edgePlacement.size.y) == 0)
        return;
    // A copy, so the angle carries over and the real placement is untouched. A 700 by 250 box
    // centred at (800, 600) becomes 175 by 62.5 at (200, 150).
    SxPlacement quarter = edgePlacement;
    quarter.centre = SxVertex (edgePlacement.centre.x * 0.25f, edgePlacement.centre.y * 0.25f);
    quarter.size = SxVertex (edgePlacement.size.x * 0.25f, edgePlacement.size.y * 0.25f);
    quarter.updateGeometry();
    SxBox box = quarter.getBoundingBox();
    // The limits are the last valid pixel, not the size, because the loops below include both
    // ends.
    clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) (preview.getWidth() - 1), (float) (preview.getHeight() - 1)));
    if (box.maxX < box.minX || box.maxY < box.minY)
        return;
    const int mw = mask.getWidth(), mh = mask.getHeight();
    for (int y = (int) box.minY; y <= (int) box.maxY; ++y)
        for (int x = (int) box.minX; x <= (int) box.maxX; ++x)
        {
            float u = (float) x, v = (float) y;
            // Works backwards from each preview pixel to its place in the box, so a rotated box is
            // filled without holes. The bounding box also covers corners outside the rotated box,
            // and those fall out of the 0..1 range.
            quarter.mapToUnitSquare (u, v);
            // Written as a negated range test so that NaN coordinates are skipped too.
            if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                continue;
            // Nearest mask pixel by truncation: u = 0.5 in a mask 300 wide reads column 150. The
            // min guards against u just under 1 rounding up to the width itself.
            const int m = mask.at (std::min (mw - 1, (int) (u * (float) mw)), std::min (mh - 1, (int) (v * (float) mh)));
            preview.setPixel (packColor (previewAlpha (m), 0, 0, 0), x, y);
        }
}
