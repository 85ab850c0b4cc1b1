// The assembly of Randomize Painting: the plan's layers created in a fixed order through the recipe
// effect factory, masked, dropped when their masks cover too little, tuned, finished and folded.
#include "auto/randomize/RandomizePainting.h"

#include "auto/randomize/LayerTuning.h"
#include "auto/randomize/PaintingPhotoAnalysis.h"
#include "auto/randomize/RegionMasks.h"
#include "auto/randomize/ScatteredAccentDabs.h"
#include "effects/family/Macchia.h"
#include "effects/family/PointillismD.h"
#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/CanvasEffectV2.h"
#include "effects/surface/GlazeSubLayer.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/colour/HarmonicPalette.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"

#include <algorithm>

namespace
{
    // Seconds on a high-resolution running counter with no calendar meaning, so callers use just
    // the difference of two readings.
    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    // The precondition of a run: the stack exists and holds at least one layer, and the photo is
    // present and not empty. Both entry points ask this before anything is cleared, so a false
    // answer leaves the current painting as it was.
    bool canPaint (PaintingHost& host, const AutoMaskSource& source)
    {
        const auto* stack = host.getPaintingStack();
        return stack != nullptr && stack->getNumLayers() > 0 && source.photo != nullptr && ! source.photo->isEmpty();
    }

    // One run: the host, the plan, the masks and the colour state.
    struct Assembly
    {
        PaintingHost& host;
        LayerManager& stack;
        const PaintingPlan& plan;
        const PaintingPhotoAnalysis& analysis;
        const SxImageRgbaBytes* photo;
        const PhotoSubjectResult& subject;
        RandomFloatSource& random;
        RandomizeReport& report;
        // Shared by the companion, detail and finishing passes. Kept detail masks are added to it
        // as the run goes on, so the order in which layers are made is part of the result.
        RegionMaskContext masks;
        // One colour state for the whole run: each tuneLayerColour call gets this same object, for
        // layers and for attached FX.
        ColourTuningState colour;
        // The layer that receives the finishing FX. It stays null if the primary could not be
        // made, may be moved to the top layer after the companions, and later serves as the
        // fallback host for an aged-paint layer whose mask fails.
        Layer* fxTarget = nullptr;

        Assembly (PaintingHost& h, LayerManager& s, const PaintingPlan& p, const PaintingPhotoAnalysis& a,
                  const SxImageRgbaBytes* image, const PhotoSubjectResult& verdict, RandomFloatSource& r, RandomizeReport& rep)
            : host (h), stack (s), plan (p), analysis (a), photo (image), subject (verdict), random (r), report (rep),
              masks { a, image, p.subjectOrFaces, {} }, colour { p, false }
        {
        }

        // Reads the name and opacity from the layer itself, so it has to run after tuning. An
        // outcome without a made mask is written as "unmasked" instead of a coverage.
        void note (const Layer& layer, const LayerSpec& spec, const MaskOutcome& outcome)
        {
            report.layers.add (layer.getLayerName() + " [kind " + juce::String (spec.kind) + ", pass "
                               + juce::String (spec.pass) + ", role " + juce::String (spec.regionalRole)
                               + (outcome.maskMade ? ", coverage " + juce::String (outcome.coverage, 3) : juce::String (", unmasked"))
                               + ", opacity " + juce::String (layer.getOpacity(), 2) + "]");
        }

        // Records the reason and then deletes the layer from the stack, so the caller must not
        // touch the pointer afterwards. A null layer just leaves the report entry.
        void drop (Layer* layer, const LayerSpec& spec, const juce::String& why)
        {
            report.dropped.add ("kind " + juce::String (spec.kind) + " (pass " + juce::String (spec.pass) + "): " + why);
            if (layer != nullptr)
                stack.deleteLayer (layer);
        }

        // Returns null when the factory has no layer for the kind. The report entry is already
        // written here, so callers simply skip the spec and the run goes on with fewer layers.
        Layer* create (const LayerSpec& spec)
        {
            auto* layer = createRecipeEffect (host, spec.kind);
            if (layer == nullptr)
                report.dropped.add ("kind " + juce::String (spec.kind) + ": " + recipeEffectClassName (spec.kind)
                                    + " is not built");
            return layer;
        }

