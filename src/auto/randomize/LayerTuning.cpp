/*
 * Turns the planned spec of a new painting layer into concrete effect settings, with one entry for
 * opacity, stroke size and impasto and another for colour. tuneRecipeLayer returns early for
 * finishing layers, detail kinds, layers without stroke settings and pointillism, so each later
 * step relies on what the earlier exits ruled out. The number of random draws depends on the
 * branch taken, and moving a draw changes what the rest of the run gets from the source.
 * ColourTuningState is shared by the layers of a run, because what a glaze may keep depends on the
 * glazes tuned before it.
 */
#include "auto/randomize/LayerTuning.h"

#include "effects/family/GlazeEffect.h"
#include "effects/family/Macchia.h"
#include "effects/family/PointillismD.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "imaging/random/RandomFloatSource.h"

#include <algorithm>

namespace
{
    constexpr const char* oilContoursClass = "OilContoursEffect";

    float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
    // A test on numeric order: a kind inserted between paletteKnife and oilFusion would count as a
    // knife too.
    bool isKnifeKind (int kind) { return kind >= RecipeEffectKind::paletteKnife && kind <= RecipeEffectKind::oilFusion; }

    struct SizeRange { float lo, hi; };

    // The stroke size range of a size pass (0 primary and quiet areas, 1 companions, 2 details).
    SizeRange strokeSizeRange (int style, int sizePass)
    {
        static const SizeRange fine[] = { { 0.16f, 0.30f }, { 0.08f, 0.18f }, { 0.02f, 0.08f } };
        static const SizeRange other[] = { { 0.62f, 0.95f }, { 0.28f, 0.48f }, { 0.06f, 0.20f } };
        // A pass outside 0..2 takes the nearest row instead of reading past the table.
        const int p = std::clamp (sizePass, 0, 2);
        return style == PaintingStyle::fineDetail ? fine[p] : other[p];
    }

    SizeRange paintDetailRange (const PaintingPlan& plan, const LayerSpec& spec)
    {
        const bool fine = plan.style == PaintingStyle::fineDetail;
        const bool broad = plan.tier == 0;
        if (spec.pass == 0)
            return fine ? SizeRange { 0.45f, 0.65f } : (broad ? SizeRange { 0.02f, 0.12f } : SizeRange { 0.02f, 0.22f });
        // Tested before pass 1, because the plan gives role 4 to companions of pass 1, which would
        // otherwise get the companions' stronger detail.
        if (spec.regionalRole == 4)
            return fine ? SizeRange { 0.3f, 0.5f } : SizeRange { 0.02f, 0.16f };
        if (spec.pass == 1)
            return fine ? SizeRange { 0.6f, 0.8f } : (broad ? SizeRange { 0.25f, 0.45f } : SizeRange { 0.25f, 0.6f });
        if (spec.subjectDetail)
            return fine ? SizeRange { 0.8f, 1.0f } : SizeRange { 0.65f, 0.85f };
        return fine ? SizeRange { 0.8f, 1.0f } : (broad ? SizeRange { 0.4f, 0.65f } : SizeRange { 0.65f, 0.95f });
    }

    float strokeLayerOpacity (const PaintingPlan& plan, const LayerSpec& spec, float current, RandomFloatSource& random)
    {
        // Comes before the pass test for the same reason: a role 4 companion gets 0.3 to 0.45
        // here, not the 0.55 to 0.7 of pass 1.
        if (spec.regionalRole == 4)
            return 0.3f + 0.15f * random.nextFloat();
        if (spec.pass == 1)
            return 0.55f + 0.15f * random.nextFloat();
        if (spec.pass == 2)
        {
            // Set for details that cover the whole picture. It already carries their share of the
            // detail budget, so it goes before the fixed values below, which suit masked layers.
            if (spec.wholeImageOpacity > 0.0f)
                return spec.wholeImageOpacity;
            if (plan.focusValid)
                return spec.secondary ? 0.35f : 0.62f;
            return spec.subjectDetail ? 0.62f : 0.28f;
        }
        return current;
    }

