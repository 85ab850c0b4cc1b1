/*
 * Draws lists of dabs through the base sprite renderer and compares the pixels, the dirty box and
 * the GL round trip with known values. A render can span several drawDabs calls: one flag begins
 * it, one finishes it, and in between the target receives premultiplied pixels inside the dirty
 * box only. The same dabs are also drawn batched, one per call, whole and in tiles, and the
 * results must agree. Pixels are packed with alpha in the lowest byte, then red, green and blue.
 * Tests that never finish a render release the GL objects themselves.
 */
#include "support/DabTestSupport.h"

#include "support/ReviewPng.h"
#include "support/GpuTestSupport.h"
#include "support/TestPaths.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/SpriteRenderer.h"
#include "gpu/gl/GLObjects.h"

using namespace GpuTestSupport;

namespace
{
    // Begins and finishes the render in a single call, so nothing carries over from an earlier
    // one. The dirty box is dropped because the callers compare whole images.
    SxImageRgbaBytes render (SpriteRenderer& renderer, const DabSet& set, int w, int h, bool colorDabs = true,
                             bool erase = false, const SxImageRgbaBytes* initial = nullptr)
    {
        SxImageRgbaBytes target (w, h);
        SxBox dirty;
        renderer.drawDabs (target, set.dabs, colorDabs, initial, dirty, true, true, erase, {});
        return target;
    }
}

class SpriteRendererGpuTest : public GpuTest {};

TEST_F (SpriteRendererGpuTest, OpaqueImagesUploadAndReadBackExactly)
{
    // The first byte of each pixel is alpha. With alpha at 255, premultiplying and dividing again
    // change nothing, so the noise can be compared exactly, and the two pixels set below are the
    // only ones that may lose precision.
    std::unique_ptr<SxImageRgbaBytes> image (makeNoiseImage (37, 23, 5));
    for (size_t i = 0; i < image->getPixelCount(); ++i)
        image->getData()[4 * i] = 255;
    image->setPixel (packColor (128, 200, 60, 10), 3, 4);
    image->setPixel (packColor (0, 90, 90, 90), 5, 6);

    uint32_t framebuffer = 0, texture = 0;
    BrushFramebuffers::createFramebuffer (37, 23, framebuffer, texture);
    BrushFramebuffers::uploadImageToFramebuffer (framebuffer, *image);
    SxImageRgbaBytes back (37, 23);
    BrushFramebuffers::readTextureToImage (texture, back);
    deleteTextureObject (texture);
    deleteFramebufferObject (framebuffer);

    // At alpha 128 a red of 200 is stored as 200 x 128 / 255 = 100, and dividing again gives about
    // 199, hence the tolerance of 2.
    const PackedColor half = back.getPixel (3, 4);
    EXPECT_EQ (half & 0xff, 128u);
    EXPECT_NEAR ((int) ((half >> 8) & 0xff), 200, 2);
    EXPECT_EQ (back.getPixel (5, 6), 0u);   // alpha 0 reads back as zeros, whatever the driver divides
    // The two inexact pixels were checked above. Their expected values are now overwritten so that
    // the byte comparison covers the rest of the image without tripping over them.
    image->setPixel (back.getPixel (3, 4), 3, 4);
    image->setPixel (0, 5, 6);
    EXPECT_TRUE (sameBytes (*image, back));
}

TEST_F (SpriteRendererGpuTest, DefaultTipExistsWithoutSheetsAndPaintsTheDabColour)
{
    SpriteSheetList none;
    SpriteRenderer renderer (none);
    auto& sheet = renderer.getDefaultSheet();
    ASSERT_EQ (sheet.getNumTips(), 1);
    EXPECT_EQ (sheet.getTip (0).name, "Brush");
    EXPECT_EQ (sheet.getTip (0).box, SxBox (0.0f, 0.0f, 249.0f, 249.0f));

    DabSet set;
    auto& dab = set.add (std::make_unique<Sprite>());
    dab.setSize (40.0f, 40.0f);
    dab.setPosition (10.0f, 5.0f);
    dab.setColors (packColor (255, 200, 120, 30), 0, 0);
    SxImageRgbaBytes target (64, 64);
    SxBox dirty;
    renderer.drawDabBatch (target, set.dabs, 64, 64, true, nullptr, dirty, true, true, false);
    // The pixel at (30, 25) is the middle of the dab: 10 + 20 across and 5 + 20 down.
    EXPECT_EQ (target.getPixel (30, 25), packColor (255, 200, 120, 30));   // inside the tip's solid core
    EXPECT_EQ (target.getPixel (2, 60), 0u);
    EXPECT_EQ (dirty, SxBox (10.0f, 5.0f, 50.0f, 45.0f));   // the quad of size + 1 about its centre

    // The dirty box still holds the result of the first draw, so an empty box afterwards shows
    // that a call without dabs resets it.
    SxImageRgbaBytes empty (16, 16);
    renderer.drawDabBatch (empty, {}, 16, 16, true, nullptr, dirty, true, true, false);
    EXPECT_TRUE (isEmptyBox (dirty));
}

