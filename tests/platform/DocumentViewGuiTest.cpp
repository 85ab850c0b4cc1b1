/*
 * Drives the document view through its public calls and reads back coordinates, pixels, repaint
 * requests and call counts. The view maps image to view coordinates as image x zoom + offset, and
 * the expected numbers nearly all follow from that rule. Animations run on a clock the test sets
 * and on timer ticks it calls by hand, and painting goes into a plain image. Only the worker and
 * mouse tests open a window. Tests that need a main component register a local one and take it
 * away again before they end.
 */
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxPlacement.h"
#include "platform/GenericAppComponent.h"
#include "platform/document/GenericAppDocument.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "tools/SxTool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    // Adopting takes over the reference the new object starts with and adds none, so the caller
    // holds the only one. The reference count checked after the worker test relies on this.
    SxRef<SxImageRgbaBytes> makeImage (int w, int h, PackedColor colour)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        image->fill (colour);
        return image;
    }

    // A view of a given size showing an image of a given size.
    struct ViewFixture
    {
        // The picture is made before the view and handed over once the view has its size. Zoom and
        // offset are left as the view starts them, so tests that depend on them set them first.
        ViewFixture (int viewW, int viewH, int imageW, int imageH)
            : image (makeImage (imageW, imageH, packColor (255, 40, 80, 160))), view (false)
        {
            view.setSize (viewW, viewH);
            view.setDisplayImage (image.get());
        }
        SxRef<SxImageRgbaBytes> image;
        // Declared after the image, so it is destroyed first and the picture outlives it.
        GenericAppDocument view;
    };

    // Counts what the view passes on and does nothing else. It starts unselected, and several
    // tests use that to show which calls need a selected tool and which do not.
    struct RecordingTool : SxTool
    {
        int downs = 0, drags = 0, ups = 0, cursorUpdates = 0, overlays = 0;
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
        void mouseDrag (const juce::MouseEvent&) override { ++drags; }
        void mouseUp (const juce::MouseEvent&) override { ++ups; }
        void updateCursor() override { ++cursorUpdates; }
        void paintOverlay (juce::Graphics&, const SxBox&) override { ++overlays; }
    };

    // Counts presses and releases only, enough to show that they went here and not to the tool.
    struct RecordingIntercept : GenericAppDocumentMouseInterceptCallback
    {
        int downs = 0, ups = 0;
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
        void mouseUp (const juce::MouseEvent&) override { ++ups; }
    };

    // Builds a single click without a drag: the same point serves as the current and as the
    // pressed position, and the target is both the event's component and its originator. The
    // source is a parameter because the view keeps its list of active events by source.
    juce::MouseEvent eventFrom (juce::MouseInputSource source, juce::Component& target, juce::Point<float> at)
    {
        return juce::MouseEvent (source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                 juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
    }

    juce::Colour pixel (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    // Opaque pixels may come out one step darker from the premultiplied copy.
    void expectColour (juce::Colour actual, juce::Colour expected, int tolerance = 1)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toString();
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toString();
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toString();
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toString();
    }
}

//==================================================================================================
TEST (DocumentView, ImageAndViewCoordinatesRoundTrip)
{
    // Third case: 10 x 0.5 - 8 = -3 and 30 x 0.5 + 4 = 19. The weight and the extra values have to
    // come through unscaled, since they are not coordinates.
    ViewFixture f (400, 300, 100, 100);
    struct Case { float zoom, ox, oy, ix, iy, vx, vy; };
    const Case cases[] = {
        { 1.0f, 0.0f, 0.0f, 5.0f, 5.0f, 5.0f, 5.0f },
        { 2.0f, 10.0f, 20.0f, 5.0f, 5.0f, 20.0f, 30.0f },
        { 0.5f, -8.0f, 4.0f, 10.0f, 30.0f, -3.0f, 19.0f },
    };
    for (const auto& c : cases)
    {
        f.view.setZoom (c.zoom);
        f.view.setViewOffset ({ c.ox, c.oy });
        SxVertex p (c.ix, c.iy, 0.25f);
        p.extra[1] = 7.0f;
        const auto v = f.view.imageToView (p);
        EXPECT_FLOAT_EQ (v.x, c.vx);
        EXPECT_FLOAT_EQ (v.y, c.vy);
        EXPECT_FLOAT_EQ (v.weight, 0.25f);
        EXPECT_FLOAT_EQ (v.extra[1], 7.0f);
        const auto back = f.view.viewToImage (v);
        EXPECT_FLOAT_EQ (back.x, c.ix);
        EXPECT_FLOAT_EQ (back.y, c.iy);
        const auto viaPoint = f.view.viewToImage (juce::Point<float> (c.vx, c.vy));
        EXPECT_FLOAT_EQ (viaPoint.x, c.ix);
    }
    f.view.setZoom (2.0f);
    f.view.setViewOffset ({ 10.0f, 20.0f });
    // Both corners go through the same mapping: 1 x 2 + 10 = 12 and 3 x 2 + 10 = 16 across, 2 x 2
    // + 20 = 24 and 4 x 2 + 20 = 28 down.
    EXPECT_EQ (f.view.imageRectToView ({ 1.0f, 2.0f, 3.0f, 4.0f }), SxBox (12.0f, 24.0f, 16.0f, 28.0f));
}

