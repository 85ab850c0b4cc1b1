/*
 * Keeps a second set of settings, macchia, beside those inherited from Impressionism, and derives
 * stroke sizes, chain values and extra rows from them. Reset, save and load handle the inherited
 * part first and the own part after it. The gates decide which own values are drawn, stored and
 * shown, so a derived style changes behaviour by overriding them. Styles that pin the shadow
 * tuning have it enforced again after every reset, randomisation and load, and on the copy that is
 * saved.
 */
#include "effects/family/Macchia.h"

#include "effects/family/MacchiaPanel.h"

#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderBase.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <algorithm>
#include <cmath>

// While Impressionism's constructor runs, virtual calls do not reach this class's overrides, so a
// new object has not been through the reset or draws below.
Macchia::Macchia()
{
    // Impressionism's constructor reset and randomised the inherited settings; the own fields keep
    // their constructor values.
}

Macchia::~Macchia() = default;

juce::String Macchia::getClassName() const { return className; }
// Gives a new layer with its own settings, not a copy of this one. A derived style has to override
// it, or it would produce a plain Macchia.
std::unique_ptr<Layer> Macchia::createInstance() const { return std::make_unique<Macchia>(); }
juce::String Macchia::getDisplayName() const { return displayName; }
juce::String Macchia::getTypeName() const { return displayName; }

//==============================================================================================
// Settings.

void Macchia::resetSettings()
{
    // Has to come first: it also randomises, and the own reset must have the last word on macchia.
    Impressionism::resetSettings();
    MacchiaSettingsTable::reset (macchia, gates());
    enforceShadowTuning (macchia);
}

std::vector<ImpressionismSettingsTable::RandomRange> Macchia::getRandomRanges() const
{
    // Each entry is a setting with its lower and upper limit, so the stroke size is drawn between
    // 0.25 and 0.45.
    return { { "strokeColorShift", 0.1f, 0.4f }, { "mBrushSize", 0.25f, 0.45f }, { "bristleDepth", 0.35f, 0.55f } };
}

void Macchia::randomizeSettings()
{
    macchia.randomizedFoundationDensity = 1.0f;
    MacchiaSettingsTable::enforceFixedChain (macchia);
    Impressionism::randomizeSettings();

    auto& random = getRandomSource();
    // A closed gate takes no numbers and leaves its fields as they were. Adding, removing or
    // reordering a draw therefore shifts every later one for the same sequence. A draw of 0.5
    // gives gloss 0.35, and another gives shadow 0.45.
    if (usesGlossAndShadow())
    {
        macchia.paintGloss = 0.15f + 0.4f * random.nextFloat();
        macchia.castShadowStrength = 0.25f + 0.4f * random.nextFloat();
    }
    if (usesFollowContours())
        macchia.followContours = 0.3f + 0.6f * random.nextFloat();
    if (usesWetPaint())
    {
        // The first draw decides whether the paint is wet, and only then is a second one taken:
        // 0.1 followed by 0.4 gives 0.44, while 0.25 or more gives 0.
        const float r = random.nextFloat();
        macchia.wetness = r < 0.25f ? 0.3f + 0.35f * random.nextFloat() : 0.0f;
    }
    enforceShadowTuning (macchia);
    // Without tabs there are no controls to bring up to date.
    if (! tabs.empty())
        refreshControls();
}

void Macchia::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Impressionism::saveSettings (set, options);
    // The fixed values are enforced on a copy, so saving writes them without changing the live
    // settings.
    auto pinned = macchia;
    MacchiaSettingsTable::enforceFixedChain (pinned);
    enforceShadowTuning (pinned);
    MacchiaSettingsTable::save (pinned, set, gates());
}

void Macchia::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    Impressionism::loadSettings (set, options);
    MacchiaSettingsTable::load (macchia, set, gates());
    // Runs after the load so that stored shadow values cannot override a style that pins them.
    enforceShadowTuning (macchia);
}

// Works on the settings passed in, not on the member, so saveSettings can use it on its copy.
void Macchia::enforceShadowTuning (MacchiaSettings& own) const
{
    if (pinsShadowTuning())
        MacchiaSettingsTable::pinShadowTuning (own);
}

void Macchia::setRandomizedFoundationDensity (float value)
{
    // The value takes effect through getFoundationDensity, and there only for fill style 0.
    macchia.randomizedFoundationDensity = MacchiaSettingsTable::clampFoundationDensity (value);
}