TEST_F (SpriteRendererGpuTest, BatchedDrawsMatchOneCallPerDabByteForByte)
{
    SpriteSheetList none;
    SpriteRenderer probe (none);
    // Both sheets are separate copies of the same round tip. The dabs alternate between sheet 0
    // and sheet 1, so the batches have to cope with a change of texture while the tip taken from
    // the first sheet fits either.
    auto sheetA = makeRoundTipSheet (probe.getDefaultSheet());
    auto sheetB = makeRoundTipSheet (probe.getDefaultSheet());
    SpriteSheetList sheets;
    sheets.push_back (sheetA.get());
    sheets.push_back (sheetB.get());
    const auto set = DabSet::random (400, 96, 80, 11, sheetA.get(), 2);
    LogCapture log;

    for (bool colorDabs : { true, false })
        for (bool erase : { false, true })
        {
            SCOPED_TRACE (juce::String (colorDabs ? "colour" : "grey") + (erase ? " erase" : ""));
            std::unique_ptr<SxImageRgbaBytes> start (makeNoiseImage (96, 80, 3));
            SpriteRenderer batched (sheets), single (sheets);
            // With at most 64 dabs per call, 400 dabs need at least seven calls, so the order of
            // overlapping dabs has to hold across the seams between batches.
            batched.setDabsPerDrawCall (64);
            single.setOneDrawCallPerDab (true);
            const auto a = render (batched, set, 96, 80, colorDabs, erase, start.get());
            const auto b = render (single, set, 96, 80, colorDabs, erase, start.get());
            EXPECT_TRUE (sameBytes (a, b)) << "largest difference " << largestByteDifference (a, b);
        }
    // Two renderers that failed in the same way could still produce equal images, so the log is
    // searched for failures too.
    EXPECT_FALSE (log.contains ("failed")) << log.lines.joinIntoString ("\n");
}

TEST_F (SpriteRendererGpuTest, EraseRemovesCoverageAndAddsNoColour)
{
    SxImageRgbaBytes start (48, 48);
    start.fill (packColor (255, 180, 40, 90));
    SpriteSheetList none;
    SpriteRenderer renderer (none);
    DabSet set;
    auto& dab = set.add (std::make_unique<Sprite>());
    dab.setSize (30.0f, 30.0f);
    dab.setPosition (9.0f, 9.0f);
    // The dab is white on purpose: if erasing mixed in its colour, red would rise above the 180 of
    // the start image.
    dab.setColors (packColor (255, 255, 255, 255), 0, 0);
    SxBox dirty;
    SxImageRgbaBytes target (48, 48);
    renderer.drawDabBatch (target, set.dabs, 48, 48, true, &start, dirty, true, true, true);
    EXPECT_EQ (target.getPixel (24, 24) & 0xff, 0u);           // the core is gone
    EXPECT_EQ (target.getPixel (1, 1), packColor (255, 180, 40, 90));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
        {
            // At alpha 64 one stored level stands for 255 / 64, about 4 levels of straight colour,
            // so rounding alone can shift the result by 2. Fainter pixels shift further and are
            // left out.
            const PackedColor p = target.getPixel (x, y);
            // The straight colour of what is left stays the start colour (8-bit premultiplied storage
            // limits the precision at low coverage).
            if ((p & 0xff) >= 64)
            {
                ASSERT_NEAR ((int) ((p >> 8) & 0xff), 180, 3) << x << "," << y;
            }
        }
}

