/*
 * Runs the randomizer on small in-memory documents and checks the layer stack it leaves, along
 * with the tuning, drop, finishing and accent dab rules it is built from. Each document owns a
 * reduced fixture photo, a stack whose bottom layer is a photo layer, and a host that counts
 * clears and undo steps. Whole-painting tests seed the system random source just before a run,
 * since that source is shared and its state carries over between calls. The rule tests call one
 * function at a time on bare layers. Aged paint must be registered before it is asked for as an
 * FX.
 */
#include "auto/randomize/LayerTuning.h"
#include "auto/randomize/RandomizePainting.h"
#include "auto/randomize/ScatteredAccentDabs.h"
#include "auto/randomize/StackPaintingHost.h"
#include "effects/surface/aged/AgedPaint.h"
#include "effects/surface/aged/AgedPaintSubLayer.h"
#include "layers/stack/LayerRegistry.h"
#include "effects/family/GlazeEffect.h"
#include "effects/family/knife/PaletteKnifeEffect.h"
#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/surface/CanvasEffectV2.h"
#include "effects/surface/GlazeSubLayer.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/SaveOptions.h"
#include "layers/stack/LayerManager.h"

#include "auto/AutoTestSupport.h"
#include "support/TestLayerKinds.h"

#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace
{
    // A fixture photo reduced to a small working size, and a stack holding a photo layer.
    SxRef<SxImageRgbaBytes> reducedFixture (const juce::String& name, int side)
    {
        // The longer side is scaled to the requested length and the other follows in proportion,
        // so a 512 by 480 picture at 240 becomes 240 by 225.
        auto full = loadFixture (name);
        const int W = full->getWidth(), H = full->getHeight();
        const float k = (float) side / (float) std::max (W, H);
        // Cutting to whole pixels could bring the short side of a very narrow picture to zero, so
        // each side is kept at one pixel or more.
        const int w = std::max (1, (int) ((float) W * k)), h = std::max (1, (int) ((float) H * k));
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        // The boxes run to the last pixel's index, not to the width and height, hence the minus
        // one on each far edge.
        resampleBox (*photo, *full, SxBox (0, 0, (float) W - 1, (float) H - 1), SxBox (0, 0, (float) w - 1, (float) h - 1),
                     resampleBoxAverage);
        return photo;
    }

    // The order of the members matters: the host is built from the stack and the photo, so both
    // must be declared before it. Layers are owned by the stack, and the host and mask sources
    // only borrow pointers from this document, which therefore has to outlive them.
    struct SmallDocument : LayerCallback
    {
        SxRef<SxImageRgbaBytes> photo;
        LayerManager stack;
        StackPaintingHost host;

        explicit SmallDocument (const juce::String& name, int side = 240)
            : photo (reducedFixture (name, side)), host (stack, this, photo.get())
        {
            // The photo layer takes index 0, so a stack with one effect on it has two layers, and
            // painted layers begin at index 1.
            stack.appendLayer (new TestLayerKinds::PhotoLayer (photo->getWidth(), photo->getHeight(), 0xff808080u));
        }
        SxImageRgbaBytes* getSourceImage() override { return photo.get(); }

        AutoMaskSource source()
        {
            AutoMaskSource s;
            s.photo = photo.get();
            s.layers = &stack;
            return s;
        }

        // Each line holds the layer's class, its number of saved properties and its number of
        // sublayers. The property values are left out, so two equal descriptions mean the same
        // structure and not necessarily the same settings.
        juce::StringArray describeStack() const
        {
            juce::StringArray lines;
            for (int i = 1; i < stack.getNumLayers(); ++i)
            {
                SxPropertySet set;
                stack.getLayer (i)->saveSettings (set, SaveOptions());
                lines.add (stack.getLayer (i)->getClassName() + " " + juce::String (set.getAllProperties().size())
                           + " " + juce::String (stack.getLayer (i)->getNumSubLayers()));
            }
            return lines;
        }
    };

    // The aged-paint layer and FX kinds join the factory through the registry, as the application registers them.
    bool registerAgedPaint()
    {
        // The prototypes are static because the registry is given their addresses, which must stay
        // valid after this function returns.
        static AgedPaint layerPrototype;
        static AgedPaintSubLayer fxPrototype;
        // The static initialiser runs on the first call only, so several tests can call this
        // without registering the prototypes twice.
        static const bool registered = (registerLayerPrototype (&layerPrototype), registerSubLayerPrototype (&fxPrototype), true);
        return registered;
    }

    // Turns a layer's settings into text for comparison. The name is removed because it labels the
    // layer and would make equal settings look different.
    juce::String settingsOf (const Layer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, SaveOptions());
        set.removeValue ("layerName");
        return set.getAllProperties().getDescription();
    }
}

