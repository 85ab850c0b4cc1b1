/*
 * Restricts Macchia's settings to the palette knife's ranges and supplies its brush sheet. Reset,
 * randomize and load run Macchia's version first and finish with enforceKnifeValues, which clamps
 * Follow Contours and pins the shadow tuning. loadBrushSheet prefers the combined two-atlas sheet
 * and falls back to a single atlas. The combined sheet's normals wait in knifeNormalAtlas until
 * loadNormalAtlas hands them over, so the sheet has to be loaded before its normals.
 */
#include "effects/family/knife/PaletteKnifeEffect.h"

#include "effects/family/knife/KnifeAtlas.h"
#include "effects/stroke/panel/VelimoraEffectPanel.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"
#include "widgets/sliders/SxLabelSlider.h"

#include <cmath>

namespace
{
    // The sheet's outputs are whole numbers: the softening and dampening truncate until they carry fractions.
    constexpr float heightSoftenAmount = 0.2f;
    constexpr float normalDampeningAmount = 0.4f;
}

PaletteKnifeEffect::PaletteKnifeEffect()
{
    settings.bristleStrength = 0.35f;
    enforceKnifeValues();
}

PaletteKnifeEffect::~PaletteKnifeEffect() = default;

juce::String PaletteKnifeEffect::getClassName() const { return className; }
std::unique_ptr<Layer> PaletteKnifeEffect::createInstance() const { return std::make_unique<PaletteKnifeEffect>(); }
juce::String PaletteKnifeEffect::getDisplayName() const { return displayName; }
juce::String PaletteKnifeEffect::getTypeName() const { return displayName; }

std::vector<BrushAtlasEntry> PaletteKnifeEffect::listBrushAtlases() const
{
    return { { brushGroup, "PaletteKnife-1", "PaletteKnife-1_Atlas", 1.0f, 0.45f, 0.45f } };
}

juce::String PaletteKnifeEffect::knifeAtlasName (int index) const { return index == 0 ? "PaletteKnife-1" : "Flat-1"; }
// Gives tips from the second atlas twice the stroke width; the number ends up in the combined
// index as strokeWidthScale.
float PaletteKnifeEffect::knifeStrokeWidthScale (int index) const { return index == 1 ? 2.0f : 1.0f; }

float PaletteKnifeEffect::getFollowContoursAmount() const noexcept
{
    const float f = macchia.followContours;
    // A negative value or NaN fails the comparison and gives 0; larger values stop at
    // followContoursMaximum.
    return f > 0.0f ? std::min (f, followContoursMaximum) : 0.0f;
}

void PaletteKnifeEffect::enforceKnifeValues() noexcept
{
    // Stores the clamped amount back in the field, so code reading macchia.followContours directly
    // sees the limited value as well.
    macchia.followContours = getFollowContoursAmount();
    MacchiaSettingsTable::pinShadowTuning (macchia);
}

//==============================================================================================
// Settings.

void PaletteKnifeEffect::resetSettings()
{
    Macchia::resetSettings();
    settings.bristleStrength = 0.35f;
    macchia.paintGloss = 0.3f;
    macchia.castShadowStrength = 0.45f;
    enforceKnifeValues();
}

void PaletteKnifeEffect::randomizeSettings()
{
    Macchia::randomizeSettings();
    // Halves Macchia's draw before the clamp below; clamping first would halve the upper limit
    // too.
    macchia.followContours *= 0.5f;
    settings.bristleStrength = 0.3f * getRandomSource().nextFloat() + 0.2f;
    settings.spill = 0.0f;
    enforceKnifeValues();
    if (! tabs.empty())
        refreshControls();
}

void PaletteKnifeEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Macchia::saveSettings (set, options);
    // Written after Macchia's keys so that the clamped amount is what remains under this key, even
    // if the field currently lies outside the range.
    set.setFloat ("followContours", getFollowContoursAmount());
}

void PaletteKnifeEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    Macchia::loadSettings (set, options);
    enforceKnifeValues();
}

void PaletteKnifeEffect::getMainUI()
{
    // Clamps before the controls are built, so the slider starts from a value inside the range set
    // below.
    enforceKnifeValues();
    Macchia::getMainUI();
    // Macchia creates the slider, so its range can be narrowed only afterwards; a missing page or
    // row is passed over.
    if (auto* page = getAdjustPage())
        if (auto* row = page->findSlider ("followContoursSlider"))
            row->slider->setRange (0.0, followContoursMaximum, row->slider->getInterval());
}

//==============================================================================================
// Brush sheet.

SxRef<SxImageRgbaBytes> PaletteKnifeEffect::loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                            juce::String& indexText, const RenderContext& context,
                                                            int& heightSoften, int& normalDampening)
{
    // Cleared first so that normals left from an earlier load are not handed out with a different
    // sheet.
    knifeNormalAtlas = {};
    combinedSheet = false;
    if (usesKnifeAtlas())
    {
        auto atlas = loadKnifeAtlas (brushGroup, { knifeAtlasName (0), knifeAtlasName (1) },
                                     { knifeStrokeWidthScale (0), knifeStrokeWidthScale (1) }, context.preview);
        const auto entries = listBrushAtlases();
        // Needs both a usable sheet and a list entry, because the combined sheet takes its three
        // factors from the first entry. Otherwise the single atlas is loaded.
        if (atlas.isValid() && ! entries.empty())
        {
            const auto& entry = entries.front();
            densityFactor = entry.densityFactor;
            sizeFactor = entry.sizeFactor;
            bristleFactor = entry.bristleFactor;
            // The conversion drops the fraction, so 0.2 and 0.4 both arrive as 0.
            heightSoften = (int) heightSoftenAmount;
            normalDampening = (int) normalDampeningAmount;
            indexText = atlas.index;
            // Kept for loadNormalAtlas, since this method can return just the colour image.
            knifeNormalAtlas = std::move (atlas.normal);
            combinedSheet = true;
            return std::move (atlas.colour);
        }
    }
    return loadSingleAtlas (densityFactor, sizeFactor, bristleFactor, indexText, heightSoften, normalDampening);
}

SxRef<SxImageRgbaBytes> PaletteKnifeEffect::loadSingleAtlas (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                             juce::String& indexText, int& heightSoften, int& normalDampening)
{
    heightSoften = (int) heightSoftenAmount;
    normalDampening = (int) normalDampeningAmount;
    const auto entries = listBrushAtlases();
    // With no entry the result is empty and the three factors keep the values the caller passed
    // in.
    if (entries.empty())
        return {};
    const auto& entry = entries.front();
    singleAtlasGroup = entry.group;
    singleAtlasName = entry.image;
    densityFactor = entry.densityFactor;
    sizeFactor = entry.sizeFactor;
    bristleFactor = entry.bristleFactor;
    return loadAtlasEntry (entry, indexText);
}

SxRef<SxImageRgbaBytes> PaletteKnifeEffect::loadNormalAtlas()
{
    // The combined normals are handed out once per sheet load. The member is emptied on the way,
    // so a second call without a new loadBrushSheet goes to Macchia's version.
    if (knifeNormalAtlas)
    {
        auto handed = std::move (knifeNormalAtlas);
        knifeNormalAtlas = {};
        return handed;
    }
    return Macchia::loadNormalAtlas();
}
