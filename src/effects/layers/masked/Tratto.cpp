/*
 * Draws coloured contour lines, found in the photo, over the layers below and limited by a mask.
 * getRenderedImage is the way in: under the render lock it calls render when a buffer is missing,
 * wrongly sized or out of date, then blends the stroke colour row by row. render builds in a fixed
 * order: the coverage mask, the edge mask, then the Lost Edges mask, which is derived from the
 * edge mask. Edge results are cached by source, type and parameters, so a mask edit does not run
 * the edge filter again. Mask edits change a description (bands, curves, fill, strokes) from which
 * buildMask can redraw the coverage.
 */
#include "effects/layers/masked/Tratto.h"

#include "core/storage/StoredCount.h"
#include "core/services/AppServices.h"
#include "effects/stroke/panel/MaskBrushTools.h"
#include "effects/layers/masked/panel/TrattoPanel.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "gpu/edges/TensorEdgeMask.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/BoxSpan.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/edges/GaussianRatioEdgeMask.h"
#include "imaging/edges/SketchEdgeMask.h"
#include "imaging/edges/SobelEdgeMasks.h"
#include "imaging/edges/ThresholdEdgeMasks.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // The nine edge parameters in cache order, and which of them each edge type uses (bit i = values[i]).
    enum Param { pDetail, pRadius, pExtra, pWhite, pThickness, pBlob, pSmoothing, pOutline, pTensor };
    // Indexed by edgeType. Type 5 sets bits 0 and 5, so changing the radius there keeps the cached
    // edge mask, while changing detail or blobRemoval rebuilds it. A filter that starts reading
    // another parameter needs its bit here, or its slider would leave a stale mask.
    constexpr unsigned usedByType[7] = {
        0u,
        1u << pDetail,
        (1u << pRadius) | (1u << pExtra),
        (1u << pRadius) | (1u << pWhite),
        1u << pThickness,
        (1u << pDetail) | (1u << pBlob),
        (1u << pSmoothing) | (1u << pOutline) | (1u << pTensor),
    };

    // Stored float settings, in write order.
    struct FloatKey { const char* key; float Tratto::* field; };
    // The order must match Param: edgeParametersChanged and recordCache use one index for this
    // table, the bits of usedByType and cache.values. lostEdges is stored separately because it
    // has its own cache and does not affect the edge filter.
    const FloatKey floatKeys[] = {
        { "detail", &Tratto::detail }, { "radius", &Tratto::radius }, { "extraDetail", &Tratto::extraDetail },
        { "whitePoint", &Tratto::whitePoint }, { "thickness", &Tratto::thickness },
        { "blobRemoval", &Tratto::blobRemoval }, { "smoothing", &Tratto::smoothing },
        { "outlineSize", &Tratto::outlineSize }, { "tensorSmoothing", &Tratto::tensorSmoothing },
    };

    // Keys of an older pigment-stroke form, removed whenever the layer saves.
    const char* const pigmentKeys[] = { "pigmentMode", "brokenStrokes", "brushTexture", "strokeDensity", "contourSeed" };

    // The "Adjust" sliders per edge type (bit t: shown for type t).
    struct SliderRow { const char* name; unsigned types; };
    // The bits here are edge types, whereas in usedByType the bits are parameters. tensorSmoothing
    // affects type 6 but has no row.
    const SliderRow typeSliders[] = {
        { "detailSliderLocal", (1u << 1) | (1u << 5) }, { "radiusSliderLocal", (1u << 2) | (1u << 3) },
        { "extraDetailSliderLocal", 1u << 2 }, { "whitePointSliderLocal", 1u << 3 },
        { "thicknessSliderLocal", 1u << 4 }, { "blobRemovalSliderLocal", 1u << 5 },
        { "smoothingSliderLocal", 1u << 6 }, { "outlineSizeSliderLocal", 1u << 6 },
    };

    MaskedPhotoLayer::BrushValues& trattoBrush()
    {
        // One static set, so the brush settings are shared by all Tratto layers rather than kept
        // per layer.
        static MaskedPhotoLayer::BrushValues values;
        return values;
    }

    // NaN is tested first because jlimit works by comparisons, which are all false for NaN, and
    // would hand it back unchanged.
    float clampUnitOrZero (float v) { return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, 1.0f, v); }
    float smooth (float v) { return v * v * (3.0f - 2.0f * v); }

    // The luminance grid of Lost Edges: bilinear samples clamped into the grid.
    struct ContrastGrid
    {
        int w = 0, h = 0;
        std::vector<float> lum;

        // Neighbours are clamped separately, so a point outside the grid returns the border value
        // whatever its fraction: a = -2.5 gives x0 = x1 = 0. The grid must have at least one cell;
        // contrast checks that before calling.
        float sample (float a, float b) const noexcept
        {
            const float fa = std::floor (a), fb = std::floor (b);
            const int x0 = juce::jlimit (0, w - 1, (int) fa), x1 = juce::jlimit (0, w - 1, (int) fa + 1);
            const int y0 = juce::jlimit (0, h - 1, (int) fb), y1 = juce::jlimit (0, h - 1, (int) fb + 1);
            const float tx = a - fa, ty = b - fb;
            const float top = lum[(size_t) y0 * w + x0] * (1 - tx) + lum[(size_t) y0 * w + x1] * tx;
            const float bottom = lum[(size_t) y1 * w + x0] * (1 - tx) + lum[(size_t) y1 * w + x1] * tx;
            return top * (1 - ty) + bottom * ty;
        }

        // Range of luminance (highest minus lowest) over nine samples, three cells apart, around
        // the point. A flat area gives 0 and a black to white border close to 1.
        float contrast (float px, float py) const noexcept
        {
            if (w <= 0 || h <= 0)
                return 0.0f;
            float lo = 1e30f, hi = -1e30f;
            for (int dy = -3; dy <= 3; dy += 3)
                for (int dx = -3; dx <= 3; dx += 3)
                {
                    const float v = sample (px + (float) dx, py + (float) dy);
                    lo = std::min (lo, v);
                    hi = std::max (hi, v);
                }
            return hi - lo;
        }
    };

    // Scales the picture so that its longer side is 1024, which makes the three-cell reach of
    // contrast cover the same share of a small or a large photo. 4096 x 3072 becomes 1024 x 768;
    // 512 x 256 is enlarged to 1024 x 512. The source must not be empty, since its longer side is
    // the divisor.
    ContrastGrid makeContrastGrid (const SxImageRgbaBytes& source)
    {
        ContrastGrid grid;
        const float k = 1024.0f / (float) std::max (source.getWidth(), source.getHeight());
        grid.w = std::max (1, (int) ((float) source.getWidth() * k + 0.5f));
        grid.h = std::max (1, (int) ((float) source.getHeight() * k + 0.5f));
        SxImageRgbaBytes small (static_cast<const SxSmartPtr&> (source));
        small.resize (grid.w, grid.h, 1);
        grid.lum.resize ((size_t) grid.w * grid.h);
        const uint8_t* p = small.getData();
        // Byte 0 of a pixel is alpha, so the colour weights start at p[1]. The division brings
        // luminance to 0..1, the scale the thresholds in buildLostEdgesMask expect.
        for (size_t i = 0; i < grid.lum.size(); ++i, p += 4)
            grid.lum[i] = (0.2126f * p[1] + 0.7152f * p[2] + 0.0722f * p[3]) / 255.0f;
        return grid;
    }
}

