/*
 * Paints photos through a PaintScene with fixed settings, then reads back the canvas layer's
 * masks, dab boxes and drag preview. canvasScene builds the scene from a photo and a key list, and
 * paint has to run before the masks are read. bytesOf and sameBoxes reduce the results to values
 * that can be compared between two paints. The canvas layer carries its state from one paint to
 * the next, so the repeat and drag tests work through one scene step by step and depend on the
 * order of those steps.
 */
#include "PaintScene.h"

#include "effects/surface/CanvasEdgeShape.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"
#include "tools/SxPlacementTool.h"

#include "support/BuiltPackTest.h"
#include "support/InMemoryResourcePack.h"
#include "support/ReviewPng.h"
#include "support/SourceImageCallback.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>

// The painted canvas edge through the paint scene (photo, canvas and an Impressionism painting at working
// size): review pictures on every photo, repeatability, the broken paint and the underpainting, the
// missing brush inputs and the preview while the edge is moved.
namespace
{
    using Keys = std::vector<std::pair<juce::String, juce::String>>;

    // Values are text, as the scene's style takes them. Edge mode 3 with a ground strength of 0.85
    // is the combination the tests rely on to get broken paint, so lowering the strength to 0 here
    // would take that mask away.
    const Keys oilStudyWarm {
        { "edgeStyleMode", "3" }, { "edgeVariation", "0.37" }, { "strokeSizeStrength", "0.7" }, { "canvasBlendStrength", "0.8" },
        { "oilStudyGroundStrength", "0.85" }, { "oilStudyGroundStyle", "5" }, { "canvasStyle", "0" }, { "canvasDepth", "0.45" },
        { "velimoraCanvasScale", "0.5" }, { "canvasColor.red", "238" }, { "canvasColor.green", "232" }, { "canvasColor.blue", "218" },
        { "canvasColor.alpha", "255" }, { "canvasColorStrength", "1" }, { "oilStudyGroundColor.red", "176" },
        { "oilStudyGroundColor.green", "116" }, { "oilStudyGroundColor.blue", "64" }, { "oilStudyGroundColor.alpha", "255" } };
    const Keys squareLinen {
        { "edgeStyleMode", "1" }, { "edgeVariation", "0.61" }, { "strokeSizeStrength", "0.5" }, { "canvasBlendStrength", "0.6" },
        { "oilStudyGroundStrength", "0.6" }, { "oilStudyGroundStyle", "4" }, { "canvasStyle", "1" }, { "canvasDepth", "0.5" },
        { "velimoraCanvasScale", "0.35" }, { "canvasColor.red", "226" }, { "canvasColor.green", "214" }, { "canvasColor.blue", "190" },
        { "canvasColor.alpha", "255" }, { "canvasColorStrength", "1" }, { "oilStudyGroundColor.red", "168" },
        { "oilStudyGroundColor.green", "84" }, { "oilStudyGroundColor.blue", "44" }, { "oilStudyGroundColor.alpha", "255" } };

    // The first entry has a second role: the loop over the photos writes the mask pictures for
    // that one alone.
    const char* const allPhotos[] = { "fruits.jpg", "aloeL.jpg", "baboon.jpg", "building.jpg", "butterfly.jpg", "messi5.jpg",
                                      "squirrel_cls.jpg" };

    SxRef<SxImageRgbaBytes> loadPhoto (const char* name)
    {
        return SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
    }

    std::unique_ptr<PaintScene> canvasScene (const SxRef<SxImageRgbaBytes>& photo, const Keys& keys)
    {
        // The random source is seeded before the scene is constructed, so random numbers drawn
        // while it is built or painted start from the same point in each test.
        seedSystemRandom (31);
        auto scene = std::make_unique<PaintScene> (photo, PaintScene::Style { "CanvasEffectV2", "", keys });
        scene->useResetSettings (7);
        return scene;
    }

    std::vector<uint8_t> bytesOf (const SxImageAlphaByte* mask)
    {
        // A missing mask becomes an empty vector, so two missing masks would compare as equal. A
        // caller that needs a real mask has to check for emptiness as well.
        if (mask == nullptr || mask->isEmpty())
            return {};
        // Copies width times height bytes in one run from the first row, which relies on the rows
        // following each other without padding.
        return { mask->getRow (0), mask->getRow (0) + (size_t) mask->getWidth() * (size_t) mask->getHeight() };
    }

