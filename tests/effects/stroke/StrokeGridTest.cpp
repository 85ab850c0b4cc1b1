/*
 * Runs the layer's stroke generation on a small ramp photo with a two-tip sheet and checks the
 * resulting dabs: their number, order, colours and dependence on seed, mask and fill style. The
 * fixture installs a shared orientation field, sets the layer's values and passes photo, sheet and
 * context to the generator; a test changes a setting first and then generates into a list that
 * owns its dabs. Whole runs are compared as text, which also covers the order of the dabs. The
 * fill mask and the helpers for luminance and shuffling are also called directly.
 */
#include "effects/stroke/StrokeGrid.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"

#include "effects/stroke/support/StrokeTestScene.h"
#include "support/SourceImageCallback.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace
{
    using namespace StrokeTestScene;

    // The base layer with its fill mask replaced by a constant byte (or the base's when none).
    class MaskedEffect : public VelimoraEffect
    {
    public:
        // A negative value keeps the base layer's own mask; 0 to 255 fills the whole mask with
        // that byte.
        int maskValue = -1;
        SxRef<SxImageAlphaByte> buildFillMask (const RenderContext& context) override
        {
            if (maskValue < 0)
                return VelimoraEffect::buildFillMask (context);
            auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (photoWidth, photoHeight));
            std::fill (mask->getData(), mask->getData() + mask->getPixelCount(), (uint8_t) maskValue);
            return mask;
        }
    };

    struct DabRun
    {
        std::vector<Sprite*> dabs;
        // The generator hands out raw pointers, so the run deletes them. A copy of a run would
        // delete the same dabs twice.
        ~DabRun() { for (auto* d : dabs) delete d; }
    };

    class StrokeGridTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The field is shared state outside the fixture, so TearDown clears it again;
            // otherwise later tests would run with this one.
            setPhotoOrientationField (std::make_shared<FloatGrid> (8u, 6, 0.3f));
            layer.setLayerCallback (&callback);
            auto& s = layer.getSettings();
            s.mBrushSize = 0.25f;       // stroke size 21.25
            s.brushStyle = 1;
            s.mVariation = 0.5f;
            s.seed = 37.0f;
            s.strokeFillStyle = 0;
            s.detailBrushSize = 0.2f;
        }
        void TearDown() override { setPhotoOrientationField (nullptr); }

        void generate (DabRun& run, bool preview = false, float scale = 1.0f)
        {
            RenderContext context;
            context.preview = preview;
            context.renderScale = scale;
            layer.generateStrokes (run.dabs, photo.get(), sheet.get(), context, 1.0f, 1.0f, 1.0f);
        }

        SourceImageCallback callback { photoWidth, photoHeight };
        SxRef<SxImageRgbaBytes> photo = rampPhoto();
        std::unique_ptr<SpriteSheet> sheet = twoTipSheet();
        MaskedEffect layer;
    };

    // Writes one line per dab in list order, so two equal texts mean the same dabs in the same
    // order, to the printed precision. Rotation, canvas strength and the first option are cut to
    // four decimals.
    juce::String dump (const std::vector<Sprite*>& dabs)
    {
        juce::String text;
        for (const auto* d : dabs)
        {
            // Only a three-colour dab has fade tips; for a plain one the cast gives null and the
            // line ends after the colours.
            const auto* c3 = dynamic_cast<const Sprite3Color*> (d);
            text << d->tipIndex << " " << d->position.x << " " << d->position.y << " " << d->size.x << " " << d->size.y
                 << " " << juce::String (d->rotation, 4) << " " << d->opacity << " " << juce::String (d->canvasStrength, 4)
                 << " " << juce::String (d->options[0], 4) << " " << juce::String::toHexString ((int) d->color1)
                 << " " << juce::String::toHexString ((int) d->color2) << " " << juce::String::toHexString ((int) d->color3);
            if (c3 != nullptr)
                text << " fade " << c3->fadeTip1 << " " << c3->fadeTip2;
            text << "\n";
        }
        return text;
    }
}

