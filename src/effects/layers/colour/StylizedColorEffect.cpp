/*
 * Holds the settings of a layer that recolours the picture: it resets, randomizes, saves and loads
 * them, and exchanges its mask with the mask wizard. Palette, seeds, mode, masks and cached images
 * are changed under lock; caches are then invalidated and controls refreshed once the block
 * holding it has ended. A custom palette is kept as customPalette with colorMode 2, and
 * customChoice stands for it only in stored sets and random draws. Masks are kept scaled to the
 * unit square and turned into document pixels for the wizard, so documentSize has to be set before
 * it opens.
 */
#include "effects/layers/colour/StylizedColorEffect.h"

#include "core/services/AppServices.h"
#include "core/storage/StoredCount.h"
#include "effects/layers/colour/StylizedColorPage.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/colour/HarmonicPalette.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/masks/MaskInversion.h"
#include "layers/base/LayerCallback.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr uint32_t paletteSeedMix = 0x17F3815Du;
    constexpr int customChoice = 7;

    float unitOr (double value, float fallback) noexcept
    {
        return std::isfinite (value) ? (float) std::clamp (value, 0.0, 1.0) : fallback;
    }

    PackedColor opaque (uint8_t r, uint8_t g, uint8_t b) noexcept { return packColor (255, r, g, b); }

    juce::String paletteKey (const juce::String& prefix, int index, const char* channel)
    {
        return prefix + juce::String (index) + channel;
    }

    // A first-generation set, rewritten in the current keys (its colours keep their low 8 bits).
    SxPropertySet migrateFirstGeneration (const SxPropertySet& set)
    {
        SxPropertySet copy (set);
        copy.setInt ("stylizedColorV4Version", StylizedColorEffect::settingsVersion);
        copy.setInt ("colorMode", customChoice);
        copy.setString ("simplificationEnabled", {});
        const int count = std::clamp (readStoredInt (set, "paletteCount", 0), 0, StylizedColorEffect::largestPalette);
        for (int i = 0; i < count; ++i)
        {
            const juce::String prefix = "paletteColor" + juce::String (i);
            // The mask wraps, so a stored 300 becomes 44, where loadCurrentSettings alone would
            // have limited it to 255. paletteCount needs no rewriting, as the copy already has it
            // under the current key.
            copy.setInt (paletteKey ("palette", i, "R"), readStoredInt (set, prefix + ".red", 0) & 0xff);
            copy.setInt (paletteKey ("palette", i, "G"), readStoredInt (set, prefix + ".green", 0) & 0xff);
            copy.setInt (paletteKey ("palette", i, "B"), readStoredInt (set, prefix + ".blue", 0) & 0xff);
        }
        return copy;
    }
}

//==============================================================================================
StylizedColorEffect::StylizedColorEffect()
{
    opacitySliderShown = true;
    dependsOnBelow = false;
    StylizedColorEffect::resetSettings();
}

StylizedColorEffect::~StylizedColorEffect()
{
    forgetPanel();
}

std::unique_ptr<Layer> StylizedColorEffect::createInstance() const
{
    return std::make_unique<StylizedColorEffect>();
}

std::unique_ptr<Layer> StylizedColorSubLayer::createInstance() const
{
    return std::make_unique<StylizedColorSubLayer>();
}

// The order matters: applyCustomPalette uses these five by position as the references of its hue
// families. They are also what setPalette falls back to.
const std::vector<PackedColor>& StylizedColorEffect::defaultPalette()
{
    static const std::vector<PackedColor> colours {
        opaque (255, 24, 32), opaque (255, 232, 0), opaque (0, 144, 255), opaque (255, 255, 255), opaque (17, 20, 124),
    };
    return colours;
}

// colours must not be palette itself, which is cleared before colours is read. Kept entries become
// opaque, entries past largestPalette are dropped, and an empty list gives the default colours, so
// palette.front() exists.
void StylizedColorEffect::setPalette (const std::vector<PackedColor>& colours)
{
    const juce::ScopedLock sl (lock);
    palette.clear();
    for (const auto c : colours)
        if (palette.size() < (size_t) largestPalette)
            palette.push_back (c | 0xffu);
    if (palette.empty())
        palette = defaultPalette();
    pickerColor = palette.front();
}

