/*
 * A brush-stroke layer that adds a stroke angle adjustment to the base settings, narrows the
 * random ranges and shapes its bristle relief by brush style. Randomizing, saving and loading each
 * extend the base method, while the relief builder leaves its result in bristleReliefMap.
 */
#include "effects/stroke/variants/ImpressionEffect.h"

#include "effects/stroke/BristleRelief.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/storage/SxPropertySet.h"

#include <cmath>

ImpressionEffect::ImpressionEffect()
{
    strokeAngleAdjust = 0.0f;
}

juce::String ImpressionEffect::getClassName() const { return className; }
std::unique_ptr<Layer> ImpressionEffect::createInstance() const { return std::make_unique<ImpressionEffect>(); }
juce::String ImpressionEffect::getDisplayName() const { return displayName; }
juce::String ImpressionEffect::getTypeName() const { return displayName; }

void ImpressionEffect::randomizeSettings()
{
    // Runs first so that the values drawn below replace the base's choices.
    VelimoraEffect::randomizeSettings();
    auto& random = getRandomSource();
    settings.mBrushSize = 0.65f + 0.35f * random.nextFloat();
    settings.brushThickness = 0.7f + 0.3f * random.nextFloat();
    settings.canvasDepth = 0.5f + 0.25f * random.nextFloat();
    settings.bristleDepth = 0.5f + 0.5f * random.nextFloat();
    settings.bristleStrength = 0.5f + 0.5f * random.nextFloat();
    // Centred on zero: a draw of 0.5 gives no adjustment.
    strokeAngleAdjust = -0.15f + 0.3f * random.nextFloat();
    settings.brushStyle = 8;
    // Without tabs there are no controls to refresh.
    if (! tabs.empty())
        refreshControls();
}

void ImpressionEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    VelimoraEffect::saveSettings (set, options);
    set.setFloat (keyStrokeAngleAdjust, strokeAngleAdjust);
}

void ImpressionEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    const float stored = set.getFloatValue (keyStrokeAngleAdjust, 0.0f);
    // A missing key gives 0, and so does a stored NaN or infinity.
    strokeAngleAdjust = std::isfinite (stored) ? stored : 0.0f;
    VelimoraEffect::loadSettings (set, options);
}

ImpressionEffect::ReliefFactors ImpressionEffect::reliefFactorsFor (int brushStyle) noexcept
{
    if (brushStyle == 6 || brushStyle == 7)
        return { 0.5f, 0.5f };
    if (brushStyle >= 8 && brushStyle <= 10)
        return { 0.2f, 0.65f };
    // Other styles take the struct's default factors.
    return {};
}

void ImpressionEffect::buildBristleRelief (SxImageRgbaBytes& painted, const std::vector<Sprite*>&, SpriteSheet* sheet,
                                           const RenderContext& context)
{
    BristleRelief::Inputs in;
    in.width = painted.getWidth();
    in.height = painted.getHeight();
    in.scale = context.renderScale;
    in.preview = context.preview;
    // Kept in a local because the inputs hold only a raw pointer to it, which must stay valid
    // through the build below.
    const auto field = photoOrientationField();
    in.orientation = field.get();
    if (sheet == nullptr)
    {
        bristleReliefMap = BristleRelief::flatMap (in.width, in.height);
        return;
    }

    const auto factors = reliefFactorsFor (settings.brushStyle);
    const bool large = settings.brushStyle == 9 || settings.brushStyle == 10;
    BristleRelief::Grid grid;
    // At mBrushSize 0.8 the bracket gives 35, or 56 for the large styles 9 and 10, before the
    // style factor and render scale.
    grid.dabSize = factors.size * context.renderScale
                 * (large ? settings.mBrushSize * 45.0f + 20.0f : settings.mBrushSize * 25.0f + 15.0f);
    grid.density = 1.0f;
    // The added 1 keeps some relief at zero bristle depth; a depth of 0.5 gives 6 times the shade
    // factor.
    grid.strength = factors.shade * (settings.bristleDepth * 10.0f + 1.0f);
    bristleReliefMap = BristleRelief::buildWithSheet (in, settings, *sheet, grid);
}
