/*
 * Sets up the stroke passes of the impressionist layer and keeps its settings. Each generate
 * method fills a set of grid inputs (layout, base size, orientation field, masks), seeds the
 * shared image generator from the variation, and lets ImpressionismGrid append dabs to the
 * caller's list, which is then put in paint order. All passes but the depth one finish by
 * jittering the dab colours. Settings draw from a separate random source, so changing them does
 * not move the dab sequence. The inputs hold raw pointers, so masks and fields have to outlive the
 * grid call, and buildDetailMask has to run before the extra-detail pass.
 */
#include "effects/stroke/impressionism/Impressionism.h"

#include "effects/stroke/impressionism/DetailMask.h"
#include "effects/stroke/impressionism/ImpressionismGrid.h"
#include "effects/stroke/impressionism/StrokeChains.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/colour/ColourUtilities.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"

#include <algorithm>
#include <cmath>

namespace
{
    const char* const keySpill = "spill";
    const char* const depthSheetGroup = "Velimora_2_Brush_1";
    const char* const depthSheetImage = "Velimo_2_Brush_1";
    const char* const depthSheetIndex = "Velimora_2_Brush_1_Atlas";

    // NaN and infinities take the fallback, which goes through the same clamp; without the test a
    // NaN could pass the limits and spread into the settings.
    float clampUnit (float v, float fallback)
    {
        return juce::jlimit (0.0f, 1.0f, std::isfinite (v) ? v : fallback);
    }

    // (18m + 10)(1.25 - 0.25m): the main pass's base size at scale 1.
    float mainBaseSize (float m) { return (18.0f * m + 10.0f) * (1.25f - 0.25f * m); }

    // Where a pass lays its grid: the layout L, the layout-to-buffer ratio Q and the scale s.
    struct Layout
    {
        float width = 0.0f, height = 0.0f;
        float qx = 1.0f, qy = 1.0f;
        float scale = 1.0f;
    };

    // The painted image (W x H) at the context's scale; in full-resolution renders the working photo
    // (P) at max(P) / 1024, so the full-resolution grid repeats the working-size one.
    Layout layoutFor (const RenderContext& context, LayerCallback* callback, const SxVertex& buffer)
    {
        // The default layout is the buffer itself with a ratio of 1. Every early return below
        // falls back to it, so a missing photo still gives a usable grid.
        Layout l { buffer.x, buffer.y, 1.0f, 1.0f, context.renderScale };
        // Written as a negated comparison so that a NaN size is refused along with zero and
        // negative ones.
        if (callback == nullptr || ! context.fullResolution || ! (buffer.x > 0.0f && buffer.y > 0.0f))
            return l;
        const auto* photo = callback->getSourceImage();
        if (photo == nullptr || photo->getWidth() <= 0 || photo->getHeight() <= 0)
            return l;
        const float pw = (float) photo->getWidth(), ph = (float) photo->getHeight();
        // Example: a 2048 x 1024 photo painted into a 4096 x 2048 buffer gives qx = qy = 2 and
        // scale 2. Dabs are sized for the 2048 layout, which keeps the cell count of a 1024-wide
        // one, and newDab then doubles them into the buffer.
        return { pw, ph, buffer.x / pw, buffer.y / ph, std::max (pw, ph) / 1024.0f };
    }

    // Copies the layout into the grid inputs and derives ux and uy, the colour-source pixels per
    // layout unit. A 512-wide source under a 1024-wide layout gives ux = 0.5, so layout x = 300
    // reads source column 150.
    void applyLayout (ImpressionismGrid::Inputs& in, const Layout& l, const SxImageRgbaBytes* source)
    {
        in.layoutWidth = l.width;
        in.layoutHeight = l.height;
        in.qx = l.qx;
        in.qy = l.qy;
        // Without a source or a positive layout the ratios keep their defaults, which avoids a
        // division by zero.
        if (source != nullptr && l.width > 0.0f && l.height > 0.0f)
        {
            in.ux = (float) source->getWidth() / l.width;
            in.uy = (float) source->getHeight() / l.height;
        }
    }
}