    float pointillistDabSize (const PaintingPlan& plan, const LayerSpec& spec, RandomFloatSource& random)
    {
        float d;
        if (spec.pass == 0)
            d = 0.75f + 0.25f * random.nextFloat();
        else if (spec.pass == 1)
            d = 0.32f + 0.12f * random.nextFloat();
        else if (spec.subjectDetail)
            d = 0.045f + 0.025f * random.nextFloat();
        else if (spec.secondary)
            d = 0.025f + 0.025f * random.nextFloat();
        else
            d = 0.08f + 0.06f * random.nextFloat();

        // Roles 3, 5 and 4 replace the size of the pass with a second draw, while role 1 only
        // scales it.
        if (spec.regionalRole == 3 || spec.regionalRole == 5)
            d = 0.1f + 0.08f * random.nextFloat();
        else if (spec.regionalRole == 1)
            d *= plan.focusScale;
        else if (spec.regionalRole == 4)
            d = 0.65f + 0.2f * random.nextFloat();

        // The fine style discards the size drawn above, but those draws are still taken, so this
        // function uses up the same count of numbers in each style.
        if (plan.style == PaintingStyle::fineDetail)
        {
            const auto range = strokeSizeRange (plan.style, spec.regionalRole == 4 ? 0 : spec.pass);
            // The focus scale comes after the limits and may go below them: a planned 0.1 in pass
            // 2 is cut to 0.08, and a scale of 0.5 makes it 0.04.
            d = std::clamp (spec.strokeSize, range.lo, range.hi) * (spec.regionalRole == 1 ? plan.focusScale : 1.0f);
        }
        return d;
    }

    void tuneImpasto (const PaintingPlan& plan, Macchia& macchia, const LayerSpec& spec, RandomFloatSource& random)
    {
        auto& base = macchia.getSettings();
        auto& own = macchia.getMacchiaSettings();
        const bool knife = spec.kind >= RecipeEffectKind::paletteKnife && spec.kind <= RecipeEffectKind::oilFusion;
        // Pass 0 draws a new bristle depth near the top. Later knife passes keep the current one
        // but stretch 0.35..0.9 onto 0.39375..1, so 0.625 lies halfway and becomes 0.696875.
        if (spec.pass == 0)
        {
            macchia.setRandomizedFoundationDensity (2.5f);
            const float u = random.nextFloat();
            base.bristleDepth = knife ? 0.9f + 0.1f * u : 0.8f + 0.2f * u;
        }
        else if (knife)
            base.bristleDepth = 0.39375f + 0.60625f * clamp01 ((base.bristleDepth - 0.35f) / 0.55f);

        if (plan.style != PaintingStyle::standard)
        {
            // Styles without a factor of their own use 1, which still limits the three values to
            // 0..1.
            const float m = plan.style == PaintingStyle::softAndAiry ? 0.3f
                          : (plan.style == PaintingStyle::richImpasto ? 1.35f : 1.0f);
            base.bristleDepth = clamp01 (base.bristleDepth * m);
            own.paintGloss = clamp01 (own.paintGloss * m);
            own.castShadowStrength = clamp01 (own.castShadowStrength * m);
        }
        // Applied after the style's limit, so a gloss that richImpasto pushed up to 1 ends at 0.65
        // in pass 0.
        const float passFactor = spec.pass == 0 ? 0.65f : (spec.pass == 1 ? 1.0f : 0.75f);
        own.paintGloss *= passFactor;
        own.castShadowStrength *= passFactor;
        if (spec.regionalRole == 1 || spec.regionalRole == 2)
            own.followContours = clamp01 (0.65f + 0.2f * random.nextFloat());
        // These factors multiply with the pass factor: a role 1 detail on a photo with faces keeps
        // 0.75 * 0.6 = 0.45 of its gloss.
        if (spec.regionalRole == 4 || (spec.regionalRole == 1 && plan.hasFaces))
        {
            base.bristleDepth *= 0.55f;
            own.paintGloss *= 0.6f;
            own.castShadowStrength *= 0.5f;
        }
    }
}

