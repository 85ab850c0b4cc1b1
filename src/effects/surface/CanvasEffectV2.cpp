/*
 * Lays the image of the layer stack over a coloured canvas surface lit with a weave relief,
 * optionally through an edge mask. One table of settings drives reset, save and load, while the
 * edge placement is kept in image pixels and so has to follow every change of image size. render
 * prepares the edge masks and, for previews, a cached canvas surface; renderFinalPass then copies
 * that cache or builds the surface anew, applies the underpainting and composites the stack on
 * top. Both hold renderLock while they work on the layer's images. Canvas style and scale are also
 * published to the layer manager's shared settings.
 */
#include "effects/surface/CanvasEffectV2.h"

#include "effects/surface/CanvasColorFromImage.h"
#include "tools/SxPlacementTool.h"

#include "gpu/drivers/ReliefLightingGpu.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/ScaledTile.h"
#include "imaging/storage/SxPropertySet.h"
#include "core/storage/StoredCount.h"
#include "layers/base/LayerCallback.h"
#include "layers/stack/LayerManager.h"

#include <cmath>

namespace
{
    // Keys in the layer manager's shared settings. The scale and artistic edge keys are spelled
    // like rows of settingsTable but belong to a different property set.
    const char* const keyStackStyle = "velimoraCanvasStyle";
    const char* const keyStackScale = "velimoraCanvasScale";
    const char* const keyArtisticEdge = "artisticEdge";
    const PackedColor warmGround = packColor (255, 176, 116, 64);

    // How a stored key is read back.
    enum class Rule
    {
        always,          // the stored value, or the load default
        whenPresent,     // only a present key changes the field
        // loadFloat limits each float row to 0..1 whatever its rule, so this one loads just as a
        // float row with always does.
        clampUnit,       // clamped to 0..1
        clampChoice,     // clamped to 0..2
        edgeStyle,       // <= 0 gives 0, 1 gives 1, >= 2 gives 3; absent 3
        groundStyle,     // outside 1..10 or absent gives 5
        groundColour,    // the warm ground unless ".red" is present
        // No loader branches on this rule; the 0.1 comes from the row's loadDefault.
        edgeVariation,   // absent 0.1
        fixed,           // written with a constant, never read
        placement        // the edge placement, per 1000 units of the image
    };

    // Selects which member pointer of the row is used. Constant and placement rows leave all four
    // null, so the reset loop passes over them.
    enum class Kind { floatValue, intValue, boolValue, colour, constant, placement };

    // One row per stored key, in write order. Fields are reached through member pointers so save,
    // load and reset walk the same table.
    struct Row
    {
        const char* key;
        Kind kind;
        Rule rule;
        float CanvasEffectV2::* floatField;
        int CanvasEffectV2::* intField;
        bool CanvasEffectV2::* boolField;
        PackedColor CanvasEffectV2::* colourField;
        // Also the number that saveSettings writes for constant rows. Colour, bool and placement
        // rows don't use it.
        float resetValue;
        // Used when the key is absent, and may differ from resetValue: canvasDepth resets to 0.5
        // but loads as 0 from a set without the key.
        float loadDefault;
    };

    using C = CanvasEffectV2;
    constexpr Row floatRow (const char* k, float C::* f, float reset, float def, Rule r = Rule::always)
    {
        return { k, Kind::floatValue, r, f, nullptr, nullptr, nullptr, reset, def };
    }
    constexpr Row intRow (const char* k, int C::* f, int reset, int def, Rule r = Rule::always)
    {
        return { k, Kind::intValue, r, nullptr, f, nullptr, nullptr, (float) reset, (float) def };
    }