        // The mask outcome must be final before this call, because both tuning steps read it. An
        // empty outcome stands for a layer without a regional mask. Colour tuning follows recipe
        // tuning, and the report line comes last so that it shows the finished values.
        void tune (Layer& layer, const LayerSpec& spec, const MaskOutcome& outcome)
        {
            tuneRecipeLayer (plan, layer, spec, outcome, random);
            tuneLayerColour (colour, layer, outcome);
            note (layer, spec, outcome);
        }

        void addCanvas()
        {
            // Handed over as the pattern for the new layer. The settings below go to the layer the
            // host returns, not to this local object.
            CanvasEffectV2 temporary;
            auto* canvas = host.addPaintingLayer (temporary);
            if (canvas == nullptr)
                return;
            canvas->randomizeWithStack();
            // Family 2 is Pointillism: it gets a plain opaque white canvas at full strength
            // instead of a colour taken from the image. This has to follow randomizeWithStack,
            // which could otherwise replace these values.
            if (plan.family == 2)
                if (auto* c = dynamic_cast<CanvasEffectV2*> (canvas))
                {
                    c->canvasColor = packColor (255, 255, 255, 255);
                    c->canvasColorStrength = 1.0f;
                    c->canvasColorFromImage = false;
                }
        }

        // The primary gets no regional mask, so it is tuned with an empty outcome. It becomes the
        // first FX target; when it can't be made, fxTarget stays null.
        void addPrimary()
        {
            auto* layer = create (plan.primary);
            if (layer == nullptr)
                return;
            tune (*layer, plan.primary, {});
            fxTarget = layer;
        }

        // Creates each companion before masking it, since the mask is applied to a real layer and
        // its coverage is known only then. A companion that fails keepsCompanion is deleted again
        // and never tuned, so it takes no draws in tuneRecipeLayer.
        void addCompanions()
        {
            for (const auto& spec : plan.companions)
            {
                auto* layer = create (spec);
                if (layer == nullptr)
                    continue;
                const auto outcome = applyLayerRegionMask (masks, *layer, spec.masked, spec.regionalRole, spec.regionalBudget);
                if (! keepsCompanion (outcome))
                    drop (layer, spec, "mask coverage " + juce::String (outcome.coverage, 4));
                else
                    tune (*layer, spec, outcome);
            }
        }

        // Undoes any regional selection, so the layer works on the whole image. A VelimoraEffect
        // loses its mask strokes, curves and density bands and is then given a default recipe; an
        // OriginalLayer resets its own mask. Other layer types just get the new name.
        static void useWholeImage (Layer& layer)
        {
            if (auto* effect = dynamic_cast<VelimoraEffect*> (&layer))
            {
                effect->getSettings().strokeFillStyle = 0;
                effect->getSelectiveMask().strokes.clear();
                effect->getSelectiveMask().curves.clear();
                effect->getDensityBands().clear();
                effect->selectMaskRecipeChanged (SelectMaskRecipe());
            }
            else if (auto* softPaint = dynamic_cast<OriginalLayer*> (&layer))
                softPaint->resetMaskToFull();
            layer.setLayerName (layer.getDisplayName() + " / Full Image Detail");
        }

        // Runs the detail passes in plan order, which matters because a kept mask is added to the
        // covered detail before the next pass is masked. Swapping two passes can change which of
        // them survives.
        void addDetails()
        {
            for (const auto& spec : plan.details)
            {
                auto* layer = create (spec);
                if (layer == nullptr)
                    continue;
                // A positive opacity replaces the regional mask altogether: the pass skips the
                // coverage test and adds nothing to the covered detail. At 0 the normal mask path
                // below applies.
                if (spec.wholeImageOpacity > 0.0f)
                {
                    useWholeImage (*layer);
                    tune (*layer, spec, {});
                    continue;
                }
                const auto outcome = applyLayerRegionMask (masks, *layer, spec.masked, spec.regionalRole, spec.regionalBudget);
                // The secondary flag goes into the test along with the outcome, so a first pass
                // and a later one can be judged differently.
                if (! keepsDetail (outcome, spec.secondary))
                {
                    drop (layer, spec, "mask coverage " + juce::String (outcome.coverage, 5) + ", overlap "
                                           + juce::String (outcome.overlap, 2));
                    continue;
                }
                // Reached by kept passes alone, so a dropped one doesn't count as covered area. A
                // pass without a mask has no region to add.
                if (outcome.maskMade)
                    addToCoveredDetail (masks, outcome);
                tune (*layer, spec, outcome);
            }
        }