void StylizedColorEffect::resetSettings()
{
    {
        // The lock is re-entrant, so setPalette can take it again inside this block.
        const juce::ScopedLock sl (lock);
        fillStyle = 0;
        variationSeed = 1;
        simplificationEnabled = false;
        simplification = 0.5f;
        detailProtection = 0.7f;
        colorCount = 32.0f;
        strength = 1.0f;
        keepPalette = false;
        customPalette = false;
        colorMode = 0;
        paletteSeed = 1;
        subjectMask.clear();
        maskBands.clear();
        maskRecipe.reset();
        hasSubjectMask = false;
        invertSubject = false;
        opacity = 1.0f;
        setPalette (defaultPalette());
    }
    invalidateStylizeCaches (true);
    refreshControls();
}

//==============================================================================================
int32_t StylizedColorEffect::stepSeed (int32_t seed) noexcept
{
    // Unsigned arithmetic makes the overflow wrap, and the mask keeps the result in 0..0x7fffffff:
    // seed 1 steps to 1664525 + 1013904223 = 1015568748.
    return (int32_t) (((uint32_t) seed * 1664525u + 1013904223u) & 0x7fffffffu);
}

void StylizedColorEffect::redrawArtisticSeed()
{
    const juce::ScopedLock sl (lock);
    // Seed 1 is the value a reset sets, and the only one replaced. nextInt gives 0..0x7ffffffd, so
    // the new seed lies in 2..0x7fffffff: it cannot be 1 again and cannot overflow.
    if (isArtisticPalette() && variationSeed == 1)
        variationSeed = 2 + juce::Random::getSystemRandom().nextInt (0x7ffffffe);
}

void StylizedColorEffect::advanceVariationSeed()
{
    const juce::ScopedLock sl (lock);
    variationSeed = stepSeed (variationSeed);
    redrawArtisticSeed();
}

// The seed is stepped first and then feeds the random source, so the draw follows from paletteSeed
// and not from the system's randomness. With keepPalette on nothing changes, not even the seed or
// the mode.
void StylizedColorEffect::generateNewPalette()
{
    const juce::ScopedLock sl (lock);
    if (keepPalette)
        return;
    paletteSeed = stepSeed (paletteSeed);
    juce::Random random ((juce::int64) ((uint32_t) paletteSeed ^ paletteSeedMix));
    setPalette (generateHarmonicPalette (palette, random, customPalette ? 20 : 12));
    colorMode = 2;
    redrawArtisticSeed();
}

void StylizedColorEffect::randomizeSettings()
{
    bool wasSimplified = false;
    {
        const juce::ScopedLock sl (lock);
        wasSimplified = simplificationEnabled;
        simplificationEnabled = false;
        const int current = customPalette ? customChoice : colorMode;
        // Draws among the choices other than the current one: nextInt gives 0..6, and values from
        // current upwards move up by one. With current 2, a draw of 2 becomes 3 and 6 becomes 7,
        // the custom palette; with current 7 nothing moves.
        int choice = juce::Random::getSystemRandom().nextInt (customChoice);
        if (choice >= current)
            ++choice;
        customPalette = choice == customChoice;
        colorMode = customPalette ? 2 : choice;
        variationSeed = stepSeed (variationSeed);
        if (colorMode == 2)
        {
            // generateNewPalette returns early when keepPalette is on, so the seed is redrawn here
            // as well. customPalette has to be set by now, because it decides the last argument of
            // generateHarmonicPalette.
            redrawArtisticSeed();
            generateNewPalette();
        }
    }
    // The analysis is dropped only when simplification had been on and was switched off above; a
    // change of colours alone keeps it.
    invalidateStylizeCaches (wasSimplified);
    refreshControls();
}

