/*
 * Checks the aged-paint crack renderer and the layer and effect built on it, using pictures made
 * in code. The AgedCracks tests render crack and relief images from a settings set and judge them
 * by exact hash, by level counts or by the shape statistics that lookOf gathers. The AgedPaint
 * tests drive whole layers through a render context and compare their output with a direct
 * composite or with an earlier run. Tests that create layers seed the shared random generator
 * first, because a new layer draws from it. The golden hashes depend on the hash helpers, the
 * painting fixture and the settings sets together, so changing any of these means recording them
 * again.
 */
#include "effects/surface/aged/AgedCracks.h"
#include "effects/surface/aged/AgedPaint.h"
#include "effects/surface/aged/AgedPaintSubLayer.h"
#include "core/system/SystemInfo.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// Aged paint: crack space, the crack render's determinism and look, the composite and the keys.
namespace
{
    // Each byte is XORed in before the multiply, so both the value and the position of a byte
    // affect the result. Unsigned overflow wraps, which keeps the hash well defined. The golden
    // values below hold only for these two constants.
    uint64_t hashBytes (const uint8_t* data, size_t size)
    {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < size; ++i)
            h = (h ^ data[i]) * 1099511628211ull;
        return h;
    }
    uint64_t hashOf (const SxImageRgbaBytes& image)
    {
        // Rows are hashed one by one through getRow, so bytes a row may have beyond width * 4
        // never enter the hash. Multiplying by 31 before adding makes the order of rows count:
        // swapping two different rows changes the result.
        uint64_t h = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            h = h * 31 + hashBytes (image.getRow (y), (size_t) image.getWidth() * 4);
        return h;
    }
    uint64_t hashOf (const SxImageAlphaByte& image)
    {
        // Same folding as for colour images, but with one byte per pixel, so the row length is the
        // width itself.
        uint64_t h = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            h = h * 31 + hashBytes (image.getRow (y), (size_t) image.getWidth());
        return h;
    }

    // Soft colour fields with brushy ripples: a stand-in for a finished oil painting.
    SxRef<SxImageRgbaBytes> paintingFixture (int width, int height)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = image->getRow (y);
            for (int x = 0; x < width; ++x)
            {
                const float u = (float) x / (float) width, v = (float) y / (float) height;
                // The ripple stays within 18 levels either way, and blue takes half of it. With
                // these numbers the channels stay between about 61 and 209, so the clamps do not
                // bite; they keep the casts to a byte in range if the numbers are changed.
                const float ripple = 18.0f * std::sin ((float) x * 0.21f + 3.0f * std::sin ((float) y * 0.05f))
                                   * std::sin ((float) y * 0.13f + (float) x * 0.02f);
                // A hard step, not a blend: at height 160, rows 0 to 71 are sky and row 72, where
                // v is 0.45, is already ground. This gives the fixture one strong horizontal edge.
                const float sky = v < 0.45f ? 1.0f : 0.0f;
                uint8_t* p = row + (size_t) x * 4;
                p[0] = 255;
                p[1] = (uint8_t) std::clamp (sky * (110 + 60 * u) + (1 - sky) * (190 - 90 * v) + ripple, 0.0f, 255.0f);
                p[2] = (uint8_t) std::clamp (sky * (150 + 40 * v) + (1 - sky) * (150 - 70 * v) + ripple, 0.0f, 255.0f);
                p[3] = (uint8_t) std::clamp (sky * (200 - 30 * u) + (1 - sky) * (70 + 20 * u) + ripple * 0.5f, 0.0f, 255.0f);
            }
        }
        return image;
    }

    // Black covers columns 0 to width / 2 - 1, so at width 480 the border lies at x = 240, where
    // the dark and light counts are split. Only bytes 1 to 3 are cleared; byte 0 keeps the alpha
    // from the fill.
    SxRef<SxImageRgbaBytes> halfBlackHalfWhite (int width, int height)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        image->fill (packColor (255, 255, 255, 255));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                std::fill (image->getRow (y) + (size_t) x * 4 + 1, image->getRow (y) + (size_t) x * 4 + 4, (uint8_t) 0);
        return image;
    }

    // Set 1 moves many settings off their defaults. Any other number returns Settings as
    // constructed, so changing a default there also changes what set 0 renders and its golden
    // hashes.
    AgedCracks::Settings settingsSet (int which)
    {
        AgedCracks::Settings s;
        if (which == 1)
        {
            s.crackStyle = 1;
            s.spacing = 0.3f;
            s.branching = 0.7f;
            s.irregularity = 0.6f;
            s.alignment = 0.4f;
            s.depth = 0.7f;
            s.shadowColorStrength = 0.6f;
            s.shadowColor = packColor (255, 40, 30, 20);
            s.variation = 0.37f;
        }
        return s;
    }

    // A visible crack: coloured, or its relief a few levels off the flat 125.
    bool isCrack (const AgedCracks::Images& images, int x, int y)
    {
        // There is no bounds check here, so callers must keep x and y inside the image. A relief
        // of 121 or 129 counts as crack, while 122 with a crack alpha of 3 counts as paint.
        return images.crack->getRow (y)[(size_t) x * 4 + PixelOffset::alpha] >= 4
            || std::abs (images.relief->getRow (y)[x] - 125) >= 4;
    }

    // The look of a crack render: how much is crack, how thin and connected the lines are, which way they
    // run, and the cells of uncracked paint they close around (4-connected).
    struct CrackLook
    {
        // These are pixel counts that may overlap: one crack pixel can be both lit and vertical.
        // They mean something only in relation to the crack total.
        int crack = 0, lonely = 0, buried = 0, vertical = 0, horizontal = 0, lit = 0, shadowed = 0;
        int cells = 0, largestCell = 0;
    };

    // Works in two passes over one mask: the first measures each crack pixel's surroundings, the
    // second flood fills the paint between cracks. The order matters, because the fill marks paint
    // with 2 and the lookup treats every nonzero value as crack.
    CrackLook lookOf (const AgedCracks::Images& images)
    {
        const int w = images.crack->getWidth(), h = images.crack->getHeight();
        std::vector<uint8_t> crack ((size_t) w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                crack[(size_t) y * w + x] = isCrack (images, x, y);
        // Positions outside the image read as paint, so the neighbourhood loops need no border
        // cases. It also means that a pixel within two of the border can never count as buried.
        auto at = [&] (int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && crack[(size_t) y * w + x] != 0; };
        CrackLook look;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                if (! at (x, y))
                    continue;
                ++look.crack;
                const int relief = images.relief->getRow (y)[x];
                // The comparisons are strict, so relief levels 121 and 129, which are enough to
                // make a crack, count as neither shadowed nor lit.
                look.lit += relief > 129;
                look.shadowed += relief < 121;
                int neighbours = 0, around = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        const bool on = at (x + dx, y + dy);
                        // The 5 x 5 window includes the pixel itself, so 25 means crack everywhere
                        // within two pixels. The neighbour count covers just the inner ring of
                        // eight and leaves out the centre.
                        around += on;
                        neighbours += std::abs (dx) <= 1 && std::abs (dy) <= 1 && (dx != 0 || dy != 0) && on;
                    }
                look.lonely += neighbours == 0;
                look.buried += around == 25;
                // Runs along a line: crack on both sides one way, paint on a side the other way.
                look.vertical += at (x, y - 1) && at (x, y + 1) && (! at (x - 2, y) || ! at (x + 2, y));
                // Where two long thin lines cross at right angles, the crossing pixel has crack
                // two steps away on all four sides and so counts in neither direction.
                look.horizontal += at (x - 1, y) && at (x + 1, y) && (! at (x, y - 2) || ! at (x, y + 2));
            }
        std::vector<int> stack;
        // Each paint pixel not yet visited starts a new region. The fill moves in four directions
        // only, so a crack line that steps diagonally still separates the cells on its two sides.
        for (int start = 0; start < w * h; ++start)
        {
            if (crack[(size_t) start] != 0)
                continue;
            int area = 0;
            stack.push_back (start);
            crack[(size_t) start] = 2;
            while (! stack.empty())
            {
                const int i = stack.back();
                stack.pop_back();
                ++area;
                const int x = i % w, y = i / w;
                for (const auto& [nx, ny] : { std::pair { x - 1, y }, { x + 1, y }, { x, y - 1 }, { x, y + 1 } })
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && crack[(size_t) ny * w + nx] == 0)
                    {
                        // Marked when pushed, not when popped. Otherwise a pixel reached from two
                        // neighbours would sit on the stack twice and the area would come out too
                        // large.
                        crack[(size_t) ny * w + nx] = 2;
                        stack.push_back (ny * w + nx);
                    }
            }
            // Specks of fewer than 16 pixels are not counted as cells, so pinholes within a crack
            // do not raise the number. The largest area is taken over all regions.
            look.cells += area >= 16;
            look.largestCell = std::max (look.largestCell, area);
        }
        return look;
    }

    // The context keeps plain pointers to the image, so the image must outlive it. The rectangle's
    // corners are inclusive: a 200 x 130 image gives 0, 0, 199, 129.
    RenderContext contextFor (SxImageRgbaBytes& below)
    {
        RenderContext context;
        context.currentImage = &below;
        context.sourceImage = &below;
        context.renderRect = SxBox (0.0f, 0.0f, (float) below.getWidth() - 1.0f, (float) below.getHeight() - 1.0f);
        return context;
    }
}

