/*
 * Exercises the mask work directly, without a window or a timer. A test opens a photo, fills the
 * hints by painting, by replaying stored strokes or curves, or by requesting a selection, calls
 * renderMask() and then inspects the result, curves, recipe and pending flags. In the hints, 255
 * marks keep, 128 marks remove and 0 says nothing. Many checks use a drawn photo whose object is a
 * known disc, so a selection can be scored by its overlap with that disc.
 */
#include "auto/AutoTestSupport.h"
#include "auto/PhotoMasks.h"
#include "auto/wizards/SelectiveMaskWork.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"
#include "layers/masks/MaskInversion.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <cmath>

// The mask wizard's render step: hints from dabs and stored strokes, GrabCut on the half-size photo,
// random and automatic selections, inversion, and the overlay.
namespace
{
    constexpr int W = 160, H = 120;
    // The disc spans x 46 to 114 and y 26 to 94, clear of the borders, and covers about 3600 of
    // the 19200 pixels. Strokes in the tests are placed by these numbers, so moving the disc means
    // moving them too.
    constexpr float discX = 80.0f, discY = 60.0f, discR = 34.0f;

    // Measures from the pixel's centre, hence the added half. On row 60, pixel 113 is 33.5 away
    // and inside, while pixel 114 is 34.5 away and outside.
    bool inDisc (int x, int y) { return std::hypot ((float) x + 0.5f - discX, (float) y + 0.5f - discY) < discR; }

    // Dark blue ground with a red disc: a two-colour photo whose object is known.
    std::unique_ptr<SxImageRgbaBytes> twoColourPhoto()
    {
        auto photo = std::make_unique<SxImageRgbaBytes> (W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // Four bytes per pixel with alpha first, then red, green and blue. Pixel (5, 5)
                // starts at byte (5 * 160 + 5) * 4 = 3220. The preview test reads its bytes in the
                // same order.
                uint8_t* p = photo->getData() + ((size_t) y * W + (size_t) x) * 4;
                p[0] = 255;
                p[1] = inDisc (x, y) ? 220 : 30;
                p[2] = inDisc (x, y) ? 40 : 50;
                p[3] = inDisc (x, y) ? 30 : 120;
            }
        return photo;
    }

    // Pixels in both the mask and the disc, divided by pixels in either: 1 is a perfect match, and
    // a mask covering exactly half the disc scores 0.5. The mask must have the photo's size,
    // because the disc is tested in photo coordinates. An empty union returns 0 instead of
    // dividing by zero.
    double iouWithDisc (const SxImageAlphaByte& mask)
    {
        int both = 0, either = 0;
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
            {
                const bool m = mask.at (x, y) >= 128, d = inDisc (x, y);
                both += m && d;
                either += m || d;
            }
        return either == 0 ? 0.0 : (double) both / (double) either;
    }

    int countAtLeast (const SxImageAlphaByte& mask, int value)
    {
        int n = 0;
        for (int i = 0; i < mask.getWidth() * mask.getHeight(); ++i)
            n += mask.getData()[i] >= value;
        return n;
    }

    // Exact matching is needed for hints, where 128 and 255 have different meanings and a
    // threshold would count them together. countAtLeast with 1 is the way to ask whether a buffer
    // is entirely zero.
    int countEqual (const SxImageAlphaByte& mask, int value)
    {
        int n = 0;
        for (int i = 0; i < mask.getWidth() * mask.getHeight(); ++i)
            n += mask.getData()[i] == value;
        return n;
    }

    // One point every 4 pixels, with the end included only if a step lands on it: 60 to 100 gives
    // 11 points, whereas 10 to 40 gives 8 and stops at 38.
    SxVertexList strokeAcross (float x0, float x1, float y)
    {
        SxVertexList points;
        for (float x = x0; x <= x1; x += 4.0f)
            points.push_back (SxVertex (x, y));
        return points;
    }