// A step goes to the next level above or below the current zoom, which need not be a level itself:
// 0.6 goes up to 0.75. Zooming in ends at 8, so 10 comes down to 8; zooming out ends at 0.125,
// while 20 goes to 16.
TEST (DocumentView, ZoomSteps)
{
    struct Case { float from; bool in; float to; };
    const Case cases[] = {
        { 1.0f, true, 2.0f }, { 0.6f, true, 0.75f }, { 8.0f, true, 8.0f }, { 10.0f, true, 8.0f },
        { 0.1f, true, 0.125f }, { 1.0f, false, 0.75f }, { 0.125f, false, 0.125f }, { 20.0f, false, 16.0f },
        { 3.0f, false, 2.0f },
    };
    ViewFixture f (400, 300, 100, 100);
    for (const auto& c : cases)
    {
        f.view.setZoom (c.from);
        f.view.setViewOffset ({ 30.0f, 50.0f });
        // The middle of the 400 x 300 view is the fixed point of a step. From zoom 1 to 2 with
        // offset 30, 50 it shows image point 170, 100 before and after, which takes an offset of
        // -140, -50.
        const auto centreBefore = f.view.viewToImage (SxVertex (200.0f, 150.0f));
        c.in ? f.view.zoomIn() : f.view.zoomOut();
        EXPECT_FLOAT_EQ (f.view.getZoom(), c.to) << c.from << (c.in ? " in" : " out");
        const auto centreAfter = f.view.viewToImage (SxVertex (200.0f, 150.0f));
        EXPECT_NEAR (centreAfter.x, centreBefore.x, 1e-3f);
        EXPECT_NEAR (centreAfter.y, centreBefore.y, 1e-3f);
    }

    // zoomTo steps its argument up: 1.0 gives 2, 0.1 gives 0.125.
    f.view.zoomTo (false, 1.0f);
    EXPECT_FLOAT_EQ (f.view.getZoom(), 2.0f);
    f.view.zoomTo (false, 0.1f);
    EXPECT_FLOAT_EQ (f.view.getZoom(), 0.125f);
}

TEST (DocumentView, ZoomToKeepsFortyFivePixelsOfTheImageInside)
{
    // The step to zoom 2 makes the picture 200 pixels wide and high in the view. It would lie too
    // far right and too far up, so the offset is held at 400 - 45 = 355 and 45 - 200 = -155, which
    // leaves 45 pixels showing at the right and at the top.
    ViewFixture f (400, 300, 100, 100);
    f.view.setZoom (1.0f);
    f.view.setViewOffset ({ 390.0f, -500.0f });
    f.view.zoomTo (false, 1.0f);
    EXPECT_FLOAT_EQ (f.view.getViewOffset().x, 400.0f - 45.0f);
    EXPECT_FLOAT_EQ (f.view.getViewOffset().y, 45.0f - 100.0f * 2.0f);
}

TEST (DocumentView, FitAndActualSize)
{
    // Fitting leaves 20 pixels on each side: (800 - 40) / 1000 = 0.76 across against (600 - 40) /
    // 500 = 1.12 down, and the smaller one wins. The height becomes 380, so (600 - 380) / 2 = 110
    // is left above.
    ViewFixture f (800, 600, 1000, 500);
    f.view.fitToView (false);
    EXPECT_FLOAT_EQ (f.view.getZoom(), 0.76f);
    EXPECT_FLOAT_EQ (f.view.getViewOffset().x, 20.0f);
    EXPECT_FLOAT_EQ (f.view.getViewOffset().y, 110.0f);

    // At zoom 1 the picture is centred even where it is larger than the view: (800 - 1000) / 2 =
    // -100 and (600 - 500) / 2 = 50.
    f.view.showActualSize();
    EXPECT_FLOAT_EQ (f.view.getZoom(), 1.0f);
    EXPECT_FLOAT_EQ (f.view.getViewOffset().x, -100.0f);
    EXPECT_FLOAT_EQ (f.view.getViewOffset().y, 50.0f);
}

TEST (DocumentView, FittedBoxHasWholeMarginsAndFollowsTheOffset)
{
    ViewFixture f (800, 600, 1000, 500);
    f.view.setZoom (0.76f);
    // The half pixel is deliberate input: the box has to start at 20.5 and keep its whole-number
    // size, not snap to a whole position.
    f.view.setViewOffset ({ 20.5f, 110.0f });
    // 1000 x 0.76 = 760 and 500 x 0.76 = 380: the box spans 759 x 379 with the aspect kept.
    const auto box = f.view.getImageBoxInView();
    EXPECT_FLOAT_EQ (box.minX, 20.5f);
    EXPECT_FLOAT_EQ (box.minY, 110.0f);
    EXPECT_FLOAT_EQ (box.maxX - box.minX, 759.0f);
    EXPECT_FLOAT_EQ (box.maxY - box.minY, 379.0f);
    // Boxes name their last pixel, not the one after it, so 1000 x 500 pixels end at 999, 499.
    EXPECT_EQ (f.view.getImageBox(), SxBox (0.0f, 0.0f, 999.0f, 499.0f));
    // Depends on the picture and not on the zoom, which is 0.76 here.
    EXPECT_FLOAT_EQ (f.view.getImageScaleFactor(), 1000.0f / 1024.0f);
}