//==============================================================================================
Impressionism::Impressionism()
{
    dependsOnBelow = true;
    shading = std::make_unique<SxShading>();
    // Named with its class because virtual calls made during construction stop at this class. The
    // hooks reached from here also answer with the defaults below, so a derived class's conform
    // strength or random ranges do not count yet.
    Impressionism::resetSettings();
}

Impressionism::~Impressionism() = default;

juce::String Impressionism::getClassName() const { return className; }
std::unique_ptr<Layer> Impressionism::createInstance() const { return std::make_unique<Impressionism>(); }
juce::String Impressionism::getDisplayName() const { return displayName; }
juce::String Impressionism::getTypeName() const { return displayName; }

//==============================================================================================
// Settings.

void Impressionism::resetSettings()
{
    setOpacity (1.0f);
    ImpressionismSettingsTable::reset (settings, own);
    // Randomizing comes last because it works on the freshly reset table; in the other order the
    // reset would wipe the drawn values.
    randomizeSettings();
}

void Impressionism::randomizeSettings()
{
    ImpressionismSettingsTable::randomize (settings, own, getRandomSource(), getBrushAtlasCount(),
                                           getConformStrength() > 0.0f, getRandomRanges());
    selectOneDefaultLight();
    // The constructor also gets here through resetSettings, so the controls are refreshed only
    // when there are tabs to show them.
    if (! tabs.empty())
        refreshControls();
}

void Impressionism::randomizePaintDetail (float lo, float hi)
{
    // Returns before any draw, so an effect without paint detail leaves the random source where it
    // was.
    if (! usesPaintDetail())
        return;
    const float low = clampUnit (lo, 0.0f);
    // The upper limit can't fall below the lower one: lo = 0.4 with hi = 0.2 gives 0.4 for both,
    // and each detail value becomes 0.4. The two draws are still taken, so later random values
    // don't depend on the range.
    const float high = juce::jlimit (low, 1.0f, std::isfinite (hi) ? hi : low);
    auto& random = getRandomSource();
    own.paintDetail = low + random.nextFloat() * (high - low);
    own.extraPaintDetail = low + random.nextFloat() * (high - low);
}

void Impressionism::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    // The base writes first, so that the spill key is already in the set when it is overwritten
    // and the own keys follow the base ones.
    VelimoraEffect::saveSettings (set, options);
    if (getConformStrength() == 0.0f)
        set.setFloat (keySpill, 0.0f);   // in place: the key keeps its position
    ImpressionismSettingsTable::save (own, set);
}

void Impressionism::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    ImpressionismSettingsTable::load (own, set);
    VelimoraEffect::loadSettings (set, options);
    // Has to come after the base load, so that a spill stored in the set does not survive in a
    // class whose conform strength is 0. Saving writes 0 under the same condition, so both
    // directions agree.
    if (getConformStrength() == 0.0f)
        settings.spill = 0.0f;
}

//==============================================================================================
// Base hooks.

float Impressionism::getScaledStrokeSize (float f)
{
    // At mBrushSize 0.5 the base is 19 x 1.125 = 21.375, so f = 2 gives 42.75. It is the main
    // pass's size without the layout scale; changing the formula changes both.
    return f * mainBaseSize (settings.mBrushSize);
}

void Impressionism::blendStrokeSize (float a, float target, float weight)
{
    // A weight that is not finite counts as 0 and leaves the detail values as they are, though the
    // two draws below are still taken.
    const float t = clampUnit (a, 0.0f);
    VelimoraEffect::blendStrokeSize (t, target, weight);
    auto& random = getRandomSource();
    const float r1 = random.nextFloat();
    const float r2 = random.nextFloat();
    // Moves the value a fraction t of the way to a random target. From 0.2 with r1 = 0.5 the
    // target is 0.85, and t = 0.5 lands on 0.525.
    own.paintDetail += t * (0.7f + 0.3f * r1 - own.paintDetail);
    own.extraPaintDetail += t * (0.65f + 0.35f * r2 - own.extraPaintDetail);
}