    // A keep (or remove) stroke as the wizard paints it: a dab per point, then the stroke recorded.
    void paintStroke (SelectiveMaskWork& work, const SxVertexList& points, bool erase)
    {
        // The two calls do different jobs: the dabs write the hints straight away, and addStroke
        // records the stroke in the mask so that it can be replayed later. The dabs must overlap
        // to form a line, so the brush should be wider than the 4-pixel spacing.
        for (const auto& p : points)
            work.paintDab (p, erase);
        work.addStroke (points, erase);
    }

    struct Opened
    {
        // Declared before work, so the photo exists when the constructor passes its pointer to
        // open() and is destroyed only after the work that was given it.
        std::unique_ptr<SxImageRgbaBytes> photo = twoColourPhoto();
        SelectiveMaskWork work;
        Opened (const SelectMaskData& mask = {}, const SelectMaskRecipe& recipe = {})
        {
            work.open (photo.get(), mask, recipe);
            work.renderMask();   // the opening render
            work.ensureBuffers();
        }
    };
}

TEST (SelectiveMaskWork, OneKeepStrokeInsideTheObjectSelectsIt)
{
    Opened o;
    o.work.brushSize = 20.0f;
    paintStroke (o.work, strokeAcross (60.0f, 100.0f, 60.0f), false);
    EXPECT_EQ (o.work.recipe, SelectMaskRecipe()) << "a painted mask records no recipe";
    o.work.renderMask();

    ASSERT_NE (o.work.result, nullptr);
    // The stroke alone covers about 1100 of the disc's 3600 pixels, which would score roughly 0.3.
    // A score above 0.9 therefore needs the refinement to grow the selection out to the edge of
    // the disc.
    EXPECT_GT (iouWithDisc (*o.work.result), 0.9);
    EXPECT_FALSE (o.work.mask.curves.empty()) << "the selection is traced into curves";
    ASSERT_EQ (o.work.mask.strokes.size(), 1u);
    EXPECT_EQ (o.work.mask.strokes[0].strokeStyle, 0);
    EXPECT_FLOAT_EQ (o.work.mask.strokes[0].diameter, 20.0f);
    EXPECT_TRUE (o.work.grabCutPending) << "later renders refine again";
    EXPECT_TRUE (o.work.modelsReady);

    // The overlay is the photo, tinted blue through the selection.
    o.work.takePendingDisplays();
    ASSERT_TRUE (o.work.overlayDisplay.isValid());
    EXPECT_EQ (o.work.overlayDisplay.getWidth(), W);
    // The first pixel is the centre of the disc, whose own blue is only 30, so a value above 120
    // must come from the tint. The second lies on the ground and has to keep its exact colours.
    const auto inside = o.work.overlayDisplay.getPixelAt (80, 60), outside = o.work.overlayDisplay.getPixelAt (5, 5);
    EXPECT_GT (inside.getBlue(), 120) << "red disc tinted blue";
    EXPECT_EQ (outside.getRed(), 30);
    EXPECT_EQ (outside.getBlue(), 120);
    writeReviewPng (*o.work.overlay, "mask-wizard/keep-stroke-overlay.png");
}

TEST (SelectiveMaskWork, RemoveStrokesWriteBackgroundHintsAndDoNotAskForGrabCut)
{
    Opened o;
    o.work.brushSize = 16.0f;
    paintStroke (o.work, strokeAcross (10.0f, 40.0f, 10.0f), true);
    EXPECT_GT (countEqual (*o.work.hints, 128), 100);
    EXPECT_EQ (countEqual (*o.work.hints, 255), 0);

    // Replayed from the stored stroke, a remove stroke alone sets no GrabCut.
    SelectiveMaskWork replay;
    replay.open (o.photo.get(), o.work.mask, {});
    replay.rebuildHints();
    EXPECT_FALSE (replay.grabCutPending);
    // Painting live and replaying the stored stroke must mark the same number of pixels; otherwise
    // a reopened mask would differ from the one that was painted.
    EXPECT_EQ (countEqual (*replay.hints, 128), countEqual (*o.work.hints, 128));
    EXPECT_FALSE (replay.rebuildPending);
}