TEST_F (StrokeGridTest, MainGridMatchesTheCheckedInDump)
{
    DabRun run;
    generate (run);
    // 64 x 48 with the smallest fitted tip 10.625 and k = 1.45: 10 x 8 cells, all kept under Full fill.
    ASSERT_EQ (run.dabs.size(), 80u);
    const auto actual = dump (run.dabs);
    const auto golden = TestPaths::projectRoot().getChildFile ("tests/effects/stroke/golden/main-grid-seed37.txt");
    // A missing or different golden file leaves this run's text in the test output before the
    // checks below can stop the test, so the two can be compared by hand.
    if (! golden.existsAsFile() || golden.loadFileAsString() != actual)
        TestPaths::testOutput ("main-grid-seed37.txt").replaceWithText (actual, false, false, "\n");
    ASSERT_TRUE (golden.existsAsFile()) << "golden dump missing; the run's dump is in build/test-output";
    EXPECT_EQ (actual, golden.loadFileAsString());

    // The same layer must give the same text again, so no random state may carry over from the
    // first run into the second.
    DabRun again;
    generate (again);
    EXPECT_EQ (dump (again.dabs), actual);
}

TEST_F (StrokeGridTest, SeedChangesTheDabsNotTheGrid)
{
    DabRun first, second;
    generate (first);
    layer.getSettings().seed = 38.0f;
    generate (second);
    // The number of cells comes from the photo, the tips and the brush size; the seed may only
    // alter what is drawn in them.
    EXPECT_EQ (first.dabs.size(), second.dabs.size());
    EXPECT_NE (dump (first.dabs), dump (second.dabs));
}