TEST (AgedCracks, CrackSpaceSpansAbout3000UnitsOnTheLongerSide)
{
    // The span is measured along the width, even when the height is longer. In each row the scale
    // is (span + 1) / width: 3000 / 1200 = 2.5 and 1999 / 800 = 2.49875. The last two rows have a
    // side of one pixel and expect a finite scale of 1.
    struct Case { int w, h, span; float s; };
    for (const auto& c : { Case { 1200, 800, 2999, 2.5f }, Case { 800, 1200, 1998, 2.49875f },
                           Case { 1, 500, 0, 1.0f }, Case { 700, 1, 699, 1.0f } })
    {
        const auto space = AgedCracks::spaceFor (c.w, c.h);
        EXPECT_EQ (space.span, c.span) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (space.scale, c.s) << c.w << " x " << c.h;
    }
}

TEST (AgedCracks, SameSettingsGiveSameImagesAndVariationChangesThem)
{
    auto below = paintingFixture (240, 160);
    // Goldens: the walkers draw on latticeHash16 alone, so the bytes stay put for a settings set and size,
    // on one thread as on many.
    const uint64_t goldenCrack[] = { 1425750219128697096ull, 17170221540841375314ull };
    const uint64_t goldenRelief[] = { 4214224685354710477ull, 17880865586928645702ull };
    for (int which : { 0, 1 })
    {
        const auto settings = settingsSet (which);
        const auto a = AgedCracks::render (settings, *below, below.get(), false);
        // The OpenCV thread count is global to the process, so it is saved and put back; otherwise
        // later tests would run on one thread as well.
        const int threads = cv::getNumThreads();
        cv::setNumThreads (1);
        const auto b = AgedCracks::render (settings, *below, below.get(), false);
        cv::setNumThreads (threads);
        EXPECT_EQ (hashOf (*a.crack), goldenCrack[which]) << which;
        EXPECT_EQ (hashOf (*a.relief), goldenRelief[which]) << which;
        EXPECT_EQ (hashOf (*a.crack), hashOf (*b.crack));
        EXPECT_EQ (hashOf (*a.relief), hashOf (*b.relief));
        auto varied = settings;
        // Only the variation moves, for set 1 from 0.37 to 0.57, so a difference in either image
        // can come from nothing else.
        varied.variation += 0.2f;
        const auto c = AgedCracks::render (varied, *below, below.get(), false);
        EXPECT_NE (hashOf (*a.crack), hashOf (*c.crack));
        EXPECT_NE (hashOf (*a.relief), hashOf (*c.relief));
    }
}