SxRef<SxImageRgbaBytes> Impressionism::loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                       juce::String& indexText, const RenderContext& context,
                                                       int& extra1, int& extra2)
{
    extra1 = 0;
    extra2 = 0;
    auto image = VelimoraEffect::loadBrushSheet (densityFactor, sizeFactor, bristleFactor, indexText, context, extra1, extra2);
    // Applied after the base call so that it scales the factor found there: 0.85 becomes 1.02. It
    // also happens when no image was loaded.
    sizeFactor *= 1.2f;
    return image;
}

std::vector<BrushAtlasEntry> Impressionism::listBrushAtlases() const
{
    return {
        { "Brushes_02", "Brushes_05", "Brushes_05_Atlas", 1.2f, 1.25f, 1.0f },
        { "Brushes_02", "Brushes_06", "Brushes_06_Atlas", 1.0f, 0.85f, 1.0f },
        { "Brushes_02", "Brushes_Design", "Brushes_Design_Atlas", 1.25f, 0.85f, 0.65f },
        { "Brushes_02", "Velimo_Brush_New_Style_1", "Velimo_Brush_New_Style_1_Atlas", 1.25f, 0.75f, 0.5f },
        { "Brushes_02", "Velimo_Brush_New_Style_2", "Velimo_Brush_New_Style_2_Atlas", 1.25f, 0.85f, 0.5f },
        { "Brushes_02", "Velimo_Brush_New_Style_Design", "Velimo_Brush_New_Style_Design_Atlas", 1.5f, 0.85f, 0.5f },
        { "Brushes_02", "Velimo_Brush_Ver_2_1", "Velimo_Brush_Ver_2_1_Atlas", 1.45f, 0.85f, 0.5f },
        { "Brushes_02", "Velimo_Brush_Ver_2_2", "Velimo_Brush_Ver_2_2_Atlas", 1.65f, 0.85f, 0.5f },
    };
}

//==============================================================================================
// Stroke generation.

int Impressionism::seedFromVariation (float v) noexcept
{
    if (! std::isfinite (v))
        return 0;
    // A variation of 0.4567 gives 457. The clamp keeps the rounded value inside a 32-bit int,
    // beyond which the conversion would not be defined. Variations closer than a thousandth can
    // share a seed, yet their dabs may still differ, because the grid also uses the variation
    // itself for the dab sizes.
    return (int) std::lround (std::clamp (v * 1000.0f, -2.0e9f, 2.0e9f));
}

// The main pass alone seeds through this hook; the other passes call seedFromVariation directly,
// so an override moves only the main dabs.
int Impressionism::strokeSeed() { return seedFromVariation (settings.mVariation); }

// A hard step: 199 gives 0 and 200 gives 1. The grid drops dabs of opacity 0.01 or less, so a cell
// on a low byte makes no sprite at all.
float Impressionism::dabOpacityFromMask (uint8_t maskByte) { return maskByte >= 200 ? 1.0f : 0.0f; }

SxRef<SxImageAlphaByte> Impressionism::buildGenerationMask (const RenderContext& context)
{
    // Read by the main pass only. The underpainting and extra-detail passes call buildFillMask
    // themselves, so an override here does not reach them.
    return buildFillMask (context);
}

SharedFloatGrid Impressionism::getMaskOrientationField (const SxImageAlphaByte&, const RenderContext&) { return nullptr; }