TEST_F (StrokeGridTest, MaskThresholdAndFillStyles)
{
    struct Case { const char* name; int maskValue; int fillStyle; size_t expected; };
    // The first two cases pin the threshold: a mask byte of 199 rejects a dab and 200 accepts it.
    // The cases with -1 use the real mask, so there the fill style alone decides.
    const Case cases[] = {
        { "mask 199 drops every dab", 199, 0, 0 },
        { "mask 200 keeps every dab", 200, 0, 80 },
        { "Brush fill makes none", -1, 1, 0 },
        { "Full fill keeps all", -1, 0, 80 },
        { "Selective Mask without curves makes none", -1, 2, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The layer is shared by the cases, so both values are set each time and nothing is left
        // over from the case before.
        layer.maskValue = c.maskValue;
        layer.getSettings().strokeFillStyle = c.fillStyle;
        DabRun run;
        generate (run);
        EXPECT_EQ (run.dabs.size(), c.expected);
    }
}

TEST_F (StrokeGridTest, SelectiveFillUsesCurvesWithOneBandAndCoverageWithTwo)
{
    SxBezierCurve frame;
    frame.closed = true;
    // Both handles of a corner sit on the corner itself, which makes the edges straight. The frame
    // runs from -1 to 70 and from -1 to 50, past the 64 x 48 photo on each side, so the whole
    // photo lies inside.
    for (auto [x, y] : { std::pair { -1.0f, -1.0f }, { 70.0f, -1.0f }, { 70.0f, 50.0f }, { -1.0f, 50.0f } })
        frame.segments.push_back ({ SxVertex (x, y), SxVertex (x, y), SxVertex (x, y) });
    SelectMaskData covered;
    covered.curves = { frame };
    layer.getSettings().strokeFillStyle = 2;

    struct Case { const char* name; SelectMaskData selective; MaskList bands; int expected; };
    // With one band its own curves are ignored and the selective mask decides, giving 255 or 0.
    // With two bands the selective mask is ignored instead: one covering band gives 127, which is
    // 255 / 2 rounded down, and two give 254 rather than 255.
    const Case cases[] = {
        { "one band: the selective mask's curves", covered, { SelectMaskData() }, 255 },
        { "one band, no selective curves", SelectMaskData(), { covered }, 0 },
        { "two bands: their coverage", SelectMaskData(), { covered, covered }, 254 },
        { "two bands, one empty", covered, { covered, SelectMaskData() }, 127 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        layer.getSelectiveMask() = c.selective;
        layer.getDensityBands() = c.bands;
        const auto mask = layer.buildFillMask ({});
        ASSERT_EQ (mask->getWidth(), photoWidth);
        EXPECT_EQ (mask->at (32, 24), c.expected);
    }
}

TEST_F (StrokeGridTest, DetailDabsFollowTheMainOnesInsideTheEllipse)
{
    SxEllipse e;
    e.centre = SxVertex (32.0f, 24.0f);
    e.radii = SxVertex (20.0f, 14.0f);
    e.updateRotation();
    layer.getEllipses() = { e };

    DabRun preview;
    generate (preview, true);
    // A preview leaves the ellipse's detail dabs out, so only the 80 of the main grid remain.
    EXPECT_EQ (preview.dabs.size(), 80u);

    DabRun full;
    generate (full);
    ASSERT_GT (full.dabs.size(), 80u);
    // 0.2 * 15 + 8 = 11, with the detail brush size from SetUp.
    const float f = 0.2f * 15.0f + 8.0f;   // detail stroke size
    for (size_t i = 0; i < full.dabs.size(); ++i)
    {
        // The main dabs come first and have three colours; the detail dabs are appended after them
        // as plain sprites, so the index alone tells the two kinds apart.
        const bool detail = i >= 80;
        const auto* d = full.dabs[i];
        EXPECT_EQ (dynamic_cast<const Sprite3Color*> (d) == nullptr, detail) << i;
        if (! detail)
            continue;
        // A detail cell is accepted by the mask at its corner; the centre lies within f / 2 of it.
        const float cx = d->position.x + d->size.x * 0.5f, cy = d->position.y + d->size.y * 0.5f;
        // The radii grow by the whole of f, to 31 and 25, which leaves room for the offset between
        // corner and centre.
        const float nx = (cx - e.centre.x) / (e.radii.x + f), ny = (cy - e.centre.y) / (e.radii.y + f);
        EXPECT_LE (nx * nx + ny * ny, 1.0f) << i;
    }
}

TEST_F (StrokeGridTest, NoTipsOrNoSizeMakeNoDabs)
{
    DabRun noTips;
    sheet = std::make_unique<SpriteSheet>();
    generate (noTips);
    EXPECT_TRUE (noTips.dabs.empty());

    // The tips are put back first, so that the zero scale is the only reason left for an empty
    // run.
    sheet = twoTipSheet();
    DabRun zeroScale;
    generate (zeroScale, false, 0.0f);
    EXPECT_TRUE (zeroScale.dabs.empty());
}

TEST (StrokeGridHelpers, LuminanceAndShuffle)
{
    EXPECT_EQ (StrokeGrid::luminanceOf (packColor (255, 0, 0, 0)), 0.0f);
    // The first argument of the colour is its alpha and does not count: white with alpha 0 still
    // has luminance 1. Pure red gives the square root of its weight 0.241, about 0.491.
    EXPECT_FLOAT_EQ (StrokeGrid::luminanceOf (packColor (0, 255, 255, 255)), 1.0f);
    EXPECT_NEAR (StrokeGrid::luminanceOf (packColor (255, 255, 0, 0)), std::sqrt (0.241), 1e-6);

    std::vector<Sprite*> dabs;
    for (int i = 0; i < 20; ++i)
        dabs.push_back (reinterpret_cast<Sprite*> ((uintptr_t) (i + 1) * 16));
    auto shuffled = dabs;
    // A fixed seed makes the order repeatable, so the check for a changed order cannot fail by
    // chance.
    seedImageRandom (3);
    VelimoraEffect::shuffleDabs (shuffled);
    EXPECT_NE (shuffled, dabs);
    // The addresses were built in rising order, so sorting must bring back the first list exactly;
    // a lost or doubled dab would show here.
    std::sort (shuffled.begin(), shuffled.end());
    EXPECT_EQ (shuffled, dabs);
}