// Between the cracks the relief is the flat 125.
TEST (AgedCracks, FlatReliefIs125)
{
    auto below = paintingFixture (480, 320);
    const auto images = AgedCracks::render (settingsSet (0), *below, nullptr, false);
    std::array<int, 256> counts {};
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            ++counts[images.relief->getRow (y)[x]];
    // Checks the most frequent level, not every uncracked pixel. On a tie max_element returns the
    // first, which is the lower level.
    EXPECT_EQ (std::max_element (counts.begin(), counts.end()) - counts.begin(), 125);
}

// A preview renders a small image: its cracks, thinner than a pixel, still show.
TEST (AgedCracks, CracksShowOnSmallImages)
{
    for (const auto& [w, h] : { std::pair { 240, 160 }, { 120, 80 } })
    {
        SxImageRgbaBytes white (w, h);
        white.fill (packColor (255, 255, 255, 255));
        const auto images = AgedCracks::render (settingsSet (0), white, &white, false);
        // Counts any departure from 125, a looser test than isCrack, since cracks thinner than a
        // pixel may move the relief by only a level or two. At 240 x 160 more than 3840 pixels
        // must differ.
        int carved = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                carved += images.relief->getRow (y)[x] != 125;
        EXPECT_GT (carved, w * h / 10) << w << " x " << h;
    }
}