    // Row order matters on load. The first fixed row is the point where loadSettings publishes the
    // stack settings, so canvasScale, canvasStyle and artisticEdge must stay above it.
    const Row settingsTable[] = {
        floatRow ("canvasDepth", &C::canvasDepth, 0.5f, 0.0f),
        floatRow ("velimoraCanvasScale", &C::canvasScale, 0.5f, 0.5f),
        intRow ("canvasStyle", &C::canvasStyle, 0, 0),
        { "canvasColor", Kind::colour, Rule::always, nullptr, nullptr, nullptr, &C::canvasColor, 0, 0 },
        floatRow ("canvasColorStrength", &C::canvasColorStrength, 1.0f, 1.0f),
        { "canvasColorFromImage", Kind::boolValue, Rule::always, nullptr, nullptr, &C::canvasColorFromImage, nullptr, 0, 0 },
        intRow ("canvasColorChoice", &C::canvasColorChoice, 0, 0, Rule::clampChoice),
        floatRow ("artisticEdge", &C::artisticEdge, 0.75f, 0.0f),
        { "paintedEdgeStrength", Kind::constant, Rule::fixed, nullptr, nullptr, nullptr, nullptr, 1.0f, 1.0f },
        floatRow ("strokeSizeStrength", &C::strokeSizeStrength, 0.75f, 0.75f, Rule::whenPresent),
        floatRow ("canvasBlendStrength", &C::canvasBlendStrength, 0.75f, 0.75f, Rule::whenPresent),
        intRow ("edgeStyleMode", &C::edgeStyleMode, 3, 3, Rule::edgeStyle),
        { "oilStudyExposure", Kind::constant, Rule::fixed, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.0f },
        floatRow ("oilStudyGroundStrength", &C::oilStudyGroundStrength, 0.55f, 0.0f, Rule::clampUnit),
        intRow ("oilStudyGroundStyle", &C::oilStudyGroundStyle, 5, 5, Rule::groundStyle),
        { "oilStudyGroundColor", Kind::colour, Rule::groundColour, nullptr, nullptr, nullptr, &C::oilStudyGroundColor, 0, 0 },
        floatRow ("edgeVariation", &C::edgeVariation, 0.0f, 0.1f, Rule::edgeVariation),
        { "edgePlacement", Kind::placement, Rule::placement, nullptr, nullptr, nullptr, nullptr, 0, 0 },
    };

    const char* const colourSuffixes[4] = { ".red", ".green", ".blue", ".alpha" };
    // Paired by index with colourSuffixes. Alpha is the lowest byte, which buildCanvasSurface
    // relies on when it replaces the alpha of canvasColor.
    constexpr int colourShifts[4] = { 8, 16, 24, 0 };

    // A stored value that is infinite or NaN is treated like an absent key.
    float readFloat (const SxPropertySet& set, const char* key, float fallback)
    {
        if (! set.containsKey (key))
            return fallback;
        const float value = set.getFloatValue (key, fallback);
        return std::isfinite (value) ? value : fallback;
    }

    // Each component becomes its own integer key: 0x4074B0FF is written as red 176, green 116,
    // blue 64 and alpha 255.
    void writeColour (SxPropertySet& set, const juce::String& prefix, PackedColor colour)
    {
        for (int i = 0; i < 4; ++i)
            set.setInt (prefix + colourSuffixes[i], (int) ((colour >> colourShifts[i]) & 255u));
    }

    PackedColor readColour (const SxPropertySet& set, const juce::String& prefix)
    {
        PackedColor colour = 0;
        // The mask keeps one component from spilling into its neighbours; a stored 300 becomes 44.
        for (int i = 0; i < 4; ++i)
            colour |= (PackedColor) (readStoredInt (set, prefix + colourSuffixes[i], 0) & 255) << colourShifts[i];
        return colour;
    }

    int loadInt (const Row& row, const SxPropertySet& set, int current)
    {
        const bool present = set.containsKey (row.key);
        // An absent key already yields loadDefault here, so the rules below need the present flag
        // only where absence means something else.
        const int stored = readStoredInt (set, row.key, (int) row.loadDefault);
        switch (row.rule)
        {
            case Rule::whenPresent: return present ? stored : current;
            case Rule::clampChoice: return juce::jlimit (0, 2, stored);
            case Rule::edgeStyle:   return ! present ? 3 : stored <= 0 ? 0 : stored == 1 ? 1 : 3;
            case Rule::groundStyle: return stored >= 1 && stored <= 10 ? stored : 5;
            default:                return stored;
        }
    }

    // Every float setting is a 0..1 value: a damaged one (huge, NaN, text) loads bounded.
    float loadFloat (const Row& row, const SxPropertySet& set, float current)
    {
        const bool present = set.containsKey (row.key);
        // Under whenPresent only an absent key keeps the current value; a key that is present but
        // not finite falls back to loadDefault.
        const float value = row.rule == Rule::whenPresent && ! present ? current : readFloat (set, row.key, row.loadDefault);
        return juce::jlimit (0.0f, 1.0f, value);
    }

    float draw (RandomFloatSource& random) { return random.nextFloat(); }
    // Drops the fraction, so 3 * 0.99 becomes 2. Where the result is an index or a colour byte,
    // callers also clamp it, which covers a draw of exactly 1.
    int truncated (float value) { return (int) value; }
}