TEST_F (SpriteRendererGpuTest, DabsOffTheImageLeaveTheDirtyBoxEmptyAndTheTargetAlone)
{
    SpriteSheetList none;
    SpriteRenderer renderer (none);
    DabSet set;
    auto& dab = set.add (std::make_unique<Sprite>());
    dab.setSize (10.0f, 10.0f);
    // The dab spans x from -40 to -30 and y from 100 to 110, which is outside the 32 by 32 target
    // in both directions.
    dab.setPosition (-40.0f, 100.0f);
    dab.setTip (renderer.getDefaultSheet(), 0);
    SxImageRgbaBytes target (32, 32);
    target.fill (packColor (255, 1, 2, 3));
    SxBox dirty;
    // The first call only begins the render and the second continues it with the dab. Neither
    // finishes it, which is why the GL objects are released by hand at the end.
    renderer.drawDabs (target, {}, true, nullptr, dirty, true, false, false, {});
    renderer.drawDabs (target, set.dabs, true, nullptr, dirty, false, false, false, {});
    EXPECT_TRUE (isEmptyBox (dirty));
    EXPECT_EQ (target.getPixel (0, 0), packColor (255, 1, 2, 3));   // the intermediate read copied nothing
    renderer.releaseGlObjects();
}

TEST_F (SpriteRendererGpuTest, IntermediateColourReadsCopyTheDirtyBoxPremultiplied)
{
    SpriteSheetList none;
    SpriteRenderer renderer (none);
    DabSet set;
    auto& dab = set.add (std::make_unique<Sprite>());
    dab.setSize (20.0f, 20.0f);
    dab.setPosition (4.0f, 4.0f);
    dab.setColors (packColor (255, 200, 100, 50), 0, 0);
    dab.setOpacity (0.5f);
    dab.setTip (renderer.getDefaultSheet(), 0);
    SxImageRgbaBytes target (40, 40);
    target.fill (packColor (255, 9, 9, 9));
    SxBox dirty;
    // Begin is set and finish is not, so this is an intermediate read. Pixels inside the dirty box
    // come back premultiplied, alpha 255 x 0.5 = 128 and red 100 instead of 200, and those outside
    // keep the target's old colour.
    renderer.drawDabs (target, set.dabs, true, nullptr, dirty, true, false, false, {});
    EXPECT_EQ (dirty, SxBox (4.0f, 4.0f, 24.0f, 24.0f));
    const PackedColor centre = target.getPixel (14, 14);
    EXPECT_NEAR ((int) (centre & 0xff), 128, 1);
    EXPECT_NEAR ((int) ((centre >> 8) & 0xff), 100, 1);   // 200 x 0.5
    EXPECT_EQ (target.getPixel (30, 30), packColor (255, 9, 9, 9));
    renderer.releaseGlObjects();
}

TEST_F (SpriteRendererGpuTest, IntermediateColourReadsOfAFullSizeBoxLandOnTheirRows)
{
    // A dirty box wide and tall enough to be read in several bands: each dab comes back at its own
    // place, the one across a band's edge whole, the rest of the box as the framebuffer holds it
    // (clear) and the target outside the box as it was.
    SpriteSheetList none;
    SpriteRenderer renderer (none);
    DabSet set;
    // Together the four dabs stretch the dirty box from (4, 4) to (1020, 3090), so a single read
    // covers nearly the whole target.
    const SxVertex places[] = { { 4.0f, 4.0f }, { 1000.0f, 1020.0f }, { 500.0f, 2070.0f }, { 4.0f, 3070.0f } };
    for (const auto& p : places)
    {
        auto& dab = set.add (std::make_unique<Sprite>());
        dab.setSize (20.0f, 20.0f);
        dab.setPosition (p.x, p.y);
        dab.setColors (packColor (255, 200, 100, 50), 0, 0);
        dab.setOpacity (0.5f);
        dab.setTip (renderer.getDefaultSheet(), 0);
    }
    SxImageRgbaBytes target (1030, 3100);
    target.fill (packColor (255, 9, 9, 9));
    SxBox dirty;
    renderer.drawDabs (target, set.dabs, true, nullptr, dirty, true, false, false, {});
    for (const auto& p : places)
    {
        SCOPED_TRACE ((int) p.y);
        // A dab of size 20 touches 21 rows, so row 10 is the middle one; row 4 pairs with row 16
        // and row 7 with row 13.
        const auto red = [&] (int dy) { return (int) ((target.getPixel ((int) p.x + 10, (int) p.y + dy) >> 8) & 0xff); };
        EXPECT_NEAR (red (10), 100, 1);
        // The tip is round: rows as far above the centre as below read alike, across a band's edge too.
        for (const int dy : { 4, 7 })
            EXPECT_NEAR (red (dy), red (20 - dy), 1);
        EXPECT_EQ (target.getPixel ((int) p.x + 10, (int) p.y + 40), 0u);   // inside the box, off the dabs
    }
    EXPECT_EQ (target.getPixel (1028, 2000), packColor (255, 9, 9, 9));   // right of the box
    renderer.releaseGlObjects();
}