void StylizedColorEffect::varyColors()
{
    bool wasSimplified = false;
    {
        const juce::ScopedLock sl (lock);
        wasSimplified = simplificationEnabled;
        simplificationEnabled = false;
        // Modes 1, 2 and 6 stay and move to their next seed; mode 0 becomes 1 and the remaining
        // modes become 6. A custom palette has colorMode 2, so it takes the first branch and stays
        // custom.
        if (colorMode == 1 || colorMode == 2 || colorMode == 6)
        {
            variationSeed = stepSeed (variationSeed);
            if (colorMode == 2)
            {
                redrawArtisticSeed();
                generateNewPalette();
            }
        }
        else
        {
            colorMode = colorMode == 0 ? 1 : 6;
            variationSeed = stepSeed (variationSeed);
        }
    }
    invalidateStylizeCaches (wasSimplified);
    refreshControls();
}

//==============================================================================================
void StylizedColorEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Layer::saveSettings (set, options);
    const juce::ScopedLock sl (lock);
    set.setInt ("stylizedColorV4Version", settingsVersion);
    set.setInt ("colorCount", rendererSettings (false).colorCount);
    set.setInt ("sourceMode", 0);
    set.setInt ("variationSeed", variationSeed);
    set.setBool ("simplificationEnabled", simplificationEnabled);
    set.setFloat ("simplification", simplification);
    set.setFloat ("detailProtection", detailProtection);
    set.setInt ("fillStyle", fillStyle);
    set.setBool ("hasSubjectMask", hasSubjectMask);
    set.setBool ("invertSubject", invertSubject);
    subjectMask.save (set, "v4NormalizedSubjectMask");
    saveMaskList (maskBands, set, "v4NormalizedMaskBands");
    saveSelectMaskRecipe (maskRecipe, set, "v4MaskRecipe");
    set.setFloat ("strength", strength);
    set.removeValue ("exaggeration");
    set.setBool ("keepPalette", keepPalette);
    set.setInt ("colorMode", customPalette ? customChoice : colorMode);
    set.setInt ("paletteSeed", paletteSeed);
    set.setInt ("paletteCount", (int) palette.size());
    for (int i = 0; i < (int) palette.size(); ++i)
    {
        const auto c = palette[(size_t) i];
        // Alpha is not stored: setPalette makes each colour opaque, and loading does so again.
        set.setInt (paletteKey ("palette", i, "R"), (c >> 8) & 0xff);
        set.setInt (paletteKey ("palette", i, "G"), (c >> 16) & 0xff);
        set.setInt (paletteKey ("palette", i, "B"), (c >> 24) & 0xff);
    }
    set.setInt ("regionEditCount", 0);
}

void StylizedColorEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    // A set without the version key is migrated only if it has one of the older keys; with neither
    // it is read as version 1, the default in loadCurrentSettings.
    if (! set.containsKey ("stylizedColorV4Version") && (set.containsKey ("stylizedColorVersion") || set.containsKey ("style")))
        loadCurrentSettings (migrateFirstGeneration (set), options);
    else
        loadCurrentSettings (set, options);
}