TEST (RandomizePainting, WithoutAPhotoOrAStackNothingChanges)
{
    SmallDocument document ("fruits.jpg", 64);
    document.stack.appendLayer (new Impressionism());
    auto source = document.source();
    // Only the mask source loses its photo; the host still has one, so the refusal has to come
    // from checking the source.
    source.photo = nullptr;
    EXPECT_FALSE (randomizePainting (document.host, source, 0, 0, RandomFloatSource::system()));
    // Still the photo layer and the one effect. Zero clears and undo steps show that the refusal
    // comes before the stack is touched.
    EXPECT_EQ (document.stack.getNumLayers(), 2);
    EXPECT_EQ (document.host.clears, 0);
    EXPECT_EQ (document.host.undoSteps, 0);

    // The opposite case: the photo is there but the stack has no layers.
    LayerManager emptyStack;
    StackPaintingHost noLayers (emptyStack, nullptr, document.photo.get());
    EXPECT_FALSE (randomizePainting (noLayers, document.source(), 0, 0, RandomFloatSource::system()));
    EXPECT_EQ (noLayers.undoSteps, 0);
}

TEST (RandomizePainting, ReplacesTheStackOnceWithACanvasAndStrokes)
{
    SmallDocument document ("butterfly.jpg");
    // An earlier effect, so that the run has something to clear.
    document.stack.appendLayer (new Impressionism());
    seedSystemRandom (7);
    RandomizeReport report;
    ASSERT_TRUE (randomizePainting (document.host, document.source(), 0, 0, RandomFloatSource::system(), &report));
    EXPECT_EQ (document.host.clears, 1);
    EXPECT_EQ (document.host.undoSteps, 1);
    // Photo, canvas and at least one stroke layer. This is an assertion because the lines after it
    // index layers 0 to 2.
    ASSERT_GE (document.stack.getNumLayers(), 3);
    EXPECT_NE (dynamic_cast<TestLayerKinds::PhotoLayer*> (document.stack.getLayer (0)), nullptr);
    EXPECT_NE (dynamic_cast<CanvasEffectV2*> (document.stack.getLayer (1)), nullptr);
    EXPECT_NE (dynamic_cast<VelimoraEffect*> (document.stack.getLayer (2)), nullptr);
    // The topmost layer ends up selected.
    EXPECT_EQ (document.stack.getSelectedLayer(), document.stack.getLayer (document.stack.getNumLayers() - 1));
    EXPECT_FALSE (report.layers.isEmpty());

    // The same seed makes the same painting.
    const auto first = document.describeStack();
    // Seeding again restarts the shared source from the same point. This run begins on the first
    // painting instead of the single effect, so an equal result also means the old layers had no
    // say in it. The description had to be taken beforehand, as the run replaces those layers.
    seedSystemRandom (7);
    ASSERT_TRUE (randomizePainting (document.host, document.source(), 0, 0, RandomFloatSource::system()));
    EXPECT_EQ (document.describeStack(), first);
}