// Tiles never carry state between draws: each starts from the initial image, or, when a render begins
// without one, from nothing, as the single draw does. So a tiled render equals the single one.
TEST_F (SpriteRendererGpuTest, TiledRenderStartsAsTheSingleDrawAndMatchesIt)
{
    RoundTipSheets round;
    const auto set = DabSet::random (150, 101, 70, 4, round.tips.get());

    SxImageRgbaBytes single (101, 70), tiled (101, 70);
    single.fill (packColor (255, 50, 60, 70));
    tiled.fill (packColor (255, 50, 60, 70));
    {
        SpriteRenderer renderer (round.sheets);
        renderer.renderTiled (single, set.dabs, true, nullptr, true, true, false);
    }
    {
        // A limit of 136 leaves tiles of 136 - 96 = 40 pixels, so the 101 by 70 target needs at
        // least three columns and two rows. The limit lives in its own block so that the single
        // draw before it runs without it.
        ScopedTextureLimit limit (96 + 40);
        ASSERT_EQ (SpriteRenderer::tileSize(), 40);
        SpriteRenderer renderer (round.sheets);
        renderer.renderTiled (tiled, set.dabs, true, nullptr, true, true, false);
    }
    EXPECT_EQ (tiled.getPixel (0, 0), single.getPixel (0, 0));
    // Vertex positions differ from tile to tile, so interpolation may round differently; one level
    // is allowed where the batching test demands equal bytes.
    EXPECT_LE (largestByteDifference (single, tiled), 1);

    // Continuing without an initial image, each tile starts from the target's own pixels.
    ScopedTextureLimit limit (96 + 40);
    SxImageRgbaBytes kept (100, 70);
    kept.fill (packColor (255, 50, 60, 70));
    SpriteRenderer renderer (round.sheets);
    // The begin flag is false here and there are no dabs. The last pixel lies in the last tile, so
    // it keeps its colour only if that tile was loaded from the target first.
    renderer.renderTiled (kept, {}, true, nullptr, false, true, false);
    EXPECT_EQ (kept.getPixel (99, 69), packColor (255, 50, 60, 70));
}

TEST_F (SpriteRendererGpuTest, TileGridCoversTheTargetInColumnsOfTheLimit)
{
    ScopedTextureLimit limit (96 + 40);
    SpriteSheetList none;
    SpriteRenderer renderer (none);
    // 40 wide fits in one piece and starts from nothing; 41 wide is tiled and begins each tile from
    // nothing as well, so both come back transparent from a filled target.
    for (int width : { 40, 41 })
    {
        SxImageRgbaBytes target (width, 10);
        target.fill (packColor (255, 1, 1, 1));
        renderer.renderTiled (target, {}, true, nullptr, true, true, false);
        // For 41 pixels the checked column is the single one left over after a 40 pixel tile, so a
        // grid that dropped the remainder would leave the fill colour there.
        EXPECT_EQ (target.getPixel (width - 1, 9), 0u) << width;
    }
}

TEST_F (SpriteRendererGpuTest, TwoHundredDabsFromThePackAtlasForReview)
{
    auto sheet = loadPackAtlas ("Brushes_02", "Brushes_05", "Brushes_05_Atlas");
    ASSERT_TRUE (sheet != nullptr) << "the resource pack lacks the brush atlas";
    ASSERT_GT (sheet->getNumTips(), 8);
    SpriteSheetList sheets;
    sheets.push_back (sheet.get());
    const auto set = paintedStrokes (200, 512, 512, *sheet, 8);
    SpriteRenderer renderer (sheets);
    SxImageRgbaBytes target (512, 512);
    renderer.renderTiled (target, set.dabs, true, nullptr, true, true, false);

    // Counts pixels that are more than half covered. A third of the 262144 pixels only guards
    // against an empty or nearly empty picture; how the strokes look is left to whoever opens the
    // PNG.
    size_t covered = 0;
    for (size_t i = 0; i < target.getPixelCount(); ++i)
        covered += target.getData()[4 * i] > 128 ? 1 : 0;
    EXPECT_GT (covered, target.getPixelCount() / 3);
    EXPECT_TRUE (writeReviewPng (target, "dabs-200-on-512.png", juce::Colour (238, 232, 218)));
}