    bool sameBoxes (const std::vector<SxBox>& a, const std::vector<SxBox>& b)
    {
        // The size check comes first because the loop indexes both lists by the length of the
        // first. Order counts: the same boxes in another sequence are not the same.
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].minX != b[i].minX || a[i].minY != b[i].minY || a[i].maxX != b[i].maxX || a[i].maxY != b[i].maxY)
                return false;
        return true;
    }

    // Mean absolute colour difference of two images inside a box (inclusive).
    double meanDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int x0, int y0, int x1, int y1)
    {
        // Channel 0 is skipped, so only the three colour bytes count. The sum is divided by three
        // times the pixel count: one pixel that differs by 6, 0 and 0 gives 2.0. A box with no
        // pixels gives 0 instead of dividing by zero.
        double sum = 0.0;
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x, ++n)
                for (int c = 1; c < 4; ++c)
                    sum += std::abs (a.getRow (y)[4 * x + c] - b.getRow (y)[4 * x + c]);
        return n > 0 ? sum / (3.0 * n) : 0.0;
    }
}

using CanvasEdgeReview = BuiltPackTest;

// A study stopped short of the border: the outer rim is bare canvas, the middle is the painting, and
// with an underpainting the ground shows in the broken paint of the edge band.
TEST_F (CanvasEdgeReview, OilStudyAndSquareEdgeOnEveryPhoto)
{
    for (const char* name : allPhotos)
    {
        auto photo = loadPhoto (name);
        ASSERT_TRUE (photo.get() != nullptr && ! photo->isEmpty()) << name;
        const auto stem = juce::File (name).getFileNameWithoutExtension();
        for (const auto* keys : { &oilStudyWarm, &squareLinen })
        {
            // The loop runs over pointers to the two key lists, so comparing addresses is enough
            // to tell which one is in use.
            const bool oil = keys == &oilStudyWarm;
            SCOPED_TRACE (juce::String (oil ? "oil study on " : "square edge on ") + name);
            auto scene = canvasScene (photo, *keys);
            ASSERT_TRUE (scene->getError().isEmpty()) << scene->getError();
            PaintScene::Timings timings;
            const auto* painting = scene->paint (false, timings);
            ASSERT_NE (painting, nullptr);
            auto& canvas = scene->getCanvas();
            // Both masks are dereferenced below, so a null one has to end the test here.
            ASSERT_NE (canvas.getEdgeCompositeMask(), nullptr);
            ASSERT_NE (canvas.getBrokenEdgeMask(), nullptr);
            EXPECT_GT (canvas.getEdgeDabBoxes().size(), 100u);
            const auto& mask = *canvas.getEdgeCompositeMask();
            const int w = mask.getWidth(), h = mask.getHeight();
            EXPECT_EQ (mask.at (0, 0), 0);
            EXPECT_EQ (mask.at (w - 1, h / 2), 0);
            EXPECT_EQ (mask.at (w / 2, h / 2), 255);

            // The edge band: painted, bare and in between; the ground tints some of the bare part.
            int bare = 0, painted = 0, soft = 0, tinted = 0;
            const auto& broken = *canvas.getBrokenEdgeMask();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // Each comparison adds 0 or 1. Bare, painted and soft exclude each other and
                    // add up to w * h, while tinted overlaps the first two kinds that are below
                    // 255, bare and soft.
                    const int v = mask.at (x, y);
                    bare += v == 0;
                    painted += v == 255;
                    soft += v > 0 && v < 255;
                    tinted += v < 255 && broken.at (x, y) > 0;
                }
            // The limits scale with the picture. At 1000 x 800 they ask for more than 16000 bare,
            // 400000 painted, 3600 soft and 1800 tinted pixels. The soft limit equals the
            // perimeter, which a hard cut with a one-pixel blend would hardly pass.
            EXPECT_GT (bare, w * h / 50) << "bare canvas shows round the study";
            EXPECT_GT (painted, w * h / 2);
            EXPECT_GT (soft, (w + h) * 2) << "the border is brushed, not cut";
            EXPECT_GT (tinted, (w + h)) << "the ground shows through the edge paint";

            const auto prefix = juce::String ("canvas-") + (oil ? "oil-study-" : "square-linen-");
            EXPECT_TRUE (writeReviewPng (*painting, prefix + stem + ".png", ReviewAlpha::dropped));
            // Comparing pointers works here because name is taken from the same array.
            if (name == allPhotos[0])
            {
                EXPECT_TRUE (writeReviewPng (mask, prefix + "edge-" + stem + ".png"));
                EXPECT_TRUE (writeReviewPng (broken, prefix + "broken-" + stem + ".png"));
            }
        }
    }
}

