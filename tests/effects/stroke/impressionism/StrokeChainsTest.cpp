/*
 * Checks the strokes that follow a photo's flow: chains of dabs traced both ways from a seed along
 * an orientation field, ended by edges, turns and borders, then reordered as whole chains. The
 * fields are global, so a test that sets them must clear them again, which the fixture does in
 * TearDown. generateStrokes appends to a dab list, and the tests read the chains back out of it by
 * a mark in the first dab's third option. Other tests call StrokeChains directly, and the last one
 * writes pictures for a person to judge.
 */
#include "effects/stroke/impressionism/StrokeChains.h"

#include "effects/stroke/impressionism/ImpressionismFixture.h"
#include "imaging/random/ImageRandom.h"
#include "support/SourceImageCallback.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ImpressionismFixture;

namespace
{
    // Third option of a chain's first dab. Later dabs of a chain hold at least 0.001 there, so the
    // two cannot be confused.
    constexpr float chainStart = 0.0004f;

    // Calls value with cell coordinates, not pixels. On a 64 pixel wide layout, cell 4 of an 8
    // cell wide field begins at pixel 32.
    std::shared_ptr<FloatGrid> fieldOf (int w, int h, std::function<float (int, int)> value)
    {
        auto field = std::make_shared<FloatGrid> ((uint32_t) w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                field->at (x, y) = value (x, y);
        return field;
    }

    // The position is the corner of the box before it is turned, and the turn is about the middle,
    // so the rotation plays no part here.
    SxVertex centreOf (const Sprite& d) { return { d.position.x + d.size.x / 2.0f, d.position.y + d.size.y / 2.0f }; }

    // The chains of a chain-mode list: each starts at a dab whose third option marks a chain start.
    std::vector<std::vector<const Sprite*>> chainsOf (const std::vector<Sprite*>& dabs)
    {
        std::vector<std::vector<const Sprite*>> chains;
        for (const auto* d : dabs)
        {
            // The dabs must still be in chain order. The empty check opens a chain for a list that
            // does not begin with a mark; without it, back() would be called on an empty vector.
            if (d->options[2] == chainStart || chains.empty())
                chains.emplace_back();
            chains.back().push_back (d);
        }
        return chains;
    }

    // A layout of 64 x 48 (field cells of 8 x 8 pixels) with chain strength and a coherent photo.
    class StrokeChainsTest : public ::testing::Test
    {
    public:
        void SetUp() override
        {
            layer.setLayerCallback (&callback);
            auto& s = layer.getSettings();
            s.mBrushSize = 0.0f;
            // By strokeSeed() this is seed 500, the value the trace test sets by hand.
            s.mVariation = 0.5f;
            s.strokeFillStyle = 0;
            s.strokeColorShift = 0.0f;
            layer.chainStrength = 1.6f;
            // Angle 0 runs along x, so chains go from left to right. Tests that need another flow
            // replace these fields after SetUp.
            setPhotoOrientationField (fieldOf (8, 6, [] (int, int) { return 0.0f; }));
            setPhotoCoherenceField (fieldOf (8, 6, [] (int, int) { return 1.0f; }));
            setPhotoEdgeField (nullptr);
        }
        void TearDown() override
        {
            setPhotoOrientationField (nullptr);
            setPhotoCoherenceField (nullptr);
            setPhotoEdgeField (nullptr);
        }

        void generate (DabRun& run, float density = 3.0f)
        {
            layer.generateStrokes (run.dabs, photo.get(), sheet.get(), {}, 1.0f, density, 0.5f);
        }

        // Declared before the layer, which is given its address: members are destroyed in reverse
        // order, so the callback outlives the layer.
        SourceImageCallback callback { photoWidth, photoHeight };
        SxRef<SxImageRgbaBytes> photo = rampPhoto();
        std::unique_ptr<SpriteSheet> sheet = twoTipSheet();
        TestImpressionism layer;
    };

    // Draws every dab as a turned rectangle of its middle colour, for a reviewer; with paths, a line
    // through the centres of each chain's dabs on top.
    void writePicture (const std::vector<Sprite*>& dabs, int w, int h, const juce::String& name, bool paths = false)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        for (const auto* d : dabs)
        {
            // Red, green and blue are read from bits 8, 16 and 24 upwards. The lowest byte is
            // skipped, as the opacity comes from the dab itself.
            const auto c = d->color3;
            g.setColour (juce::Colour ((uint8_t) ((c >> 8) & 0xff), (uint8_t) ((c >> 16) & 0xff), (uint8_t) ((c >> 24) & 0xff),
                                       d->opacity));
            const SxVertex centre = centreOf (*d);
            juce::Path p;
            // Built around the origin, so the rotation turns it about its own middle before it is
            // moved into place.
            p.addRoundedRectangle (-d->size.x / 2.0f, -d->size.y / 2.0f, d->size.x, d->size.y, d->size.y * 0.45f);
            g.fillPath (p, juce::AffineTransform::rotation (d->rotation).translated (centre.x, centre.y));
        }
        if (paths)
        {
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            for (const auto& chain : chainsOf (dabs))
            {
                juce::Path line;
                line.startNewSubPath (centreOf (*chain.front()).x, centreOf (*chain.front()).y);
                for (const auto* d : chain)
                    line.lineTo (centreOf (*d).x, centreOf (*d).y);
                g.strokePath (line, juce::PathStrokeType (1.0f));
            }
        }
        EXPECT_TRUE (writeReviewPng (image, name));
    }
}

