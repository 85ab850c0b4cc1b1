/*
 * Holds the settings side of a layer that lays paint on a lit canvas relief or wears it through:
 * defaults, random variation, saving, loading and the reaction to its page's controls. The
 * constructor and resetSettings both start from randomizeSettings and then override single values,
 * so their order of calls matters. The light is kept in the shading object, not in the layer's own
 * fields, and is changed only when a first light exists. controlChanged edits the fields and then
 * hands over to the base class, which acts on the new values.
 */
#include "effects/surface/relief/AbrasionEffect.h"

#include "effects/surface/relief/AbrasionEffectPanel.h"

#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A stored number: fallback when absent or not finite, then clamped.
    double stored (const SxPropertySet& set, const char* key, double fallback, double low, double high)
    {
        // The finite test comes before the clamp because std::clamp passes NaN through, and
        // casting NaN to int is undefined. With range 0 to 1 and fallback 0, a stored NaN gives 0
        // and a stored 7 gives 1.
        const double value = set.getDoubleValue (key, fallback);
        return std::clamp (std::isfinite (value) ? value : fallback, low, high);
    }

    // A seed clamped to this limit fits a 32-bit int, whose largest value is 2,147,483,647.
    constexpr double seedLimit = 1.0e9;
}

AbrasionEffect::AbrasionEffect()
{
    opacitySliderShown = true;
    dependsOnBelow = true;
    setOpacity (1.0f);
    // Runs before the randomising, which replaces the light's direction and strengths but not its
    // colour; the colour set here is the one a new layer keeps.
    resetLight();
    AbrasionEffect::randomizeSettings();
    // Has to follow randomizeSettings, which may have chosen style 1.
    styleMode = 0;
}

AbrasionEffect::~AbrasionEffect() = default;

juce::String AbrasionEffect::getClassName() const { return className; }
std::unique_ptr<Layer> AbrasionEffect::createInstance() const { return std::make_unique<AbrasionEffect>(); }
juce::String AbrasionEffect::getDisplayName() const { return displayName; }
juce::String AbrasionEffect::getTypeName() const { return displayName; }
std::unique_ptr<VelimoraEffectPanel> AbrasionEffect::createAdjustPage() { return std::make_unique<AbrasionEffectPanel> (*this); }

const char* AbrasionEffect::textureName (int style) noexcept
{
    static const char* const names[textureStyleCount] = { "Canvas_AI_1_t", "Canvas_AI_3_t", "Canvas_AI_5_t",
                                                          "Canvas_AI_6_t", "Canvas_AI_7_t", "Canvas_AI_9_t" };
    // An index out of range picks the nearest end: -1 gives the first name, 9 the last.
    return names[std::clamp (style, 0, textureStyleCount - 1)];
}

//==============================================================================================
// Settings.

void AbrasionEffect::resetLight()
{
    if (shading == nullptr || shading->lights.empty() || shading->lights.front() == nullptr)
        return;
    auto& light = *shading->lights.front();
    light.azimuth = -0.375f;
    light.elevation = 0.5f;
    light.lightColor = packColor (127, 255, 255, 255);
    light.lightStrength = 0.7f;
    light.shadowStrength = 0.55f;
}

void AbrasionEffect::resetSettings()
{
    selectiveMask.strokes.clear();
    selectiveMask.curves.clear();
    settings.strokeFillStyle = 0;
    setOpacity (1.0f);
    // Randomises first, so that the lines below can restore the fixed values. Texture, seeds,
    // depths and threshold stay random, and two resets can therefore look different.
    randomizeSettings();
    styleMode = 0;
    rubThrough = 1.0f;
    resetLight();
}