TEST (AgedCracks, UncrackedPaintLosesTwoLevelsUnderAFullMask)
{
    SxImageRgbaBytes grey (4, 2), crack (4, 2), out (4, 2);
    grey.fill (packColor (255, 100, 100, 100));
    SxImageAlphaByte relief (4, 2), mask (4, 2);
    relief.fillBox (SxBox (0, 0, 3, 1), 125);
    mask.fillBox (SxBox (0, 0, 3, 1), 255);
    AgedCracks::CompositeInputs in { &grey, &crack, &relief, &mask, 1.0f };
    // The end coordinates are inclusive, so 3, 1 covers the whole 4 x 2 image. The pixel checked
    // is the last one of the last row, which an exclusive end would leave out.
    AgedCracks::compositeRows (out, in, 0, 0, 3, 1);
    EXPECT_EQ (out.getRow (1)[3 * 4 + PixelOffset::red], 98);
    EXPECT_EQ (out.getRow (1)[3 * 4 + PixelOffset::alpha], 255);
}

TEST (AgedCracks, DarkPaintGetsFarFewerCracksThanLightPaint)
{
    auto below = halfBlackHalfWhite (480, 320);
    auto settings = settingsSet (1);
    settings.paintSensitivity = 1.0f;
    const auto images = AgedCracks::render (settings, *below, below.get(), false);
    int dark = 0, light = 0, lonely = 0, total = 0;
    // The outermost rows and columns are skipped because the neighbour loop reads one pixel to
    // every side through isCrack, which does not check bounds.
    for (int y = 1; y < 319; ++y)
        for (int x = 1; x < 479; ++x)
        {
            if (! isCrack (images, x, y))
                continue;
            (x < 240 ? dark : light)++;
            ++total;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbours += (dx != 0 || dy != 0) && isCrack (images, x + dx, y + dy);
            lonely += neighbours == 0;
        }
    // Raising dark to at least 1 keeps the test meaningful when the black half has no cracks:
    // light must then still exceed 10. The minimum total stops a nearly blank render from passing.
    EXPECT_GT (light, 10 * std::max (dark, 1)) << light << " light, " << dark << " dark";
    EXPECT_GT (total, 500);
    EXPECT_LT (lonely, total / 50);
}

// Craquelure: thin connected lines closing into cells of untouched paint, aligned with "direction" in Linear.
TEST (AgedCracks, CracksAreThinConnectedLinesClosingIntoCells)
{
    SxImageRgbaBytes white (720, 480);
    white.fill (packColor (255, 255, 255, 255));
    // At middle spacing and depth: Linear up, Linear across, Angled.
    struct Case { int style; float direction; };
    // Kept beyond the loop, because the check of direction compares vertical with horizontal runs
    // after the renders are done.
    CrackLook looks[3];
    const Case cases[] = { { 0, 1.5707964f }, { 0, 0.0f }, { 1, 1.5707964f } };
    for (int i = 0; i < 3; ++i)
    {
        auto settings = settingsSet (0);
        settings.crackStyle = cases[i].style;
        settings.direction = cases[i].direction;
        const auto look = looks[i] = lookOf (AgedCracks::render (settings, white, &white, false));
        SCOPED_TRACE (testing::Message() << "style " << cases[i].style << " direction " << cases[i].direction << ": crack "
                      << look.crack << " lonely " << look.lonely << " buried " << look.buried << " cells " << look.cells
                      << " largest " << look.largestCell << " lit " << look.lit << " shadowed " << look.shadowed);
        // At most 207359 of the 345600 pixels may be crack. A blank render passes this line but
        // fails the next, since 0 is not less than 0 / 100.
        EXPECT_LT (look.crack, 720 * 480 * 6 / 10);     // paint between the cracks
        EXPECT_LT (look.lonely, look.crack / 100);      // connected lines
        EXPECT_LT (look.buried, look.crack / 5);        // thin lines
        EXPECT_GT (look.cells, 300);                    // closing into cells...
        EXPECT_LT (look.largestCell, 720 * 480 / 50);   // ...none of them open across the picture
        EXPECT_GT (look.lit, look.crack / 10);          // one wall lit...
        EXPECT_GT (look.shadowed, look.crack / 10);     // ...the other in shadow
    }
    // Linear cracks run along the direction, their branches across it.
    EXPECT_GT (looks[0].vertical, looks[0].horizontal * 6 / 5);
    // The factor 6 / 5 asks for a fifth more runs along the direction than across it. Angled is
    // left out, as no main direction is asserted for it.
    EXPECT_GT (looks[1].horizontal, looks[1].vertical * 6 / 5);
}

