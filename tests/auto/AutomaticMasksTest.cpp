#include "AutoTestSupport.h"

#include "auto/AutomaticMasks.h"
#include "auto/SubjectFocusMap.h"
#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/surface/aged/AgedPaintSubLayer.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"
#include "layers/stack/LayerManager.h"
#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    SelectMaskRecipe recipeOf (int mode, int stamp = 12345)
    {
        SelectMaskRecipe recipe;
        recipe.Mode = mode;
        recipe.SourceStamp = stamp;
        recipe.RegionalRole = 1;
        return recipe;
    }

    VelimoraEffect* strokeLayer (int mode, int fillStyle = 2, int stamp = 12345)
    {
        auto* layer = new VelimoraEffect();
        layer->getSettings().strokeFillStyle = fillStyle;
        setLayerMaskRecipe (layer, recipeOf (mode, stamp));
        return layer;
    }

    template <typename Kind>
    Kind* photoLayer (int mode)
    {
        auto* layer = new Kind();
        setLayerMaskRecipe (layer, recipeOf (mode));
        return layer;
    }

    // A photo, a stack on it and the layers' callback; models looked up in an empty folder (as shipped)
    // unless a test adds some.
    struct Stack
    {
        ModelFolder models;
        ScopedModelFolder scoped { models.folder };
        std::unique_ptr<SxImageRgbaBytes> photo;
        SourceImageCallback callback { 1, 1 };
        LayerManager manager;

        explicit Stack (std::unique_ptr<SxImageRgbaBytes> image) : photo (std::move (image))
        {
            seedSystemRandom (7);
            callback.image = SxRef<SxImageRgbaBytes>::retain (photo.get());
        }
        template <typename L>
        L* add (L* layer)
        {
            layer->setLayerCallback (&callback);
            manager.appendLayer (layer);
            return layer;
        }
        AutoMaskSource source() const { return { photo.get(), const_cast<LayerManager*> (&manager), {} }; }
        int32_t stamp() const { return computeSourceStamp (photo.get()); }
    };

    // A left-to-right ramp 0..255 as the subject map.
    std::unique_ptr<SxImageAlphaByte> ramp (int w, int h)
    {
        auto map = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map->at (x, y) = (uint8_t) (x * 255 / (w - 1));
        return map;
    }

    // Pixels the band covers in the middle row of a w x h mask.
    int coveredInMiddleRow (const SelectMaskData& band, int w, int h)
    {
        SxImageAlphaByte mask (w, h);
        fillMaskCurves (band, mask);
        int count = 0;
        for (int x = 0; x < w; ++x)
            count += mask.at (x, h / 2) >= 128 ? 1 : 0;
        return count;
    }

    bool allEmpty (const MaskList& bands)
    {
        return std::all_of (bands.begin(), bands.end(), [] (const SelectMaskData& b) { return b.curves.empty(); });
    }
}

TEST (AutomaticMasks, GatheringFollowsTheWorkListAndSkipsWhatIsCurrentOrUnwanted)
{
    Stack s (loadFixture ("butterfly.jpg"));
    s.add (strokeLayer (2));                                   // index 0 is never gathered
    auto* bands = s.add (strokeLayer (2));
    auto* fx = photoLayer<Tratto> (5);
    bands->appendSubLayer (fx);
    s.add (strokeLayer (0));                                   // manual mask
    s.add (strokeLayer (1, 2, s.stamp()));                     // already made for this photo
    s.add (strokeLayer (1, 0));                                // fill style is not the selective mask
    auto* soft = s.add (photoLayer<OriginalLayer> (3));

    std::vector<Layer*> layers;
    bool needsSaliency = false;
    ASSERT_TRUE (collectAutoMaskLayers (s.source(), layers, needsSaliency));
    EXPECT_EQ (layers, (std::vector<Layer*> { bands, soft, fx }));
    EXPECT_TRUE (needsSaliency);

    EXPECT_TRUE (applyAutomaticMasks (s.source()));
    for (auto* layer : layers)
        EXPECT_EQ (getLayerMaskRecipe (layer).SourceStamp, s.stamp());
    EXPECT_FALSE (collectAutoMaskLayers (s.source(), layers, needsSaliency));
    EXPECT_TRUE (layers.empty());
    EXPECT_FALSE (applyAutomaticMasks (s.source()));
    EXPECT_FALSE (applyAutomaticMasks ({ nullptr, &s.manager, {} }));
}