// Version 1 uses the "subject" names, version 2 the current names without a stored colour mode,
// and later versions the stored mode. The order of reading matters: fillStyle of version 1 comes
// from hasSubjectMask, and the mode below version 3 from variationSeed, so those two have to be
// read first.
void StylizedColorEffect::loadCurrentSettings (const SxPropertySet& set, const SaveOptions& options)
{
    Layer::loadSettings (set, options);
    {
        const juce::ScopedLock sl (lock);
        const int version = readStoredInt (set, "stylizedColorV4Version", 1);
        const bool v1 = version < 2;

        const double count = set.getDoubleValue ("colorCount", 32.0);
        colorCount = std::isfinite (count) ? (float) std::clamp (count, (double) StylizedRenderer::minColorCount,
                                                                 (double) StylizedRenderer::maxColorCount)
                                           : 32.0f;
        variationSeed = readStoredInt (set, "variationSeed", 1) & 0x7fffffff;
        simplificationEnabled = readStoredInt (set, "simplificationEnabled", 1) != 0;
        simplification = unitOr (set.getDoubleValue ("simplification", 0.5), 0.5f);
        detailProtection = unitOr (set.getDoubleValue ("detailProtection", 0.7), 0.7f);
        dependsOnBelow = false;
        hasSubjectMask = readStoredInt (set, "hasSubjectMask", 0) != 0;
        fillStyle = version > 1 ? (readStoredInt (set, "fillStyle", 0) > 0 ? 1 : 0) : (hasSubjectMask ? 1 : 0);
        invertSubject = readStoredInt (set, "invertSubject", 0) != 0;
        subjectMask.load (set, "v4NormalizedSubjectMask");
        loadMaskList (maskBands, set, "v4NormalizedMaskBands");
        loadSelectMaskRecipe (maskRecipe, set, "v4MaskRecipe");
        strength = unitOr (set.getDoubleValue (v1 ? "subjectStrength" : "strength", 1.0), 1.0f);
        keepPalette = readStoredInt (set, v1 ? "subjectKeepPalette" : "keepPalette", 0) != 0;

        if (version < 3)
        {
            customPalette = false;
            const bool sourceColours = readStoredInt (set, v1 ? "subjectUseSourceColors" : "useSourceColors", 1) != 0;
            // With source colours on, seed 5 gives mode 1 and seed 1 gives mode 0; with them off
            // the mode is 2 whatever the seed.
            colorMode = sourceColours ? (variationSeed != 1 ? 1 : 0) : 2;
        }
        else
        {
            const int mode = readStoredInt (set, "colorMode", 0);
            customPalette = mode == customChoice;
            colorMode = customPalette ? 2 : std::clamp (mode, 0, StylizedRenderer::colorModeCount - 1);
        }
        // May replace a loaded seed of 1, so it has to follow the mode choice above, which tests
        // for 1.
        redrawArtisticSeed();
        paletteSeed = readStoredInt (set, v1 ? "subjectPaletteSeed" : "paletteSeed", 1) & 0x7fffffff;

        const juce::String prefix = v1 ? "subject" : "palette";
        const int stored = std::clamp (readStoredInt (set, v1 ? "subjectPaletteCount" : "paletteCount", 0), 0, largestPalette);
        std::vector<PackedColor> colours;
        for (int i = 0; i < stored; ++i)
        {
            auto channel = [&] (const char* name)
            { return (uint8_t) std::clamp (readStoredInt (set, paletteKey (prefix, i, name), 0), 0, 255); };
            colours.push_back (opaque (channel ("R"), channel ("G"), channel ("B")));
        }
        // A stored count of 0 leaves colours empty, and the default palette is used.
        setPalette (colours);
    }
    invalidateStylizeCaches (true);
    refreshControls();
}

//==============================================================================================
void StylizedColorEffect::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::documentImageChanged (image, flag);
    {
        const juce::ScopedLock sl (lock);
        subjectMask.clear();
        maskBands.clear();
        // Drawn masks are dropped, but a recipe with a Mode other than 0 stays in force, with its
        // SourceStamp set to 0. Without such a recipe no mask is left, so the inversion goes too.
        hasSubjectMask = maskRecipe.Mode != 0;
        if (hasSubjectMask)
            maskRecipe.SourceStamp = 0;
        else
            invertSubject = false;
    }
    invalidateStylizeCaches (true);
    refreshControls();
}

void StylizedColorEffect::releaseCaches()
{
    Layer::releaseCaches();
    invalidateStylizeCaches (false);
}

void StylizedColorEffect::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    Layer::enterFullResolution (oldImage, newImage);
    invalidateStylizeCaches (false);
}

void StylizedColorEffect::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    Layer::leaveFullResolution (oldImage, newImage);
    invalidateStylizeCaches (false);
}

// Drops the output images and asks for a new render. With dropAnalysis the analysis and its stamp
// are cleared together, so no old stamp is left beside an empty result; callers pass false when
// the analysis can be kept.
void StylizedColorEffect::invalidateStylizeCaches (bool dropAnalysis)
{
    const juce::ScopedLock sl (lock);
    stylizedImage = {};
    fillMaskImage = {};
    setNeedsRender (true);
    statusText.clear();
    if (dropAnalysis)
    {
        cachedResult = StylizedRenderer::Result();
        cachedSourceStamp = 0;
    }
}