TEST (RandomizePainting, TheStylizedPassGivesEveryStrokeLayerTheSameFx)
{
    SmallDocument document ("fruits.jpg");
    // Both seeds reuse one document, which works because a run replaces the painting left by the
    // run before.
    for (int seed : { 3, 4 })
    {
        seedSystemRandom (seed);
        RandomizeReport report;
        ASSERT_TRUE (randomizePainting (document.host, document.source(), 0, PaintingStyle::artisticColors,
                                        RandomFloatSource::system(), &report));
        EXPECT_TRUE (report.stylized);
        juce::String shared;
        int styled = 0;
        // Starts above the photo and the canvas.
        for (int i = 2; i < document.stack.getNumLayers(); ++i)
        {
            auto* layer = document.stack.getLayer (i);
            // Layers that take no FX cannot carry the shared one, so they are passed over instead
            // of failing the test.
            if (! layer->acceptsAfterFx())
                continue;
            const StylizedColorSubLayer* fx = nullptr;
            for (auto* sub : layer->getSubLayers())
                if (auto* s = dynamic_cast<StylizedColorSubLayer*> (sub))
                    fx = s;
            ASSERT_NE (fx, nullptr) << layer->getLayerName();
            const auto text = settingsOf (*fx);
            // The first layer found sets the reference and the rest are compared with it.
            if (shared.isEmpty())
                shared = text;
            EXPECT_EQ (text, shared);
            ++styled;
        }
        // Without this the test would pass on a stack in which no layer accepts FX, having
        // compared nothing.
        EXPECT_GT (styled, 0);
    }
}

TEST (RandomizeTuning, StrokeSizesAndOpacityFollowThePassAndRole)
{
    SeededRandom random (5);
    PaintingPlan plan;
    plan.focusValid = true;
    // The two ends and a middle value of the sizes that planning gives a primary layer.
    for (float size : { 0.48f, 0.6f, 0.95f })
    {
        PaletteKnifeEffect knife;
        LayerSpec primary;
        primary.kind = RecipeEffectKind::paletteKnife;
        primary.strokeSize = size;
        tuneRecipeLayer (plan, knife, primary, {}, random);
        // The tuned range is narrower than the planned one. A planned 0.48 has to be raised to at
        // least 0.496, and 0.95 brought down to 0.76 or less. The small allowance absorbs float
        // rounding.
        EXPECT_GE (knife.getSettings().mBrushSize, 0.496f - 1e-5f);
        EXPECT_LE (knife.getSettings().mBrushSize, 0.76f + 1e-5f);
    }
    // Repeated because the opacity is drawn, so a single pass could miss a value outside the
    // limits.
    for (int i = 0; i < 20; ++i)
    {
        Impressionism quiet;
        LayerSpec spec;
        spec.pass = 1;
        spec.kind = RecipeEffectKind::impressionism;
        spec.regionalRole = 4;
        spec.strokeSize = 0.7f;
        tuneRecipeLayer (plan, quiet, spec, {}, random);
        EXPECT_GE (quiet.getOpacity(), 0.3f);
        EXPECT_LE (quiet.getOpacity(), 0.45f);
        EXPECT_GE (quiet.getSettings().mBrushSize, 0.62f - 1e-5f);
    }
    Impressionism detail;
    LayerSpec later;
    later.pass = 2;
    later.secondary = true;
    later.kind = RecipeEffectKind::impressionism;
    later.regionalRole = 3;
    tuneRecipeLayer (plan, detail, later, {}, random);
    // A later pass gets a fixed opacity, so it is compared with one value. Below, the same layer
    // is tuned again with the focus marked invalid and must come out at 0.28, which is 0.35 times
    // 0.8.
    EXPECT_FLOAT_EQ (detail.getOpacity(), 0.35f);
    plan.focusValid = false;
    tuneRecipeLayer (plan, detail, later, {}, random);
    EXPECT_FLOAT_EQ (detail.getOpacity(), 0.28f);
}