//==============================================================================================
Tratto::Tratto() : Tratto (RandomFloatSource::system()) {}

// The source is kept as a pointer, so it must outlive the layer. initialFill is set here because
// resetSettings leaves it alone; a new layer therefore shows its lines everywhere.
Tratto::Tratto (RandomFloatSource& source)
    : random (&source)
{
    initialFill = true;
    Tratto::resetSettings();
}

Tratto::~Tratto() = default;

std::unique_ptr<Layer> Tratto::createInstance() const
{
    return std::make_unique<Tratto>();
}

MaskedPhotoLayer::BrushValues& Tratto::brushValues() const
{
    return trattoBrush();
}

// Type 6 gives the colour picker, smoothing, outline size and Lost Edges; type 0 or an unknown
// type gives just the picker and Lost Edges. The range test comes before the shift, because
// shifting by a negative count is undefined.
juce::StringArray Tratto::slidersForEdgeType (int type)
{
    juce::StringArray names { "strokeColorPickerLocal" };
    for (const auto& row : typeSliders)
        if (type >= 0 && type <= 6 && (row.types & (1u << type)) != 0)
            names.add (row.name);
    names.add ("lostEdgesSlider");
    return names;
}

// The old panel is destroyed before a new page is prepared. Without a page adjustPage stays null,
// which refreshPageControls allows for.
void Tratto::getMainUI()
{
    MaskedPhotoLayer::getMainUI();
    adjustPage.reset();
    if (auto* page = prepareAdjustPage ("adjust"))
    {
        adjustPage = std::make_unique<TrattoPanel> (*this);
        adjustPage->build (*page);
        Layer::refreshControls();
    }
}

