/*
 * Drives the light tool through simulated presses, drags and direct calls, then checks the lights
 * in the shading and the reports the callback receives. A fixture binds one owner, one shading and
 * one tool to a small view, so a press travels from the view into the tool, which edits the shared
 * list of lights and reports back. The geometry tests pin down how azimuth and elevation map to a
 * handle position and back, and the later tests build on that mapping to know where to press. Drag
 * modes are read between press and release, while the press is still in progress.
 */
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "support/GuiTestSupport.h"
#include "support/ToolTestSupport.h"
#include "tools/SxLightTool.h"
#include "tools/SxLightToolCallback.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/callouts/SxCallOutBox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using ToolTestSupport::ToolView;
    using P = juce::Point<float>;

    // Counts reports so that tests can tell a mere selection from a change. The pointer kept here
    // is not owned and is good only while that light stays in the shading's list.
    struct Owner : SxLightToolCallback
    {
        int changed = 0, selections = 0;
        SxLight* lastSelected = nullptr;
        void lightChanged (SxLight*) override { ++changed; }
        void lightSelected (SxLight* light) override
        {
            ++selections;
            lastSelected = light;
        }
        void shadingChanged() override {}
    };

    // A 400 x 300 image at zoom 1: the image box is (0, 0, 399, 299), its centre (199.5, 149.5), the half
    // sizes 200 and 150.
    struct Fixture
    {
        Fixture() : tool ("lightTool", &owner, &shading), view (400, 300)
        {
            // front() needs a non-empty list, so the shading must already hold a light by this
            // point. Azimuth 0 and elevation 0.5 put its handle 282.84 * cos (45 degrees) = 200 px
            // right of the centre, at (399.5, 149.5).
            shading.lights.front()->azimuth = 0.0f;
            shading.lights.front()->elevation = 0.5f;
            view.use (tool);
            // Reports made while the tool was being attached are dropped here, so each test counts
            // from zero.
            owner.changed = owner.selections = 0;
        }
        SxLight& light (size_t i) { return *shading.lights[i]; }
        // Goes straight to the list, past the tool, so the owner hears nothing. The lights are
        // held by unique_ptr, so references returned earlier stay valid when the vector grows.
        SxLight& addLight (float azimuth, float elevation)
        {
            shading.lights.push_back (std::make_unique<SxLight>());
            shading.lights.back()->azimuth = azimuth;
            shading.lights.back()->elevation = elevation;
            return *shading.lights.back();
        }
        // Computed from the light's present angles, so a position taken before a drag is out of
        // date after it.
        P handleOf (const SxLight& l) const
        {
            const auto h = tool.getLightHandlePosition (l);
            return { h.x, h.y };
        }

        // The tool is handed pointers to the owner and the shading, so both are declared before
        // it: they are built first and destroyed last.
        Owner owner;
        SxShading shading;
        SxLightTool tool;
        ToolView view;
    };

    constexpr float cx = 199.5f, cy = 149.5f;
}

TEST (SxLightToolGeometry, HandlePositionAndItsInverse)
{
    struct Case
    {
        const char* name;
        float azimuth, elevation;
        float x, y;    // by hand: centre + (cos, sin) (2 pi az) * cos (pi/2 el) * 1.4142133 * (200, 150)
        float backElevation; // what the inverse gives: the horizon comes back as the lowest elevation
    };
    const Case cases[] = {
        { "overhead", 0.3f, 1.0f, cx, cy, 1.0f },
        { "horizon, right", 0.0f, 0.0f, cx + 282.84266f, cy, 0.0028471f },
        { "horizon, down", 0.25f, 0.0f, cx, cy + 212.131995f, 0.0028471f },
        { "half way, upper left", -0.375f, 0.5f, cx - 141.42133f, cy - 106.066f, 0.5f },
        { "low, left", 0.5f, 0.2f, cx - 282.84266f * 0.95105652f, cy, 0.2f },
    };
    Fixture f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxLight light;
        light.azimuth = c.azimuth;
        light.elevation = c.elevation;
        const auto h = f.tool.getLightHandlePosition (light);
        EXPECT_NEAR (h.x, c.x, 0.01f);
        EXPECT_NEAR (h.y, c.y, 0.01f);

        SxLight back;
        // At the centre there is no direction to read an azimuth from, so the result starts with
        // the expected one.
        back.azimuth = c.azimuth;
        f.tool.setLightFromViewPoint (back, h);
        EXPECT_NEAR (back.elevation, c.backElevation, 1.0e-4f);
        if (c.elevation < 1.0f)
        {
            // Azimuth counts in whole turns, so 0.5 and -0.5 are the same direction. The remainder
            // turns a difference of -1 into 0 where a plain comparison would fail.
            EXPECT_NEAR (std::remainder (back.azimuth - c.azimuth, 1.0f), 0.0f, 1.0e-5f);
        }
    }
}

