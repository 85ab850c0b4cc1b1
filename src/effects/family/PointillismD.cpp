/*
 * Supplies what Macchia's painting asks of a layer made of small separate touches: the atlas to
 * load, the colour jitter of each dab and the dab size factors. Brush style ties these together:
 * it picks the atlas entry, selects the jitter formula and enlarges one size factor. Randomising
 * fills the shared settings from the layer's random source, while the jitter draws from the image
 * generator, so the order and number of draws decide the result in both.
 */
#include "effects/family/PointillismD.h"

#include "imaging/colour/ColourUtilities.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float amountFactor = 4.5f;
    constexpr float sizeFactor = 0.15f;
    constexpr float largeSizeFactor = 0.225f;
    constexpr float jitterGain = 1.2f;
    constexpr float normalDampeningAmount = 0.65f;
}

juce::String PointillismD::getClassName() const { return className; }
std::unique_ptr<Layer> PointillismD::createInstance() const { return std::make_unique<PointillismD>(); }
juce::String PointillismD::getDisplayName() const { return displayName; }
juce::String PointillismD::getTypeName() const { return displayName; }

// Entries are indexed by brushStyle, so their order is part of what a stored style means. Styles 2
// and 3 share an atlas and differ in stroke size, 0.15 against 0.225.
std::vector<BrushAtlasEntry> PointillismD::listBrushAtlases() const
{
    const char* group = "Pointillism_Brushes";
    return {
        { group, "Pointillism-1", "Pointillism-1_Atlas", amountFactor, sizeFactor, 1.0f },
        { group, "Pointillism-2", "Pointillism-2_Atlas", amountFactor, sizeFactor, 1.0f },
        { group, "Pointillism-3", "Pointillism-3_Atlas", amountFactor, sizeFactor, 1.0f },
        { group, "Pointillism-3", "Pointillism-3_Atlas", amountFactor, largeSizeFactor, 1.0f },
    };
}

void PointillismD::randomizeSettings()
{
    auto& random = getRandomSource();
    auto& s = settings;
    s.strokeFillStyle = 0;
    const int count = getBrushAtlasCount();
    // With four entries a draw of 0.6 gives 2.4, hence style 2. The limit keeps a draw of 1 from
    // giving 4, and max keeps the upper bound at 0 for an empty list.
    s.brushStyle = juce::jlimit (0, std::max (0, count - 1), (int) ((float) count * random.nextFloat()));
    own.bristleCanvasStyle = (int) (2.0f * random.nextFloat());
    s.strokeColorShift = 0.6f * random.nextFloat() + 0.3f;
    s.mBrushSize = 0.55f * random.nextFloat() + 0.25f;
    s.brushThickness = 0.5f * random.nextFloat() + 0.5f;
    s.mVariation = 0.35f * random.nextFloat() + 0.25f;
    s.canvasDepth = 0.35f * random.nextFloat() + 0.25f;
    s.saturation = 0.35f * random.nextFloat();
    s.bristleDepth = 0.65f * random.nextFloat() + 0.25f;
    s.bristleStrength = 0.75f * random.nextFloat() + 0.25f;
    s.spill = 0.0f;
    s.seed = 100.0f * random.nextFloat();
    s.overlayTextureFileName = VelimoraSettingsTable::overlayNameForDraw (random.nextFloat());
    // The strength is drawn before the test that may discard it, so both draws are used up either
    // way. About three results in ten keep an overlay, between 0.2 and 0.5.
    const float overlay = 0.3f * random.nextFloat() + 0.2f;
    s.overlayStrength = random.nextFloat() > 0.7f ? overlay : 0.0f;
    selectOneDefaultLight();
    // Controls are refreshed only once tabs exist; a layer without a page just keeps the new
    // values.
    if (! tabs.empty())
        refreshControls();
}

SxRef<SxImageRgbaBytes> PointillismD::loadBrushSheet (float& densityFactor, float& strokeSizeFactor, float&,
                                                      juce::String& indexText, const RenderContext&, int& heightSoften,
                                                      int& normalDampening)
{
    heightSoften = 0;
    // The sheet's outputs are whole numbers: the dampening truncates until they carry fractions.
    normalDampening = (int) normalDampeningAmount;
    canvasNormalStrength = 3.0f;
    const auto entries = listBrushAtlases();
    if (entries.empty())
        return {};
    const int style = settings.brushStyle;
    // An out-of-range style borrows the first entry for loading only. jitterDabColor still sees
    // the stored style and leaves such dabs unchanged.
    const auto& entry = entries[(size_t) (style >= 0 && style < (int) entries.size() ? style : 0)];
    densityFactor = entry.densityFactor;
    strokeSizeFactor = entry.sizeFactor;
    return loadAtlasEntry (entry, indexText);
}

void PointillismD::jitterDabColor (PackedColor& colour, float position, int pass)
{
    const float c = settings.strokeColorShift;
    // The jitter width never reaches zero: c = 0 gives 0.18, c = 0.5 gives 0.69 and c = 1 gives
    // 1.2. Styles 1 to 3 therefore vary a little even without colour shift.
    const float w = (0.85f * c + 0.15f) * jitterGain;
    const int style = settings.brushStyle;
    if (style >= 1 && style <= 3)
    {
        // Named locals fix hue as the first draw and lightness as the second; as function
        // arguments their order would be unspecified.
        const float hue = nextImageRandom();
        const float lightness = nextImageRandom();
        shiftHueAndLightness (colour, (0.6f * hue - 0.3f) * w, (0.4f * lightness - 0.15f) * w);
        // The extra draws happen only for late dabs, so changing these limits also shifts the
        // random sequence of the dabs after them. At c = 1 a darker touch loses up to 0.78 of
        // lightness.
        if (c != 0.0f && ((pass > 0 && position > 0.85f) || (pass == 0 && position > 0.95f)))
            if (nextImageRandom() < 0.25f)
                shiftHueAndLightness (colour, 0.0f, -0.65f * nextImageRandom() * w);
    }
    else if (style == 0 && c != 0.0f)
    {
        const float hue = nextImageRandom();
        const float lightness = nextImageRandom();
        shiftHueAndLightness (colour, (0.8f * hue - 0.4f) * w, (0.5f * lightness - 0.25f) * w);
    }
}

Impressionism::DabSizeFactors PointillismD::getDabSizeFactors() const
{
    return { 0.5f, settings.brushStyle == 3 ? 0.625f : 0.5f, 1.0f, 0.0f, 0.0f, 0.0f };
}