TEST (StrokeChainIntegers, HashOptionStateAndGeneratorWrap)
{
    // The results are exact 32-bit values, so the arithmetic must stay in uint32_t, where overflow
    // wraps modulo 2^32. hashHigh is the hash without its low 8 bits: 1196435762 / 256 gives
    // 4673577. The last row uses the largest seed.
    struct Case { uint32_t i, j, seed, hash, hashHigh, next, option, optionNext; };
    const Case cases[] = {
        { 0, 0, 0, 1196435762u, 4673577u, 3519870697u, 2654435769u, 1120982980u },
        { 1, 0, 0, 2436560425u, 9517814u, 612551028u, 2407714650u, 3833288433u },
        { 0, 1, 500, 461967811u, 1804561u, 4219702342u, 2597226490u, 2860742417u },
        { 3, 7, 125, 2078408853u, 8118784u, 2712754416u, 2311299948u, 604456923u },
        { 250, 180, 1000, 1580201868u, 6172663u, 1311526267u, 2860789587u, 790326422u },
        { 40000, 30000, 4294967295u, 3503052633u, 13683799u, 3377322212u, 2039881686u, 1436800317u },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.i << ", " << c.j << ", " << c.seed);
        const uint32_t h = StrokeChains::cellHash (c.i, c.j, c.seed);
        EXPECT_EQ (h, c.hash);
        EXPECT_EQ (StrokeChains::unitOf (h), (float) c.hashHigh / 16777216.0f);
        EXPECT_EQ (StrokeChains::nextState (h), c.next);
        EXPECT_EQ (StrokeChains::optionState (c.i, c.j, c.seed), c.option);
        EXPECT_EQ (StrokeChains::nextState (c.option), c.optionNext);
    }
    // The 24 bits kept fit a float exactly, so the largest result is 16777215 / 16777216, just
    // below 1. With all 32 bits the conversion would round up to 1.0, and an index made as unit *
    // count could reach count.
    EXPECT_LT (StrokeChains::unitOf (0xffffffffu), 1.0f);
    EXPECT_EQ (StrokeChains::unitOf (0xffu), 0.0f);
}

TEST_F (StrokeChainsTest, ConstantFieldGivesStraightChainsOfAtMostTwelve)
{
    DabRun run;
    generate (run);
    const auto chains = chainsOf (run.dabs);
    ASSERT_GT (chains.size(), 3u);
    size_t longest = 0;
    for (const auto& chain : chains)
    {
        longest = std::max (longest, chain.size());
        EXPECT_LE (chain.size(), 12u);
        EXPECT_EQ (chain.front()->options[2], chainStart);
        float previousX = -1.0e9f, step = 0.0f;
        // The dabs are stored in the order of travel, from the far end of the backward half
        // through the seed to the end of the forward half, so x must grow from one to the next.
        for (size_t k = 0; k < chain.size(); ++k)
        {
            const auto* d = chain[k];
            // The backward half runs against the field: its dabs are turned by pi.
            EXPECT_NEAR (std::remainder (d->rotation - (float) (M_PI / 2.0), (float) M_PI), 0.0f, 1e-6);
            if (k > 0)
            {
                EXPECT_GE (d->options[2], 0.001f);
            }
            // Along the field the points advance by one step; the jitter is across it.
            const float x = centreOf (*d).x;
            // The first gap sets the step that the later gaps are held to.
            if (k == 1)
                step = x - previousX;
            if (k > 0)
            {
                EXPECT_GT (x, previousX);
                EXPECT_NEAR (x - previousX, step, 1e-3);
            }
            previousX = x;
        }
    }
    // Without a lower bound, a trace that stopped after a dab or two would pass the checks above.
    EXPECT_GE (longest, 8u);
}