TEST (AgedPaint, CompositeOpacityZeroPassesThroughAndSplitMatchesOneThread)
{
    // Seeding comes before the layer is constructed, since construction already draws from the
    // generator. Assigning the settings afterwards replaces the drawn ones.
    seedSystemRandom (63);
    auto below = paintingFixture (200, 130);
    AgedPaint layer;
    layer.settings = settingsSet (1);
    layer.setOpacity (1.0f);
    auto context = contextFor (*below);
    auto* image = layer.getRenderedImage (context);
    ASSERT_NE (image, nullptr);
    const SxImageRgbaBytes split (*image);

    // Borrows the layer's own crack, relief and mask images, so it is filled after the render and
    // the layer must stay alive while it is used.
    AgedCracks::CompositeInputs in { below.get(), layer.getCrackImage(), layer.getReliefImage(), layer.getCrackMask(), 1.0f };
    SxImageRgbaBytes single (200, 130);
    AgedCracks::composite (single, in, 0, 0, 199, 129, false);
    EXPECT_EQ (hashOf (split), hashOf (single));
    // Without this check, two composites that merely copied the painting would agree and pass.
    EXPECT_NE (hashOf (split), hashOf (*below));

    // Two composites at once, each on its own worker, give the one-thread bytes.
    SxImageRgbaBytes first (200, 130), second (200, 130);
    // A clash between threads shows up only now and then, hence the repeats. Both threads read the
    // same inputs but write to separate outputs.
    for (int run = 0; run < 20; ++run)
    {
        std::thread other ([&] { AgedCracks::composite (first, in, 0, 0, 199, 129, true); });
        AgedCracks::composite (second, in, 0, 0, 199, 129, true);
        // The join comes before the asserts, because a failing ASSERT returns from the test and
        // destroying a thread that is still joinable ends the program.
        other.join();
        ASSERT_EQ (hashOf (first), hashOf (single));
        ASSERT_EQ (hashOf (second), hashOf (single));
    }

    // The same layer and context are used again, so the new opacity must take effect on a layer
    // that has already rendered. The result must equal the painting byte for byte.
    layer.setOpacity (0.0f);
    image = layer.getRenderedImage (context);
    EXPECT_EQ (hashOf (*image), hashOf (*below));
}

// The render thread and a preset preview each render and composite a layer of their own at once.
TEST (AgedPaint, TwoLayersRenderedAtOnceGiveTheOneThreadBytes)
{
    auto below = paintingFixture (160, 120);
    // Layers are made on this thread: a new layer draws its settings from the shared generator.
    auto makeLayer = [] (int which)
    {
        auto layer = std::make_unique<AgedPaint>();
        layer->settings = settingsSet (which);
        layer->setOpacity (0.8f);
        return layer;
    };
    auto renderWith = [&] (AgedPaint& layer, uint64_t& hash)
    {
        // Each call works on its own copy and context, so two threads share only the source
        // painting, which they just read.
        SxImageRgbaBytes stack (*below);
        auto context = contextFor (stack);
        // Asks for a new render in every run, so that the loop exercises rendering as well as
        // compositing.
        layer.setNeedsRender (true);
        auto* image = layer.getRenderedImage (context);
        hash = image != nullptr ? hashOf (*image) : 0;
    };
    seedSystemRandom (11);
    uint64_t alone[2] = {};
    // The temporary owner lives until the end of the full expression, so the layer outlasts the
    // call that renders it.
    for (int which : { 0, 1 })
        renderWith (*makeLayer (which), alone[which]);
    EXPECT_NE (alone[0], hashOf (*below));
    // These are not the layers that gave the reference hashes. They match them only in settings
    // and opacity, so equal hashes also show that nothing else drawn at construction reaches the
    // pixels.
    auto first = makeLayer (0), second = makeLayer (1);
    for (int run = 0; run < 8; ++run)
    {
        uint64_t a = 0, b = 0;
        std::thread other ([&] { renderWith (*first, a); });
        renderWith (*second, b);
        other.join();
        ASSERT_EQ (a, alone[0]) << run;
        ASSERT_EQ (b, alone[1]) << run;
    }
}