TEST (AutomaticMasks, BandThresholdsFollowBaseCountAndSpread)
{
    const int w = 256, h = 16;
    const auto map = ramp (w, h);
    struct Case { int base, count, spread; std::vector<int> thresholds; };
    for (const auto& c : std::vector<Case> {
             { 130, 3, 25, { 105, 130, 155 } },
             { 30, 1, 25, { 60 } },
             { 240, 1, 25, { 200 } },
             { 130, 0, 25, { 130 } },
             { 130, 5, 35, { 60, 95, 130, 165, 200 } } })
    {
        MaskList bands;
        const float coverage = buildBandMasks (nullptr, *map, false, c.base, c.count, c.spread, 0, bands);
        ASSERT_EQ (bands.size(), c.thresholds.size()) << c.base << " " << c.count;
        for (size_t k = 0; k < bands.size(); ++k)
        {
            // x * 255 / 255 > T for x > T: 255 - T pixels of the row, within the tracing's half pixel.
            EXPECT_NEAR (coveredInMiddleRow (bands[k], w, h), 255 - c.thresholds[k], 2) << c.base << " band " << k;
        }
        EXPECT_NEAR (coverage, (255.0f - (float) c.thresholds[0]) / 256.0f, 0.01f);
    }
}

TEST (AutomaticMasks, IntersectingWithTooFewEdgesFallsBackToPlainBands)
{
    const int w = 128, h = 96;
    const auto photo = flatImage (w, h, 120);   // no edge anywhere
    const auto map = ramp (w, h);
    MaskList plain, crossed;
    buildBandMasks (photo.get(), *map, false, 130, 3, 25, 0, plain);
    const float coverage = buildBandMasks (photo.get(), *map, false, 130, 3, 25, 1, crossed);
    ASSERT_EQ (crossed.size(), 3u);
    EXPECT_GT (coverage, 0.3f);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ (coveredInMiddleRow (crossed[k], w, h), coveredInMiddleRow (plain[k], w, h));
}