void Tratto::refreshPageControls()
{
    if (adjustPage != nullptr)
        adjustPage->updateVisibility (false);
}

void Tratto::forgetPageControls()
{
    adjustPage.reset();
}

void Tratto::applyMaskCommand (MaskCommand command)
{
    if (command == MaskCommand::fill || command == MaskCommand::clear)
        fillMask (command == MaskCommand::fill);
    else if (command == MaskCommand::invert)
        invertWholeMask();
}

// Drops the bands and the recipe but keeps the fill, the curves, the hand strokes, the stroke
// colour and strokeOpacity.
void Tratto::resetSettings()
{
    densityBands.clear();
    densityBandsInverted = false;
    maskRecipe.reset();
    randomizeSettings();
}

// Draws nine numbers in a fixed order, so a scripted random source depends on the order of these
// lines. A draw of 0.5 gives detail 0.5, whitePoint 0.3 and lostEdges 0.35. The edge type and
// tensorSmoothing are fixed and use no draw.
void Tratto::randomizeSettings()
{
    auto draw = [this] { return random->nextFloat(); };
    edgeType = 6;
    detail = 0.2f + 0.6f * draw();
    radius = 0.2f + 0.6f * draw();
    extraDetail = 0.2f + 0.6f * draw();
    whitePoint = 0.1f + 0.4f * draw();
    thickness = 0.2f + 0.6f * draw();
    blobRemoval = 0.2f + 0.6f * draw();
    smoothing = 0.2f + 0.6f * draw();
    outlineSize = 0.2f + 0.6f * draw();
    tensorSmoothing = 0.3f;
    lostEdges = 0.1f + 0.5f * draw();
    refreshControls();
}

//==============================================================================================
void Tratto::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Layer::saveSettings (set, options);
    set.setInt ("edgeType", edgeType);
    // The key "opacity" holds strokeOpacity, not the member called opacity; getRenderedImage
    // multiplies the two.
    set.setFloat ("opacity", strokeOpacity);
    set.setColour ("strokeColor", strokeColor);
    for (const auto& k : floatKeys)
        set.setFloat (k.key, this->*k.field);
    set.setFloat ("lostEdges", lostEdges);
    for (const char* key : pigmentKeys)
        set.removeValue (key);
    set.setInt ("initialFill", initialFill ? 1 : 0);
    saveStrokes (set);
    selectiveMask.save (set, "SelectiveMaskData");
    saveMaskList (densityBands, set, "DensityBand");
    set.setInt ("DensityBandsInverted", densityBandsInverted ? 1 : 0);
    saveSelectMaskRecipe (maskRecipe, set, "SelectMaskRecipe");
}