// The saved image's weave is the one the preview showed: the bare canvas round the edge is the same in
// a working-size render and a full-resolution one of the same photo size, whatever "Canvas Scale" says.
TEST_F (CanvasEdgeReview, PreviewAndSavedImageShowTheSameWeave)
{
    auto photo = loadPhoto ("fruits.jpg");
    ASSERT_TRUE (photo.get() != nullptr);
    auto keys = squareLinen;
    // The copied list already holds this key with 0.35, so it now appears twice, with 0.2 as the
    // later pair.
    keys.push_back ({ "velimoraCanvasScale", "0.2" });
    auto scene = canvasScene (photo, keys);
    PaintScene::Timings timings;
    // The first result is kept by value because the second paint runs before the two are compared,
    // and the scene may reuse the image behind the returned pointer.
    const SxImageRgbaBytes preview (*scene->paint (false, timings));
    const auto* saved = scene->paint (true, timings);
    ASSERT_NE (saved, nullptr);
    ASSERT_EQ (saved->getWidth(), preview.getWidth());
    // The strip has to stay on bare canvas. With a shorter side of 600 the rim is 6, so rows 0 to
    // 6 are compared, well inside the 15 pixels that a 2.5 % square edge leaves free.
    const int w = preview.getWidth(), h = preview.getHeight(), rim = std::min (w, h) / 100;
    EXPECT_LT (meanDifference (preview, *saved, 0, 0, w - 1, rim), 1.0);
    EXPECT_LT (meanDifference (preview, *saved, 0, h - 1 - rim, w - 1, h - 1), 1.0);
}

// Same settings, same edge and the same dabs; "Generate New Edge" changes both; no ground, no broken
// paint (and the underpainting leaves the canvas alone).
TEST_F (CanvasEdgeReview, RepeatsForItsSettingsAndGeneratesNewEdges)
{
    auto photo = loadPhoto ("butterfly.jpg");
    auto scene = canvasScene (photo, oilStudyWarm);
    auto& canvas = scene->getCanvas();
    PaintScene::Timings timings;
    scene->paint (false, timings);
    // These three are copies, not references into the layer, so the next paint cannot change what
    // it is compared with.
    const auto edge = bytesOf (canvas.getEdgeMask());
    const auto composite = bytesOf (canvas.getEdgeCompositeMask());
    const auto dabs = canvas.getEdgeDabBoxes();
    // Without this check two absent composite masks would pass as a perfect repeat.
    ASSERT_FALSE (composite.empty());
    scene->paint (false, timings);
    EXPECT_EQ (bytesOf (canvas.getEdgeMask()), edge);
    EXPECT_EQ (bytesOf (canvas.getEdgeCompositeMask()), composite);
    EXPECT_TRUE (sameBoxes (canvas.getEdgeDabBoxes(), dabs));

    // The layer recognises the control by its component name, so a loose button with the right
    // name is enough and no panel has to be opened.
    juce::TextButton generate ("generateEdgeButton");
    const float before = canvas.edgeVariation;
    canvas.controlChanged (&generate);
    EXPECT_NE (canvas.edgeVariation, before);
    // The new variation alone does not redraw anything; the flag is what makes the following paint
    // build another edge.
    EXPECT_TRUE (canvas.edgeNeedsRebuild.load());
    scene->paint (false, timings);
    EXPECT_NE (bytesOf (canvas.getEdgeMask()), edge);
    EXPECT_FALSE (sameBoxes (canvas.getEdgeDabBoxes(), dabs));

    // The strength is set directly on the layer, without a control event. The edge itself stays,
    // and only the broken paint mask is dropped by the next paint.
    canvas.oilStudyGroundStrength = 0.0f;
    const auto* plain = scene->paint (false, timings);
    EXPECT_EQ (canvas.getBrokenEdgeMask(), nullptr);
    EXPECT_NE (canvas.getEdgeCompositeMask(), nullptr);
    EXPECT_NE (plain, nullptr);
}