TEST (SxLightToolGeometry, DropsSetAzimuthAndElevation)
{
    Fixture f;
    auto& l = f.light (0);
    // Half way to the horizon on the right: azimuth 0, elevation acos (0.5) / (pi / 2) = 2/3.
    f.tool.setLightFromViewPoint (l, { cx + 200.0f * 1.4142133f / 2.0f, cy });
    // The drop lies 141.42 px out, half of the 282.84 px that mark the horizon, hence the cosine
    // of 0.5.
    EXPECT_NEAR (l.azimuth, 0.0f, 1.0e-6f);
    EXPECT_NEAR (l.elevation, 2.0f / 3.0f, 1.0e-5f);
    // Far outside: the lowest elevation, never 0.
    f.tool.setLightFromViewPoint (l, { cx, cy - 5000.0f });
    // Straight up is three quarters of a turn, which comes back as -0.25 and not 0.75.
    EXPECT_NEAR (l.azimuth, -0.25f, 1.0e-6f);
    EXPECT_NEAR (l.elevation, 0.0028471f, 1.0e-6f);
    // Exactly on the centre: overhead, the azimuth kept.
    f.tool.setLightFromViewPoint (l, { cx, cy });
    // This is the azimuth left by the previous drop, so the order of these calls matters.
    EXPECT_NEAR (l.azimuth, -0.25f, 1.0e-6f);
    EXPECT_EQ (l.elevation, 1.0f);
    EXPECT_TRUE (std::isfinite (l.azimuth));
}

TEST (SxLightToolPress, ButtonsThenTheSelectedHandleThenTheOthers)
{
    struct Case
    {
        const char* name;
        int lights;
        bool showEdit, hideMenu;
        P offset;    // from the selected handle
        SxLightTool::LightDragMode expected;
    };
    // The offsets are chosen to show the order of the tests. (10, -18) is only 20.6 px from the
    // handle, within its reach of 24, yet the delete button wins because buttons are tried first.
    // It is also 10 px off the button's middle on both axes, so the button's area is a square with
    // its edge included. With the edit button off, delete takes over the left place.
    const Case cases[] = {
        { "delete above", 2, true, false, { 0, -28 }, SxLightTool::deleteButton },
        { "clone right", 2, true, false, { 25, -12 }, SxLightTool::cloneButton },
        { "edit left", 2, true, false, { -25, -12 }, SxLightTool::editButton },
        { "delete left without edit", 2, false, false, { -25, -12 }, SxLightTool::deleteButton },
        { "no delete with one light", 1, true, false, { 0, -28 }, SxLightTool::noDrag },
        { "box edge counts", 2, true, false, { 10, -18 }, SxLightTool::deleteButton },
        { "handle at 24", 2, true, false, { 24, 0 }, SxLightTool::dragHandle },
        { "nothing at 25", 2, true, false, { 25, 0 }, SxLightTool::noDrag },
        { "menu hidden", 2, true, true, { 25, -12 }, SxLightTool::noDrag },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.tool.showEditButton = c.showEdit;
        f.tool.hideLightMenu = c.hideMenu;
        // The second handle lands 400 px to the left of the first, too far away to catch any of
        // these presses.
        if (c.lights == 2)
            f.addLight (0.5f, 0.5f);
        const auto h = f.handleOf (f.light (0));
        f.view.press (h + c.offset);
        EXPECT_EQ (f.tool.getDragMode(), c.expected);
        f.view.release (h + c.offset);
    }
}