TEST (SelectiveMaskWork, StoredDiametersReplayPhotoMaskSteps)
{
    auto photo = twoColourPhoto();
    SxImageAlphaByte edges (W, H), detail (W, H);
    cannyEdgeMask (photo.get(), &edges);
    detailEnergyMask (photo.get(), &detail);
    // Without this check a blank edge mask would make the comparisons below pass for no reason.
    ASSERT_GT (countEqual (edges, 255), 0);

    struct Case { float diameter; const SxImageAlphaByte* expected; bool inverted; };
    // A negative diameter selects a mask computed from the photo instead of a painted line, and
    // its fraction is dropped towards zero: -2.6 acts as -2 (edges), -3.7 as -3 (edges inverted),
    // -4 is detail and -5.2 acts as -5 (detail inverted).
    const Case cases[] = { { -2.0f, &edges, false }, { -2.6f, &edges, false }, { -3.7f, &edges, true },
                           { -4.0f, &detail, false }, { -5.2f, &detail, true } };
    for (const auto& c : cases)
    {
        SelectMaskData stored;
        SxStroke step;
        step.diameter = c.diameter;
        stored.strokes.push_back (step);
        SelectiveMaskWork work;
        work.open (photo.get(), stored, {});
        work.rebuildHints();
        EXPECT_TRUE (work.grabCutPending) << c.diameter;
        int mismatches = 0;
        for (int i = 0; i < W * H; ++i)
        {
            // The hints must equal the computed mask byte for byte, or its complement: where the
            // mask holds 255, an inverted step has to hold 0.
            const int want = c.inverted ? 255 - c.expected->getData()[i] : c.expected->getData()[i];
            mismatches += work.hints->getData()[i] != want;
        }
        EXPECT_EQ (mismatches, 0) << "diameter " << c.diameter;
    }

    // -1.9 counts as -1: an ordinary keep stroke of one-pixel dabs.
    SelectMaskData stored;
    auto stroke = SxStroke::fromPoints ({ SxVertex (30.0f, 30.0f), SxVertex (50.0f, 30.0f) }, packColor (255, 255, 255, 255), 1.0f);
    // The stroke is built with an ordinary diameter to get its points, and only then given the
    // special one. The limit of 8 pixels separates the cases well, since the outline of the disc
    // is about 214 pixels long.
    stroke.diameter = -1.9f;
    stored.strokes.push_back (stroke);
    SelectiveMaskWork work;
    work.open (photo.get(), stored, {});
    work.rebuildHints();
    EXPECT_TRUE (work.grabCutPending);
    EXPECT_LE (countEqual (*work.hints, 255), 8) << "a one-pixel keep stroke, not the edge mask";
}

TEST (SelectiveMaskWork, CurvesWithoutStrokesBecomeKeepHints)
{
    Opened first;
    first.work.brushSize = 20.0f;
    paintStroke (first.work, strokeAcross (60.0f, 100.0f, 60.0f), false);
    first.work.renderMask();
    SelectMaskData curvesOnly;
    // Only the traced curves are carried over. With no strokes to replay, rebuildHints fills the
    // hints from the curves and asks for no refinement, so the render takes them as they are.
    curvesOnly.curves = first.work.mask.curves;

    SelectiveMaskWork work;
    work.open (first.photo.get(), curvesOnly, {});
    work.rebuildHints();
    EXPECT_FALSE (work.grabCutPending) << "curves alone are drawn, not refined";
    SxImageAlphaByte hintsAsMask (W, H);
    std::memcpy (hintsAsMask.getData(), work.hints->getData(), (size_t) W * H);
    EXPECT_GT (iouWithDisc (hintsAsMask), 0.9);
    work.renderMask();
    EXPECT_GT (iouWithDisc (*work.result), 0.9) << "without GrabCut the curves are the selection";
}

