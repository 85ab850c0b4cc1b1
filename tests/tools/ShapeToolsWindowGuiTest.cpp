// The three shape tools in a real window: a document view showing a photo, a test layer owning the
// tools, and pointer events handed to the window's peer as the window system would.

#include "imaging/input/PhotoInput.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "platform/document/GenericAppDocument.h"
#include "support/GuiTestSupport.h"
#include "support/PlacementOwner.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxEllipseToolCallback.h"
#include "tools/SxLightTool.h"
#include "tools/SxLightToolCallback.h"
#include "tools/SxPlacementTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using P = juce::Point<int>;

    // Owns one tool of each kind and the data they edit, as a layer would.
    struct ShapeTestLayer : SxEllipseToolCallback, SxLightToolCallback
    {
        // Members are built in declaration order, so `shading` exists before `lightTool` takes its
        // address. The light tool gets the layer as its callback here, while the other two tools
        // are connected in the body.
        ShapeTestLayer() : lightTool ("lightTool", this, &shading)
        {
            ellipseTool.ellipseCallback = this;
            placementTool.callback = &placements;
            placementTool.toggleSelectionOnEmptyClick = true;
            placementTool.showDeleteButton = placementTool.showEditButton = placementTool.showDuplicateButton = true;
        }

        // The counters let the test tell one notification for a whole drag from one for each
        // pointer move.
        void ellipsesChanged() override { ++ellipseChanges; }
        std::vector<SxEllipse>& getEllipses() override { return ellipses; }
        void lightChanged (SxLight*) override { ++lightChanges; }
        void lightSelected (SxLight*) override {}
        void shadingChanged() override {}

        std::vector<SxEllipse> ellipses;
        SxShading shading;
        PlacementOwner placements;
        SxEllipseTool ellipseTool;
        SxLightTool lightTool;
        SxPlacementTool placementTool;
        int ellipseChanges = 0, lightChanges = 0;
    };

    struct Window
    {
        // The view gets its bounds and image before the fit, since the zoom comes from both sizes.
        // The test must check `photo` for null before it reads the photo's width or zoom.
        Window() : window (900, 600), view (false)
        {
            photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("fruits.jpg").getFullPathName()));
            window.addAndMakeVisible (view);
            view.setBounds (window.getLocalBounds());
            view.setDisplayImage (photo.get());
            view.fitToView (false);
        }

        // Hands the view over from one tool to the next. The old tool is deselected first, and the
        // new one knows its view before `setSelected (true)`, so a tool never starts without a
        // view.
        void activate (SxTool& tool)
        {
            if (auto* old = view.getActiveTool())
                old->setSelected (false);
            tool.documentView = &view;
            view.setActiveTool (&tool);
            tool.setSelected (true);
            view.repaint();
        }

        // The view fills the window from its origin, so view coordinates serve as window
        // coordinates. Rounding to whole pixels moves a point by up to half a pixel on each axis,
        // one reason why the checks below have tolerances.
        P toWindow (const SxVertex& image) const
        {
            const auto v = view.imageToView (image);
            return { juce::roundToInt (v.x), juce::roundToInt (v.y) };
        }


        juce::Image snapshot() { return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f); }

        GuiTestSupport::TestWindow window;
        GenericAppDocument view;
        SxRef<SxImageRgbaBytes> photo;
    };

    // The angle counts from straight down towards the right: with centre (100, 100) and radius 50,
    // angle 0 gives (100, 150) and pi/2 gives (150, 100). This matches `atan2 (dx, dy)`, not the
    // usual `atan2 (dy, dx)`.
    juce::Point<float> onCircle (juce::Point<float> centre, float radius, double angle)
    {
        return { centre.x + radius * (float) std::sin (angle), centre.y + radius * (float) std::cos (angle) };
    }
}