TEST_F (StrokeChainsTest, TracesStopAtSteepEdgesNotAtFlipsAndEndAtTheBorder)
{
    // One chain of 12 points traced from a chosen seed; thinning at full strength keeps every chain.
    auto trace = [this] (SxVertex seed, std::function<float (int, int)> angle, std::function<float (int, int)> edge)
    {
        // These locals own the fields, while the inputs below hold plain pointers to them, so they
        // have to live until appendChain returns.
        auto orientation = fieldOf (8, 6, angle), edges = fieldOf (8, 6, edge), coherence = fieldOf (8, 6, [] (int, int) { return 1.0f; });
        auto fill = constantMask (photoWidth, photoHeight, 255);
        ImpressionismGrid::Inputs in;
        in.colourSource = photo.get();
        in.sheet = sheet.get();
        in.orientation = orientation.get();
        in.fillMask = fill.get();
        in.bufferWidth = photoWidth;
        in.bufferHeight = photoHeight;
        in.layoutWidth = (float) photoWidth;
        in.layoutHeight = (float) photoHeight;
        // Turns a mask byte into an opacity. Together with a mask of 255 everywhere, it keeps the
        // mask from ending or fading a chain.
        in.opacityOfByte.fill (1.0f);
        StrokeChains::Inputs chain;
        chain.strength = 1.6f;
        chain.params.thinning = 1.0f;
        chain.params.thinningReference = 0.5f;
        chain.params.tipChangeChance = 0.0f;
        chain.coherence = coherence.get();
        chain.edge = edges.get();
        chain.seedInt = 500;
        std::vector<StrokeChains::Span> spans;
        DabRun run;
        StrokeChains::appendChain (run.dabs, spans, in, chain, 3, 2, seed, 20.0f, { 0.1f, 0.2f, 0.3f, 0.5f });
        std::vector<float> xs;
        for (const auto* d : run.dabs)
            xs.push_back (centreOf (*d).x);
        // A call adds one span for its chain, and none when the chain has no dabs.
        EXPECT_EQ (spans.size(), xs.empty() ? 0u : 1u);
        return xs;
    };
    auto flat = [] (int, int) { return 0.0f; };
    auto quietEdges = [] (int, int) { return 0.12f; };   // the normaliser: chains keep their full length
    // The field turns by 0.9 from x 32 on (a turn the trace may take); an edge there is crossed steeply.
    auto crossingLine = [] (int x, int) { return x >= 4 ? 0.9f : 0.0f; };

    // The same turn with no edge in the way. Passing x = 40 shows that the turn does not end the
    // chain, so the stop in the next trace is due to the edge.
    const auto free = trace ({ 10.0f, 20.0f }, crossingLine, quietEdges);
    ASSERT_GE (free.size(), 8u);   // the backward half meets the left border
    EXPECT_GT (free.back(), 40.0f);
    // The edge fills field column 4, pixels 32 to 40, so a chain coming from x = 10 must end
    // before 32.
    const auto stopped = trace ({ 10.0f, 20.0f }, crossingLine, [] (int x, int) { return x == 4 ? 1.0f : 0.12f; });
    ASSERT_GE (stopped.size(), 2u);
    EXPECT_LT (stopped.back(), 32.0f);

    // A stripe whose angles are flipped by pi is crossed, not turned back from.
    const auto flipped = trace ({ 10.0f, 20.0f }, [] (int x, int) { return x == 2 || x == 3 ? (float) M_PI : 0.0f; }, quietEdges);
    ASSERT_GE (flipped.size(), 8u);
    for (size_t k = 1; k < flipped.size(); ++k)
        EXPECT_GT (flipped[k], flipped[k - 1]);
    // Columns 2 and 3 cover pixels 16 to 32, so a point past 32 has come out on the far side of
    // the flipped stripe.
    EXPECT_GT (flipped.back(), 32.0f);

    // Near the right border the forward half ends at once; the backward half still runs.
    const auto border = trace ({ 62.0f, 20.0f }, flat, quietEdges);
    ASSERT_GE (border.size(), 5u);
    // Points the forward half could not place are not handed to the backward half: the seed and
    // the points behind it stay at 7 or fewer, not 12. The last point is then the seed itself, at
    // 62.
    EXPECT_LE (border.size(), 7u);
    EXPECT_FLOAT_EQ (border.back(), 62.0f);
    for (size_t k = 1; k < border.size(); ++k)
        EXPECT_GT (border[k], border[k - 1]);
}