void Tratto::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    // Missing keys do not keep the present values: the type and the floats fall back to 0, while
    // initialFill falls back to filled.
    edgeType = readStoredInt (set, "edgeType", 0);
    strokeOpacity = set.getFloatValue ("opacity", 0.0f);
    strokeColor = set.getColour ("strokeColor");
    for (const auto& k : floatKeys)
        this->*k.field = set.getFloatValue (k.key, 0.0f);
    lostEdges = clampUnitOrZero (set.getFloatValue ("lostEdges", 0.0f));
    // Clearing the mask and setting the amount to -1, which no clamped value can equal, makes the
    // next render rebuild Lost Edges.
    lostEdgesMask = {};
    cachedLostEdges = -1.0f;
    initialFill = readStoredInt (set, "initialFill", 1) != 0;
    const SxVertex stored = loadStrokes (set, 0.0f);
    selectiveMask.load (set, "SelectiveMaskData");
    loadMaskList (densityBands, set, "DensityBand");
    densityBandsInverted = readStoredInt (set, "DensityBandsInverted", 0) != 0;
    loadSelectMaskRecipe (maskRecipe, set, "SelectMaskRecipe");
    // Bands and curves were stored in the pixels of the image they were made on, so they are
    // rescaled to the present one. Without a usable stored size or a current source they stay as
    // read.
    if (stored.x > 0.0f && stored.y > 0.0f)
        if (auto* source = callbackSource())
        {
            const SxVertex now ((float) source->getWidth(), (float) source->getHeight());
            transformMaskList (densityBands, now, stored);
            selectiveMask.transform (now, stored);
        }
    refreshControls();
    Layer::loadSettings (set, options);
}

//==============================================================================================
void Tratto::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::documentImageChanged (image, flag);
    releaseCaches();
    pointMasks.clear();
}

// The lock keeps the edge masks from being dropped while getRenderedImage is reading them.
void Tratto::releaseCaches()
{
    Layer::releaseCaches();
    const ScopedRenderLock lock (renderLock);
    painter.dropBrush();
    dropEdgeMasks();
}

void Tratto::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    rescaleMaskDescription (oldImage, newImage);
    // The target size comes first, then the size the data is in now: going from 1000 x 750 to 4000
    // x 3000 multiplies coordinates by 4. leaveFullResolution passes the same pair the other way
    // round.
    if (oldImage != nullptr && newImage != nullptr)
        selectiveMask.transform (SxVertex ((float) newImage->getWidth(), (float) newImage->getHeight()),
                                 SxVertex ((float) oldImage->getWidth(), (float) oldImage->getHeight()));
    const ScopedRenderLock lock (renderLock);
    dropEdgeMasks();
}

void Tratto::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    // From the full image (newImage) back to the working one (oldImage).
    rescaleMaskDescription (newImage, oldImage);
    if (oldImage != nullptr && newImage != nullptr)
        selectiveMask.transform (SxVertex ((float) oldImage->getWidth(), (float) oldImage->getHeight()),
                                 SxVertex ((float) newImage->getWidth(), (float) newImage->getHeight()));
    const ScopedRenderLock lock (renderLock);
    dropEdgeMasks();
}

// Type -1 marks the cache as empty. Callers that can run beside a composite hold the render lock.
void Tratto::dropEdgeMasks() noexcept
{
    edgeMask = {};
    lostEdgesMask = {};
    cache.type = -1;
    cachedLostEdges = -1.0f;
}

//==============================================================================================
void Tratto::invertMask()
{
    initialFill = ! initialFill;
    for (auto& stroke : pointMasks)
        stroke.shouldRemove = ! stroke.shouldRemove;
}