void Impressionism::jitterDabColor (PackedColor& colour, float, int)
{
    // Both draws are taken even when the shift is 0, so the generator advances equally whatever
    // the setting.
    const float r1 = nextImageRandom();
    const float r2 = nextImageRandom();
    const float shift = settings.strokeColorShift;
    // With a shift of 0.4 the hue moves by -0.1 to 0.1 and the saturation by -0.07 to 0.13, so on
    // average colours gain a little saturation.
    shiftHueAndSaturation (colour, (r1 - 0.5f) * shift * 0.5f, (r2 - 0.35f) * shift * 0.5f);
}

namespace
{
    // The colours of every list position from start, in order, through the jitter hook.
    void jitterFrom (Impressionism& effect, std::vector<Sprite*>& dabs, size_t start)
    {
        const size_t n = dabs.size();
        // At least 1, so that an empty range can't divide by zero. Four positions get t = 0, 0.25,
        // 0.5 and 0.75; t never reaches 1.
        const float span = (float) std::max<size_t> (n > start ? n - start : 0, 1);
        for (size_t q = start; q < n; ++q)
        {
            const float t = (float) (q - start) / span;
            // The three colours of a dab are jittered one by one with draws of their own, so they
            // drift apart slightly. The order of these calls is part of the repeatable result.
            effect.jitterDabColor (dabs[q]->color1, t, 0);
            effect.jitterDabColor (dabs[q]->color2, t, 0);
            effect.jitterDabColor (dabs[q]->color3, t, 0);
        }
    }

    // What every pass's grid starts from: its kind, the colour source and sheet, the painted image's
    // size, the pass's density and strength and the variation.
    ImpressionismGrid::Inputs passInputs (ImpressionismGrid::Pass pass, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                          const SxVertex& buffer, float density, float strength, float variation)
    {
        // Holds only what the passes share. The caller still has to set the layout, the base size,
        // the field and the masks before the grid can lay anything.
        ImpressionismGrid::Inputs in;
        in.pass = pass;
        in.colourSource = source;
        in.sheet = sheet;
        in.bufferWidth = (int) buffer.x;
        in.bufferHeight = (int) buffer.y;
        in.density = density;
        in.strength = strength;
        in.variation = variation;
        return in;
    }

    // The colour passes' dab-size factors and stroke-angle hook.
    void applyColourPassHooks (ImpressionismGrid::Inputs& in, Impressionism& effect)
    {
        // The depth pass skips this step: its dabs keep the plain field angle, and the grid
        // ignores k0 and k1 there.
        const auto k = effect.getDabSizeFactors();
        in.k0 = k.k0;
        in.k1 = k.k1;
        in.angleHook = &effect;
    }

    // A colour pass laid from its seed, shuffled and colour-jittered from its first new dab.
    void appendColourPass (Impressionism& effect, std::vector<Sprite*>& dabs, const ImpressionismGrid::Inputs& in, int seed)
    {
        // Seeds directly before the cells are laid; a draw taken in between would move every dab
        // of the pass.
        seedImageRandom (seed);
        const size_t start = dabs.size();
        ImpressionismGrid::appendCells (dabs, in);
        VelimoraEffect::shuffleDabs (dabs);
        // Jitters after the shuffle, because t and the draws follow the final list order and not
        // the grid order.
        jitterFrom (effect, dabs, start);
    }
}