TEST (DocumentView, ResizeMovesTheOffsetByHalfTheChangeExceptTheFirstTime)
{
    // The first size has no earlier one to compare with, so the offset set beforehand survives it.
    // After that 500 to 600 adds 50 across and 400 to 360 takes 20 off down, which keeps the same
    // image point in the middle of the view.
    GenericAppDocument view (false);
    view.setViewOffset ({ 10.0f, 10.0f });
    view.setSize (500, 400);
    EXPECT_EQ (view.getViewOffset(), juce::Point<float> (10.0f, 10.0f));
    view.setSize (600, 360);
    EXPECT_EQ (view.getViewOffset(), juce::Point<float> (60.0f, -10.0f));
}

TEST (DocumentView, PanClampsAndZeroesTheComponentsThatHitALimit)
{
    // The offset may run from 45 - 100 = -55 to 400 - 45 = 355 across and to 300 - 45 = 255 down,
    // so that 45 pixels of the picture stay in the view.
    ViewFixture f (400, 300, 100, 100);
    struct Case { float ox, oy, dx, dy, wantX, wantY, wantDx, wantDy; };
    const Case cases[] = {
        { 100.0f, 100.0f, 10.0f, -5.0f, 110.0f, 95.0f, 10.0f, -5.0f },   // free move
        { 300.0f, 100.0f, 80.0f, 0.0f, 355.0f, 100.0f, 0.0f, 0.0f },     // left edge past width - 45
        { 0.0f, 100.0f, -80.0f, 3.0f, -55.0f, 103.0f, 0.0f, 3.0f },      // less than 45 pixels left
        { 100.0f, 240.0f, 0.0f, 20.0f, 100.0f, 255.0f, 0.0f, 0.0f },     // bottom limit
    };
    for (const auto& c : cases)
    {
        f.view.setZoom (1.0f);
        f.view.setViewOffset ({ c.ox, c.oy });
        SxVertex delta (c.dx, c.dy);
        // The argument is also a result: a component that hit a limit comes back as 0, even if
        // part of the way was covered. In the second case x moves 55 of the 80 pixels and the
        // delta is still 0, while an axis that moved freely keeps its value.
        f.view.panBy (delta);
        EXPECT_FLOAT_EQ (f.view.getViewOffset().x, c.wantX) << c.ox << "," << c.dx;
        EXPECT_FLOAT_EQ (f.view.getViewOffset().y, c.wantY) << c.oy << "," << c.dy;
        EXPECT_FLOAT_EQ (delta.x, c.wantDx);
        EXPECT_FLOAT_EQ (delta.y, c.wantDy);
    }
}

TEST (DocumentView, AnimatedFitEndsAfterFourHundredMillisecondsOfTheClock)
{
    ViewFixture f (800, 600, 1000, 500);
    juce::uint32 now = 5000;
    // The view reads this variable through the reference, so the test alone decides how much time
    // passes between ticks.
    f.view.setMillisecondClock ([&now] { return now; });
    f.view.setZoom (2.0f);
    f.view.setViewOffset ({ -300.0f, -200.0f });
    RecordingTool tool;
    f.view.setActiveTool (&tool);

    f.view.fitToView (true);
    EXPECT_TRUE (f.view.isZoomAnimating());
    EXPECT_FLOAT_EQ (f.view.getZoom(), 2.0f); // only the ticks change the view

    // The bound of 100 makes an animation that does not end fail on the tick count instead of
    // hanging the test.
    int ticks = 0;
    float lastZoom = 2.0f;
    while (f.view.isZoomAnimating() && ticks < 100)
    {
        // No message loop runs here, so the ticks made by this call are the only ones and their
        // number is exact.
        f.view.timerCallback (GenericAppDocument::zoomTimerId);
        ++ticks;
        const auto offset = f.view.getViewOffset();
        // Every step of the animation, not just its end, has to land on whole view pixels.
        EXPECT_EQ (offset.x, std::trunc (offset.x));
        EXPECT_EQ (offset.y, std::trunc (offset.y));
        // From 2 to 0.76 the zoom may only fall; the small allowance is for float rounding.
        EXPECT_LE (f.view.getZoom(), lastZoom + 1e-6f);
        lastZoom = f.view.getZoom();
        now += 30;
    }
    // First tick at 0 ms, then every 30 ms until 400: 15 ticks, the last one at the full duration.
    EXPECT_EQ (ticks, 15);
    EXPECT_FLOAT_EQ (f.view.getZoom(), 0.76f);
    EXPECT_EQ (f.view.getViewOffset(), juce::Point<float> (20.0f, 110.0f));
    // The cursor is refreshed once a tick although the tool is not selected, because the zoom
    // under it changes.
    EXPECT_EQ (tool.cursorUpdates, ticks);
}