// Follows the precedence of buildMask: bands hide the curves, so when there are bands their flag
// is flipped and the curves stay as they are.
void Tratto::invertAutomaticMask()
{
    maskRecipe.reset();
    if (densityBands.empty())
    {
        for (auto& curve : selectiveMask.curves)
            curve.positivePath = ! curve.positivePath;
    }
    else
        densityBandsInverted = ! densityBandsInverted;
}

// Strokes held in selectiveMask do not count; without curves or bands buildMask uses the plain
// fill.
bool Tratto::hasAutomaticMask() const
{
    return ! densityBands.empty() || ! selectiveMask.curves.empty();
}

// Clears the kept strokes, the painter's state and the live buffer together, so no part of an
// unfinished stroke shows over the new mask.
void Tratto::clearStrokes()
{
    pointMasks.clear();
    painter.reset();
    HandStrokeMask::liveBuffer() = {};
}

// Sets the mask pixels at once and reduces the description to a bare fill, so that a later
// buildMask gives the same result. Bands or curves left behind would override initialFill.
void Tratto::fillMask (bool full)
{
    fillLayerMask (full ? 255 : 0);
    initialFill = full;
    selectiveMask.clear();
    densityBands.clear();
    densityBandsInverted = false;
    maskRecipe.reset();
    clearStrokes();
}

// The pixels and the description are inverted together. Inverting one alone would make the mask
// jump back at the next rebuild.
void Tratto::invertWholeMask()
{
    invertLayerMask();
    if (hasAutomaticMask())
        invertAutomaticMask();
    invertMask();
}

// Replaces the whole mask description with curves. Bands must go because buildMask prefers them
// and would ignore the new curves. Emptying layerMask forces a render at the next composite even
// when invalidateLayer is false, since getRenderedImage checks its size.
void Tratto::setSelectiveMaskData (const SelectMaskData& data, bool invalidateLayer)
{
    // The caller may pass the layer's own selectiveMask after editing it in place; there is then
    // nothing to copy.
    if (&data != &selectiveMask)
    {
        selectiveMask.strokes = data.strokes;
        selectiveMask.curves = data.curves;
    }
    densityBands.clear();
    densityBandsInverted = false;
    maskRecipe.reset();
    clearStrokes();
    layerMask = {};
    if (invalidateLayer)
        invalidate();
}

void Tratto::selectiveMaskChanged (const SelectMaskData& mask)
{
    maskEditingEnded();
    // A local copy keeps the data independent of the caller's object while strokes are cleared and
    // the layer is invalidated.
    const SelectMaskData copy (mask);
    setSelectiveMaskData (copy, true);
}

void Tratto::maskEditingEnded()
{
    if (auto* brushes = getBrushTools())
        brushes->activateAddBrush();
    else
        AppServices::get().setActiveTool (nullptr);
}

// The base is the first that applies: bands, then curves, then the plain fill. Hand strokes come
// last so that they can add to or remove from whichever base was used.
void Tratto::buildMask (SxImageAlphaByte& mask, const RenderContext&)
{
    if (mask.isEmpty())
        return;
    if (! densityBands.empty())
    {
        rasteriseMaskList (densityBands, mask);
        if (densityBandsInverted)
            invertAlphaMask (mask);
    }
    else if (hasAutomaticMask())
    {
        // Curves are drawn on an empty mask, so initialFill has no effect while there are curves.
        std::memset (mask.getData(), 0, mask.getPixelCount());
        fillMaskCurves (selectiveMask, mask);
    }
    else
        std::memset (mask.getData(), initialFill ? 255 : 0, mask.getPixelCount());
    HandStrokeMask::applyStrokes (mask, pointMasks);
}

//==============================================================================================
SxImageRgbaBytes* Tratto::getEdgeSourceImage (const RenderContext& context)
{
    return getSourceWithBeforeFx (context);
}