//==============================================================================================
CanvasEffectV2::CanvasEffectV2()
    : random (&RandomFloatSource::system())
{
    savedInLayerPresets = false;
    // A unit box stands in until an image gives the placement its real size. Wherever centre, size
    // or orientation is set directly, updateGeometry has to follow.
    edgePlacement.centre = SxVertex (0.0f, 0.0f);
    edgePlacement.size = SxVertex (1.0f, 1.0f);
    edgePlacement.orientation = 0.0;
    edgePlacement.isSelected = false;
    edgePlacement.updateGeometry();
    strokeSizeStrength = 0.25f + 0.75f * draw (*random);
    canvasBlendStrength = 0.25f + 0.75f * draw (*random);
    edgeVariation = draw (*random);
    // Qualified with the class name because virtual dispatch inside a constructor doesn't reach an
    // override in a derived class.
    CanvasEffectV2::resetSettings();
}

CanvasEffectV2::~CanvasEffectV2()
{
    // The placement tool is this layer's own: out of the tool list before the Layer part deletes the list.
    forgetPlacementTool();
}

std::unique_ptr<Layer> CanvasEffectV2::createInstance() const
{
    // The new layer makes its own random draws; none of this layer's settings are copied.
    return std::make_unique<CanvasEffectV2>();
}

// Table values go in first and randomizeSettings then replaces most of them. What survives is the
// white canvas colour, full colour strength, choice 0 and canvasColorFromImage switched off, which
// also makes randomizeSettings skip its image colour branch.
void CanvasEffectV2::resetSettings()
{
    for (const auto& row : settingsTable)
    {
        if (row.floatField != nullptr)
            this->*row.floatField = row.resetValue;
        if (row.intField != nullptr)
            this->*row.intField = (int) row.resetValue;
        if (row.boolField != nullptr)
            this->*row.boolField = false;
    }
    canvasColor = packColor (255, 255, 255, 255);
    oilStudyGroundColor = warmGround;
    edgeVariation = draw (*random);
    randomizeSettings();
    refreshControls();
}

void CanvasEffectV2::randomizeSettings()
{
    auto& r = *random;
    if (canvasColorFromImage)
    {
        // The choice has to be drawn before updateCanvasColorFromImage, which uses it to select
        // among the picked colours.
        canvasColorChoice = juce::jlimit (0, 2, truncated (3.0f * draw (r)));
        canvasColorStrength = 1.0f;
        updateCanvasColorFromImage (getCallbackSourceImage());
        setNeedsRender (true);
    }
    strokeSizeStrength = 0.25f + 0.75f * draw (r);
    canvasBlendStrength = 0.25f + 0.75f * draw (r);
    canvasDepth = 0.2f + 0.3f * draw (r);
    canvasScale = 0.4f + 0.2f * draw (r);
    // Needs no clamp, since buildCanvasSurface only tells zero from non-zero.
    canvasStyle = truncated (2.0f * draw (r));
    artisticEdge = 0.2f + 0.25f * draw (r);

    static const int edgeStyles[3] = { 0, 1, 3 };
    edgeStyleMode = edgeStyles[juce::jlimit (0, 2, truncated (3.0f * draw (r)))];
    // This second draw favours no edge. With even draws, style 0 comes up in 1/3 + 2/3 * 1/2 = 2/3
    // of cases, and styles 1 and 3 in 1/6 each.
    if (draw (r) < 0.5f)
        edgeStyleMode = 0;
    edgeVariation = draw (r);
    // About a quarter of the draws give a ground of 0.25 to 1, the rest none. The second draw
    // happens only in the first case, so the number of values taken from the source varies.
    oilStudyGroundStrength = draw (r) > 0.75f ? 0.25f + 0.75f * draw (r) : 0.0f;
    // Gives 1 to 10, the range the groundStyle rule accepts: a draw of 0.37 becomes 3.7, then 3,
    // then style 4.
    oilStudyGroundStyle = juce::jmax (0, juce::jmin (truncated (10.0f * draw (r)), 9)) + 1;
    // Separate statements fix the order of the three draws; as arguments of one call their
    // evaluation order would be unspecified.
    const int red = juce::jlimit (0, 255, truncated (256.0f * draw (r)));
    const int green = juce::jlimit (0, 255, truncated (256.0f * draw (r)));
    const int blue = juce::jlimit (0, 255, truncated (256.0f * draw (r)));
    oilStudyGroundColor = packColor (255, (uint8_t) red, (uint8_t) green, (uint8_t) blue);
    edgeNeedsRebuild = true;

    if (auto* source = getCallbackSourceImage(); source != nullptr && ! source->isEmpty())
    {
        // One draw serves both axes, so the frame grows or shrinks by the same number of pixels
        // each way, from -5% to +6% of the shorter side. For a 1000 by 800 image, u = 0 gives 960
        // by 760 and u = 1 gives 1048 by 848.
        const float u = draw (r);
        const float w = (float) source->getWidth(), h = (float) source->getHeight();
        const float m = juce::jmin (w, h);
        edgePlacement.centre = SxVertex (w / 2.0f, h / 2.0f);
        edgePlacement.size = SxVertex (w + m * (0.11f * u - 0.05f), h + m * (0.11f * u - 0.05f));
        edgePlacement.orientation = 0.0;
        edgePlacement.updateGeometry();
    }

    refreshControls();
    if (layerManager != nullptr)
        layerManager->markAllNeedRender();
}