TEST (SelectiveMaskWork, AutomaticSelectionSeedsOneRefinementThenAKeepStrokeRefinesFromTheSubject)
{
    ModelFolder models;
    models.add ("salient", ModelNames::salientObject);
    ScopedModelFolder scope (models.folder);
    // A fixed seed makes runs repeatable.
    seedSystemRandom (66);

    Opened o;
    // The argument chooses the kind of selection: true asks for the automatic one, false for the
    // random one.
    o.work.requestSelection (true);
    o.work.renderMask();
    EXPECT_EQ (o.work.recipe.Mode, 2);
    EXPECT_EQ (o.work.recipe.BandCount, 1);
    EXPECT_FALSE (o.work.recipe.Invert);
    EXPECT_EQ (o.work.recipe.SourceStamp, computeSourceStamp (o.photo.get()));
    EXPECT_FALSE (o.work.autoPending);
    // The automatic selection fills the hints only for its own render and leaves them at zero. If
    // its background values of 128 stayed behind, they would steer the refinement after the next
    // stroke, which is what the later count of 128 checks.
    EXPECT_EQ (countAtLeast (*o.work.hints, 1), 0) << "the trimap seeds one refinement only";
    EXPECT_FALSE (o.work.mask.curves.empty());
    const double automatic = iouWithDisc (*o.work.result);
    EXPECT_GT (automatic, 0.8);

    o.work.brushSize = 12.0f;
    paintStroke (o.work, strokeAcross (70.0f, 90.0f, 60.0f), false);
    EXPECT_EQ (countEqual (*o.work.hints, 128), 0) << "no trimap left beside the stroke";
    o.work.renderMask();
    EXPECT_GT (iouWithDisc (*o.work.result), 0.9) << "refined from the traced subject plus the stroke";
}

// With no model in the folder the request ends quietly: the recipe stays at its default, no curves
// are traced and the result is zero throughout.
TEST (SelectiveMaskWork, AutomaticSelectionWithoutAModelLeavesAnEmptySelection)
{
    ModelFolder empty;
    ScopedModelFolder scope (empty.folder);
    Opened o;
    o.work.requestSelection (true);
    o.work.renderMask();
    EXPECT_EQ (o.work.recipe, SelectMaskRecipe());
    EXPECT_TRUE (o.work.mask.curves.empty());
    EXPECT_EQ (countAtLeast (*o.work.result, 1), 0);
}

TEST (SelectiveMaskWork, RandomSelectionOfAFlatPhotoRecordsModeOne)
{
    // Several seeds are tried because chance decides whether the selection is inverted. The mode,
    // band count and spread must be the same for each of them.
    for (int seed = 1; seed <= 6; ++seed)
    {
        seedSystemRandom (seed);
        auto flat = flatImage (64, 48, 128);
        SelectiveMaskWork work;
        work.open (flat.get(), {}, {});
        work.requestSelection (false);
        work.renderMask();
        EXPECT_FALSE (work.randomPending);
        EXPECT_EQ (work.recipe.Mode, 1);
        EXPECT_EQ (work.recipe.BandCount, 3);
        EXPECT_EQ (work.recipe.BandSpread, 25);
        EXPECT_EQ (work.recipe.SourceStamp, computeSourceStamp (flat.get()));
        // A flat photo has neither edges nor detail: empty, or everything when inverted.
        const int selected = countAtLeast (*work.result, 128);
        // On a flat photo the Invert flag alone decides the outcome. Inverted, more than 64 * 48 *
        // 9 / 10 = 2764 of the 3072 pixels must be selected; otherwise none may be.
        if (work.recipe.Invert)
            EXPECT_GT (selected, 64 * 48 * 9 / 10) << seed;
        else
        {
            EXPECT_TRUE (work.mask.curves.empty()) << seed;
            EXPECT_EQ (selected, 0) << seed;
        }
    }
}