TEST (AgedPaint, FxSplitsOnlyLargeRectanglesAndTheLayerAnyOfTwoRows)
{
    // The checks that expect a split presume at least two processors.
    if (getCachedCpuCount() < 2)
        GTEST_SKIP() << "one processor";
    AgedPaintSubLayer fx;
    AgedPaint layer;
    // Corners are inclusive: this is 300 x 200 = 60000 pixels and stays whole, while 300 x 220 =
    // 66000 is split. The layer splits even 10 x 2 pixels, but not a single row of 300.
    EXPECT_FALSE (fx.splitsComposite (SxBox (0, 0, 299, 199)));
    EXPECT_TRUE (fx.splitsComposite (SxBox (0, 0, 299, 219)));
    EXPECT_TRUE (layer.splitsComposite (SxBox (0, 0, 9, 1)));
    EXPECT_FALSE (layer.splitsComposite (SxBox (0, 5, 299, 5)));
}

TEST (AgedPaint, KeysRoundTripAndDamagedValuesLoadBounded)
{
    seedSystemRandom (7);
    AgedPaint layer;
    layer.settings.shadowColor = packColor (255, 10, 20, 30);
    PointMaskStroke stroke;
    stroke.points.push_back (SxVertex (10.0f, 12.0f));
    stroke.brushSize = 30.0f;
    layer.pointStrokes.push_back (stroke);
    SaveOptions options;
    SxPropertySet first, second;
    layer.saveSettings (first, options);
    AgedPaint loaded;
    loaded.loadSettings (first, options);
    loaded.saveSettings (second, options);
    // Comparing the two saved texts covers every key that is written. A key left out of both saves
    // would go unnoticed here, so the stroke count is checked on the loaded layer itself.
    EXPECT_EQ (first.getAllProperties().getDescription(), second.getAllProperties().getDescription());
    EXPECT_EQ (loaded.pointStrokes.size(), 1u);

    SxPropertySet damaged;
    damaged.setFloat ("shadowColorStrength", 9.0f);
    damaged.setString ("spacing", "nan");
    // Tiny but not zero, so it gets past a plain check for zero and still gives a huge result when
    // divided by.
    damaged.setFloat ("docSize.x", 1e-30f);
    // The largest 32-bit int, with data for just one entry. The load can finish in reasonable time
    // only if it does not follow this count.
    damaged.setInt ("pointMaskListCount", 2147483647);
    damaged.setFloat ("brushSize0", 1e9f);
    AgedPaint bounded;
    bounded.loadSettings (damaged, options);
    EXPECT_FALSE (bounded.initialFill);
    EXPECT_FLOAT_EQ (bounded.settings.shadowColorStrength, 1.0f);
    EXPECT_FLOAT_EQ (bounded.settings.spacing, 0.0f);
    auto below = paintingFixture (60, 40);
    auto context = contextFor (*below);
    // The document size and brush size have no check of their own; rendering shows that the loaded
    // values can at least be used.
    EXPECT_NE (bounded.getRenderedImage (context), nullptr);
}

// The pictures are written for a person to look at. What the test itself checks is that rendering
// and writing succeed and that the effect changes its parent.
TEST (AgedPaint, ReviewPicturesOfTheLayerAndTheFx)
{
    seedSystemRandom (5);
    auto below = paintingFixture (480, 320);
    for (int which : { 0, 1 })
    {
        AgedPaint layer;
        layer.settings = settingsSet (which);
        layer.settings.paintSensitivity = 0.6f;
        layer.setOpacity (1.0f);
        auto context = contextFor (*below);
        auto* image = layer.getRenderedImage (context);
        ASSERT_NE (image, nullptr);
        EXPECT_TRUE (writeReviewPng (*image, which == 0 ? "aged-paint-linear.png" : "aged-paint-angled.png"));
    }
    AgedPaintSubLayer fx;
    fx.settings = settingsSet (1);
    fx.setOpacity (1.0f);
    // The effect draws into the image it is given, so it gets a copy and the painting stays intact
    // for the comparison.
    SxImageRgbaBytes parent (*below);
    auto context = contextFor (parent);
    fx.applyAsAfterFx (context, parent);
    EXPECT_NE (hashOf (parent), hashOf (*below));
    EXPECT_TRUE (writeReviewPng (parent, "aged-paint-fx-angled.png"));
}