// Compares just the parameters the current type uses. A NaN parameter equals nothing, so it counts
// as changed.
bool Tratto::edgeParametersChanged() const
{
    if (cache.type != edgeType)
        return true;
    // Unknown types have no entry in usedByType and are rebuilt each time. This also covers an
    // edgeType of -1, which would otherwise match an emptied cache.
    if (edgeType < 0 || edgeType > 6)
        return true;
    for (int i = 0; i < 9; ++i)
        if ((usedByType[edgeType] & (1u << i)) != 0 && ! (this->*floatKeys[i].field == cache.values[i]))
            return true;
    return false;
}

// Stores all nine values, used or not. That is harmless, because a different type already counts
// as a change.
void Tratto::recordCache (int32_t stamp)
{
    cache.stamp = stamp;
    cache.type = edgeType;
    for (int i = 0; i < 9; ++i)
        cache.values[i] = this->*floatKeys[i].field;
}

void Tratto::buildEdgeMask (const RenderContext& context)
{
    auto* src = getEdgeSourceImage (context);
    if (src == nullptr || src->isEmpty())
        return;
    const int w = src->getWidth(), h = src->getHeight();
    const int32_t stamp = computeSourceStamp (src);
    // The mask is reused when its size, the type with its parameters, and the source stamp all
    // match. The stamp catches a changed source of the same size.
    if (edgeMask.get() != nullptr && edgeMask->getWidth() == w && edgeMask->getHeight() == h
        && ! edgeParametersChanged() && cache.stamp == stamp)
        return;

    // Lost Edges is computed from the old edge mask, so it goes too; otherwise an unchanged amount
    // would let the stale copy pass as current.
    lostEdgesMask = {};
    cachedLostEdges = -1.0f;
    edgeMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
    auto& edges = *edgeMask;
    SxImageAlphaByte grey (w, h);
    alphaFromRgbaMean (grey, *src);
    // Filter sizes grow with the photo, so lines keep their relative width. At 4096 pixels s is 4,
    // and a thickness of 0.5 gives 4 * (2.25 + 0.5) = 11. The lower bounds here and in the cases
    // keep tiny images from getting radii near zero.
    const float s = std::max (0.1f, (float) std::max (w, h) / 1024.0f);

    // The cast turns a negative type into a large number, so it reaches default together with type
    // 1 and the other unknown types.
    switch ((unsigned) edgeType)
    {
        case 0: sobelEdgeMask (grey, edges); break;
        case 2: blurredLevelsMask (grey, edges, std::max (1.0f, s * (0.9f * radius + 0.1f) * 30.0f), 2.0f * extraDetail); break;
        case 3: adaptiveThresholdMask (grey, edges, std::max (0.5f, s * (4.5f * radius + 0.5f)), whitePoint); break;
        case 4: recursiveDogEdgeMask (grey, edges, std::max (1.0f, s * (4.5f * thickness + 0.5f))); break;
        case 5:
            // This filter and the one for type 6 work in place, so the grey image is copied into
            // the result first.
            std::memcpy (edges.getData(), grey.getData(), grey.getPixelCount());
            sketchEdgeMask (edges, detail, blobRemoval, 1500.0f);
            break;
        case 6:
            std::memcpy (edges.getData(), grey.getData(), grey.getPixelCount());
            // Smoothing is passed reversed: a slider at 0.8 becomes 0.2. The filter uses the
            // shared GL context, which is handed back right after it.
            tensorEdgeMask (edges, false, 1.0f - smoothing, 4.0f * outlineSize, 3.0f * tensorSmoothing + 3.0f);
            endSharedGLContextUse();
            break;
        default: gradientEdgeMask (grey, edges, detail, 1500.0f); break;
    }
    // Filters that leave the paper white and dark features black are turned over, so lines are bright;
    // the gradient filters (0, 1, 5 and unknown types) already give bright edges.
    if (edgeType >= 2 && edgeType <= 4)
        invertAlphaMask (edges);
    recordCache (stamp);
    ++edgeBuilds;
}