void Impressionism::generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                     const RenderContext& context, float sizeScale, float density, float strength)
{
    const SxVertex buffer = getLayerImageSize();
    const Layout layout = layoutFor (context, layerCallback, buffer);

    auto in = passInputs (ImpressionismGrid::Pass::main, source, sheet, buffer, density, strength, settings.mVariation);
    applyLayout (in, layout, source);

    const auto mask = buildGenerationMask (context);
    // A field supplied for the mask wins over the photo's. If both are missing, the grid reads
    // angle 0 everywhere and chain mode stays off.
    SharedFloatGrid field = mask.get() != nullptr ? getMaskOrientationField (*mask, context) : nullptr;
    if (field == nullptr)
        field = photoOrientationField();
    in.orientation = field.get();
    in.fillMask = mask.get();
    // The opacity hook is asked once per possible byte here, so the grid's worker threads read a
    // plain table and never call the virtual method.
    for (int b = 0; b < 256; ++b)
        in.opacityOfByte[(size_t) b] = dabOpacityFromMask ((uint8_t) b);

    in.baseSize = sizeScale * layout.scale * mainBaseSize (settings.mBrushSize);
    applyColourPassHooks (in, *this);

    // Chain mode: each cell traces a chain along the field.
    StrokeChains::Inputs chain;
    std::vector<StrokeChains::Span> chains;
    // These references are kept for the whole method because the chain inputs below store only raw
    // pointers to the fields.
    const SharedFloatGrid coherence = photoCoherenceField(), edge = photoEdgeField();
    const float chainStrength = getChainStrength();
    // Chains need a direction to follow, so a missing or empty field falls back to single dabs
    // whatever the strength.
    const bool chainMode = field != nullptr && ! field->isEmpty() && chainStrength > 0.01f;
    if (chainMode)
    {
        chain.strength = chainStrength;
        chain.params = getChainParameters();
        chain.coherence = coherence != nullptr && ! coherence->isEmpty() ? coherence.get() : nullptr;
        chain.edge = edge != nullptr && ! edge->isEmpty() ? edge.get() : nullptr;
        const float seedValue = settings.mVariation * 1000.0f + 0.5f;
        // Truncates after adding a half, unlike strokeSeed, which rounds away from zero: a
        // variation of -1 gives -999 here and -1000 there. Going through a signed int first makes
        // a negative value wrap in a defined way instead of converting out of range.
        chain.seedInt = std::isfinite (seedValue) ? (uint32_t) (int32_t) std::clamp (seedValue, -2.0e9f, 2.0e9f) : 0u;
        in.chain = &chain;
        in.chains = &chains;
    }

    // Seeding waits until the masks and fields are ready, so draws taken from the shared generator
    // while building them can't move the dabs.
    seedImageRandom (strokeSeed());
    const size_t start = dabs.size();
    ImpressionismGrid::appendCells (dabs, in);
    // Chains are reordered through their recorded spans; a plain shuffle would scatter the links
    // of one chain through the list.
    if (chainMode)
        StrokeChains::reorderChains (dabs, chains, start);
    else
        VelimoraEffect::shuffleDabs (dabs);
    jitterFrom (*this, dabs, start);
}

void Impressionism::generateUnderpaintingStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                                  const RenderContext& context, float sizeScale, float density, float strength)
{
    const SxVertex buffer = getLayerImageSize();
    const float m = settings.mBrushSize;

    auto in = passInputs (ImpressionismGrid::Pass::underpainting, source, sheet, buffer, density, strength, settings.mVariation);
    in.layoutWidth = buffer.x;
    in.layoutHeight = buffer.y;
    // One ratio for both axes: the colour source over the stack image.
    const float stackWidth = context.currentImage != nullptr ? (float) context.currentImage->getWidth() : buffer.x;
    // A source 1000 pixels wide under a 2000-wide stack gives 0.5 on both axes. The stack's width
    // is the divisor here, not the layout's as in applyLayout.
    if (source != nullptr && stackWidth > 0.0f)
        in.ux = in.uy = (float) source->getWidth() / stackWidth;

    const auto mask = buildFillMask (context);
    const auto field = photoOrientationField();
    in.orientation = field.get();
    in.fillMask = mask.get();
    // At mBrushSize 0.5 this is 58 x 1.125 = 65.25 before scaling, about three times the main
    // pass's 21.375.
    in.baseSize = sizeScale * context.renderScale * (36.0f * m + 40.0f) * (1.25f - 0.25f * m);
    applyColourPassHooks (in, *this);
    appendColourPass (*this, dabs, in, seedFromVariation (settings.mVariation));
}