        void addFinishingLayer (const LayerSpec& spec)
        {
            auto* layer = create (spec);
            if (layer == nullptr)
                return;
            const auto outcome = applyLayerRegionMask (masks, *layer, spec.masked, spec.regionalRole, spec.regionalBudget);
            if (! keepsFinishingLayer (outcome))
            {
                drop (layer, spec, "mask coverage " + juce::String (outcome.coverage, 5));
                // An aged-paint layer whose mask fails is not lost: the same effect is tried as an
                // FX on the current target. It is colour-tuned with an empty outcome, as it has no
                // mask of its own there.
                if (spec.kind == RecipeEffectKind::agedPaint && fxTarget != nullptr)
                    if (auto* fx = attachFinishingFx (*fxTarget, FinishingFx::agedPaint, random))
                        tuneLayerColour (colour, *fx, {});
                return;
            }
            tune (*layer, spec, outcome);
        }

        // Starts at index 2 to pass over the bottom layer and the canvas above it. It looks at the
        // layers really in the stack, not at the plan, so a dropped pointillist layer doesn't
        // count.
        bool hasPointillistLayer() const
        {
            for (int i = 2; i < stack.getNumLayers(); ++i)
                if (dynamic_cast<PointillismD*> (stack.getLayer (i)) != nullptr)
                    return true;
            return false;
        }

        void addAccentDabs()
        {
            // The order of the tests matters: the random draw is made only when the photo and plan
            // are eligible, so an ineligible run uses no number here. A draw of 0.03 goes on,
            // while 0.05 or more ends the method.
            if (photo == nullptr || ! accentDabsEligible (plan, subject, hasPointillistLayer()) || random.nextFloat() >= 0.05f)
                return;
            // The cast gives null when there is no primary or it isn't a VelimoraEffect, so
            // accentDabBaseSize has to accept a null effect.
            const float base = accentDabBaseSize (*photo, dynamic_cast<VelimoraEffect*> (fxTargetPrimary()));
            // The dabs are planned before a layer is made, so an empty plan leaves the stack
            // untouched.
            const auto dabs = planAccentDabs (*photo, analysis.faces, base, random);
            if (dabs.empty())
                return;
            auto* layer = createRecipeEffect (host, RecipeEffectKind::bokehImpasto);
            auto* effect = dynamic_cast<Macchia*> (layer);
            if (effect == nullptr)
                return;
            // This layer doesn't go through tune: its settings are fixed here, and its strokes
            // come from the planned dabs. The mask lists are therefore emptied first, as for a
            // whole-image layer, but with fill style 1 instead of 0.
            auto& s = effect->getSettings();
            s.strokeFillStyle = 1;
            effect->getSelectiveMask().strokes.clear();
            effect->getSelectiveMask().curves.clear();
            effect->getDensityBands().clear();
            effect->selectMaskRecipeChanged (SelectMaskRecipe());
            // A draw of 0.5 gives a bristle depth of 0.85 here and, on the next line, a strength
            // of 0.175.
            s.bristleDepth = 0.75f + 0.2f * random.nextFloat();
            s.bristleStrength = 0.1f + 0.15f * random.nextFloat();
            effect->getOwnSettings().paintDetail = 0.0f;
            effect->getOwnSettings().extraPaintDetail = 0.0f;
            s.overlayStrength = s.saturation = s.strokeColorShift = 0.0f;
            effect->getMacchiaSettings().followContours = 0.0f;
            effect->setOpacity (1.0f);
            // When the strokes are refused the layer would have nothing planned to show, so it is
            // removed and the report's dab count is not set.
            if (! effect->addRecipeStrokes (dabs, base))
            {
                stack.deleteLayer (layer);
                return;
            }
            report.accentDabs = (int) dabs.size();
            layer->setLayerName (layer->getDisplayName() + " / Accent Dabs");
            report.layers.add (layer->getLayerName() + " [" + juce::String ((int) dabs.size()) + " dabs]");
        }