TEST (SelectiveMaskWork, InversionFramesOnceAndTogglesTheRecipe)
{
    auto photo = twoColourPhoto();
    const float w = (float) W, h = (float) H;

    {
        SelectiveMaskWork work;
        work.open (photo.get(), {}, {});
        // Inverting an empty mask adds a positive frame around the photo, which selects
        // everything. The second inversion recognises that frame and flips its sign instead of
        // adding another.
        ASSERT_TRUE (work.invert());
        ASSERT_EQ (work.mask.curves.size(), 1u);
        EXPECT_TRUE (work.mask.curves[0].positivePath);
        EXPECT_TRUE (MaskInversion::isFramed (work.mask.curves, w, h));
        ASSERT_TRUE (work.invert());
        ASSERT_EQ (work.mask.curves.size(), 1u) << "twice keeps one frame";
        EXPECT_FALSE (work.mask.curves[0].positivePath);
    }
    {
        // A straight rectangle through (-1, 0), (W, 0), (W, H), (-1, H) counts as a frame.
        SelectMaskData mask;
        SxBezierCurve rectangle;
        rectangle.closed = true;
        for (const SxVertex p : { SxVertex (-1.0f, 0.0f), SxVertex (w, 0.0f), SxVertex (w, h), SxVertex (-1.0f, h) })
            rectangle.segments.push_back ({ p, p, p });
        // The outer rectangle already serves as the frame, so the count stays at 2 and its sign
        // flips. The small rectangle shows that other curves do not get in the way, and the stroke
        // shows that inversion drops strokes.
        mask.curves = { rectangle, MaskInversion::frameRectangle (10.0f, 10.0f) };
        mask.strokes.push_back (SxStroke());
        SelectiveMaskWork work;
        work.open (photo.get(), mask, {});
        work.invert();
        EXPECT_EQ (work.mask.curves.size(), 2u);
        EXPECT_FALSE (work.mask.curves[0].positivePath);
        EXPECT_TRUE (work.mask.strokes.empty());
        // Moved inside the photo it is no longer a frame.
        mask.curves[0].segments[0].mAnchor.x = mask.curves[0].segments[0].mHandle1.x = mask.curves[0].segments[0].mHandle2.x = 0.0f;
        EXPECT_FALSE (MaskInversion::isFramed (mask.curves, w, h));
    }

    struct Case { int mode, bands, intersect; bool toggles; };
    // An inversion is recorded in the recipe only where the recipe can express it. Both mode 1
    // cases qualify, but mode 2 does so only with one band and no intersection: { 2, 1, 0 }
    // toggles while { 2, 3, 0 } and { 2, 1, 1 } fall back to the default recipe, as do modes 0, 4
    // and 5.
    const Case cases[] = { { 1, 3, 0, true }, { 1, 1, 1, true }, { 2, 1, 0, true }, { 2, 3, 0, false },
                           { 2, 1, 1, false }, { 0, 3, 0, false }, { 4, 1, 0, false }, { 5, 1, 0, false } };
    for (const auto& c : cases)
    {
        SelectMaskRecipe recipe;
        recipe.Mode = c.mode;
        recipe.BandCount = c.bands;
        recipe.Intersect = c.intersect;
        // The recipe needs a stamp here; without one, even mode 1 would be reset and the toggling
        // cases would fail.
        recipe.SourceStamp = 77;
        SelectiveMaskWork work;
        work.open (photo.get(), {}, recipe);
        work.invert();
        if (c.toggles)
        {
            EXPECT_EQ (work.recipe.Mode, c.mode);
            EXPECT_TRUE (work.recipe.Invert) << c.mode;
            EXPECT_EQ (work.recipe.SourceStamp, 77);
        }
        else
            EXPECT_EQ (work.recipe, SelectMaskRecipe()) << c.mode << " " << c.bands << " " << c.intersect;
    }

    // No photo has been opened, so there is no size to frame: invert() reports false and leaves
    // the mask alone.
    SelectiveMaskWork noPhoto;
    EXPECT_FALSE (noPhoto.invert());
    EXPECT_TRUE (noPhoto.mask.curves.empty());
}

TEST (SelectiveMaskWork, InvertingASelectionSelectsTheRest)
{
    Opened o;
    o.work.brushSize = 20.0f;
    paintStroke (o.work, strokeAcross (60.0f, 100.0f, 60.0f), false);
    o.work.renderMask();
    ASSERT_TRUE (o.work.invert());
    // Inversion clears the hints and the refinement request, so the next render draws the inverted
    // curves rather than running GrabCut on the old stroke, which would select the disc again.
    EXPECT_FALSE (o.work.grabCutPending);
    EXPECT_EQ (countAtLeast (*o.work.hints, 1), 0);
    o.work.renderMask();
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            wrong += (o.work.result->at (x, y) >= 128) == inDisc (x, y);
    EXPECT_LT (wrong, W * H / 50);
}