TEST (AutomaticMasks, EdgeAwareSofteningLiftsTheSubjectAlongThePhotosEdges)
{
    // A disc of subject over a photo split into dark and bright halves: the softened subject stays under
    // the top threshold except beside the split.
    const int w = 160, h = 120;
    auto photo = flatImage (w, h, 40);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            std::fill_n (photo->getData() + ((size_t) y * w + (size_t) x) * 4 + 1, 3, (uint8_t) 220);
    SxImageAlphaByte disc (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            disc.at (x, y) = (x - 80) * (x - 80) + (y - 60) * (y - 60) < 45 * 45 ? 255 : 0;

    MaskList bands;
    buildBandMasks (photo.get(), disc, false, 130, 5, 35, 3, bands);
    ASSERT_EQ (bands.size(), 5u);
    SxImageAlphaByte top (w, h), middle (w, h);
    fillMaskCurves (bands[4], top);
    fillMaskCurves (bands[2], middle);
    int topPixels = 0, awayFromSplit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (top.at (x, y) >= 128)
            {
                ++topPixels;
                awayFromSplit += std::abs (x - w / 2) > 8 ? 1 : 0;
            }
    EXPECT_GT (topPixels, 40);
    EXPECT_EQ (awayFromSplit, 0);
    EXPECT_GE (middle.at (60, 60), 128);   // the inside stays in the middle band
    EXPECT_EQ (middle.at (10, 10), 0);
}

TEST (AutomaticMasks, SaliencyCoverageWindowWidensOnlyForDensityBands)
{
    EXPECT_FALSE (isPlausibleSaliencyCoverage (0.97f, false));
    EXPECT_TRUE (isPlausibleSaliencyCoverage (0.97f, true));
    EXPECT_FALSE (isPlausibleSaliencyCoverage (0.03f, false));
    EXPECT_TRUE (isPlausibleSaliencyCoverage (0.03f, true));
    EXPECT_FALSE (isPlausibleSaliencyCoverage (0.99f, true));
}

TEST (AutomaticMasks, TwoFacesGiveTwoSoftEllipsesKeepingTheLargerValue)
{
    SxImageAlphaByte mask (200, 100);
    drawFaceEllipses (mask, { SxBox (20, 20, 80, 80), SxBox (60, 20, 120, 80) });
    EXPECT_EQ (mask.at (50, 50), 255);
    EXPECT_EQ (mask.at (90, 50), 255);
    EXPECT_EQ (mask.at (190, 50), 0);
    // Where the ellipses overlap the larger of the two values holds, never their sum.
    SxImageAlphaByte left (200, 100), right (200, 100);
    drawFaceEllipses (left, { SxBox (20, 20, 80, 80) });
    drawFaceEllipses (right, { SxBox (60, 20, 120, 80) });
    for (int x = 60; x < 90; ++x)
        EXPECT_EQ (mask.at (x, 30), std::max (left.at (x, 30), right.at (x, 30))) << x;
    EXPECT_GT (left.at (50, 20), 0);
    EXPECT_LT (left.at (50, 20), 255);   // soft towards the rim
}

TEST (AutomaticMasks, EachKindTakesWhatItsBuildersServe)
{
    Stack s (flatImage (120, 90, 128));
    s.add (strokeLayer (0));   // the bottom of the stack
    auto* noFace = s.add (strokeLayer (4));
    auto* softFaces = s.add (photoLayer<OriginalLayer> (3));
    auto* strokeFaces = s.add (strokeLayer (3));
    auto* softEdges = s.add (photoLayer<OriginalLayer> (1));
    auto* trattoEdges = s.add (photoLayer<Tratto> (2));
    auto* trattoDensity = s.add (photoLayer<Tratto> (5));
    trattoDensity->densityBandsInverted = true;
    softEdges->initialFill = true;

    ASSERT_TRUE (applyAutomaticMasks (s.source()));
    // No face and no subject map: five empty bands.
    EXPECT_EQ (noFace->getDensityBands().size(), 5u);
    EXPECT_TRUE (allEmpty (noFace->getDensityBands()));
    EXPECT_EQ (noFace->getSettings().strokeFillStyle, 2);
    // A flat photo has no face: Soft Paint's face masks are cleared; the stroke layer takes the edges.
    EXPECT_TRUE (softFaces->pointMasks.empty());
    EXPECT_TRUE (strokeFaces->getDensityBands().empty());
    // Mode 1 leaves Soft Paint alone; Tratto takes only density bands, with their inversion cleared.
    EXPECT_TRUE (softEdges->initialFill);
    EXPECT_TRUE (trattoEdges->densityBands.empty());
    EXPECT_EQ (trattoDensity->densityBands.size(), 5u);
    EXPECT_FALSE (trattoDensity->densityBandsInverted);
    for (auto* layer : std::vector<Layer*> { noFace, softFaces, strokeFaces, softEdges, trattoEdges, trattoDensity })
        EXPECT_EQ (getLayerMaskRecipe (layer).SourceStamp, s.stamp());
}

TEST (AutomaticMasks, FaceMasksSitOnTheFacesWithoutAnyModel)
{
    Stack s (loadFixture ("messi5.jpg"));
    s.add (strokeLayer (0));
    auto* softFaces = s.add (photoLayer<OriginalLayer> (3));
    auto* ellipses = s.add (strokeLayer (4));
    auto* edges = s.add (strokeLayer (2));
    auto* density = s.add (strokeLayer (5));
    ASSERT_TRUE (applyAutomaticMasks (s.source()));

    std::vector<SxBox> faces;
    ASSERT_TRUE (DetectFaces (s.photo.get(), faces, ModelNames::faces, 0.8f, 0.03f));
    ASSERT_FALSE (faces.empty());
    EXPECT_EQ (softFaces->pointMasks.size(), faces.size());

    // Mode 4: five bands; the innermost lies inside a face's box.
    ASSERT_EQ (ellipses->getDensityBands().size(), 5u);
    SxImageAlphaByte inner (s.photo->getWidth(), s.photo->getHeight());
    fillMaskCurves (ellipses->getDensityBands()[4], inner);
    int inside = 0, outside = 0;
    for (int y = 0; y < inner.getHeight(); ++y)
        for (int x = 0; x < inner.getWidth(); ++x)
            if (inner.at (x, y) >= 128)
            {
                const bool onFace = std::any_of (faces.begin(), faces.end(), [&] (const SxBox& f)
                                                 { return x >= f.minX && x <= f.maxX && y >= f.minY && y <= f.maxY; });
                (onFace ? inside : outside) += 1;
            }
    EXPECT_GT (inside, 20);
    EXPECT_EQ (outside, 0);

    // Mode 2 without a subject map: the edge mask, no bands.
    EXPECT_FALSE (edges->getSelectiveMask().curves.empty());
    EXPECT_TRUE (edges->getDensityBands().empty());
    // Mode 5: density bands from detail and the picture's centre.
    ASSERT_EQ (density->getDensityBands().size(), 5u);
    EXPECT_FALSE (density->getDensityBands()[0].curves.empty());
}

TEST (AutomaticMasks, MasksReachALayerOnlyWhileNoRenderHoldsTheLock)
{
    Stack s (loadFixture ("butterfly.jpg"));
    s.add (strokeLayer (0));
    auto* layer = s.add (strokeLayer (1));
    std::atomic<bool> locked { false }, release { false };
    std::thread render ([&] {
        const ScopedRenderLock lock (renderLock);
        locked = true;
        while (! release)
            std::this_thread::yield();
    });
    while (! locked)
        std::this_thread::yield();
    std::atomic<bool> done { false };
    std::thread worker ([&] { applyAutomaticMasks (s.source()); done = true; });
    // However far the worker has got, nothing reaches the layer while the render runs.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_FALSE (done);
    EXPECT_TRUE (layer->getSelectiveMask().curves.empty());
    EXPECT_NE (getLayerMaskRecipe (layer).SourceStamp, s.stamp());
    release = true;
    render.join();
    worker.join();
    EXPECT_FALSE (layer->getSelectiveMask().curves.empty());
    EXPECT_EQ (getLayerMaskRecipe (layer).SourceStamp, s.stamp());
}

namespace
{
    // Whether every anchor of every band lies in the unit square (with a little room for tracing).
    bool inUnitSquare (const MaskList& bands)
    {
        for (const auto& band : bands)
            for (const auto& curve : band.curves)
                for (const auto& s : curve.segments)
                    if (s.mAnchor.x < -0.01f || s.mAnchor.x > 1.01f || s.mAnchor.y < -0.01f || s.mAnchor.y > 1.01f)
                        return false;
        return true;
    }

    template <typename Kind>
    Kind* stylizedLayer (int mode, int fillStyle)
    {
        auto* layer = photoLayer<Kind> (mode);
        layer->fillStyle = fillStyle;
        return layer;
    }
}

TEST (AutomaticMasks, StylizedColorAgedPaintAndTextureReliefTakeMasksOfEverySource)
{
    Stack s (loadFixture ("butterfly.jpg"));
    s.add (strokeLayer (0));
    auto* fullStylized = s.add (stylizedLayer<StylizedColorEffect> (1, 0));   // not the selective mask: skipped
    auto* stylizedEdges = s.add (stylizedLayer<StylizedColorEffect> (1, 1));
    auto* stylizedDensity = s.add (stylizedLayer<StylizedColorEffect> (5, 1));
    auto* agedEdges = s.add (photoLayer<AgedPaint> (1));
    auto* agedDensity = s.add (photoLayer<AgedPaint> (5));
    auto* reliefEdges = s.add (photoLayer<AbrasionEffect> (2));    // no model: the edge mask
    auto* reliefDensity = s.add (photoLayer<AbrasionEffect> (5));
    // FX forms are reached through their parent.
    auto* parent = s.add (strokeLayer (0));
    auto* agedFx = photoLayer<AgedPaintSubLayer> (5);
    auto* reliefFx = photoLayer<TextureReliefSubLayer> (1);
    auto* stylizedFx = stylizedLayer<StylizedColorSubLayer> (5, 1);
    for (auto* fx : std::vector<Layer*> { agedFx, reliefFx, stylizedFx })
        parent->appendSubLayer (fx);
    // Texture Relief is gathered whatever its fill style, and keeps it.
    reliefEdges->getSettings().strokeFillStyle = 0;
    agedDensity->setDensityBands ({ SelectMaskData(), SelectMaskData() });

    std::vector<Layer*> layers;
    bool needsSaliency = false;
    ASSERT_TRUE (collectAutoMaskLayers (s.source(), layers, needsSaliency));
    // The FX in their parent's order: the BEFORE stage (Stylized Color) goes first.
    EXPECT_EQ (layers, (std::vector<Layer*> { stylizedEdges, stylizedDensity, agedEdges, agedDensity, reliefEdges,
                                              reliefDensity, stylizedFx, agedFx, reliefFx }));
    ASSERT_TRUE (applyAutomaticMasks (s.source()));

    // Stylized Color: an edge mask as a one-band list, density as five bands, all in the unit square.
    EXPECT_TRUE (fullStylized->maskBands.empty());
    EXPECT_EQ (fullStylized->fillStyle, 0);
    ASSERT_EQ (stylizedEdges->maskBands.size(), 1u);
    EXPECT_FALSE (stylizedEdges->subjectMask.curves.empty());
    EXPECT_TRUE (stylizedEdges->hasSubjectMask);
    EXPECT_EQ (stylizedDensity->maskBands.size(), 5u);
    EXPECT_EQ (stylizedFx->maskBands.size(), 5u);
    for (auto* stylized : { stylizedEdges, stylizedDensity, static_cast<StylizedColorEffect*> (stylizedFx) })
    {
        EXPECT_TRUE (inUnitSquare (stylized->maskBands));
        EXPECT_EQ (stylized->fillStyle, 1);
        EXPECT_EQ (stylized->subjectMask.curves.size(), stylized->maskBands.front().curves.size());
    }
    // The delivered mask is the one the layer fills: some of the picture, not all of it.
    const auto fill = stylizedEdges->buildFillMask (64, 48);
    ASSERT_NE (fill.get(), nullptr);
    const auto* data = fill->getData();
    const auto on = std::count_if (data, data + fill->getPixelCount(), [] (uint8_t v) { return v >= 128; });
    EXPECT_GT (on, 0);
    EXPECT_LT (on, (long) fill->getPixelCount());

    // Aged Paint: the edge mask alone (its old bands gone), or band 0 and the five bands.
    EXPECT_FALSE (agedEdges->getSelectiveMask().curves.empty());
    EXPECT_TRUE (agedEdges->getDensityBands().empty());
    for (AgedPaint* aged : { agedDensity, static_cast<AgedPaint*> (agedFx) })
    {
        ASSERT_EQ (aged->getDensityBands().size(), 5u);
        EXPECT_EQ (aged->getSelectiveMask().curves.size(), aged->getDensityBands().front().curves.size());
    }

    // Texture Relief: the same, its own fill style untouched.
    EXPECT_FALSE (reliefEdges->getSelectiveMask().curves.empty());
    EXPECT_TRUE (reliefEdges->getDensityBands().empty());
    EXPECT_EQ (reliefEdges->getSettings().strokeFillStyle, 0);
    EXPECT_EQ (reliefDensity->getDensityBands().size(), 5u);
    EXPECT_FALSE (reliefFx->getSelectiveMask().curves.empty());

    for (auto* layer : layers)
        EXPECT_EQ (getLayerMaskRecipe (layer).SourceStamp, s.stamp()) << layer->getClassName();
    EXPECT_FALSE (collectAutoMaskLayers (s.source(), layers, needsSaliency));
}