        // Set by assemblePainting right after addPrimary. Kept apart from fxTarget because that
        // pointer may move to a companion, while the dab size must still come from the primary.
        Layer* primaryLayer = nullptr;
        Layer* fxTargetPrimary() const { return primaryLayer; }

        // Creates the finishing layers in three rounds, whatever their order in the plan: ordinary
        // kinds, then the accent dabs, then tratto and glaze in list order, then oil contours. A
        // list of oil contours, aged paint and glaze is thus made as aged paint, dabs, glaze, oil
        // contours.
        void addFinishing()
        {
            const auto lateKind = [] (int kind) { return kind == RecipeEffectKind::glaze || kind == RecipeEffectKind::tratto
                                                         || kind == RecipeEffectKind::oilContours; };
            for (const auto& spec : plan.finishing)
                if (! lateKind (spec.kind))
                    addFinishingLayer (spec);
            addAccentDabs();
            for (const auto& spec : plan.finishing)
                if (spec.kind == RecipeEffectKind::tratto || spec.kind == RecipeEffectKind::glaze)
                    addFinishingLayer (spec);
            for (const auto& spec : plan.finishing)
                if (spec.kind == RecipeEffectKind::oilContours)
                    addFinishingLayer (spec);
        }

        void fold()
        {
            // The pointers are collected before anything is deleted, because deleting shifts the
            // stack's indices. The bottom layer at index 0 is left out, so it can't be folded.
            std::vector<Layer*> layers;
            for (int i = 1; i < stack.getNumLayers(); ++i)
                layers.push_back (stack.getLayer (i));
            for (auto* folded : foldFinishingLayers (layers))
            {
                // The name is read before the deletion on the next line, after which the pointer
                // is no longer valid.
                report.layers.add (folded->getLayerName() + " folded into the layer below as FX");
                stack.deleteLayer (folded);
            }
        }

        void addStylizedPass()
        {
            // Artistic Colors goes ahead on any draw below 1 and Colorful on one below 0.65. Other
            // styles rarely do: below 0.12 for general and landscape photos, below 0.05 for the
            // rest. The draw is made in every case, so later draws keep their place.
            const float chance = plan.style == PaintingStyle::colorful ? 0.65f
                               : plan.style == PaintingStyle::artisticColors ? 1.0f
                               : (plan.category == PhotoStyle::general || plan.category == PhotoStyle::landscape ? 0.12f : 0.05f);
            if (! (random.nextFloat() < chance))
                return;

            // A local template that is never put in the stack. Its settings are saved to a
            // property set, changed there and loaded back, so keys not overwritten below keep the
            // values it was built with.
            StylizedColorSubLayer styled;
            SxPropertySet set;
            styled.saveSettings (set, SaveOptions());
            static const std::vector<int> colorfulModes { 3, 4, 6 }, artisticModes { 2, 4, 5, 6, 7 }, anyMode { 1, 2, 3, 4, 5, 6, 7 };
            const auto& modes = plan.style == PaintingStyle::colorful ? colorfulModes
                              : (plan.style == PaintingStyle::artisticColors ? artisticModes : anyMode);
            // Scales the draw to an index and cuts off the fraction. With the three Colorful modes
            // a draw of 0.7 gives 2.1, so index 2 and mode 6. The cap keeps a draw of exactly 1
            // inside the list.
            set.setInt ("colorMode", modes[std::min ((size_t) (random.nextFloat() * (float) modes.size()), modes.size() - 1)]);

            // Seeds and palette come from a generator seeded by two draws of the run's source.
            const auto high = (juce::int64) (random.nextFloat() * 16777216.0f);
            const auto low = (juce::int64) (random.nextFloat() * 16777216.0f);
            // Each draw fills 24 bits, and together they form a 48-bit seed. The same draws from
            // the run's source therefore give the same seeds and palette again.
            juce::Random generator ((high << 24) | low);
            // nextInt returns 0 to 2147483645, so the seed runs from 2 to 2147483647, the largest
            // int, without overflow.
            const int seed = 2 + generator.nextInt (2147483646);
            set.setInt ("variationSeed", seed);
            set.setInt ("paletteSeed", seed);
            const auto palette = generateHarmonicPalette ({}, generator, 20);
            set.setInt ("paletteCount", (int) palette.size());
            for (size_t i = 0; i < palette.size(); ++i)
            {
                // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x204060 is
                // stored as 32, 64 and 96 under keys such as palette0R.
                const auto c = palette[i];
                const juce::String prefix = "palette" + juce::String ((int) i);
                set.setInt (prefix + "R", (int) ((c >> 16) & 0xff));
                set.setInt (prefix + "G", (int) ((c >> 8) & 0xff));
                set.setInt (prefix + "B", (int) (c & 0xff));
            }
            set.setString ("simplificationEnabled", {});
            styled.loadSettings (set, SaveOptions());
            // One draw serves whichever range applies. At 0.5 the opacity is 0.65 for Colorful,
            // 0.9 for Artistic Colors and 0.45 for other styles.
            const float u = random.nextFloat();
            styled.setOpacity (plan.style == PaintingStyle::colorful ? 0.55f + 0.2f * u
                               : (plan.style == PaintingStyle::artisticColors ? 0.8f + 0.2f * u : 0.35f + 0.2f * u));

            for (int i = 2; i < stack.getNumLayers(); ++i)
            {
                auto* layer = stack.getLayer (i);
                // Both casts give null for a null layer, so they may come before the null test
                // below.
                const bool strokeLayer = dynamic_cast<VelimoraEffect*> (layer) != nullptr
                                      || dynamic_cast<OriginalLayer*> (layer) != nullptr;
                if (layer == nullptr || ! layer->acceptsAfterFx() || ! strokeLayer)
                    continue;
                // Every stroke layer gets its own copy of the one template, so mode, palette,
                // seeds and opacity agree across the painting.
                auto fx = std::make_unique<StylizedColorSubLayer>();
                fx->copyFrom (&styled);
                fx->setLayerName (fx->getDisplayName());
                // Ownership passes to the layer only when the append succeeds, and release then
                // stops the unique_ptr from deleting it. On failure the copy is destroyed at the
                // end of the iteration.
                if (layer->appendSubLayer (fx.get()))
                {
                    fx.release();
                    layer->setSubLayersShown (true);
                }
            }
            report.stylized = true;
        }
    };
}