//==============================================================================================
void CanvasEffectV2::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Layer::saveSettings (set, options);
    for (const auto& row : settingsTable)
    {
        switch (row.kind)
        {
            case Kind::floatValue: set.setFloat (row.key, this->*row.floatField); break;
            case Kind::intValue:   set.setInt (row.key, this->*row.intField); break;
            case Kind::boolValue:  set.setInt (row.key, this->*row.boolField ? 1 : 0); break;
            case Kind::colour:     writeColour (set, row.key, this->*row.colourField); break;
            case Kind::constant:   set.setFloat (row.key, row.resetValue); break;
            case Kind::placement:
                // The placement is stored relative to the image size, so without a source image
                // the key is left out. Loading such a set with an image makes the box cover that
                // image.
                if (auto* source = getCallbackSourceImage())
                    edgePlacement.save (set, row.key, SxVertex ((float) source->getWidth(), (float) source->getHeight()), 1);
                break;
        }
    }
}

void CanvasEffectV2::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    // Loaded values can change both the edge and the surface, so the mask is flagged for
    // rebuilding and the cached canvas dropped.
    edgeNeedsRebuild = true;
    canvasImage = {};

    bool stackWritten = false;
    for (const auto& row : settingsTable)
    {
        // The stack settings follow the canvas keys up to "artisticEdge".
        if (! stackWritten && row.rule == Rule::fixed)
        {
            // By now the canvas style, scale and artistic edge have been read from the set, so the
            // shared settings receive the loaded values rather than the old ones.
            writeStackSettings (true);
            stackWritten = true;
        }
        switch (row.kind)
        {
            case Kind::floatValue: this->*row.floatField = loadFloat (row, set, this->*row.floatField); break;
            case Kind::intValue:   this->*row.intField = loadInt (row, set, this->*row.intField); break;
            case Kind::boolValue:  this->*row.boolField = readStoredInt (set, row.key, 0) != 0; break;
            case Kind::colour:
                if (row.rule == Rule::groundColour)
                    this->*row.colourField = set.containsKey (juce::String (row.key) + ".red") ? readColour (set, row.key) : warmGround;
                else
                    this->*row.colourField = readColour (set, row.key);
                break;
            case Kind::constant:
                break;
            case Kind::placement:
                // Without a source image there is no size to convert by, and the placement keeps
                // its current box.
                if (auto* source = getCallbackSourceImage())
                {
                    const SxVertex size ((float) source->getWidth(), (float) source->getHeight());
                    if (set.hasSubSet (row.key) || set.containsKey (row.key))
                    {
                        edgePlacement.load (set, row.key, size, 1);
                        boundEdgePlacement (source);
                    }
                    else
                        resetEdgePlacement (source);
                }
                break;
        }
    }

    Layer::loadSettings (set, options);
    // Has to follow the table loop, because it depends on the loaded canvasColorFromImage and
    // canvasColorChoice. When the flag is set, the picked colour replaces the stored one.
    updateCanvasColorFromImage (getCallbackSourceImage());
    refreshControls();
}

//==============================================================================================
void CanvasEffectV2::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    updateCanvasColorFromImage (image);
    edgeNeedsRebuild = true;
    canvasImage = {};
    // A new image discards the earlier placement, whose pixel coordinates belonged to the previous
    // image.
    if (image != nullptr && ! image->isEmpty())
        resetEdgePlacement (image);
    Layer::documentImageChanged (image, flag);
}