TEST (DocumentView, CallsWithoutAnImageAreHarmless)
{
    // Each call below would change the zoom, the offset or an overlay of a view with a picture, or
    // start an animation. With nothing to show they have to return without touching the state set
    // here.
    GenericAppDocument view (false);
    view.setSize (400, 300);
    view.setZoom (1.5f);
    view.setViewOffset ({ 3.0f, 4.0f });

    EXPECT_FLOAT_EQ (view.getImageScaleFactor(), 1.0f);
    view.zoomTo (false, 1.0f);
    view.zoomTo (true, 1.0f);
    view.zoomToward (SxVertex (10.0f, 10.0f), true, 2.0f);
    view.showActualSize();
    view.fitToView (true);
    SxVertex delta (50.0f, 50.0f);
    view.panBy (delta);
    view.refreshImageRect (SxBox (0.0f, 0.0f, 10.0f, 10.0f));
    view.setOverlayImage (nullptr, nullptr);
    view.setMaskOverlay (nullptr, nullptr);

    EXPECT_FLOAT_EQ (view.getZoom(), 1.5f);
    EXPECT_EQ (view.getViewOffset(), juce::Point<float> (3.0f, 4.0f));
    EXPECT_FALSE (view.isZoomAnimating());
    EXPECT_EQ (view.getImageBox(), SxBox (0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (view.getImageBoxInView(), SxBox (0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ (view.getImageSize().x, 0.0f);
    // The size comes back as a vertex, whose weight stays 1 even when width and height are 0.
    EXPECT_FLOAT_EQ (view.getImageSize().weight, 1.0f);
    EXPECT_EQ (view.getPixelColourAt (10.0f, 10.0f), 0u);
}

TEST (DocumentView, PixelColourUnderAViewPoint)
{
    auto image = makeImage (10, 8, packColor (255, 1, 2, 3));
    image->setPixel (packColor (200, 9, 8, 7), 9, 7);
    GenericAppDocument view (false);
    view.setDisplayImage (image.get());
    view.setZoom (2.0f);
    view.setViewOffset ({ 4.0f, 6.0f });
    // View (4 + 2 * 9.5, 6 + 2 * 7.5) is inside the last pixel; x / z - ox / z = width is outside.
    EXPECT_EQ (view.getPixelColourAt (23.0f, 21.0f), packColor (200, 9, 8, 7));
    // A point exactly on the far edge is already outside: (24 - 4) / 2 = 10 is the width and (22 -
    // 6) / 2 = 8 the height, one past the last index.
    EXPECT_EQ (view.getPixelColourAt (4.0f + 20.0f, 10.0f), 0u);
    EXPECT_EQ (view.getPixelColourAt (10.0f, 6.0f + 16.0f), 0u);
    // (3 - 4) / 2 = -0.5, which would become column 0 if it were cut to a whole number before the
    // range is checked.
    EXPECT_EQ (view.getPixelColourAt (3.0f, 10.0f), 0u);
}

TEST (DocumentView, FrameworkImageIsReusedWhileTheSizeStays)
{
    auto first = makeImage (64, 48, packColor (255, 10, 20, 30));
    auto second = makeImage (64, 48, packColor (255, 200, 100, 50));
    auto other = makeImage (32, 48, packColor (255, 1, 1, 1));
    GenericAppDocument view (false);
    view.setDisplayImage (first.get());
    const auto* pixels = view.getDisplayFrameworkImage().getPixelData();
    view.setDisplayImage (second.get());
    // The same pixel data object means the second picture was copied over the first in place. A
    // new width needs a new image, and no picture drops it.
    EXPECT_EQ (view.getDisplayFrameworkImage().getPixelData(), pixels);
    expectColour (view.getDisplayFrameworkImage().getPixelAt (5, 5), juce::Colour (200, 100, 50));
    view.setDisplayImage (other.get());
    EXPECT_EQ (view.getDisplayFrameworkImage().getWidth(), 32);
    view.setDisplayImage (nullptr);
    EXPECT_FALSE (view.getDisplayFrameworkImage().isValid());
}

//==================================================================================================
TEST (DocumentView, PaintDrawsShadowBackdropImageAndMaskTintInRegions)
{
    GenericAppComponent main;
    // Gives the view a place to read the background colour from; the settings live in a temporary
    // file that is deleted with its object.
    setMainAppComponent (&main);
    juce::TemporaryFile settingsFile (".plist");
    main.setSettingsFile (std::make_unique<juce::PropertiesFile> (settingsFile.getFile(), juce::PropertiesFile::Options()));

    // Left half opaque blue, right half clear.
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (200, 100));
    // Both corners of a box are filled, so 0 to 99 covers 100 columns, and 0 to 49 in the mask
    // covers the left half of the blue.
    image->fillBox (SxBox (0.0f, 0.0f, 99.0f, 99.0f), packColor (255, 0, 0, 255));
    SxImageAlphaByte mask (200, 100);
    mask.fillBox (SxBox (0.0f, 0.0f, 49.0f, 99.0f), 255);

    GenericAppDocument view (false);
    view.setSize (400, 300);
    view.setDisplayImage (image.get());
    // The zoom is 1, so the picture covers view x 100 to 299 and y 100 to 199: view x is image x +
    // 100 in all the checks below.
    view.setViewOffset ({ 100.0f, 100.0f });

    // Each shot starts on plain grey 200, so a pixel that still has that value was not painted by
    // the view.
    auto render = [&view]
    {
        juce::Image out (juce::Image::ARGB, 400, 300, true);
        juce::Graphics g (out);
        g.fillAll (juce::Colour (200, 200, 200));
        view.paintEntireComponent (g, false);
        return out;
    };

    auto shot = render();
    writeReviewPng (shot, "document-view-checkerboard.png");
    expectColour (pixel (shot, 150, 150), juce::Colour (0, 0, 255));
    // Checkerboard over grey 120: cells anchored at the picture's corner (view x 100), grey 0.9 first.
    const auto light = pixel (shot, 202, 102), dark = pixel (shot, 210, 102);
    EXPECT_NEAR (light.getRed(), 164, 3);
    EXPECT_NEAR (dark.getRed(), 123, 3);
    // One step down from the light cell is dark, just as one step to the right is, so the cells
    // alternate both ways.
    EXPECT_EQ (pixel (shot, 202, 110), dark);
    // Shadow below and right of the picture, nothing far away.
    EXPECT_LT (pixel (shot, 150, 201).getRed(), 175);
    EXPECT_LT (pixel (shot, 301, 150).getRed(), 175);
    EXPECT_GT (pixel (shot, 150, 201).getRed(), 100);
    EXPECT_EQ (pixel (shot, 150, 260), juce::Colour (200, 200, 200));
    EXPECT_EQ (pixel (shot, 20, 20), juce::Colour (200, 200, 200));

    // The background colour of the settings covers the backdrop; the mask tints through alpha 89.
    auto* settings = main.getSettingsFile();
    // No call hands these values to the view; the next render has to pick them up. The clear right
    // half of the picture then shows this colour in place of the checkerboard.
    settings->setValue ("backgroundColor.red", 10);
    settings->setValue ("backgroundColor.green", 200);
    settings->setValue ("backgroundColor.blue", 30);
    settings->setValue ("backgroundColor.alpha", 255);
    view.setMaskOverlay (&mask, nullptr);
    shot = render();
    writeReviewPng (shot, "document-view-regions.png");
    expectColour (pixel (shot, 250, 150), juce::Colour (10, 200, 30));
    // Image column 20, under the mask. A red tint of alpha 89 over blue 255 gives red 89 and blue
    // 255 - 89 = 166. Column 70, checked next, is blue outside the mask and stays as it was.
    const auto tinted = pixel (shot, 120, 150);
    EXPECT_NEAR (tinted.getRed(), 89, 3);
    EXPECT_NEAR (tinted.getBlue(), 166, 3);
    expectColour (pixel (shot, 170, 150), juce::Colour (0, 0, 255));

    // A dirty box of the same mask re-tints only there.
    mask.fillBox (SxBox (0.0f, 0.0f, 199.0f, 99.0f), 0);
    // The whole mask is now 0, but only columns 0 to 19 are named as changed. Column 10 loses its
    // tint while column 30 keeps the old one, which shows that the view paints from its own tinted
    // copy. The box is gone once the call returns, so the view may read it only during the call.
    view.setMaskOverlay (&mask, std::make_unique<SxBox> (0.0f, 0.0f, 19.0f, 99.0f).get());
    shot = render();
    expectColour (pixel (shot, 110, 150), juce::Colour (0, 0, 255));
    EXPECT_NEAR (pixel (shot, 130, 150).getRed(), 89, 3);

    // The main component is local to this test, so the global pointer must not outlast it.
    setMainAppComponent (nullptr);
}

TEST (DocumentView, PaintOrderEndsWithToolOverlayAndPaintCallback)
{
    auto image = makeImage (50, 50, packColor (255, 0, 255, 0));
    struct Callback : GenericAppDocumentPaintCallback
    {
        int calls = 0;
        void paintOnDocument (GenericAppDocument*, juce::Graphics& g) override
        {
            ++calls;
            g.setColour (juce::Colours::white);
            g.fillRect (0, 0, 5, 5);
        }
    } callback;
    // The tool and the callback are declared before the view, so they are still there when it is
    // destroyed.
    RecordingTool tool;
    GenericAppDocument view (false);
    view.setSize (100, 100);
    view.setDisplayImage (image.get());
    view.setActiveTool (&tool);
    view.setPaintCallback (&callback);

    juce::Image out (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (out);
        view.paintEntireComponent (g, false);
    }
    EXPECT_EQ (tool.overlays, 0); // not selected
    EXPECT_EQ (callback.calls, 1);
    // The callback's white lies over the green picture, so it was painted after it.
    EXPECT_EQ (out.getPixelAt (2, 2), juce::Colours::white);

    tool.setSelected (true);
    // The suspend flag outranks the selection: a selected tool still paints nothing until the flag
    // is cleared again.
    view.toolPaintSuspended = true;
    {
        juce::Graphics g (out);
        view.paintEntireComponent (g, false);
    }
    EXPECT_EQ (tool.overlays, 0);
    view.toolPaintSuspended = false;
    {
        juce::Graphics g (out);
        view.paintEntireComponent (g, false);
    }
    EXPECT_EQ (tool.overlays, 1);
    // By now the view has also made itself known to the tool, which needs it to convert
    // coordinates.
    EXPECT_EQ (tool.documentView, &view);
}

//==================================================================================================
namespace
{
    // Records what the view asks to repaint: a component with a cached image hands every repaint
    // request to it.
    struct RepaintSpy : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        // The framework calls this for a repaint of the whole component and the other overload for
        // a repaint of an area. Returning false ends the request here, so nothing is passed on to
        // a parent or a window.
        bool invalidateAll() override { everything = true; return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
        void releaseResources() override {}
        void clear() { areas.clear(); everything = false; }
        juce::RectangleList<int> areas;
        bool everything = false;
    };
}

TEST (DocumentView, RefreshImageRectCopiesAndRepaintsOnlyItsRectangle)
{
    GenericAppDocument view (false);
    view.setBounds (0, 0, 300, 200);
    // A component that is not visible drops its repaint requests before they reach the cached
    // image. With this the spy works without a window.
    view.setVisible (true);
    auto* spy = new RepaintSpy();
    view.setCachedComponentImage (spy); // owned by the view
    auto image = makeImage (100, 60, packColor (255, 0, 0, 0));
    view.setDisplayImage (image.get());
    EXPECT_TRUE (spy->everything);
    view.setZoom (2.0f);
    view.setViewOffset ({ 10.0f, 20.0f });
    spy->clear();

    // Both pixels are changed behind the view's back. Only the refresh can bring them into the
    // framework copy, so the one outside the box shows whether too much was copied.
    image->setPixel (packColor (255, 255, 255, 255), 5, 5);   // inside the box
    image->setPixel (packColor (255, 255, 255, 255), 50, 50); // outside
    view.refreshImageRect (SxBox (3.0f, 4.0f, 10.0f, 12.0f));
    EXPECT_FALSE (spy->everything);
    EXPECT_EQ (spy->areas.getNumRectangles(), 1);
    // The last pixel of the box counts in full: 3 x 2 + 10 = 16 to (10 + 1) x 2 + 10 = 32 across,
    // and 4 x 2 + 20 = 28 to (12 + 1) x 2 + 20 = 46 down, which makes 16 x 18.
    EXPECT_EQ (spy->areas.getBounds(), juce::Rectangle<int> (16, 28, 16, 18));
    expectColour (view.getDisplayFrameworkImage().getPixelAt (5, 5), juce::Colours::white);
    EXPECT_EQ (view.getDisplayFrameworkImage().getPixelAt (50, 50), juce::Colours::black);

    // The unset box copies everything and repaints nothing.
    spy->clear();
    view.refreshImageRect (SxBox::unset());
    EXPECT_FALSE (spy->everything);
    EXPECT_TRUE (spy->areas.isEmpty());
    expectColour (view.getDisplayFrameworkImage().getPixelAt (50, 50), juce::Colours::white);

    // Clearing a replacement that is not set repaints nothing; clearing the mask always repaints.
    spy->clear();
    // Must come while no replacement is set; otherwise the change would be visible and a repaint
    // would be right.
    view.setReplacementImage (nullptr);
    EXPECT_FALSE (spy->everything);
    view.setMaskOverlay (nullptr, nullptr);
    EXPECT_TRUE (spy->everything);
}

// The framework tells an image's listeners from every writable opening of its pixels, through a
// list that takes one thread at a time: a copy in row bands opens the pixels once, not once a band.
TEST (DocumentView, ARefreshInRowBandsTellsTheImagesListenersOnlyAtItsEnds)
{
    struct Counter : juce::ImagePixelData::Listener
    {
        // Atomic, so that a notice sent from another thread is counted correctly too.
        std::atomic<int> changes { 0 };
        void imageDataChanged (juce::ImagePixelData*) override { ++changes; }
        void imageDataBeingDeleted (juce::ImagePixelData*) override {}
    };

    GenericAppDocument view (false);
    auto image = makeImage (1200, 2000, packColor (255, 10, 20, 30));
    view.setDisplayImage (image.get());
    auto pixels = view.getDisplayFrameworkImage().getPixelData();
    Counter counter;
    pixels->listeners.add (&counter);
    for (int i = 0; i < 20; ++i)
        view.refreshImageRect (SxBox::unset());
    // The counter is destroyed before the image's pixels, so it has to leave their listener list
    // first.
    pixels->listeners.remove (&counter);
    // Two notices are allowed for each of the 20 refreshes, 40 in all. One for every band would go
    // beyond that as soon as a refresh used more than two bands.
    EXPECT_LE (counter.changes.load(), 2 * 20);
    expectColour (view.getDisplayFrameworkImage().getPixelAt (600, 1999), juce::Colour (10, 20, 30));
}

TEST (DocumentView, ImageOperationsFromAWorkerDoNotDeadlock)
{
    SxImageAlphaByte mask (120, 80); // outlives the view, which retains it
    GuiTestSupport::TestWindow window (300, 200);
    GenericAppDocument view (false);
    window.addAndMakeVisible (view);
    view.setBounds (0, 0, 300, 200);
    auto image = makeImage (120, 80, packColor (255, 10, 20, 30));
    auto overlay = makeImage (120, 80, packColor (128, 200, 0, 0));
    auto replacement = makeImage (120, 80, packColor (255, 0, 0, 0));

    std::atomic<bool> done { false };
    // Calls the image setters off the message thread, 20 times over, while the main thread handles
    // messages for a view that is on screen. The two sides therefore compete for whatever locks
    // the view and the framework take.
    std::thread worker ([&]
    {
        for (int i = 0; i < 20; ++i)
        {
            view.setDisplayImage (image.get());
            view.refreshImageRect (SxBox (0.0f, 0.0f, 20.0f, 20.0f));
            view.setOverlayImage (overlay.get(), nullptr);
            view.setMaskOverlay (&mask, nullptr);
            view.setReplacementImage (replacement.get());
        }
        view.setReplacementImage (nullptr);
        // Set last, so the main thread goes on handling messages until the worker has made its
        // final call.
        done = true;
    });
    // The main thread must keep dispatching while it waits: a worker call that needs the message
    // thread could not finish if this thread just blocked in join.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (! done && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    worker.join();
    EXPECT_TRUE (done);
    // Read after the join, so no other thread is changing the view any more.
    EXPECT_EQ (view.getDisplayImage(), image.get());
    EXPECT_EQ (view.getReplacementImage(), nullptr);
    EXPECT_EQ (view.getOverlayImage(), overlay.get());
    // One reference is the test's and one the view's: setting the same overlay 20 times must not
    // add one each time.
    EXPECT_EQ (overlay->getReferenceCount(), 2);
}

//==================================================================================================
TEST (DocumentView, MouseEventsReachTheSelectedToolOrTheIntercept)
{
    // A real window is needed for its peer, through which the pen event below enters the
    // framework.
    GuiTestSupport::TestWindow window (300, 200);
    GenericAppDocument view (false);
    window.addAndMakeVisible (view);
    view.setBounds (0, 0, 300, 200);
    RecordingTool tool;
    view.setActiveTool (&tool);

    // The X11 peer offers no touch; its mouse and pen sources both have index 0.
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, { 5.0f, 5.0f },
                                        juce::ModifierKeys(), 1.0f, 0.0f, juce::Time::currentTimeMillis(), {}, 0);
    auto& desktop = juce::Desktop::getInstance();
    const auto a = eventFrom (desktop.getMainMouseSource(), view, { 10.0f, 10.0f });
    const auto moved = eventFrom (desktop.getMainMouseSource(), view, { 30.0f, 40.0f });
    // The framework makes a source when its first event arrives, so the pen can be found only
    // because the peer was sent a pen event above.
    const juce::MouseInputSource* pen = nullptr;
    for (int i = 0; i < desktop.getNumMouseSources(); ++i)
        if (desktop.getMouseSource (i)->isPen())
            pen = desktop.getMouseSource (i);
    ASSERT_NE (pen, nullptr);
    const auto b = eventFrom (*pen, view, { 10.0f, 10.0f });

    // No image: the list follows the events, the tool hears nothing. A drag replaces its source's entry.
    view.mouseDown (a);
    // A second press of the same source adds a second entry. The drag then replaces the first
    // entry found for that source, so the size stays 2 and only the front one moves.
    view.mouseDown (a);
    view.mouseDrag (moved);
    ASSERT_EQ (view.getActiveMouseEvents().size(), 2u);
    EXPECT_EQ (view.getActiveMouseEvents().front().position, juce::Point<float> (30.0f, 40.0f));
    EXPECT_EQ (view.getActiveMouseEvents().back().position, juce::Point<float> (10.0f, 10.0f));
    // One release removes both entries of its source.
    view.mouseUp (a);
    EXPECT_TRUE (view.getActiveMouseEvents().empty());
    // One entry: a release from any source empties the list.
    view.mouseDown (a);
    // The release comes from the pen although the mouse made the entry, so with one entry left the
    // source is not compared.
    view.mouseUp (b);
    EXPECT_TRUE (view.getActiveMouseEvents().empty());
    EXPECT_EQ (tool.downs + tool.drags + tool.ups, 0);

    auto image = makeImage (40, 40, packColor (255, 1, 1, 1));
    view.setDisplayImage (image.get());
    view.mouseDown (a);
    // A picture alone is not enough: the press goes to the list but not to the unselected tool.
    // Once selected, the tool gets the drag and the release even though it never heard the press.
    EXPECT_EQ (tool.downs, 0); // not selected
    tool.setSelected (true);
    view.mouseDrag (a);
    view.mouseUp (a);
    EXPECT_EQ (tool.drags, 1);
    EXPECT_EQ (tool.ups, 1);
    EXPECT_EQ (tool.documentView, &view);

    // The intercept takes everything and leaves the list alone.
    RecordingIntercept intercept;
    view.setMouseIntercept (&intercept);
    view.mouseDown (a);
    view.mouseUp (a);
    EXPECT_EQ (intercept.downs, 1);
    EXPECT_EQ (intercept.ups, 1);
    EXPECT_TRUE (view.getActiveMouseEvents().empty());
    // Still 1 from before: the selected tool does not hear what the intercept takes.
    EXPECT_EQ (tool.ups, 1);
    // The intercept is destroyed before the view, so the view must let go of its pointer first.
    view.setMouseIntercept (nullptr);
}

TEST (DocumentView, ZoomButtonsAndPlaceholder)
{
    GenericAppComponent main;
    setMainAppComponent (&main);
    {
        // A view made this way registers itself as the current one and gets a placeholder. The
        // inner block ends its life before the check that no view is current any more.
        GenericAppDocument view;
        EXPECT_EQ (getCurrentDocumentView(), &view);
        ASSERT_NE (view.getPlaceholder(), nullptr);
        EXPECT_EQ (view.getPlaceholder()->getWidth(), 273);
        view.setSize (600, 400);
        // Resizing keeps the placeholder in the middle of the view; the tolerance of 1 is for
        // halving odd sizes.
        EXPECT_NEAR (view.getPlaceholder()->getBounds().getCentreX(), 300, 1);
        EXPECT_NEAR (view.getPlaceholder()->getBounds().getCentreY(), 200, 1);

        auto image = makeImage (100, 100, packColor (255, 1, 1, 1));
        view.setDisplayImage (image.get());
        EXPECT_EQ (view.getPlaceholder(), nullptr);

        // The handler tells the buttons apart by name, so these stand-alone ones do. The one with
        // an unknown name must change nothing: the zoom goes 1 to 2, then 1, then 0.75.
        juce::TextButton in ("zoomInButton"), out ("zoomOutButton"), other ("other");
        view.buttonClicked (&in);
        EXPECT_FLOAT_EQ (view.getZoom(), 2.0f);
        view.buttonClicked (&other);
        view.buttonClicked (&out);
        view.buttonClicked (&out);
        EXPECT_FLOAT_EQ (view.getZoom(), 0.75f);
    }
    EXPECT_EQ (getCurrentDocumentView(), nullptr);

    // With this host kind the same constructor makes no placeholder. It has to be set before the
    // view is built.
    main.hostKind = 2;
    GenericAppDocument hostView;
    EXPECT_EQ (hostView.getPlaceholder(), nullptr);
    setMainAppComponent (nullptr);
}

TEST (DocumentView, AnimatedZoomTowardKeepsThePointUnderTheMouse)
{
    ViewFixture f (400, 300, 100, 100);
    juce::uint32 now = 1000;
    f.view.setMillisecondClock ([&now] { return now; });
    // The last argument is the target zoom itself, unlike in zoomTo, which steps its argument up.
    // Keeping image point 100, 50 in place at zoom 2 takes an offset of -100, -50.
    f.view.zoomToward (SxVertex (100.0f, 50.0f), true, 2.0f);
    for (int tick = 0; tick < 20 && f.view.isZoomAnimating(); ++tick, now += 30)
        f.view.timerCallback (GenericAppDocument::zoomTimerId);
    EXPECT_FLOAT_EQ (f.view.getZoom(), 2.0f);
    const auto under = f.view.viewToImage (SxVertex (100.0f, 50.0f));
    EXPECT_FLOAT_EQ (under.x, 100.0f);
    EXPECT_FLOAT_EQ (under.y, 50.0f);
}

TEST (DocumentView, PlacementTransformPutsThePictureWhereItsPlacementSays)
{
    ViewFixture f (400, 300, 100, 100);
    SxImageRgbaBytes picture (40, 20);
    SxPlacement placement;
    // Centre and size are in document pixels: 50 - 20 / 2 = 40 and 50 - 10 / 2 = 45 up to 60 and
    // 55. The 40 x 20 picture is therefore drawn at half its size, before the view's zoom.
    placement.centre = SxVertex (50.0f, 50.0f);
    placement.size = SxVertex (20.0f, 10.0f);
    f.view.setZoom (2.0f);
    f.view.setViewOffset ({ 10.0f, 20.0f });

    // Takes a picture pixel through the transform into the view and back into the document, so the
    // view's zoom and offset cancel out. The placement is captured by reference, so the turn set
    // further down is used by the later calls.
    auto corner = [&] (float x, float y)
    {
        auto p = juce::Point<float> (x, y).transformedBy (f.view.getPlacementTransform (placement, picture));
        return f.view.viewToImage (SxVertex (p.x, p.y));
    };
    // Unrotated: the picture's corners land on the placement's corners in the document.
    EXPECT_NEAR (corner (0.0f, 0.0f).x, 40.0f, 1e-3f);
    EXPECT_NEAR (corner (0.0f, 0.0f).y, 45.0f, 1e-3f);
    EXPECT_NEAR (corner (40.0f, 20.0f).x, 60.0f, 1e-3f);
    EXPECT_NEAR (corner (40.0f, 20.0f).y, 55.0f, 1e-3f);
    // A quarter turn keeps the centre where it is.
    placement.orientation = juce::MathConstants<double>::halfPi;
    // 20, 10 is the middle of the 40 x 20 picture. It would move away from 50, 50 if the rotation
    // were made about a corner or in the wrong order with the shift.
    EXPECT_NEAR (corner (20.0f, 10.0f).x, 50.0f, 1e-3f);
    EXPECT_NEAR (corner (20.0f, 10.0f).y, 50.0f, 1e-3f);
}