//==============================================================================================
// Hooks.

float Macchia::getScaledStrokeSize (float f)
{
    return 3.0f * Impressionism::getScaledStrokeSize (f);
}

float Macchia::getManualDabSize()
{
    return Impressionism::getManualDabSize() * mainImageScaleFactor();
}

float Macchia::getChainStrength() const
{
    return usesFollowContours() ? macchia.followContours : 0.0f;
}

ChainParameters Macchia::getChainParameters() const
{
    ChainParameters p;
    p.lengthScale = 1.0f;
    p.lengthGrowth = 0.65f;
    p.widthGrowth = 0.35f;
    p.spacing = 0.55f;
    // Taper follows the chain fusion setting, 0.5 giving 0.425, and reserved7 carries the depth
    // fusion; the other values are constants.
    p.taper = macchia.tuneChainFusion * 0.85f;
    p.edgeNormalizer = 0.02f;
    p.reserved7 = macchia.tuneDepthFusion;
    p.tipChangeChance = 1.0f;
    p.sideBlend = 0.0f;
    p.fieldInfluence = 0.0f;
    p.optionVariation = 1.0f;
    p.thinning = 0.0f;
    p.thinningReference = 1.0f;
    return p;
}

float Macchia::getStrokeSizeFactor() const
{
    const float m = settings.mBrushSize;
    // A size of 0.5 gives 0.9, and from 1 upwards the factor stays at 0.8.
    return m < 0.0f ? 1.0f : 1.0f - 0.2f * std::min (m, 1.0f);
}

float Macchia::getFoundationDensity() const
{
    return settings.strokeFillStyle == 0 ? macchia.randomizedFoundationDensity : 1.0f;
}

SxRef<SxImageRgbaBytes> Macchia::loadNormalAtlas()
{
    auto image = loadResourceRgba (brushGroupName, normalAtlasName);
    // An empty image is turned into null, so callers have one failure case to test.
    return image.get() != nullptr && ! image->isEmpty() ? image : SxRef<SxImageRgbaBytes>();
}

SpriteTip Macchia::scaleTipForBrushStyle (const SpriteTip& tip) const
{
    const int style = settings.brushStyle;
    // Styles outside 0..4 keep the tip's size. The box grows from its minimum corner: an extent
    // from 10 to 30 becomes 10 to 50 with factor 2.
    const float k = style >= 0 && style <= 3 ? 2.0f : (style == 4 ? 1.75f : 1.0f);
    SpriteTip scaled = tip;
    scaled.box.maxX = tip.box.minX + (tip.box.maxX - tip.box.minX) * k;
    scaled.box.maxY = tip.box.minY + (tip.box.maxY - tip.box.minY) * k;
    return scaled;
}

//==============================================================================================
// Adjust rows.

std::unique_ptr<VelimoraEffectPanel> Macchia::createAdjustPage() { return std::make_unique<MacchiaPanel> (*this); }

namespace
{
    SxLabelSlider* makeRow (Layer& layer, float* field, const char* name, const char* label, const char* tooltip)
    {
        auto* row = new SxLabelSlider (name, nullptr, label, 0);
        // The row keeps a pointer to the layer's own field, so the layer must outlive it.
        row->setValuePointer (field);
        row->addSliderListener (&layer);
        row->slider->setTooltip (tooltip);
        return row;
    }
}

void Macchia::buildExtraPanel (SxComponent* component)
{
    auto* page = dynamic_cast<SxMainTabComponent*> (component);
    if (page == nullptr)
        return;
    if (usesWetPaint())
        page->addMarkedControl (makeRow (*this, &macchia.wetness, "wetnessSlider", "Wetness",
                                         "New strokes pick up wet color from the paint underneath; zero keeps strokes dry."));
    // Tested apart from wet paint, so a style can show the wetness row without the gloss and
    // shadow pair, or the pair alone.
    if (! usesGlossAndShadow())
        return;
    auto* gloss = makeRow (*this, &macchia.paintGloss, "glossSlider", "Gloss",
                           "Adds a wet-paint sheen that catches the light on stroke ridges");
    auto* shadow = makeRow (*this, &macchia.castShadowStrength, "shadowSlider", "Shadow",
                            "Strokes cast soft shadows onto the paint around them for a deeper 3D look");
    page->addControlPair (gloss, shadow, false);
}
