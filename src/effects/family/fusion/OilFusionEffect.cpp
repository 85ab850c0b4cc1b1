/*
 * Turns palette knife strokes into fused wet paint by choosing the wet-oil renderer and feeding it
 * images derived from the colour source. Two settings steer the fusion: blendAcross, scaled down
 * to a cross-bleed amount, and reliefFusion, passed on as the field drag. The settings methods
 * wrap the palette knife's versions and pin the fixed chain again afterwards. chooseSpriteRenderer
 * sets the renderer up for painting, and recolorStrokes later changes its copy interval before the
 * base redraws.
 */
#include "effects/family/fusion/OilFusionEffect.h"

#include "effects/family/fusion/FusionImages.h"
#include "effects/family/fusion/OilFusionPanel.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "gpu/drivers/OrientationFieldGpu.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/storage/SxPropertySet.h"

#include <cmath>

namespace
{
    constexpr int chainPickupInterval = 4;
    constexpr float orientationTensorBlur = 1.75f;

    // Written as 0 and never read (with "blendStreak"): constants of the format.
    const char* const constantKeysAfterFusion[] = { "alongBleed", "colorCouple", "fingerWidth", "reliefDrag", "furrowStrength" };
}

OilFusionEffect::OilFusionEffect()
{
    MacchiaSettingsTable::enforceFixedChain (macchia);
    enforceKnifeValues();
}

juce::String OilFusionEffect::getClassName() const { return className; }
std::unique_ptr<Layer> OilFusionEffect::createInstance() const { return std::make_unique<OilFusionEffect>(); }
juce::String OilFusionEffect::getDisplayName() const { return displayName; }
juce::String OilFusionEffect::getTypeName() const { return displayName; }
std::unique_ptr<VelimoraEffectPanel> OilFusionEffect::createAdjustPage() { return std::make_unique<OilFusionPanel> (*this); }

float OilFusionEffect::getCrossBleedAmount() const noexcept
{
    // The stored setting is not clamped on load, so the limit is applied here: 0.55 gives 0.165,
    // 2.0 gives 0.3 and a negative value gives 0.
    return blendAcross > 0.0f ? crossBleedScale * std::min (blendAcross, 1.0f) : 0.0f;
}

//==============================================================================================
// Settings.

void OilFusionEffect::resetSettings()
{
    PaletteKnifeEffect::resetSettings();
    blendAcross = 0.55f;
    reliefFusion = 0.35f;
    MacchiaSettingsTable::enforceFixedChain (macchia);
    // These two come after the base reset, which sets the gloss to 0.3 and would overwrite them if
    // it ran later.
    macchia.followContours = 0.325f;
    macchia.paintGloss = 0.4f;
}

void OilFusionEffect::randomizeSettings()
{
    PaletteKnifeEffect::randomizeSettings();
    auto& random = getRandomSource();
    blendAcross = 0.5f * random.nextFloat() + 0.35f;
    reliefFusion = 0.4f * random.nextFloat() + 0.2f;
    // Works on a 0..1 draw: 0.5 gives (0.225 + 0.5) * 0.5 = 0.3625. The draws share one random
    // source, so changing their order changes which setting receives which number.
    macchia.followContours = (0.45f * random.nextFloat() + 0.5f) * 0.5f;
    MacchiaSettingsTable::enforceFixedChain (macchia);
    // The base refreshes open controls before the values above are drawn, so a second refresh is
    // needed to show them.
    if (! tabs.empty())
        refreshControls();
}

void OilFusionEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    PaletteKnifeEffect::saveSettings (set, options);
    set.setFloat ("blendAcross", blendAcross);
    set.setFloat ("blendStreak", 0.0f);
    set.setFloat ("reliefFusion", reliefFusion);
    for (const char* key : constantKeysAfterFusion)
        set.setFloat (key, 0.0f);
}

void OilFusionEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    // Taken as stored; a value that is not a finite number reads as the default.
    const float across = set.getFloatValue ("blendAcross", 0.55f);
    const float fusion = set.getFloatValue ("reliefFusion", 0.35f);
    blendAcross = std::isfinite (across) ? across : 0.55f;
    reliefFusion = std::isfinite (fusion) ? fusion : 0.35f;
    PaletteKnifeEffect::loadSettings (set, options);
    MacchiaSettingsTable::enforceFixedChain (macchia);
    // Repeats the base load's clamping of Follow Contours and pinning of the shadow tuning, now
    // that the fixed chain has been applied.
    enforceKnifeValues();
}

//==============================================================================================
// Sheet, chain and renderer.

SxRef<SxImageRgbaBytes> OilFusionEffect::loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                         juce::String& indexText, const RenderContext& context,
                                                         int& heightSoften, int& normalDampening)
{
    auto image = PaletteKnifeEffect::loadBrushSheet (densityFactor, sizeFactor, bristleFactor, indexText, context,
                                                     heightSoften, normalDampening);
    // Has to follow the base call, which assigns densityFactor from the atlas entry. An entry of
    // 0.7866066 ends up as about 0.879.
    densityFactor *= amountFactor;
    return image;
}

void OilFusionEffect::recolorStrokes (const RenderContext& context)
{
    // The renderer may still carry the interval of 4 set for following contours, so it is lowered
    // to 1 before the redraw. The cast gives null when there is no renderer or it is of another
    // type, and then only the base redraw runs.
    if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (getGpuObjects().renderer.get()))
        wet->copyInterval = 1;
    PaletteKnifeEffect::recolorStrokes (context);
}

ChainParameters OilFusionEffect::getChainParameters() const
{
    auto p = PaletteKnifeEffect::getChainParameters();
    const float amount = getFollowContoursAmount();
    p.thinning = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;
    return p;
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush>
    OilFusionEffect::chooseSpriteRenderer (const SpriteSheetList& sheets, const SxImageAlphaByte* canvasTexture, SpriteSheet* extra,
                                           SpriteSheet* normalSheet, float canvasTextureScale)
{
    const float cross = getCrossBleedAmount();
    const auto light = getFirstLightDirection();
    auto* source = colorSource.get();
    // The light's elevation goes in as a magnitude, so its sign does not reach the renderer.
    auto wet = std::make_unique<SpriteRendererWetOilBrush> (sheets, canvasTexture, source, extra, normalSheet, canvasTextureScale,
                                                            settings.spill, light.azimuth, std::abs (light.elevation),
                                                            settings.bristleDepth * getDepthStrengthFactor(), 0xFFFFFFFFu);
    wet->wetness = 0.0f;
    wet->patternEnabled = true;
    wet->patternWidth = 0.0f;
    wet->setPatternBoosts (getPatternParticipationBoost(), getPatternReachBoost(), getPatternOverlapRelaxation());
    // At 0.01 or less the renderer keeps its own canvas refresh, copy interval and depth fusion
    // settings.
    if (getFollowContoursAmount() > 0.01f)
    {
        wet->refreshWetCanvas = true;
        wet->copyInterval = chainPickupInterval;
        // getChainParameters is virtual, so a derived layer's override decides this value.
        wet->depthFusion = getChainParameters().reserved7;
    }
    // The fusion images are built from the colour source, so a null or empty source skips them
    // whatever the amounts. The test uses the scaled bleed: a blendAcross of 0.03 gives 0.009 and
    // does not pass by itself, while 0.04 gives 0.012 and does.
    if ((cross > 0.01f || reliefFusion > 0.01f) && source != nullptr && ! source->isEmpty())
    {
        auto field = orientationFieldAtWorkingSize (*source, 0.0f, orientationTensorBlur);
        // The stripe image borrows the field, so it must be built before the next line detaches
        // the field and leaves the local reference empty.
        wet->setStripeImage (buildFusionStripeImage (field.get()).detach());
        wet->setTensorField (field.detach(), 0.0f);
        wet->bleedInvSigma = bleedInverseSigma;
        wet->setCrossBleedAndStreak (cross, streakShape);
        wet->setGatingImage (buildFusionGatingImage().detach());
        wet->setFieldDragAmount (reliefFusion);
        wet->reliefDrag = 0.0f;
        wet->furrow = 0.0f;
    }
    return wet;
}