TEST_F (StrokeChainsTest, TheTurnLimitStopsACircle)
{
    // Field cells of 8 pixels on a 64 x 64 field of tangents around the centre.
    setPhotoOrientationField (fieldOf (64, 48, [] (int x, int y)
    {
        // The field has one cell for each layout pixel, with its centre at (32, 24). The direction
        // from the centre plus a quarter turn is the tangent: at (42, 24) atan2 gives 0, so the
        // flow there is pi / 2, straight along y.
        return (float) std::atan2 ((double) y - 24.0, (double) x - 32.0) + (float) (M_PI / 2.0);
    }));
    setPhotoCoherenceField (fieldOf (64, 48, [] (int, int) { return 1.0f; }));
    DabRun run;
    generate (run);
    float largestTurn = 0.0f;
    for (const auto& chain : chainsOf (run.dabs))
    {
        // Differences are taken modulo pi because the dabs of the backward half are turned by pi.
        // Otherwise the step onto the seed would count as an extra half turn.
        float turn = 0.0f;
        for (size_t k = 1; k < chain.size(); ++k)
            turn += std::abs (std::remainder (chain[k]->rotation - chain[k - 1]->rotation, (float) M_PI));
        // Each half may turn up to the limit; the step onto the seed adds at most one more step's turn.
        EXPECT_LE (turn, 2.4f + 0.9f);
        largestTurn = std::max (largestTurn, turn);
    }
    // Shows that some chains really bent, as straight ones would meet the upper bound without
    // testing the limit.
    EXPECT_GT (largestTurn, 1.2f);
}

TEST_F (StrokeChainsTest, StrengthAboveOneHundredthSwitchesToChains)
{
    layer.chainStrength = 0.0f;
    // The strength 0 run is the reference for the 0.01 case. Comparing the dumps relies on
    // generateStrokes giving the same dabs again for the same settings.
    DabRun single;
    generate (single);

    struct Case { const char* name; float strength; bool chains; };
    for (const auto& c : { Case { "0.01 stays single", 0.01f, false }, Case { "0.011 chains", 0.011f, true } })
    {
        SCOPED_TRACE (c.name);
        layer.chainStrength = c.strength;
        DabRun run;
        generate (run);
        if (! c.chains)
        {
            EXPECT_EQ (dump (run.dabs), dump (single.dabs));
            continue;
        }
        ASSERT_FALSE (run.dabs.empty());
        for (const auto* d : run.dabs)
            EXPECT_EQ (d->options[2], chainStart);   // one-dab chains
    }
    // Without an orientation field there are no chains.
    setPhotoOrientationField (nullptr);
    DabRun noField;
    generate (noField);
    for (const auto* d : noField.dabs)
        EXPECT_EQ (d->options[2], 0.0f);
}

TEST_F (StrokeChainsTest, NoChainKeepsTheListAndDrawsNothingAfterTheCells)
{
    DabRun run;
    generate (run);
    const auto before = run.dabs;
    // The list already holds chains. With the mask at 0 the second run adds nothing, and the dabs
    // already there must neither move nor vanish, which comparing the pointers shows.
    layer.maskValue = 0;
    generate (run);
    EXPECT_EQ (run.dabs, before);
    // The next number of the shared image generator tells how far it has advanced. The single-dab
    // run below draws for its cells only, so meeting the same number there shows that chain mode
    // drew nothing extra when it had no chain to reorder. This relies on both runs starting the
    // generator from the same state.
    const float afterChains = nextImageRandom();

    // The cells alone, on an empty list in single-dab mode (an empty shuffle draws nothing).
    layer.chainStrength = 0.0f;
    DabRun empty;
    generate (empty);
    EXPECT_TRUE (empty.dabs.empty());
    EXPECT_EQ (nextImageRandom(), afterChains);

    StrokeChains::reorderChains (run.dabs, {}, 0);
    EXPECT_EQ (run.dabs, before);
}