TEST (SxLightToolPress, AnotherHandleIsSelectedAndTheEmptyCanvasTogglesTheHandles)
{
    Fixture f;
    auto& second = f.addLight (0.5f, 0.5f);
    // One press both selects the other light and starts dragging it; no second press is needed.
    f.view.press (f.handleOf (second) + P (3, 3));
    EXPECT_EQ (f.tool.getDragMode(), SxLightTool::dragHandle);
    EXPECT_TRUE (second.selected);
    EXPECT_FALSE (f.light (0).selected);
    EXPECT_EQ (f.owner.lastSelected, &second);
    f.view.release (f.handleOf (second) + P (3, 3));
    EXPECT_EQ (f.owner.changed, 0); // a click only selects

    // Both ends are far from either handle, so this counts as empty canvas. The handles are hidden
    // even though the pointer moved between press and release.
    f.view.dragAlong ({ 20, 20 }, { { 60, 80 } });
    EXPECT_TRUE (f.tool.lightsHidden);
    f.view.click ({ 20, 20 });
    EXPECT_FALSE (f.tool.lightsHidden);
}

TEST (SxLightToolDrag, ReleaseAimsTheLightOnlyFiveOrMorePixelsAway)
{
    Fixture f;
    auto& l = f.light (0);
    const auto h = f.handleOf (l);
    f.view.dragAlong (h, { h + P (3, 0) });
    // Exact comparison is intended: a release 3 px away must leave the angles untouched, not
    // merely close.
    EXPECT_EQ (l.azimuth, 0.0f);
    EXPECT_EQ (l.elevation, 0.5f);
    EXPECT_EQ (f.owner.changed, 0);

    // Grabbed 4 px off the handle: the handle lands where the pointer puts it.
    f.view.dragAlong (h + P (4, 0), { P (cx + 141.42133f + 4.0f, cy) });
    // The pointer ends 145.42 px right of the centre. Taking off the 4 px grab offset leaves
    // 141.42, half way to the horizon, which gives 2/3.
    EXPECT_NEAR (l.azimuth, 0.0f, 1.0e-5f);
    EXPECT_NEAR (l.elevation, 2.0f / 3.0f, 1.0e-4f);
    EXPECT_EQ (f.owner.changed, 1);
}

TEST (SxLightToolList, ResetCloneAndDelete)
{
    Fixture f;
    // A bare component is enough, since its name is all it has to identify it as the reset button.
    juce::Component reset ("resetLightButton");
    f.addLight (0.2f, 0.1f);
    f.tool.controlChanged (&reset);
    ASSERT_EQ (f.shading.lights.size(), 1u);
    const auto& r = f.light (0);
    EXPECT_EQ (r.lightType, 0);
    EXPECT_EQ (r.azimuth, -0.375f);
    EXPECT_EQ (r.elevation, 0.5f);
    EXPECT_EQ (r.lightColor, packColor (127, 255, 255, 255));
    EXPECT_EQ (r.lightStrength, 0.5f);
    EXPECT_EQ (r.shadowColor, packColor (255, 0, 0, 0));
    EXPECT_EQ (r.shadowStrength, 0.6f);
    EXPECT_EQ (r.shadowHeight, 10.0f);
    EXPECT_EQ (r.shadowRadius, 10.0f);
    EXPECT_EQ (r.featherDistance, 0.375f);
    // Elevation 0.5 is 45 degrees, so the horizontal part is 0.7071 long. Azimuth -0.375 is -135
    // degrees, which makes x and y 0.7071 * -0.7071 = -0.5 each, and z is sin (45 degrees).
    EXPECT_NEAR (r.direction[0], -0.5f, 1.0e-6f);
    EXPECT_NEAR (r.direction[1], -0.5f, 1.0e-6f);
    EXPECT_NEAR (r.direction[2], 0.70710677f, 1.0e-6f);
    EXPECT_EQ (r.lightElevationLowerModifier, 0.0f);
    EXPECT_EQ (r.lightElevationUpperModifier, 1.0f);
    EXPECT_TRUE (r.selected);
    EXPECT_EQ (f.owner.changed, 1);

    // The last light stays.
    f.tool.deleteSelectedLight();
    EXPECT_EQ (f.shading.lights.size(), 1u);

    f.tool.cloneSelectedLight();
    ASSERT_EQ (f.shading.lights.size(), 2u);
    // The clone goes to the end of the list and takes the selection from its source.
    EXPECT_TRUE (f.light (1).selected);
    EXPECT_FALSE (f.light (0).selected);
    EXPECT_EQ (f.owner.lastSelected, &f.light (1));
    f.tool.deleteSelectedLight();
    ASSERT_EQ (f.shading.lights.size(), 1u);
    // Deleting the selected light hands the selection to the one that remains, and the owner is
    // told.
    EXPECT_TRUE (f.light (0).selected);
    EXPECT_EQ (f.owner.lastSelected, &f.light (0));
}