// Both the classifier's verdict and the chosen category must allow the dabs: a photo set to
// landscape is still refused if the verdict says portrait or pet.
bool accentDabsEligible (const PaintingPlan& plan, const PhotoSubjectResult& subject, bool pointillistLayer)
{
    const int category = plan.category;
    return ! pointillistLayer && plan.style != PaintingStyle::fineDetail && ! subject.isPortrait && ! subject.isPet
        && (category == PhotoStyle::general || category == PhotoStyle::landscape || category == PhotoStyle::stillLife);
}

// Builds the FX, sets it up and hands it to the target. The returned pointer is owned by the
// target; null means that nothing was attached, because the target takes no FX, fx is none or
// unknown, the kind could not be made, or the append was refused.
Layer* attachFinishingFx (Layer& target, int fx, RandomFloatSource& random)
{
    if (! target.acceptsAfterFx() || fx == FinishingFx::none)
        return nullptr;
    std::unique_ptr<Layer> layer;
    if (fx == FinishingFx::textureRelief)
        layer = std::make_unique<TextureReliefSubLayer>();
    else if (fx == FinishingFx::agedPaint)
        layer = createLayerByClassName ("AgedPaintSubLayer");
    else if (fx == FinishingFx::glaze)
        layer = std::make_unique<GlazeSubLayer>();
    if (layer == nullptr)
        return nullptr;
    // The manager and callback are taken from the target before randomizeWithStack runs, so the
    // new layer is already tied to the stack when it picks its values.
    layer->setLayerManager (target.getLayerManager());
    layer->setLayerCallback (target.getLayerCallback());
    layer->randomizeWithStack();
    layer->setLayerName (layer->getDisplayName());
    if (auto* relief = dynamic_cast<TextureReliefSubLayer*> (layer.get()))
    {
        // These values come after randomizeWithStack so that they replace its choices. A draw of
        // 0.5 gives a texture depth of 0.375.
        relief->styleMode = 1;
        relief->textureDepth = std::clamp (0.2f + 0.35f * random.nextFloat(), 0.0f, 1.0f);
        relief->setOpacity (1.0f);
        relief->setLayerName ("Texture Relief");
        relief->setNeedsRender (true);
    }
    else if (auto* glaze = dynamic_cast<GlazeSubLayer*> (layer.get()))
    {
        glaze->setOpacity (1.0f);
        glaze->getSettings().spill = 0.0f;
    }
    else
        layer->setOpacity (std::min (layer->getOpacity(), 0.45f));
    // Keeps the raw pointer for the return value, since the unique_ptr is empty after release. If
    // the append fails, the unique_ptr still owns the layer and deletes it.
    auto* attached = layer.get();
    if (! target.appendSubLayer (attached))
        return nullptr;
    layer.release();
    target.setSubLayersShown (true);
    return attached;
}