//==============================================================================================
void StylizedColorEffect::setMaskList (const MaskList& list, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    {
        const juce::ScopedLock sl (lock);
        maskBands = list;
        // The target size comes first: in a list made for width 400, x = 100 is kept as 0.25.
        transformMaskList (maskBands, SxVertex (1.0f, 1.0f), SxVertex ((float) width, (float) height));
        subjectMask = maskBands.empty() ? SelectMaskData() : maskBands.front();
        hasSubjectMask = true;
        fillStyle = 1;
    }
    invalidateStylizeCaches (true);
}

void StylizedColorEffect::selectiveMaskChanged (const SelectMaskData& mask)
{
    {
        const juce::ScopedLock sl (lock);
        // mask may be subjectMask itself; then only the copy is skipped, and the scaling by
        // documentSize is still done.
        if (&mask != &subjectMask)
        {
            subjectMask.strokes = mask.strokes;
            subjectMask.curves = mask.curves;
        }
        maskBands.clear();
        subjectMask.transform (SxVertex (1.0f, 1.0f), documentSize);
        hasSubjectMask = true;
        // openMaskWizard hands out the mask with the inversion already worked in, so leaving
        // invertSubject on would invert the result twice.
        invertSubject = false;
        fillStyle = 1;
        // A recipe stored earlier is lost here, so selectMaskRecipeChanged has to come after this
        // call for its recipe to last.
        maskRecipe.reset();
    }
    selectTool (getDefaultTool());
    invalidateStylizeCaches (true);
    refreshControls();
}

void StylizedColorEffect::selectMaskRecipeChanged (const SelectMaskRecipe& recipe)
{
    {
        const juce::ScopedLock sl (lock);
        maskRecipe = recipe;
    }
    invalidateStylizeCaches (true);
    refreshControls();
    if (auto* callback = getLayerCallback())
        callback->pushUndoState();
    if (getLayerManager() != nullptr)
        invalidate();
}

void StylizedColorEffect::maskEditingEnded()
{
    selectTool (getDefaultTool());
}

void StylizedColorEffect::invertedMaskForWizard (SelectMaskData& mask, SelectMaskRecipe& recipe) const
{
    const juce::ScopedLock sl (lock);
    mask = subjectMask;
    mask.transform (documentSize, SxVertex (1.0f, 1.0f));
    recipe = maskRecipe;
    if (! invertSubject)
        return;

    // The inverse is built by flipping each curve and putting a frame of the whole document in
    // front. The frame goes in after the loop, or its own positivePath would be flipped too.
    // Strokes are not carried over.
    for (auto& curve : mask.curves)
        curve.positivePath = ! curve.positivePath;
    mask.curves.insert (mask.curves.begin(), MaskInversion::frameRectangle (documentSize.x, documentSize.y));
    mask.strokes.clear();
    MaskInversion::invertRecipe (recipe);
}

void StylizedColorEffect::openMaskWizard()
{
    auto* callback = getLayerCallback();
    auto* source = callback != nullptr ? callback->getSourceImage() : nullptr;
    if (source == nullptr || adjustPage == nullptr)
        return;
    {
        const juce::ScopedLock sl (lock);
        // Has to be set before invertedMaskForWizard, which scales by it; selectiveMaskChanged
        // uses it again to scale the result back.
        documentSize = SxVertex ((float) source->getWidth(), (float) source->getHeight());
    }
    SelectMaskData mask;
    SelectMaskRecipe recipe;
    invertedMaskForWizard (mask, recipe);
    AppServices::get().setActiveTool (nullptr);
    // Stays null when there is no mask button or no SxMainTabComponent above it; the wizard is
    // opened all the same.
    juce::Component* page = nullptr;
    if (adjustPage->maskButton != nullptr)
        page = adjustPage->maskButton->findParentComponentOfClass<SxMainTabComponent>();
    AppServices::get().openSelectiveMaskWizard (*this, page, source, mask, recipe);
}