void CanvasEffectV2::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    Layer::enterFullResolution (oldImage, newImage);
    // rescale takes the size to convert to first and the size to convert from second;
    // leaveFullResolution passes them the other way round.
    if (oldImage != nullptr && newImage != nullptr)
        edgePlacement.rescale (SxVertex ((float) newImage->getWidth(), (float) newImage->getHeight()),
                               SxVertex ((float) oldImage->getWidth(), (float) oldImage->getHeight()), 1);
}

void CanvasEffectV2::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    Layer::leaveFullResolution (oldImage, newImage);
    // Back from the full image's size (newImage here) to the working image's (oldImage).
    if (oldImage != nullptr && newImage != nullptr)
        edgePlacement.rescale (SxVertex ((float) oldImage->getWidth(), (float) oldImage->getHeight()),
                               SxVertex ((float) newImage->getWidth(), (float) newImage->getHeight()), 1);
}

void CanvasEffectV2::updateCanvasColorFromImage (SxImageRgbaBytes* image)
{
    if (image == nullptr || ! canvasColorFromImage || image->isEmpty())
        return;
    canvasColor = CanvasColorFromImage::choose (CanvasColorFromImage::pickColors (*image), canvasColorChoice);
}

//==============================================================================================
void CanvasEffectV2::render (RenderContext& context)
{
    const double started = juce::Time::getMillisecondCounterHiRes();
    // The layer's own image stays transparent: a new one reads as zero without being written.
    const auto* previous = renderImage.get();
    Layer::render (context);
    // An unchanged pointer means the image was reused and still holds earlier pixels, so only then
    // is clearing needed.
    if (renderImage && renderImage.get() == previous)
        renderImage->clear();

    generateEdgeMask (context);

    const ScopedRenderLock lock (renderLock);
    renderEdgeMasks (context);
    if (placementTool != nullptr)
        setDocumentOverlay (nullptr);
    // Dropped before any rebuild, so at full resolution it stays empty and renderFinalPass builds
    // the surface straight into its target.
    canvasImage = {};
    // Only the style and scale are refreshed here; the artistic edge is published by loadSettings
    // alone.
    writeStackSettings (false);
    if (! context.fullResolution && renderImage)
    {
        canvasImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (renderImage->getWidth(), renderImage->getHeight()));
        buildCanvasSurface (*canvasImage, surfaceTextureScale (context));
    }
    acquireSharedGLContext();
    releaseSharedGLContext();
    lastRenderSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
}

// Returns an image this layer keeps a reference to, either renderImage or finalPassImage, or null
// when there is no stack image.
SxImageRgbaBytes* CanvasEffectV2::renderFinalPass (RenderContext& context)
{
    auto* stack = context.currentImage;
    if (stack == nullptr)
        return nullptr;

    const double started = juce::Time::getMillisecondCounterHiRes();
    const ScopedRenderLock lock (renderLock);
    SxImageRgbaBytes* target = nullptr;
    SxBox box = context.renderRect;
    // The upper limits are width - 1 and height - 1, so the box names the last column and row
    // themselves, not one past them.
    clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) (stack->getWidth() - 1), (float) (stack->getHeight() - 1)));

    if (context.fullResolution)
    {
        releaseFinalPassImage();
        // The image is replaced only when its size differs from the stack's; buildCanvasSurface
        // then overwrites whatever a reused one contains.
        if (! renderImage || renderImage->getWidth() != stack->getWidth() || renderImage->getHeight() != stack->getHeight())
            renderImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (stack->getWidth(), stack->getHeight()));
        target = renderImage.get();
        buildCanvasSurface (*target, surfaceTextureScale (context));
    }
    else
    {
        allocateFinalPassImage (context);
        target = finalPassImage.get();
        // The cached surface fits only a target of exactly the same size. Only the render box is
        // copied, whereas the fallback builds the surface over the whole target.
        if (canvasImage && canvasImage->getWidth() == target->getWidth() && canvasImage->getHeight() == target->getHeight())
            copyRect (*target, *canvasImage, box, SxVertex (box.minX, box.minY));
        else
            buildCanvasSurface (*target, surfaceTextureScale (context));
    }

    // The underpainting must go on before the stack is composited, or it would cover the painting
    // instead of lying beneath it.
    applyUnderpainting (*target, stack, box);
    // With edge style 0 or no composite mask, the stack is laid over the canvas without any edge.
    if (edgeStyleMode != 0 && edgeCompositeMask)
        compositeMasked (*target, *stack, *edgeCompositeMask, box);
    else
        compositeOver (*target, *stack, box);

    acquireSharedGLContext();
    releaseSharedGLContext();
    lastFinalPassSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return target;
}