void tuneRecipeLayer (const PaintingPlan& plan, Layer& layer, const LayerSpec& spec, const MaskOutcome& outcome,
                      RandomFloatSource& random)
{
    (void) outcome;
    auto* effect = dynamic_cast<VelimoraEffect*> (&layer);
    // Must stand before the finishing branch, which returns: contour layers are planned as
    // finishing layers and would otherwise miss this brush size.
    if (plan.style == PaintingStyle::fineDetail && effect != nullptr && layer.getClassName() == oilContoursClass)
        effect->getSettings().mBrushSize = 0.02f + 0.04f * random.nextFloat();

    if (spec.finishing)
    {
        // Glaze and relief go to full opacity. Other masked finishing kinds are capped, so 0.7
        // becomes 0.45 and 0.3 stays, while tratto and contours keep what they have.
        if (spec.kind == RecipeEffectKind::glaze || spec.kind == RecipeEffectKind::textureRelief)
            layer.setOpacity (1.0f);
        else if (spec.kind != RecipeEffectKind::tratto && spec.kind != RecipeEffectKind::oilContours && plan.focusValid)
            layer.setOpacity (std::min (layer.getOpacity(), 0.45f));
        return;
    }

    // Set before the null checks below, so layers without stroke settings get their opacity as
    // well.
    layer.setOpacity (strokeLayerOpacity (plan, spec, layer.getOpacity(), random));

    // These kinds start from the brush size they already have and ignore spec.strokeSize. The fine
    // style's cap comes last, so it holds after the focus scale.
    if (spec.kind == RecipeEffectKind::oilDetail || spec.kind == RecipeEffectKind::macchiaDetail)
    {
        if (effect == nullptr)
            return;
        auto& size = effect->getSettings().mBrushSize;
        if (spec.regionalRole == 1)
            size *= plan.focusScale;
        if (plan.style == PaintingStyle::fineDetail)
            size = std::min (size, spec.kind == RecipeEffectKind::oilDetail ? 0.1f : 0.04f);
        return;
    }
    if (effect == nullptr)
        return;
    if (dynamic_cast<PointillismD*> (&layer) != nullptr)
    {
        effect->blendStrokeSize (0.0f, pointillistDabSize (plan, spec, random), 1.0f);
        return;
    }

    // Role 4 companions are planned with the primary's stroke size, so they need the primary's
    // range: that of pass 1 would cut 0.8 down to 0.48.
    const auto range = strokeSizeRange (plan.style, spec.regionalRole == 4 ? 0 : spec.pass);
    const float k = isKnifeKind (spec.kind) || spec.kind == RecipeEffectKind::macchiaFusion ? 0.8f
                  : (spec.kind == RecipeEffectKind::petalStroke || spec.kind == RecipeEffectKind::bokehImpasto ? 0.9f : 1.0f);
    // Scaling the limits along with the size equals limiting first and scaling after: a knife
    // primary planned at 0.9 gets 0.72 in a style other than fineDetail.
    float s = std::clamp (k * spec.strokeSize, k * range.lo, k * range.hi);
    // This and the focus scale follow the limits on purpose of order: clamping again afterwards
    // would undo the reduction for small strokes.
    if (spec.pass == 2 && spec.secondary && ! plan.focusValid)
        s *= 0.65f;
    if (spec.regionalRole == 1)
        s *= plan.focusScale;
    effect->blendStrokeSize (0.0f, s, 1.0f);

    if (auto* impressionism = dynamic_cast<Impressionism*> (&layer))
    {
        const auto detail = paintDetailRange (plan, spec);
        impressionism->randomizePaintDetail (detail.lo, detail.hi);
    }
    if (auto* macchia = dynamic_cast<Macchia*> (&layer))
        tuneImpasto (plan, *macchia, spec, random);
}

void tuneLayerColour (ColourTuningState& state, Layer& layer, const MaskOutcome& outcome)
{
    auto* effect = dynamic_cast<VelimoraEffect*> (&layer);
    if (effect == nullptr || layer.getClassName() == oilContoursClass)
        return;
    const auto& plan = state.plan;
    auto& s = effect->getSettings();

    // The share of the way to the target, larger for stronger colour classes: in class 0 a
    // saturation of 0.6 with target 0.2 moves to 0.46.
    const float b = plan.colourClass == 0 ? 0.35f : (plan.colourClass == 1 ? 0.6f : 0.75f);
    s.saturation += b * (plan.targetSaturation - s.saturation);
    s.strokeColorShift += b * (plan.targetColourShift - s.strokeColorShift);

    const bool pointillist = dynamic_cast<PointillismD*> (&layer) != nullptr;
    // Also covers a layer whose mask was not made while the photo has a subject or faces, since
    // its strokes may then lie on them.
    if ((outcome.protectsSubject || (plan.subjectOrFaces && ! outcome.maskMade)) && ! pointillist)
        s.strokeColorShift = std::min (s.strokeColorShift, 0.1f);

    // A glaze whose overlay is already zero does not take the one place, so a later glaze can
    // still keep its overlay.
    if (dynamic_cast<GlazeEffect*> (&layer) != nullptr && s.overlayStrength > 0.0f)
    {
        if (state.glazeKeptOverlay)
            s.overlayStrength = 0.0f;
        else
        {
            s.overlayStrength = plan.colourClass == 2 ? std::min (s.overlayStrength, 0.55f)
                                                      : std::min (s.overlayStrength, 0.38f);
            state.glazeKeptOverlay = true;
        }
    }

    // Comes last so that the tighter limits for faces win over the blend and the caps above.
    // Pointillist layers, exempt from the 0.1 cap, are held here too.
    if (plan.hasFaces && outcome.protectsSubject)
    {
        s.strokeColorShift = std::min (s.strokeColorShift, 0.08f);
        if (plan.style != PaintingStyle::colorful && plan.style != PaintingStyle::artisticColors)
            s.saturation = std::min (s.saturation, 0.35f);
        s.overlayStrength = std::min (s.overlayStrength, 0.15f);
    }
}