// Weakens lines where the photo has little local contrast. At an amount of 0 the mask is removed,
// and getRenderedImage then falls back to the plain edge mask.
void Tratto::buildLostEdgesMask (const RenderContext& context)
{
    if (edgeMask.get() == nullptr || ! (lostEdges > 0.0f))
    {
        lostEdgesMask = {};
        return;
    }
    if (lostEdgesMask.get() != nullptr && cachedLostEdges == lostEdges)
        return;
    auto* src = getEdgeSourceImage (context);
    if (src == nullptr || src->isEmpty())
        return;

    const ContrastGrid grid = makeContrastGrid (*src);
    const auto& edges = *edgeMask;
    const int w = edges.getWidth(), h = edges.getHeight();
    lostEdgesMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
    auto& out = *lostEdgesMask;
    const float k = lostEdges;
    // Eases the effect in: it reaches full strength at an amount of 0.25. At 0.1, u is 0.352, so
    // even a line in a flat area keeps 0.648 of its value and 200 becomes 130.
    const float u = smooth (juce::jlimit (0.0f, 1.0f, 4.0f * k));
    const float sx = (float) grid.w / (float) w, sy = (float) grid.h / (float) h;

    forRows (BoxSpan { 0, 0, w - 1, h - 1 }, [&] (int y)
    {
        const uint8_t* e = edges.getRow (y);
        uint8_t* o = out.getRow (y);
        // Maps pixel centres to grid cell centres; without the halves the contrast would be read
        // slightly off the line.
        const float py = ((float) y + 0.5f) * sy - 0.5f;
        for (int x = 0; x < w; ++x)
        {
            if (e[x] == 0)
                continue;
            const float c = grid.contrast (((float) x + 0.5f) * sx - 0.5f, py);
            // Lines fade below a contrast of 0.22 k and are kept whole from 0.14 above it. With k
            // = 0.5 the band runs from 0.11 to 0.25; a contrast of 0.18 gives t = 0.5 and a factor
            // of 0.5, so 200 becomes 100.
            float t = (c - 0.22f * k) / 0.14f;
            t = std::isnan (t) ? 0.0f : juce::jlimit (0.0f, 1.0f, t);
            const float factor = 1.0f - (1.0f - smooth (t)) * u;
            o[x] = (uint8_t) ((float) e[x] * factor + 0.5f);
        }
    }, 9);
    cachedLostEdges = lostEdges;
}

//==============================================================================================
void Tratto::render (RenderContext& context)
{
    Layer::render (context);
    const ScopedRenderLock lock (renderLock);
    rebuildLayerMask (context);
    buildEdgeMask (context);
    buildLostEdgesMask (context);
}