TEST (RandomizeTuning, ColourProtectsFacesAndKeepsOneGlazeOverlay)
{
    PaintingPlan plan;
    plan.hasFaces = true;
    plan.subjectOrFaces = true;
    plan.colourClass = 2;
    plan.targetSaturation = 0.9f;
    plan.targetColourShift = 0.9f;
    // The state is shared by the three tuning calls below. It is what lets the second glaze know
    // that an earlier one has taken the overlay.
    ColourTuningState state { plan };
    MaskOutcome protecting;
    // The outcome needs both flags: a mask was made, and it protects the subject.
    protecting.maskMade = true;
    protecting.protectsSubject = true;

    Impressionism face;
    // Starts far above the limit, so the check shows the shift being pulled down to 0.08 and not
    // merely left alone.
    face.getSettings().strokeColorShift = 0.9f;
    tuneLayerColour (state, face, protecting);
    EXPECT_LE (face.getSettings().strokeColorShift, 0.08f);
    EXPECT_LE (face.getSettings().saturation, 0.35f);

    GlazeSubLayer first, second;
    // Both glazes start equal, so only the order of the calls separates them. The first is capped
    // from 0.9 to 0.55 and the second loses its overlay entirely.
    first.getSettings().overlayStrength = 0.9f;
    second.getSettings().overlayStrength = 0.9f;
    tuneLayerColour (state, first, {});
    tuneLayerColour (state, second, {});
    EXPECT_FLOAT_EQ (first.getSettings().overlayStrength, 0.55f);
    EXPECT_FLOAT_EQ (second.getSettings().overlayStrength, 0.0f);
}