TEST (ShapeToolsWindow, TurnAnEllipseDragALightRotateAPlacement)
{
    Window w;
    ASSERT_NE (w.photo.get(), nullptr);
    ShapeTestLayer layer;
    const float imageW = (float) w.photo->getWidth(), imageH = (float) w.photo->getHeight();
    const float zoom = w.view.getZoom();
    juce::Image panels[3];

    // An ellipse turned by its right handle, a quarter turn down and half as long again.
    SxEllipse e;
    e.centre = { imageW * 0.3f, imageH * 0.45f };
    e.radii = { imageW * 0.15f, imageH * 0.1f };
    e.selected = true;
    e.updateRotation();
    // The layer edits its own copy, so `e` keeps the starting radii and handle position for the
    // drag and the expectations.
    layer.ellipses = { e };
    w.activate (layer.ellipseTool);
    const auto centre = w.view.imageToView (e.centre);
    const juce::Point<float> c (centre.x, centre.y);
    // In view pixels: the image radius times the zoom, then half as much again.
    const float reach = e.radii.x * zoom * 1.5f;
    // Handle 1 starts on the right, at pi/2 in the terms of `onCircle`. The path runs through 1.4
    // and 1.1 to pi/4, a point midway between right and down, so the ellipse angle goes from 0 to
    // pi/4.
    w.window.dragThrough (w.toWindow (e.handlePoint (1)),
                   { onCircle (c, reach, 1.4).roundToInt(), onCircle (c, reach, 1.1).roundToInt(),
                     onCircle (c, reach, juce::MathConstants<double>::pi / 4.0).roundToInt() });
    EXPECT_NEAR (layer.ellipses[0].angle, juce::MathConstants<double>::pi / 4.0, 0.02);
    // Two view pixels of slack, converted to image pixels.
    EXPECT_NEAR (layer.ellipses[0].radii.x, e.radii.x * 1.5f, 2.0f / zoom);
    EXPECT_EQ (layer.ellipseChanges, 1);
    panels[0] = w.snapshot();

    // The selected light's handle dropped half way to the horizon on the right: azimuth 0, elevation 2/3.
    layer.shading.lights.push_back (std::make_unique<SxLight>());
    // This light sits at the back of the list and is unselected, while the drag below works on
    // `lights.front()`.
    layer.shading.lights.back()->azimuth = 0.3f;
    layer.shading.lights.back()->elevation = 0.6f;
    layer.shading.lights.back()->selected = false;
    w.activate (layer.lightTool);
    auto& light = *layer.shading.lights.front();
    const auto box = w.view.getImageBoxInView();
    const float cx = (box.minX + box.maxX) / 2.0f, cy = (box.minY + box.maxY) / 2.0f;
    // The box's maximum is inclusive, hence the + 1: a box from 0 to 899 is 900 wide and gives
    // 450.
    const int hw = (int) (box.maxX - box.minX + 1.0f) / 2;
    const auto handle = layer.lightTool.getLightHandlePosition (light);
    // The horizon lies at `hw` times the square root of 2, and the target at half of that: about
    // 318 pixels right of the centre for `hw` = 450. The expected elevation of 2/3 equals 60 of 90
    // degrees, the angle whose cosine is 0.5.
    const P target (juce::roundToInt (cx + (float) hw * 1.4142133f / 2.0f), juce::roundToInt (cy));
    w.window.dragThrough ({ juce::roundToInt (handle.x), juce::roundToInt (handle.y) },
                   { P (juce::roundToInt (handle.x) + 40, juce::roundToInt (handle.y) + 30), target });
    EXPECT_NEAR (light.azimuth, 0.0f, 0.003f);
    EXPECT_NEAR (light.elevation, 2.0f / 3.0f, 0.006f);
    EXPECT_EQ (layer.lightChanges, 1);
    panels[1] = w.snapshot();

    // A placement turned a quarter of a turn by its corner, its size kept.
    auto& p = layer.placements.add (imageW * 0.62f, imageH * 0.55f, imageW * 0.3f, imageH * 0.25f, 0.0, true);
    w.activate (layer.placementTool);
    const auto pc = w.view.imageToView (p.centre);
    const auto corner = w.view.imageToView (p.corner3);
    const juce::Point<float> pcf (pc.x, pc.y);
    const float radius = pcf.getDistanceFrom ({ corner.x, corner.y });
    // The arguments are in the order (x, y) to fit `onCircle`. All drag points keep the corner's
    // distance from the centre, so only the orientation should change.
    const double a0 = std::atan2 ((double) corner.x - pc.x, (double) corner.y - pc.y);
    const float sizeBefore = p.size.x;
    w.window.dragThrough (w.toWindow (p.corner3),
                   { onCircle (pcf, radius, a0 + 0.5).roundToInt(), onCircle (pcf, radius, a0 + 1.0).roundToInt(),
                     onCircle (pcf, radius, a0 + juce::MathConstants<double>::halfPi).roundToInt() });
    // The remainder folds the difference into -pi to pi, so an orientation that is off by whole
    // turns still passes.
    EXPECT_NEAR (std::remainder (p.orientation - juce::MathConstants<double>::halfPi, juce::MathConstants<double>::twoPi), 0.0, 0.02);
    EXPECT_NEAR (p.size.x, sizeBefore, sizeBefore * 0.02f);
    ASSERT_FALSE (layer.placements.reports.empty());
    EXPECT_TRUE (layer.placements.reports.back().finished);
    panels[2] = w.snapshot();

    // The three states side by side for a reviewer.
    const int pw = panels[0].getWidth(), ph = panels[0].getHeight();
    juce::Image sheet (juce::Image::RGB, pw * 3, ph, true);
    {
        // The inner scope ends the drawing before the sheet is written.
        juce::Graphics g (sheet);
        for (int i = 0; i < 3; ++i)
            g.drawImageAt (panels[i], pw * i, 0);
    }
    EXPECT_TRUE (writeReviewPng (sheet, "shape-tools.png"));
}