SxImageRgbaBytes* Tratto::getRenderedImage (RenderContext& context)
{
    auto* below = context.currentImage;
    if (below == nullptr || below->isEmpty())
        return renderImage.get();
    const ScopedRenderLock lock (renderLock);
    const int W = below->getWidth(), H = below->getHeight();
    auto sameSize = [] (const SxSmartPtr* image, int w, int h)
    {
        return image != nullptr && image->getWidth() == w && image->getHeight() == h;
    };
    const auto* source = context.sourceImage;
    // The edge mask has the size of the source, which may differ from the image below, so it is
    // checked against the source and not against W and H.
    const bool edgesCurrent = source != nullptr && sameSize (edgeMask.get(), source->getWidth(), source->getHeight());
    // lostEdges is not covered by edgeParametersChanged, so a new amount needs the render flag to
    // be set.
    if (needsRender() || ! sameSize (renderImage.get(), W, H) || ! sameSize (layerMask.get(), W, H) || ! edgesCurrent
        || edgeParametersChanged())
    {
        render (context);
        setNeedsRender (false);
    }
    auto* target = renderImage.get();
    if (target == nullptr || ! sameSize (target, W, H))
        return target;
    setRenderTransform (context);

    SxBox rect = context.renderRect;
    clipRectToBounds (rect, SxBox (0.0f, 0.0f, (float) (W - 1), (float) (H - 1)));
    const SxImageAlphaByte* lines = lostEdgesMask.get() != nullptr ? lostEdgesMask.get() : edgeMask.get();
    const SxImageAlphaByte* mask = layerMask.get();
    // A stroke still being painted is in the live buffer and not yet in layerMask. It is mixed in
    // per pixel below, using the opacity of the selected brush.
    const bool live = showsLiveStroke (context);
    const auto* liveBuffer = live ? HandStrokeMask::liveBuffer().get() : nullptr;
    const auto& values = brushValues();
    const bool adding = addBrushSelected;
    const float brushOpacity = adding ? values.addOpacity : values.removeOpacity;
    const float strength = strokeOpacity * opacity;
    const int colourAlpha = (int) (strokeColor & 255u);
    uint8_t colour[4];
    // strokeColor has alpha in its lowest byte, so colour[0] is alpha, the same order as the image
    // pixels.
    for (int c = 0; c < 4; ++c)
        colour[c] = (uint8_t) (strokeColor >> (8 * c));
    const int mw = lines != nullptr ? lines->getWidth() : 0, mh = lines != nullptr ? lines->getHeight() : 0;

    forRows (boxSpan (rect).clippedTo (W, H), [&] (int y, int left, int width)
    {
        const uint8_t* b = below->getData() + ((size_t) y * W + left) * 4;
        uint8_t* o = target->getData() + ((size_t) y * W + left) * 4;
        // The layers below are copied first, so pixels skipped later, or a row without masks, show
        // them unchanged.
        std::memcpy (o, b, (size_t) width * 4);
        if (lines == nullptr || mask == nullptr)
            return;
        // Picks the nearest edge row when the sizes differ: with 4000 edge rows for 1000 output
        // rows, row 10 reads row 40. The 64-bit product avoids overflow on large images.
        const uint8_t* lineRow = lines->getRow (mw == W && mh == H ? y : std::min (mh - 1, (int) ((int64_t) y * mh / H)));
        const uint8_t* m = mask->getRow (y);
        const uint8_t* s = liveBuffer != nullptr ? liveBuffer->getRow (y) : nullptr;
        for (int i = 0; i < width; ++i, o += 4)
        {
            const int x = left + i;
            const int e = mw == W ? lineRow[x] : lineRow[std::min (mw - 1, (int) ((int64_t) x * mw / W))];
            if (e == 0)
                continue;
            const int mv = s != nullptr ? HandStrokeMask::liveMaskValue (m[x], s[x], brushOpacity, adding) : m[x];
            const float a = std::min (1.0f, (float) e / 255.0f * ((float) mv / 255.0f) * strength);
            const int cov = (int) (a * (float) colourAlpha);
            if (cov <= 0)
                continue;
            // Reached just when the coverage and the colour's alpha are both full, so the four
            // bytes can be copied, alpha included.
            if (cov >= 255)
            {
                std::memcpy (o, colour, 4);
                continue;
            }
            // Source-over for colours not premultiplied by alpha: k is what remains of the alpha
            // below, and the weighted sum is divided by the new alpha. With coverage 115 over an
            // opaque pixel the weights are 115 and 140, so black over 200 gives 109. outAlpha
            // cannot be 0 because cov is positive here.
            const int k = HandStrokeMask::div255 (o[0] * (255 - cov));
            const int outAlpha = k + cov;
            const float inv = 1.0f / (float) outAlpha;
            o[0] = (uint8_t) outAlpha;
            for (int c = 1; c < 4; ++c)
                o[c] = (uint8_t) ((float) (colour[c] * cov + o[c] * k) * inv);
        }
    });

    // The full-size buffers are released after the blend has finished reading them. The next
    // composite finds them missing and renders again.
    if (context.fullResolution)
    {
        layerMask = {};
        dropEdgeMasks();
        HandStrokeMask::liveBuffer() = {};
    }
    return target;
}
