/*
 * Lays dabs with the passes of an Impressionism layer and checks the resulting lists, without
 * drawing anything. The fixture holds one layer with its photo, tip sheet and orientation field;
 * each test alters a setting, mask or density, sends a pass through run() into a DabRun and
 * examines the dabs. Exact layouts are pinned by golden texts, dab by dab for small grids and by
 * digest for large ones. The main pass adds to the list it is given and reshuffles it, so the
 * order of calls on one DabRun matters. The orientation field and the OpenCV thread count outlive
 * a test, so both are put back.
 */
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/stroke/impressionism/ImpressionismGrid.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"

#include "effects/stroke/impressionism/ImpressionismFixture.h"
#include "support/SourceImageCallback.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>

#include <functional>
#include <set>

using namespace ImpressionismFixture;

namespace
{
    void expectGolden (const juce::String& name, const juce::String& actual)
    {
        const auto golden = TestPaths::projectRoot().getChildFile ("tests/effects/stroke/golden/" + name);
        // On a missing or different golden the actual text is written out before any assertion, so
        // there is a file to compare or check in. It has no Unicode header and plain \n line ends,
        // because the comparison is exact.
        if (! golden.existsAsFile() || golden.loadFileAsString() != actual)
            TestPaths::testOutput (name).replaceWithText (actual, false, false, "\n");
        // A fatal assertion leaves only this helper, not the calling test, so a loop over cases
        // goes on to the next one.
        ASSERT_TRUE (golden.existsAsFile()) << name << " missing; the run's dump is in build/test-output";
        EXPECT_EQ (actual, golden.loadFileAsString()) << name;
    }

    using Generator = void (Impressionism::*) (std::vector<Sprite*>&, SxImageRgbaBytes*, SpriteSheet*, const RenderContext&,
                                               float, float, float);

    // Starts every test from the same layer state. The values set here are part of the golden
    // texts: changing one means new goldens.
    class ImpressionismGridTest : public ::testing::Test
    {
    public:
        void SetUp() override
        {
            // The orientation field is shared state outside the layer, which is why TearDown has
            // to clear it.
            setPhotoOrientationField (slopedField());
            layer.setLayerCallback (&callback);
            auto& s = layer.getSettings();
            s.mBrushSize = 0.25f;          // main base size 17.21875
            s.mVariation = 0.5f;
            s.seed = 37.0f;
            s.strokeFillStyle = 0;
            // No colour jitter by default; the tests that need it switch it on themselves.
            s.strokeColorShift = 0.0f;
            // Extra detail on the left half only.
            layer.getDetailMask() = constantMask (photoWidth, photoHeight, 0);
            // The end pointer is exclusive: columns 0 to photoWidth / 2 - 1 get 255 and the rest
            // stay 0, so the extra-detail pass has both a drawn and an empty side.
            for (int y = 0; y < photoHeight; ++y)
                std::fill (layer.getDetailMask()->getRow (y), layer.getDetailMask()->getRow (y) + photoWidth / 2, (uint8_t) 255);
        }
        void TearDown() override { setPhotoOrientationField (nullptr); }

        // Calls the pass through a member pointer, so one helper serves all four generators.
        // Strength is fixed at 0.5. The photo and sheet are read at the time of the call, so a
        // test may swap them beforehand.
        void run (DabRun& out, Generator pass, float sizeScale = 1.0f, float density = 1.0f, RenderContext context = {})
        {
            (layer.*pass) (out.dabs, photo.get(), sheet.get(), context, sizeScale, density, 0.5f);
        }

        // Declared before the layer, which is given its address: members are destroyed in reverse
        // order, so the callback outlives the layer.
        SourceImageCallback callback { photoWidth, photoHeight };
        SxRef<SxImageRgbaBytes> photo = rampPhoto();
        std::unique_ptr<SpriteSheet> sheet = twoTipSheet();
        TestImpressionism layer;
    };

    // FNV-1a of the dump, line by line: large grids are checked by their digest.
    juce::String digest (const std::vector<Sprite*>& dabs)
    {
        // The standard 64-bit starting value. The multiplication below wraps modulo 2^64, which is
        // well defined for unsigned integers. Each step depends on the one before, so the digest
        // changes with the order of the dabs as well as their values.
        uint64_t h = 14695981039346656037ull;
        for (auto* dab : dabs)
        {
            const auto line = dump ({ dab });
            // The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits
            // of the hash. The pointer stays valid because line lives through the loop.
            for (auto* p = line.toRawUTF8(); *p != 0; ++p)
                h = (h ^ (uint8_t) *p) * 1099511628211ull;
        }
        return juce::String::toHexString ((juce::int64) h);
    }