TEST_F (StrokeChainsTest, ReorderKeepsChainsTogetherAfterStart)
{
    std::vector<Sprite*> dabs;
    // Made-up addresses that are never followed, since the reorder only moves pointers. They are
    // distinct and non-null so each can be found again, and a plain vector does not delete them.
    for (int i = 0; i < 10; ++i)
        dabs.push_back (reinterpret_cast<Sprite*> ((uintptr_t) (i + 1) * 16));
    const auto original = dabs;
    seedImageRandom (11);
    // A span is a first index and a count. The final 2 is where reordering starts, so dabs 0 and
    // 1, like those left by an earlier run, must keep their places.
    StrokeChains::reorderChains (dabs, { { 2, 3 }, { 5, 1 }, { 7, 3 } }, 2);
    EXPECT_EQ (dabs[0], original[0]);
    EXPECT_EQ (dabs[1], original[1]);
    // Every chain appears whole and in order.
    for (auto [first, count] : { std::pair<size_t, size_t> { 2, 3 }, { 5, 1 }, { 7, 3 } })
    {
        const auto at = std::find (dabs.begin(), dabs.end(), original[first]);
        ASSERT_NE (at, dabs.end());
        for (size_t k = 0; k < count; ++k)
            EXPECT_EQ (*(at + (std::ptrdiff_t) k), original[first + k]);
    }
}

TEST (StrokeChainPictures, ChainAndSingleDabRendersForReview)
{
    constexpr int side = 256;
    SourceImageCallback callback { side, side };
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (side, side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const double r = std::hypot (x - 100.0, y - 120.0);
            const bool sun = r < 50.0;
            // The sky's channels stay within a byte down to the last row: at y = 255 they are 103,
            // 175 and 115.
            photo->setPixel (sun ? packColor (255, 240, 180, 40)
                                 : packColor (255, (uint8_t) (40 + y / 4), (uint8_t) (90 + y / 3), (uint8_t) (200 - y / 3)), x, y);
        }
    // Flow circles the sun; the edge lies on its rim.
    setPhotoOrientationField (fieldOf (64, 64, [] (int x, int y) { return (float) std::atan2 (y * 4 - 120.0, x * 4 - 100.0) + 1.5707964f; }));
    setPhotoCoherenceField (fieldOf (64, 64, [] (int, int) { return 0.9f; }));
    setPhotoEdgeField (fieldOf (64, 64, [] (int x, int y)
    {
        // A cell covers 4 pixels (256 / 64), hence the factor 4. Cells less than 5 pixels off the
        // radius of 50 count as edge: cell (37, 30) is pixel (148, 120), 48 from the centre and so
        // 2 off the rim, which gives 1.
        return std::abs (std::hypot (x * 4 - 100.0, y * 4 - 120.0) - 50.0) < 5.0 ? 1.0f : 0.15f;
    }));
    auto sheet = twoTipSheet();
    TestImpressionism layer;
    layer.setLayerCallback (&callback);
    layer.getSettings().mBrushSize = 0.3f;
    layer.getSettings().mVariation = 0.4f;
    layer.getSettings().strokeColorShift = 0.2f;
    layer.getSettings().strokeFillStyle = 0;

    // Strength 0 gives a picture to compare with, from the same photo and settings. The test
    // itself checks only that there are dabs and that the files were written.
    for (float strength : { 0.0f, 0.8f })
    {
        layer.chainStrength = strength;
        DabRun run;
        layer.generateStrokes (run.dabs, photo.get(), sheet.get(), {}, 1.0f, 1.6f, 0.5f);
        EXPECT_FALSE (run.dabs.empty());
        writePicture (run.dabs, side, side, strength > 0.0f ? "impressionism-chains-0.8.png" : "impressionism-single-dabs.png");
        // Paths are drawn for chains only. From a list without start marks chainsOf would make one
        // single chain, and its line would run through every dab.
        if (strength > 0.0f)
            writePicture (run.dabs, side, side, "impressionism-chains-0.8-paths.png", true);
    }
    // There is no fixture here to clear the global fields. Left set, they would steer the strokes
    // of later tests.
    setPhotoOrientationField (nullptr);
    setPhotoCoherenceField (nullptr);
    setPhotoEdgeField (nullptr);
}