TEST (SelectiveMaskWork, TinyPhotosTakeTheLabelsWithoutGrabCut)
{
    // Sizes from 2 x 2 up to 6 x 6, including a single column, where a half-size copy has next to
    // nothing left to refine. Each must still give a full-size result in which the dab selects
    // something.
    for (const auto& size : { std::pair<int, int> { 2, 2 }, { 1, 7 }, { 5, 4 }, { 6, 6 } })
    {
        auto photo = flatImage (size.first, size.second, 90);
        SelectiveMaskWork work;
        work.open (photo.get(), {}, {});
        work.renderMask();
        work.brushSize = 10.0f;
        paintStroke (work, { SxVertex (0.5f, 0.5f) }, false);
        work.renderMask();
        ASSERT_NE (work.result, nullptr);
        EXPECT_EQ (work.result->getWidth(), size.first);
        EXPECT_GT (countAtLeast (*work.result, 128), 0) << size.first << " x " << size.second;
    }
}

TEST (SelectiveMaskWork, DabsUseTheTruncatedBrushSize)
{
    auto photo = flatImage (64, 64, 100);
    SelectiveMaskWork work;
    work.open (photo.get(), {}, {});
    work.brushSize = 10.7f;
    work.ensureBuffers();
    ASSERT_NE (work.maskBrush, nullptr);
    EXPECT_EQ (work.maskBrush->getSize(), 10.0f);
    EXPECT_EQ (work.previewBrush->getSize(), 10.0f);
    EXPECT_FLOAT_EQ (work.maskBrush->getHardness(), 0.05f);
    EXPECT_FLOAT_EQ (work.previewBrush->getHardness(), 0.65f);

    const auto box = work.paintDab (SxVertex (32.0f, 32.0f), false);
    // The returned box uses the untruncated size, half of 10.7 being 5.35, so it starts at 26.65
    // although the brush itself is 10 wide.
    EXPECT_FLOAT_EQ (box.minX, 32.0f - 5.35f);
    int minX = 64, maxX = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (work.hints->at (x, y) == 255)
            {
                minX = std::min (minX, x);
                maxX = std::max (maxX, x);
            }
    EXPECT_GE (maxX - minX + 1, 6);
    EXPECT_LE (maxX - minX + 1, 10) << "a 10-pixel dab";
    // The keep mark in the preview is translucent green.
    const uint8_t* p = work.strokePreview->getData() + ((size_t) 32 * 64 + 32) * 4;
    EXPECT_GT (p[0], 60);
    EXPECT_GT (p[2], p[1]);

    work.addStroke ({ SxVertex (32.0f, 32.0f) }, false);
    // The stored stroke keeps the fraction, so the size the user chose is not lost to the brush's
    // truncation.
    EXPECT_FLOAT_EQ (work.mask.strokes.back().diameter, 10.7f);
}

TEST (SelectiveMaskWork, ResetLeavesThePlainPhoto)
{
    Opened o;
    paintStroke (o.work, strokeAcross (60.0f, 100.0f, 60.0f), false);
    o.work.renderMask();
    o.work.reset();
    EXPECT_TRUE (o.work.mask.strokes.empty());
    EXPECT_TRUE (o.work.mask.curves.empty());
    EXPECT_FALSE (o.work.grabCutPending || o.work.modelsReady);
    EXPECT_EQ (countAtLeast (*o.work.hints, 1), 0);
    ASSERT_TRUE (o.work.overlayDisplay.isValid());
    // 220 is the disc's own red, so the overlay shows the photo without a tint after the reset.
    EXPECT_EQ (o.work.overlayDisplay.getPixelAt (80, 60).getRed(), 220);
}