void AbrasionEffect::randomizeSettings()
{
    VelimoraEffect::randomizeSettings();
    const auto r = [] { return systemRandomFloat(); };
    styleMode = r() >= 0.1f ? 1 : 0;
    // A draw of 0.5 gives style 3. The min catches a draw of exactly 1, which would give 6, one
    // past the last style.
    textureStyle = std::min (textureStyleCount - 1, (int) (r() * (float) textureStyleCount));
    textureScale = 0.3f + 0.3f * r();
    textureDepth = 0.25f + 0.35f * r();
    // A draw below 0.75 turns wear off; otherwise a second draw places it between 0.3 and 0.8.
    wearDepth = r() < 0.75f ? 0.0f : 0.3f + 0.5f * r();
    textureVariation = 0.5f * r();
    textureReliefSeed = (int) (r() * 10000.0f);
    wearSeed = (int) (r() * 10000.0f);
    threshold = 0.4f + 0.3f * r();
    if (shading != nullptr && ! shading->lights.empty() && shading->lights.front() != nullptr)
    {
        auto& light = *shading->lights.front();
        // Swings up to 0.15 to either side of resetLight's azimuth, so from -0.525 to -0.225.
        light.azimuth = -0.375f + (0.3f * r() - 0.15f);
        light.elevation = std::clamp (0.35f + 0.45f * r(), 0.15f, 0.95f);
        light.lightStrength = 0.35f + 0.65f * r();
        light.shadowStrength = 0.2f + 0.7f * r();
    }
}

void AbrasionEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    VelimoraEffect::saveSettings (set, options);
    set.setInt ("combineMode", combineMode);
    set.setFloat ("threshold", threshold);
    set.setInt ("wearSeed", wearSeed);
    set.setFloat ("effectiveSoftness", effectiveSoftness);
    set.setInt ("styleMode", styleMode);
    set.setInt ("textureStyle", textureStyle);
    set.setFloat ("textureScale", textureScale);
    set.setFloat ("textureDepth", textureDepth);
    set.setFloat ("wearDepth", wearDepth);
    set.setFloat ("textureVariation", textureVariation);
    set.setInt ("textureReliefSeed", textureReliefSeed);
    set.setFloat ("rubThrough", rubThrough);
}

void AbrasionEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    VelimoraEffect::loadSettings (set, options);
    // The fallbacks repeat the initial values in the class declaration, so change both together.
    // An absent key gives that value, not the random one the constructor drew. The casts to int
    // cut off fractions: a stored textureStyle of 3.9 loads as 3.
    combineMode = (int) stored (set, "combineMode", 0.0, 0.0, 1.0);
    threshold = (float) stored (set, "threshold", 0.0, 0.0, 1.0);
    const double variation = stored (set, "mVariation", 0.0, -seedLimit, seedLimit);
    // A set without wearSeed gets one from mVariation: 0.25 becomes seed 250.
    wearSeed = (int) stored (set, "wearSeed", (double) (int) (variation * 1000.0), -seedLimit, seedLimit);
    effectiveSoftness = (float) stored (set, "effectiveSoftness", 0.0, 0.0, 1.0);
    styleMode = (int) stored (set, "styleMode", 0.0, 0.0, 1.0);
    textureStyle = (int) stored (set, "textureStyle", 0.0, 0.0, (double) (textureStyleCount - 1));
    textureScale = (float) stored (set, "textureScale", 0.45, -1.0, 1.0);
    textureDepth = (float) stored (set, "textureDepth", 0.35, 0.0, 1.0);
    wearDepth = (float) stored (set, "wearDepth", 0.6, 0.0, 1.0);
    textureVariation = (float) stored (set, "textureVariation", 0.0, 0.0, 1.0);
    textureReliefSeed = (int) stored (set, "textureReliefSeed", 11.0, -seedLimit, seedLimit);
    rubThrough = 1.0f;
}

//==============================================================================================
// Controls.

void AbrasionEffect::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    const auto name = source->getName();
    // Controls are recognised by the component names given in AbrasionEffectPanel::build, so a
    // rename must be made in both places. Other names go straight to the base.
    if (name == "generateTextureReliefMaskButton")
    {
        textureReliefSeed = (int) (systemRandomFloat() * 10000.0f);
        // Only a variation of exactly 0 is raised; one of 0.1 keeps its value and just gets the
        // new seed.
        if (textureVariation == 0.0f)
            textureVariation = 0.35f;
    }
    else if (name == "generateWearMaskButton")
    {
        wearSeed = (int) (systemRandomFloat() * 10000.0f);
        threshold = 0.4f + 0.3f * systemRandomFloat();
    }
    else if (name == "resetLightButton")
    {
        resetLight();
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (source); box != nullptr && name == "textureComboBox")
    {
        // Item ids are the style plus one, so id 4 means style 3. With nothing selected JUCE
        // returns 0, which the clamp turns into style 0.
        textureStyle = std::clamp (box->getSelectedId() - 1, 0, textureStyleCount - 1);
    }
    // The base refreshes the page, records the undo step and renders again.
    VelimoraEffect::controlChanged (source);
}