// The weave's scale follows "Canvas Scale" in the preview and in the saved image alike.
float CanvasEffectV2::surfaceTextureScale (const RenderContext& context) const
{
    // The factor runs from 0.125 to 0.375 as canvasScale goes from 0 to 1; a scale of 0.5 gives a
    // quarter of renderScale.
    return context.renderScale * (0.125f + 0.25f * canvasScale);
}

void CanvasEffectV2::buildCanvasSurface (SxImageRgbaBytes& target, float textureScale) const
{
    // A strength above 1 is a fully opaque canvas, never the low byte of a larger number.
    const auto alpha = (uint8_t) (int) (juce::jlimit (0.0f, 1.0f, std::isfinite (canvasColorStrength) ? canvasColorStrength : 1.0f) * 255.0f);
    const PackedColor surface = (canvasColor & ~(PackedColor) 255u) | alpha;
    auto weave = loadResourceAlpha ("Canvas", canvasStyle != 0 ? "Canvas_Medium_t" : "Canvas_Large_t");
    // Without a weave resource the canvas is still drawn, as a flat colour.
    if (! weave)
    {
        target.fill (surface);
        return;
    }
    // Threads finer than a pixel are averaged first rather than aliasing into a grid. The weaves are
    // square, so one scale serves both ways.
    const ScaledTile tile (*weave, textureScale);
    // The relief argument runs from 0.25 at depth 0 to 4.5 at depth 1; a depth of 0.5 gives 2.375.
    reliefLightingGpuOnColour (target, surface, tile.getImage(), tile.getScaleX(), 0.25f + 4.25f * canvasDepth, 1.0f, 1.0f);
}

//==============================================================================================
void CanvasEffectV2::writeStackSettings (bool includeArtisticEdge)
{
    if (layerManager == nullptr)
        return;
    auto& stack = layerManager->getSharedSettings();
    stack.setInt (keyStackStyle, canvasStyle);
    stack.setFloat (keyStackScale, canvasScale);
    if (includeArtisticEdge)
        stack.setFloat (keyArtisticEdge, artisticEdge);
}

void CanvasEffectV2::resetEdgePlacement (const SxImageRgbaBytes* image)
{
    if (image == nullptr)
        return;
    const float w = (float) image->getWidth(), h = (float) image->getHeight();
    edgePlacement.centre = SxVertex (w / 2.0f, h / 2.0f);
    edgePlacement.size = SxVertex (w, h);
    edgePlacement.orientation = 0.0;
    edgePlacement.updateGeometry();
}

// A damaged stored placement (not a number, far off the image, huge or empty) is brought back to a
// box within a few image sizes of the image; one that is not a number covers the image again.
void CanvasEffectV2::boundEdgePlacement (const SxImageRgbaBytes* image)
{
    // The image must not be null here. loadSettings calls this only after checking its source
    // image.
    const float w = (float) image->getWidth(), h = (float) image->getHeight();
    auto& p = edgePlacement;
    if (! std::isfinite (p.centre.x) || ! std::isfinite (p.centre.y) || ! std::isfinite (p.size.x) || ! std::isfinite (p.size.y))
    {
        resetEdgePlacement (image);
        return;
    }
    // The centre may lie up to one image size outside the image. For a width of 1000, a centre x
    // of 5000 becomes 2000.
    p.centre = SxVertex (juce::jlimit (-w, 2.0f * w, p.centre.x), juce::jlimit (-h, 2.0f * h, p.centre.y));
    // Negative sizes lose their sign and an empty side becomes 1. For a width of 1000 the upper
    // limit is 4001.
    p.size = SxVertex (juce::jlimit (1.0f, 4.0f * w + 1.0f, std::abs (p.size.x)), juce::jlimit (1.0f, 4.0f * h + 1.0f, std::abs (p.size.y)));
    // A bad angle alone is zeroed and the box kept, unlike a bad centre or size, which resets the
    // whole placement.
    if (! std::isfinite (p.orientation))
        p.orientation = 0.0;
    // fmod keeps the sign, so the angle ends up strictly between minus and plus one full turn.
    p.orientation = std::fmod (p.orientation, 2.0 * 3.14159265358979323846);
    p.updateGeometry();
}

// Null when the layer has no callback, so callers have to check the result before using it.
SxImageRgbaBytes* CanvasEffectV2::getCallbackSourceImage() const
{
    return layerCallback != nullptr ? layerCallback->getSourceImage() : nullptr;
}