TEST (SxLightToolList, CloneOfAnOverheadLightStaysAtMostOverhead)
{
    Fixture f;
    auto& l = f.light (0);
    l.azimuth = 0.1f;
    l.elevation = 1.0f;
    for (int i = 0; i < 40; ++i)
    {
        f.tool.cloneSelectedLight();
        const auto& clone = *f.shading.lights.back();
        // A clone may be shifted slightly from its source, so ranges are checked, not values. The
        // source already sits at the upper limit of 1, so the shift may only lower the elevation.
        EXPECT_LE (clone.elevation, 1.0f);
        EXPECT_GE (clone.elevation, 1.0f - 0.0025f);
        EXPECT_GE (clone.azimuth - 0.1f, -0.0025f - 1.0e-6f);
        EXPECT_LE (clone.azimuth - 0.1f, 0.0475f + 1.0e-6f);
        // Cloning moved the selection to the new light. Giving it back makes each round start from
        // the same source; otherwise the shifts would add up from clone to clone.
        f.shading.lights.back()->selected = false;
        l.selected = true;
    }
}

TEST (SxLightToolEditor, CallOutOpensBelowTheHandleOrAboveNearTheBottom)
{
    struct Case
    {
        const char* name;
        float azimuth, elevation;
        bool below;
    };
    const Case cases[] = { { "overhead", 0.0f, 1.0f, true }, { "low, near the bottom", 0.25f, 0.3f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        GuiTestSupport::TestWindow window (800, 400);
        window.addAndMakeVisible (f.view.view);
        f.view.view.setBounds (0, 0, 800, 400);
        f.view.view.setViewOffset ({});
        auto& l = f.light (0);
        l.azimuth = c.azimuth;
        l.elevation = c.elevation;
        // Taken only after the view has its new bounds and offset, since the handle position
        // depends on where the image lies.
        const auto h = f.handleOf (l);
        // The cast drops the fraction. With the image box at the origin, the low light's handle is
        // at y 338.5, so the anchor is 363 and the target 303; the overhead light gives 174 and
        // 184.
        const int anchorY = (int) (h.y + 25.0f);

        // The offset of the edit button used in the press test above.
        const auto at = h + P (-25, -12);
        f.view.click (at);
        ASSERT_NE (f.tool.getCallOutBox(), nullptr);
        EXPECT_EQ (f.tool.getCallOutBox()->getName(), "LightEditCalloutBox");
        EXPECT_EQ (f.tool.getCallOutBox()->getTargetArea().getY(), c.below ? anchorY + 10 : anchorY - 60);
        EXPECT_EQ (f.tool.getEditorControls().size(), 4u);
        EXPECT_EQ (f.tool.getEditedLight(), &l);
        EXPECT_EQ (f.tool.getEditorContainer()->getHeight(), 165);

        // Passing the call-out itself as the changed control closes the editor and empties its
        // list of controls.
        f.tool.controlChanged (f.tool.getCallOutBox());
        EXPECT_EQ (f.tool.getCallOutBox(), nullptr);
        EXPECT_TRUE (f.tool.getEditorControls().empty());
        // The view belongs to the fixture and not to the window, so it is detached before the
        // window is destroyed.
        window.removeChildComponent (&f.view.view);
    }
}

TEST (SxLightToolTwoPointers, ASecondPointerTurnsThePressIntoAGesture)
{
    Fixture f;
    auto& l = f.light (0);
    const auto h = f.handleOf (l);
    f.view.press (h);
    f.view.press ({ 10, 10 });
    // This is 28 px of movement, well past the 5 px that would aim the light in a one-pointer
    // drag. The second press is also on empty canvas, which alone would hide the handles, so each
    // check below covers a different unwanted effect.
    f.view.drag ({ 30, 30 });
    f.view.release ({ 30, 30 });
    EXPECT_EQ (l.elevation, 0.5f);
    EXPECT_EQ (f.owner.changed, 0);
    EXPECT_FALSE (f.tool.lightsHidden);
}