void Impressionism::generateExtraDetailStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                                const RenderContext& context, float sizeScale, float density, float strength)
{
    const SxVertex buffer = getLayerImageSize();
    const Layout layout = layoutFor (context, layerCallback, buffer);

    auto in = passInputs (ImpressionismGrid::Pass::extraDetail, source, sheet, buffer, density, strength, settings.mVariation);
    applyLayout (in, layout, source);

    const auto mask = buildFillMask (context);
    const auto field = photoOrientationField();
    in.orientation = field.get();
    in.fillMask = mask.get();
    // Read as the last buildDetailMask left it. With a null or empty mask the grid keeps no dab in
    // this pass.
    in.detailMask = detailMask.get();
    // The size does not depend on mBrushSize, so details stay fine under a broad brush.
    in.baseSize = sizeScale * layout.scale * 6.5f;
    applyColourPassHooks (in, *this);
    appendColourPass (*this, dabs, in, seedFromVariation (settings.mVariation));
}

void Impressionism::generateDepthStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                          const RenderContext& context, float sizeScale, float density, float strength)
{
    const SxVertex buffer = getLayerImageSize();
    const Layout layout = layoutFor (context, layerCallback, buffer);
    const float m = settings.mBrushSize;

    auto in = passInputs (ImpressionismGrid::Pass::depth, source, sheet, buffer, density, strength, settings.mVariation);
    applyLayout (in, layout, source);

    // The depth dabs cover everything: no fill mask is read.
    const auto field = photoOrientationField();
    in.orientation = field.get();
    // At mBrushSize 0.5 this is 62.5 x 1.125 = 70.3, slightly coarser than the underpainting.
    in.baseSize = sizeScale * layout.scale * (35.0f * m + 45.0f) * (1.25f - 0.25f * m);

    seedImageRandom (seedFromVariation (settings.mVariation));
    ImpressionismGrid::appendCells (dabs, in);
    shuffleDabs (dabs);
}

//==============================================================================================
// Sheets, masks and render hooks.

void Impressionism::buildExtraPanel (SxComponent*) {}

SxRef<SxImageRgbaBytes> Impressionism::loadDepthBrushSheet (float& factor1, float& factor2, float&, juce::String& indexText)
{
    // The factors are set before the index is looked up, so the caller gets them even when null is
    // returned; indexText is then left untouched.
    factor1 = 3.0f;
    factor2 = 0.75f;
    const auto index = loadResourceText (depthSheetGroup, depthSheetIndex);
    if (index.isEmpty())
        return {};
    indexText = index;
    return loadResourceRgba (depthSheetGroup, depthSheetImage);
}

void Impressionism::buildDetailMask (const RenderContext& context)
{
    const SxVertex size = renderImage.get() != nullptr ? SxVertex ((float) renderImage->getWidth(), (float) renderImage->getHeight())
                                                       : getLayerImageSize();
    // The full-size photo when there is one, else the context's.
    const SxImageRgbaBytes* photo = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    if (photo == nullptr || photo->isEmpty())
        photo = context.sourceImage;
    if (photo == nullptr || photo->isEmpty())
    {
        // With no photo to trace, a new mask of the right size still replaces the old one, so
        // contours from an earlier picture are not reused.
        detailMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte ((int) size.x, (int) size.y));
        return;
    }
    // The working size follows the context's photo (the document at working size).
    const SxImageRgbaBytes* sizing = context.sourceImage != nullptr && ! context.sourceImage->isEmpty() ? context.sourceImage : photo;
    // Pixels come from the chosen photo, but the tracing size comes from the context's one. The
    // mask bakes in extraPaintDetail, so a change to that value shows only after another build.
    detailMask = DetailMask::build (*photo, DetailMask::workingSize (sizing->getWidth(), sizing->getHeight()),
                                    own.extraPaintDetail, (int) size.x, (int) size.y, &DetailMask::tensorEdges);
}