TEST (RandomizeAssembly, DropRulesAndFinishingFx)
{
    struct Case { const char* name; bool made; float coverage, overlap; bool secondary, protects, keepsDetail; };
    // A layer without a mask is kept whatever its coverage. A coverage of 0.0005 is enough for a
    // first pass but not for a later one, and only 0.00001 drops the first pass. Overlap counts
    // against later passes alone: 0.95 drops one unless it protects the subject, while 0.5 is
    // accepted.
    const Case cases[] = {
        { "no mask", false, 0.0f, 0.0f, true, false, true },
        { "empty first pass", true, 0.00001f, 0.0f, false, false, false },
        { "thin first pass stays", true, 0.0005f, 0.0f, false, false, true },
        { "thin later pass goes", true, 0.0005f, 0.0f, true, false, false },
        { "large later pass inside earlier detail", true, 0.3f, 0.95f, true, false, false },
        { "unless it protects the subject", true, 0.3f, 0.95f, true, true, true },
        { "first pass is never dropped for overlap", true, 0.3f, 0.95f, false, false, true },
        { "small overlap stays", true, 0.3f, 0.5f, true, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MaskOutcome outcome;
        outcome.maskMade = c.made;
        outcome.coverage = c.coverage;
        outcome.overlap = c.overlap;
        outcome.protectsSubject = c.protects;
        EXPECT_EQ (keepsDetail (outcome, c.secondary), c.keepsDetail);
    }
    MaskOutcome thin;
    thin.maskMade = true;
    // 1.4 percent is too thin for a companion but enough for a finishing layer, whose own limit
    // lies between that and 0.0009.
    thin.coverage = 0.014f;
    EXPECT_FALSE (keepsCompanion (thin));
    EXPECT_TRUE (keepsFinishingLayer (thin));
    thin.coverage = 0.0009f;
    EXPECT_FALSE (keepsFinishingLayer (thin));

    SeededRandom random (9);
    Impressionism target;
    // The returned pointer refers to a sublayer that now belongs to the target, as the count
    // further down shows, so the test must not delete it.
    auto* glaze = dynamic_cast<GlazeSubLayer*> (attachFinishingFx (target, FinishingFx::glaze, random));
    ASSERT_NE (glaze, nullptr);
    EXPECT_FLOAT_EQ (glaze->getSettings().spill, 0.0f);
    EXPECT_FLOAT_EQ (glaze->getOpacity(), 1.0f);
    auto* relief = dynamic_cast<TextureReliefSubLayer*> (attachFinishingFx (target, FinishingFx::textureRelief, random));
    ASSERT_NE (relief, nullptr);
    EXPECT_EQ (relief->styleMode, 1);
    EXPECT_GE (relief->textureDepth, 0.2f);
    EXPECT_LE (relief->textureDepth, 0.55f);
    // The second call adds its FX beside the first instead of replacing it.
    EXPECT_EQ (target.getNumSubLayers(), 2);
    EXPECT_TRUE (target.areSubLayersShown());

    // A thin aged-paint layer returns as its FX form, kept faint.
    ASSERT_TRUE (registerAgedPaint());
    // A new host each time keeps the expected count at one, while the shared random source moves
    // on and varies the opacity.
    for (int i = 0; i < 20; ++i)
    {
        Impressionism host;
        auto* aged = attachFinishingFx (host, FinishingFx::agedPaint, random);
        ASSERT_NE (aged, nullptr);
        EXPECT_EQ (aged->getClassName(), "AgedPaintSubLayer");
        EXPECT_LE (aged->getOpacity(), 0.45f);
        EXPECT_EQ (host.getNumSubLayers(), 1);
    }
    // A null result covers two cases: a layer that accepts no after FX, and a request for no FX at
    // all.
    GlazeEffect noAfterFx;
    EXPECT_EQ (attachFinishingFx (noAfterFx, FinishingFx::glaze, random), nullptr);
    EXPECT_EQ (attachFinishingFx (target, FinishingFx::none, random), nullptr);
}

TEST (RandomizeAssembly, AThinAgedPaintLayerReturnsAsTheFxTargetsAgedPaintFx)
{
    ASSERT_TRUE (registerAgedPaint());
    SmallDocument document ("fruits.jpg", 64);
    document.stack.appendLayer (new Impressionism());

    // A focus map whose faces fill the picture leaves a "Finish" mask nothing to cover.
    PaintingPhotoAnalysis analysis;
    auto& focus = analysis.focus;
    // The maps hold one value per cell, so each must have exactly 16 * 12 = 192 entries to match
    // this size.
    focus.width = 16;
    focus.height = 12;
    focus.hasFaces = true;
    const size_t n = 16 * 12;
    // The chained assignment gives each map its own copy of the zeros; filling the face map
    // afterwards leaves the others unchanged.
    focus.subject = focus.detail = focus.contrast = focus.focus = focus.subjectCore = std::vector<float> (n, 0.0f);
    focus.faceMap = std::vector<float> (n, 1.0f);

    PaintingPlan plan;
    plan.category = PhotoStyle::portrait;   // no accent dabs
    plan.focusValid = plan.hasFaces = plan.subjectOrFaces = true;
    plan.primary.kind = RecipeEffectKind::impressionism;
    plan.primary.strokeSize = 0.6f;
    // A masked finishing layer in a later pass. With faces everywhere its mask comes out empty, so
    // it falls under the drop limit and has to return as an FX.
    LayerSpec aged;
    aged.pass = 2;
    aged.kind = RecipeEffectKind::agedPaint;
    aged.masked = aged.finishing = aged.secondary = true;
    aged.regionalRole = 6;
    plan.finishing = { aged };

    SeededRandom random (3);
    RandomizeReport report;
    ASSERT_TRUE (assemblePainting (document.host, document.source(), analysis, plan, random, report));
    // Three layers leave no place for aged paint as a layer of its own. The report is printed on
    // failure because it lists what was added.
    ASSERT_EQ (document.stack.getNumLayers(), 3) << report.layers.joinIntoString ("\n");
    auto* primary = document.stack.getLayer (2);
    EXPECT_NE (dynamic_cast<Impressionism*> (primary), nullptr);
    // Counted instead of merely looked for, so that adding the FX twice would fail as well.
    int agedFx = 0;
    for (auto* fx : primary->getSubLayers())
        if (fx->getClassName() == "AgedPaintSubLayer")
        {
            ++agedFx;
            EXPECT_LE (fx->getOpacity(), 0.45f);
        }
    EXPECT_EQ (agedFx, 1);
    // The layer is still reported as dropped even though its effect lives on in the primary.
    EXPECT_EQ (report.dropped.size(), 1) << report.dropped.joinIntoString ("\n");
    EXPECT_EQ (document.host.undoSteps, 1);
}

TEST (RandomizeAccentDabs, SpreadClearOfFacesWithinTheirCounts)
{
    SmallDocument document ("fruits.jpg", 200);
    const auto& image = *document.photo;
    // The face box is in pixels of the reduced photo, whose longer side is 200.
    const std::vector<SxBox> faces { SxBox (60.0f, 40.0f, 110.0f, 100.0f) };
    const float W = (float) image.getWidth(), H = (float) image.getHeight();
    // Starts above the 4000 limit, so the first comparison cannot fail.
    size_t previous = 100000;
    for (float base : { 4.0f, 8.0f, 20.0f, 60.0f })
    {
        // The same seed for each base size leaves the size as the only difference, so larger
        // strokes must never give more dabs.
        SeededRandom random (11);
        const auto dabs = planAccentDabs (image, faces, base, random);
        SCOPED_TRACE (base);
        EXPECT_GE (dabs.size(), 40u);
        EXPECT_LE (dabs.size(), 4000u);
        EXPECT_LE (dabs.size(), previous);
        previous = dabs.size();
        for (const auto& d : dabs)
        {
            // Dab positions are fractions of the picture, so the box is divided by its sides and
            // widened by 0.06 all round. On a picture 200 pixels wide, the barred stretch runs
            // from 60 / 200 - 0.06 = 0.24 to 110 / 200 + 0.06 = 0.61.
            const bool nearFace = d.x >= 60.0f / W - 0.06f && d.x <= 110.0f / W + 0.06f
                               && d.y >= 40.0f / H - 0.06f && d.y <= 100.0f / H + 0.06f;
            EXPECT_FALSE (nearFace);
            EXPECT_GE (d.size, 1.0f);
            EXPECT_LE (d.size, 1.25f);
        }
    }

    PaintingPlan plan;
    PhotoSubjectResult verdict;
    EXPECT_TRUE (accentDabsEligible (plan, verdict, false));
    EXPECT_FALSE (accentDabsEligible (plan, verdict, true));
    plan.style = PaintingStyle::fineDetail;
    EXPECT_FALSE (accentDabsEligible (plan, verdict, false));
    // Back to the standard style, so that the loops below test the category alone.
    plan.style = PaintingStyle::standard;
    for (int category : { (int) PhotoStyle::portrait, (int) PhotoStyle::pets, (int) PhotoStyle::animals })
    {
        plan.category = category;
        EXPECT_FALSE (accentDabsEligible (plan, verdict, false)) << category;
    }
    for (int category : { (int) PhotoStyle::landscape, (int) PhotoStyle::stillLife })
    {
        plan.category = category;
        EXPECT_TRUE (accentDabsEligible (plan, verdict, false)) << category;
    }
    plan.category = PhotoStyle::general;
    // The photo verdict can bar the dabs even when the chosen category would allow them.
    verdict.isPortrait = true;
    EXPECT_FALSE (accentDabsEligible (plan, verdict, false));
    // Cleared again so that the pet flag is tested by itself.
    verdict.isPortrait = false;
    verdict.isPet = true;
    EXPECT_FALSE (accentDabsEligible (plan, verdict, false));
}