    // A case receives the fixture as well as the output, so it can run several passes into one
    // list or change the layer first.
    struct PassCase
    {
        const char* name;
        std::function<void (ImpressionismGridTest&, DabRun&)> make;
    };
}

TEST_F (ImpressionismGridTest, PassesMatchTheCheckedInDumps)
{
    const PassCase cases[] = {
        { "impressionism-main-v500.txt", [] (auto& t, DabRun& r) { t.run (r, &Impressionism::generateStrokes); } },
        { "impressionism-paint-detail-v500.txt", [] (auto& t, DabRun& r)
          {
              // Both passes share one list, and the second call also shuffles the dabs of the
              // first. The golden therefore pins their combined order, which two separate dumps
              // would not.
              t.run (r, &Impressionism::generateStrokes);
              t.run (r, &Impressionism::generateStrokes, 0.6f, 1.5f);
          } },
        { "impressionism-underpainting-v500.txt", [] (auto& t, DabRun& r) { t.run (r, &Impressionism::generateUnderpaintingStrokes); } },
        { "impressionism-extra-detail-v500.txt", [] (auto& t, DabRun& r) { t.run (r, &Impressionism::generateExtraDetailStrokes, 1.0f, 0.5f); } },
        { "impressionism-depth-v500.txt", [] (auto& t, DabRun& r) { t.run (r, &Impressionism::generateDepthStrokes); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DabRun first;
        c.make (*this, first);
        // Without this, a pass that laid nothing would only show up as a text difference.
        ASSERT_FALSE (first.dabs.empty());
        const auto text = dump (first.dabs);
        expectGolden (c.name, text);

        // The "seed" key does not move the layout; mVariation does.
        layer.getSettings().seed = 91.0f;
        DabRun reseeded;
        // Equal text here also requires that a pass does not depend on where an earlier run left
        // the random generator.
        c.make (*this, reseeded);
        EXPECT_EQ (dump (reseeded.dabs), text);
        // A change of 0.001 is enough to give another layout, so mVariation has to be exactly the
        // same for a layout to repeat.
        layer.getSettings().mVariation = 0.501f;
        DabRun varied;
        c.make (*this, varied);
        EXPECT_NE (dump (varied.dabs), text);
        // The cases share one layer, so both settings must return to the SetUp values before the
        // next golden is compared.
        layer.getSettings().seed = 37.0f;
        layer.getSettings().mVariation = 0.5f;
    }
}

TEST_F (ImpressionismGridTest, ColourJitterFollowsTheShuffleAndSkipsTheDepthPass)
{
    DabRun plain, jittered;
    run (plain, &Impressionism::generateStrokes);
    layer.getSettings().strokeColorShift = 0.7f;
    run (jittered, &Impressionism::generateStrokes);
    ASSERT_EQ (plain.dabs.size(), jittered.dabs.size());
    int changed = 0;
    for (size_t i = 0; i < plain.dabs.size(); ++i)
    {
        // Equal positions at equal indices show that the jitter takes its random numbers after
        // layout and shuffle; drawn earlier, they would shift every later draw and break the
        // pairing.
        EXPECT_EQ (plain.dabs[i]->position.x, jittered.dabs[i]->position.x);
        changed += plain.dabs[i]->color3 != jittered.dabs[i]->color3 ? 1 : 0;
    }
    // More than half is asked for, not all, as a small jitter can round back to the same colour.
    EXPECT_GT (changed, (int) plain.dabs.size() / 2);

    DabRun depthPlain, depthShifted;
    layer.getSettings().strokeColorShift = 0.0f;
    run (depthPlain, &Impressionism::generateDepthStrokes);
    layer.getSettings().strokeColorShift = 0.7f;
    run (depthShifted, &Impressionism::generateDepthStrokes);
    // Whole dumps are compared, so the colour shift may not touch any dumped value of a depth dab.
    EXPECT_EQ (dump (depthPlain.dabs), dump (depthShifted.dabs));
}

TEST_F (ImpressionismGridTest, TinyDensityGivesThreeByThreeCellsAtZeroLAndTwoL)
{
    layer.getSettings().mVariation = 0.0f;   // J = D: each dab within D / 2 of its corner
    DabRun out;
    // So low a density spreads the grid to its minimum of three cells each way, the last of them a
    // full photo size beyond the far edge.
    run (out, &Impressionism::generateStrokes, 1.0f, 0.001f);
    ASSERT_EQ (out.dabs.size(), 9u);
    const float d = 17.21875f;
    std::set<int> columns, rows;
    for (const auto* dab : out.dabs)
    {
        // position is the top left corner, so half the size is added to get the centre, the point
        // the grid places.
        const float cx = dab->position.x + dab->size.x / 2.0f, cy = dab->position.y + dab->size.y / 2.0f;
        // Rounds to the nearest multiple of the photo size: a centre 8 pixels left of the right
        // edge still counts as column 1.
        const int column = (int) std::lround (cx / photoWidth), row = (int) std::lround (cy / photoHeight);
        // The limit is 17.21875 / 2 + 1 = 9.609375 pixels, one pixel more than the jitter can
        // reach.
        EXPECT_LE (std::abs (cx - (float) (column * photoWidth)), d / 2.0f + 1.0f);
        EXPECT_LE (std::abs (cy - (float) (row * photoHeight)), d / 2.0f + 1.0f);
        columns.insert (column);
        rows.insert (row);
    }
    EXPECT_EQ (columns, (std::set<int> { 0, 1, 2 }));
    EXPECT_EQ (rows, (std::set<int> { 0, 1, 2 }));
}

TEST_F (ImpressionismGridTest, FullResolutionRepeatsTheWorkingLayoutScaledByQ)
{
    RenderContext working;
    working.renderScale = (float) photoWidth / 1024.0f;
    layer.getSettings().mBrushSize = 1.0f;
    for (Generator pass : { (Generator) &Impressionism::generateStrokes, (Generator) &Impressionism::generateDepthStrokes })
    {
        DabRun small;
        run (small, pass, 16.0f, 1.0f, working);

        // Twice the photo in each direction makes Q = 2. Doubling a float is exact, so the
        // comparisons below need no tolerance.
        layer.setPaintedSize (photoWidth * 2, photoHeight * 2);
        RenderContext full;
        full.fullResolution = true;
        full.renderScale = 123.0f;   // ignored: the working photo sets the scale
        DabRun large;
        run (large, pass, 16.0f, 1.0f, full);
        layer.releaseCaches();

        ASSERT_FALSE (small.dabs.empty());
        // Fatal, because the loop indexes both lists by the length of the first.
        ASSERT_EQ (small.dabs.size(), large.dabs.size());
        for (size_t i = 0; i < small.dabs.size(); ++i)
        {
            const auto* a = small.dabs[i];
            const auto* b = large.dabs[i];
            EXPECT_EQ (a->position.x * 2.0f, b->position.x) << i;
            EXPECT_EQ (a->position.y * 2.0f, b->position.y) << i;
            EXPECT_EQ (a->size.x * 2.0f, b->size.x) << i;
            EXPECT_EQ (a->size.y * 2.0f, b->size.y) << i;
            // Turn, colour and opacity have no length in them, so they must not scale.
            EXPECT_EQ (a->rotation, b->rotation) << i;
            EXPECT_EQ (a->color1, b->color1) << i;
            EXPECT_EQ (a->opacity, b->opacity) << i;
        }
    }
}

TEST_F (ImpressionismGridTest, ExtraDetailNeedsTheRoundedProductOfBothMasks)
{
    struct Case { const char* name; int fill; int detail; bool drawn; };
    // The limit is a product of 200 out of 255: 255 * 200 / 255 = 200 draws, 199 does not.
    // Swapping the two masks gives the same answer, so neither has a limit of its own.
    const Case cases[] = {
        { "fill 255, detail 200 passes", 255, 200, true },
        { "fill 255, detail 199 fails", 255, 199, false },
        { "zero detail gives nothing", 255, 0, false },
        { "fill 200, detail 255 passes", 200, 255, true },
        { "fill 0 gives nothing", 0, 255, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        layer.maskValue = c.fill;
        layer.getDetailMask() = constantMask (photoWidth, photoHeight, (uint8_t) c.detail);
        DabRun out;
        run (out, &Impressionism::generateExtraDetailStrokes, 1.0f, 0.5f);
        EXPECT_EQ (! out.dabs.empty(), c.drawn);
    }
    // A layer with no detail mask at all behaves like one whose mask is zero everywhere.
    layer.getDetailMask() = {};
    DabRun none;
    run (none, &Impressionism::generateExtraDetailStrokes);
    EXPECT_TRUE (none.dabs.empty());

    EXPECT_EQ (ImpressionismGrid::roundedProduct (255, 200), 200);
    EXPECT_EQ (ImpressionismGrid::roundedProduct (255, 199), 199);
    EXPECT_EQ (ImpressionismGrid::roundedProduct (201, 254), 200);   // 200.21
    EXPECT_EQ (ImpressionismGrid::roundedProduct (255, 255), 255);
}

TEST_F (ImpressionismGridTest, DepthDabsIgnoreTheFillMaskAndKeepTheirOpacity)
{
    layer.maskValue = 0;
    DabRun main, depth;
    run (main, &Impressionism::generateStrokes);
    run (depth, &Impressionism::generateDepthStrokes);
    // The empty main pass proves that the zero mask is in force, so the depth dabs below exist in
    // spite of it.
    EXPECT_TRUE (main.dabs.empty());
    ASSERT_FALSE (depth.dabs.empty());
    for (const auto* d : depth.dabs)
    {
        EXPECT_GE (d->opacity, 0.075f);
        EXPECT_LT (d->opacity, 0.3f);
        EXPECT_EQ (d->options[1], 1.0f);
    }
}

TEST_F (ImpressionismGridTest, AllZeroMaskStillShufflesTheExistingList)
{
    DabRun out;
    run (out, &Impressionism::generateStrokes);
    // Copies the pointers, not the dabs, so the comparison at the end is about which dab stands
    // where.
    const auto before = out.dabs;
    layer.maskValue = 0;
    run (out, &Impressionism::generateStrokes);
    EXPECT_EQ (out.dabs.size(), before.size());
    EXPECT_NE (out.dabs, before);
}

TEST_F (ImpressionismGridTest, SheetsWithoutTipsOrWithZeroTipsMakeNoDabs)
{
    struct Case { const char* name; std::function<std::unique_ptr<SpriteSheet>()> make; };
    const Case cases[] = {
        { "no tips", [] { return std::make_unique<SpriteSheet>(); } },
        { "a tip fitted to zero width", []
          {
              auto s = std::make_unique<SpriteSheet>();
              s->setImage (new SxImageRgbaBytes (16, 16), false);
              SpriteTip t;
              t.box = SxBox (0.0f, 0.0f, 15.0f, 15.0f);
              // The tip itself is valid; only its fitted width becomes zero, which must be caught
              // after the tip is chosen.
              t.strokeWidthScale = 0.0f;
              s->addTip (t, 0);
              return s;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sheet = c.make();
        for (Generator pass : { (Generator) &Impressionism::generateStrokes, (Generator) &Impressionism::generateUnderpaintingStrokes,
                                (Generator) &Impressionism::generateExtraDetailStrokes, (Generator) &Impressionism::generateDepthStrokes })
        {
            DabRun out;
            run (out, pass);
            EXPECT_TRUE (out.dabs.empty());
        }
    }
}

TEST_F (ImpressionismGridTest, LargeGridsLayTheSameDabsForAnyThreadCount)
{
    // Grids of many row runs (the rows are laid in parallel, each run from its own place in the
    // generator's sequence). The golden digests were made laying one cell after another; the shuffle,
    // the colour jitter and the draws after the pass read the generator where the grid left it.
    const PassCase cases[] = {
        { "extra detail", [] (auto& t, DabRun& r) { t.run (r, &Impressionism::generateExtraDetailStrokes, 0.4f, 6.0f); } },
        { "depth", [] (auto& t, DabRun& r) { t.run (r, &Impressionism::generateDepthStrokes, 1.0f, 80.0f); } },
        { "main", [] (auto& t, DabRun& r) { t.run (r, &Impressionism::generateStrokes, 0.3f, 8.0f); } },
        { "extra detail past a million cells, on a stripe", [] (auto& t, DabRun& r)
          {
              // This replaces the fixture's mask for good. The first case needs the half mask from
              // SetUp, so this one has to stay last.
              t.layer.getDetailMask() = constantMask (photoWidth, photoHeight, 0);
              for (int y = 0; y < photoHeight; ++y)
                  t.layer.getDetailMask()->getRow (y)[photoWidth / 3] = 255;
              t.run (r, &Impressionism::generateExtraDetailStrokes, 0.4f, 26.0f);
          } },
    };
    // With jitter on, the digest also covers the random draws made after the grid.
    layer.getSettings().strokeColorShift = 0.4f;
    const int threadsBefore = cv::getNumThreads();
    juce::String summary;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String first;
        for (const int threads : { 1, 3, 8 })
        {
            cv::setNumThreads (threads);
            DabRun run;
            c.make (*this, run);
            juce::String text = juce::String (c.name) + ": " + juce::String ((int) run.dabs.size()) + " dabs, " + digest (run.dabs);
            // The next random number shows where the pass left the generator; a parallel run that
            // used too many or too few numbers would differ here even with equal dabs.
            text << ", then " << juce::String (nextImageRandom(), 6) << "\n";
            // The single-threaded run comes first and is the reference for 3 and 8 threads; only
            // its text enters the golden.
            if (first.isEmpty())
                first = text;
            EXPECT_EQ (text, first) << threads << " threads";
        }
        summary << first;
    }
    // The thread count belongs to the whole process, so it is restored before the golden check.
    cv::setNumThreads (threadsBefore);
    expectGolden ("impressionism-large-grids-v500.txt", summary);
}