// Without the brush atlas or its index the edge keeps its placed shape, without strokes or broken paint.
TEST_F (CanvasEdgeReview, MissingBrushInputsLeaveThePlacedMaskOnly)
{
    auto photo = loadPhoto ("fruits.jpg");
    // Each pass supplies just one of the two inputs, so the trace names the one that is absent:
    // with the atlas present it reads "no index".
    for (bool withAtlas : { false, true })
    {
        SCOPED_TRACE (withAtlas ? "no index" : "no atlas");
        InMemoryResourcePack pack;
        if (withAtlas)
            pack.addSolidPng ("Brushes_02", "Brushes_06.png", 64, 64, juce::Colours::white);
        else
            pack.addText ("Brushes_02", "Brushes_06_Atlas.xml", "<plist/>");
        // The pack is installed before the scene is built, and being declared earlier it also
        // outlives the scene.
        pack.install();
        auto scene = canvasScene (photo, oilStudyWarm);
        PaintScene::Timings timings;
        ASSERT_NE (scene->paint (false, timings), nullptr);
        auto& canvas = scene->getCanvas();
        // The settings still ask for a ground at 0.85, so the null mask comes from the absent
        // brush input and not from a strength of zero.
        EXPECT_EQ (canvas.getBrokenEdgeMask(), nullptr);
        EXPECT_TRUE (canvas.getEdgeDabBoxes().empty());
        const auto edge = bytesOf (canvas.getEdgeMask()), composite = bytesOf (canvas.getEdgeCompositeMask());
        ASSERT_EQ (edge.size(), composite.size());
        size_t same = 0;
        // One grey level of difference is allowed for rounding. More than 99 % of the pixels must
        // match, and two empty masks would fail because 0 is not greater than 0.
        for (size_t i = 0; i < edge.size(); ++i)
            same += std::abs (edge[i] - composite[i]) <= 1;
        EXPECT_GT (same, edge.size() * 99 / 100);
    }
}

// While the edge box is dragged only a half-size preview changes; the release drops it, records one
// undo step and asks for a render.
TEST_F (CanvasEdgeReview, DragPreviewAndRelease)
{
    auto photo = loadPhoto ("fruits.jpg");
    auto scene = canvasScene (photo, oilStudyWarm);
    auto& canvas = scene->getCanvas();
    PaintScene::Timings timings;
    scene->paint (false, timings);
    const auto& working = scene->getWorkingPhoto();

    SourceImageCallback callback (working.getWidth(), working.getHeight());
    canvas.setLayerCallback (&callback);
    canvas.createToolPanel();
    auto* tool = canvas.getPlacementTool();
    ASSERT_NE (tool, nullptr);
    ASSERT_EQ (canvas.getPlacements (tool).size(), 1u);

    // The placement before the move is copied first; both calls of placementChanged receive it as
    // the starting state.
    const SxPlacement previous = canvas.edgePlacement;
    // A shift of 40 working pixels is 20 columns in the half-size preview, which is why column 5
    // is expected to be clear further down. The geometry has to be updated after the centre is
    // changed and before the layer is told.
    canvas.edgePlacement.centre = SxVertex (previous.centre.x + 40.0f, previous.centre.y);
    canvas.edgePlacement.updateGeometry();
    canvas.placementChanged (tool, &canvas.edgePlacement, previous, false);
    const auto* preview = canvas.getPlacementPreview();
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (preview->getWidth(), working.getWidth() / 2);
    EXPECT_EQ (preview->getHeight(), working.getHeight() / 2);
    int maxAlpha = 0, covered = 0;
    for (int y = 0; y < preview->getHeight(); ++y)
        for (int x = 0; x < preview->getWidth(); ++x)
        {
            const int a = (int) (preview->getPixel (x, y) & 255u);
            maxAlpha = std::max (maxAlpha, a);
            covered += a > 0;
        }
    EXPECT_EQ (maxAlpha, 100);
    EXPECT_GT (covered, preview->getPixelCount() / 2);
    // The left 20 columns of the preview lie left of the moved box.
    EXPECT_EQ (preview->getPixel (5, preview->getHeight() / 2) & 255u, 0u);
    EXPECT_EQ (callback.undoSnapshots, 0);

    // The last argument separates a drag in progress (false) from the release (true).
    canvas.placementChanged (tool, &canvas.edgePlacement, previous, true);
    EXPECT_EQ (canvas.getPlacementPreview(), nullptr);
    EXPECT_EQ (callback.undoSnapshots, 1);
    EXPECT_TRUE (canvas.needsRender());

    // With no edge there is nothing to move.
    canvas.edgeStyleMode = 0;
    EXPECT_TRUE (canvas.getPlacements (tool).empty());
    canvas.panelsClosed();
    // The local callback is destroyed before the scene, so the canvas is handed back to the scene
    // and keeps no pointer to a dead object.
    canvas.setLayerCallback (scene.get());
}