// Analysis, planning and assembly in turn, all drawing from the same random source, so the order
// of the calls is part of the result for a given sequence of numbers. Returns false without
// changes when there is nothing to paint from or into.
bool randomizePainting (PaintingHost& host, const AutoMaskSource& source, int photoStyle, int paintingStyle,
                        RandomFloatSource& random, RandomizeReport* report)
{
    // Nothing is cleared before there is something to paint from and a stack to paint into.
    if (! canPaint (host, source))
        return false;
    // Stands in when the caller passes no report, so the later steps can write to it without null
    // checks.
    RandomizeReport local;
    auto& out = report != nullptr ? *report : local;

    double t0 = now();
    const auto analysis = analysePaintingPhoto (source, photoStyle, paintingStyle);
    out.analysisSeconds = now() - t0;
    t0 = now();
    auto plan = planPainting (analysis.facts, random);
    // Needs the finished layer lists from planPainting, and takes its draws after them.
    planStrokeSizes (plan, random);
    out.planSeconds = now() - t0;
    return assemblePainting (host, source, analysis, plan, random, out);
}

// Paints a plan that is already made, so it repeats the precondition check for callers that come
// here directly. The plan is read but not changed, and a copy goes into the report.
bool assemblePainting (PaintingHost& host, const AutoMaskSource& source, const PaintingPhotoAnalysis& analysis,
                       const PaintingPlan& plan, RandomFloatSource& random, RandomizeReport& out)
{
    if (! canPaint (host, source))
        return false;
    auto* stack = host.getPaintingStack();
    out.plan = plan;
    const double t0 = now();
    // Must come before the first layer is made, since the later steps count on the canvas being
    // the first layer added.
    host.clearPainting();
    Assembly assembly (host, *stack, plan, analysis, source.photo, source.subject, random, out);
    assembly.addCanvas();
    assembly.addPrimary();
    // Saved now, while fxTarget is still the primary; the next steps may move it.
    assembly.primaryLayer = assembly.fxTarget;
    assembly.addCompanions();
    // Taken after the companions and before the details, so the FX lands on the last surviving
    // companion. If none survived, the top layer is the primary itself.
    if (plan.fxOnTopLayer && stack->getNumLayers() > 0)
        assembly.fxTarget = stack->getLayer (stack->getNumLayers() - 1);
    assembly.addDetails();
    // With plan.fx at none, attachFinishingFx returns null and neither branch reports anything. A
    // planned FX that can't be attached is listed as dropped.
    if (auto* fx = assembly.fxTarget != nullptr ? attachFinishingFx (*assembly.fxTarget, plan.fx, random) : nullptr)
    {
        tuneLayerColour (assembly.colour, *fx, {});
        out.layers.add (fx->getLayerName() + " [FX of " + assembly.fxTarget->getLayerName() + "]");
    }
    else if (plan.fx != FinishingFx::none)
        out.dropped.add ("finishing FX " + juce::String (plan.fx) + ": its kind is not built or the target takes no FX");
    assembly.addFinishing();
    // Folding comes before the stylized pass, so that pass works on the layers that remain and
    // gives no copy to one about to be deleted.
    assembly.fold();
    assembly.addStylizedPass();
    out.assemblySeconds = now() - t0;

    // Looked up again at the end, because finishing and folding may have added or deleted layers.
    // The assembly time is already stored, so the host's closing work isn't counted in it.
    Layer* top = stack->getNumLayers() > 0 ? stack->getLayer (stack->getNumLayers() - 1) : nullptr;
    host.paintingFinished (top);
    return true;
}
