/*
 * Paints with a single petal brush atlas on top of Macchia and lets the user fix the direction of
 * the strokes. Resetting, randomizing, saving and loading run Macchia's version first and then
 * handle the two direction values and this style's own defaults. During a render, loadBrushSheet()
 * supplies the atlas and its factors, and adjustStrokeAngle() decides between the given angle and
 * the chosen one.
 */
#include "effects/family/PetalStrokeEffect.h"

#include "effects/family/PetalStrokeEffectPanel.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/storage/SxPropertySet.h"
#include "widgets/controls/SxOffsetControl.h"

#include <cmath>

namespace
{
    constexpr const char* keyDirectionStyle = "strokeDirectionStyle";
    constexpr const char* keyDirection = "direction";
    constexpr float halfPi = 1.5707964f;
}

PetalStrokeEffect::PetalStrokeEffect()
{
    settings.bristleStrength = 0.4f;
    enforceShadowTuning (macchia);
}

juce::String PetalStrokeEffect::getClassName() const { return className; }
std::unique_ptr<Layer> PetalStrokeEffect::createInstance() const { return std::make_unique<PetalStrokeEffect>(); }
juce::String PetalStrokeEffect::getDisplayName() const { return displayName; }
juce::String PetalStrokeEffect::getTypeName() const { return displayName; }
std::unique_ptr<VelimoraEffectPanel> PetalStrokeEffect::createAdjustPage() { return std::make_unique<PetalStrokeEffectPanel> (*this); }

std::vector<BrushAtlasEntry> PetalStrokeEffect::listBrushAtlases() const
{
    return { { "Velimora_2_Brushes", "PetalStroke-1", "PetalStroke-1_Atlas", 1.4142135f, 1.0f, 0.55f } };
}

//==============================================================================================
// Settings.

void PetalStrokeEffect::resetSettings()
{
    // The base reset comes first because it would overwrite the values set below.
    Macchia::resetSettings();
    settings.bristleStrength = 0.4f;
    macchia.paintGloss = 0.25f;
    macchia.castShadowStrength = 0.55f;
    strokeDirectionStyle = dynamic;
    direction = halfPi;
}

void PetalStrokeEffect::randomizeSettings()
{
    Macchia::randomizeSettings();
    auto& random = getRandomSource();
    // nextFloat() gives 0 up to but not including 1, so the strength falls between 0.3 and 0.65,
    // and the saturation below between 0.3 and 0.95.
    settings.bristleStrength = 0.35f * random.nextFloat() + 0.3f;
    settings.spill = 0.0f;
    settings.saturation = 0.65f * random.nextFloat() + 0.3f;
    strokeDirectionStyle = random.nextFloat() > 0.5f ? directional : dynamic;
    // The angle is drawn only for the directional style, anywhere in a full turn: 0.25 gives about
    // 1.57. The dynamic style keeps the previous angle.
    if (strokeDirectionStyle == directional)
        direction = (float) ((double) random.nextFloat() * 2.0 * 3.141592653589793);
    if (! tabs.empty())
        refreshControls();
}

void PetalStrokeEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    Macchia::saveSettings (set, options);
    set.setInt (keyDirectionStyle, strokeDirectionStyle);
    set.setFloat (keyDirection, direction);
}

void PetalStrokeEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    Macchia::loadSettings (set, options);
    strokeDirectionStyle = set.getIntValue (keyDirectionStyle, dynamic);
    // A missing or non-finite angle loads as 0, not as the quarter turn that a reset gives.
    const float stored = set.getFloatValue (keyDirection, 0.0f);
    direction = std::isfinite (stored) ? stored : 0.0f;
}

//==============================================================================================
// Controls and render hooks.

void PetalStrokeEffect::controlChanged (juce::Component* source)
{
    // Stored before the base handler is called, so whatever that sets off already sees the new
    // angle.
    if (auto* pad = dynamic_cast<SxOffsetControl*> (source); pad != nullptr && source->getName() == "directionSlider")
        direction = pad->getPuckAngle();
    Macchia::controlChanged (source);
}

float PetalStrokeEffect::adjustStrokeAngle (float angle)
{
    // The directional style replaces the incoming angle altogether; nothing of it is mixed in.
    return strokeDirectionStyle == directional ? direction : angle;
}

SxRef<SxImageRgbaBytes> PetalStrokeEffect::loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                           juce::String& indexText, const RenderContext&, int& heightSoften,
                                                           int& normalDampening)
{
    // render() loads the sheet before it copies the shadow settings to the renderer, so values
    // enforced here are the ones drawn with.
    enforceShadowTuning (macchia);
    heightSoften = 0;
    normalDampening = 0;
    const auto entries = listBrushAtlases();
    if (entries.empty())
        return {};
    const auto& entry = entries.front();
    densityFactor = entry.densityFactor;
    bristleFactor = entry.bristleFactor;
    // Replaces the caller's factor: a brush size of 0 gives 0.45 and a size of 1 gives 0.675,
    // which render() then multiplies by 3.
    sizeFactor = (settings.mBrushSize * 0.25f + 0.5f) * 0.9f;
    return loadAtlasEntry (entry, indexText);
}
