// The Glaze layer's Adjust page and mask tools as the main component opens them: the rows, the style
// segment's tooltips, the tool order and the mask buttons' table.

#include "effects/family/GlazeEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "imaging/geometry/SxBezierCurve.h"

#include "support/GuiTestSupport.h"
#include "support/OpenLayerPage.h"

#include <gtest/gtest.h>

namespace
{
    // A glaze whose paint mask the test can see.
    struct VisibleGlaze : GlazeEffect
    {
        // Hands out the reference-counted handle itself rather than the image, so a test can put a
        // new mask in its place and the layer then works on that one.
        SxRef<SxImageAlphaByte>& paintMask() { return fillMask; }
    };

    // The glaze's page and tools open over a 40 x 30 source.
    struct OpenGlaze : OpenLayerTools<VisibleGlaze>
    {
        OpenGlaze() : OpenLayerTools<VisibleGlaze> (40, 30) {}
    };

    // Null counts as not shown, so the result of a lookup can be passed straight in. isVisible
    // reads the component's own flag, so a hidden parent goes unnoticed here.
    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }
}

TEST (GlazePanel, RowsToolsAndStyleTooltips)
{
    OpenGlaze open;
    for (const char* name : { "maskHolder", "selectiveMaskButton", "brushSizeSlider", "brushThicknessSlider", "seedSlider",
                              "bristleDepthSlider", "bristleStyleSegment" })
        EXPECT_NE (open.find (name), nullptr) << name;
    // The lookup has to give null for these names: the rows must be absent from the page, not
    // merely hidden.
    for (const char* name : { "strokeFillStyleSegment", "brushStyleImageList", "canvasStrengthSlider" })
        EXPECT_EQ (open.find (name), nullptr) << name;
    open.layer.updateControlVisibility (true);
    EXPECT_TRUE (shown (open.find ("maskHolder"))) << "the mask row always shows";

    // The lookup may give null or another type. The cast turns both into null, and the assertion
    // stops the test before the segment is used.
    auto* segment = dynamic_cast<SxLabelSegmentController*> (open.find ("bristleStyleSegment"));
    ASSERT_NE (segment, nullptr);
    const auto& buttons = segment->segmentController->getSegmentButtons();
    // Fatal on a mismatch, because the checks below index the buttons up to 4.
    ASSERT_EQ (buttons.size(), 5);
    EXPECT_EQ (buttons[0]->getTooltip(), "Thick smooth buildup");
    EXPECT_EQ (buttons[1]->getTooltip(), "Straighter brush strokes that flow with the image");
    EXPECT_EQ (buttons[2]->getTooltip(), "Smoother brush strokes");
    EXPECT_TRUE (buttons[3]->getTooltip().isEmpty());
    EXPECT_TRUE (buttons[4]->getTooltip().isEmpty());

    // Brush on, brush off, the light; no detail-ellipse tool.
    const auto& tools = open.layer.getTools();
    ASSERT_EQ (tools.size(), 3u);
    EXPECT_EQ (tools[0]->getButton().getName(), "brushOnTool");
    EXPECT_EQ (tools[1]->getButton().getName(), "brushOffTool");
    EXPECT_EQ (tools[2]->getButton().getName(), "lightTool");
    for (const char* name : { "maskLabel", "fillButton1", "clearButton1", "invertButton1", "fillButton2", "clearButton2",
                              "invertButton2" })
        EXPECT_NE (open.find (name), nullptr) << name;

    // The style segment: one undo step and a render.
    open.layer.glazeStyle = 3;
    // The flag is cleared first, so a true value afterwards comes from the segment's change. The
    // undo count is compared with 1 outright, which needs everything above to have left it at 0.
    open.layer.setNeedsRender (false);
    open.layer.controlChanged (segment);
    EXPECT_EQ (open.callback.undoSnapshots, 1);
    EXPECT_TRUE (open.layer.needsRender());
}

TEST (GlazePanel, MaskButtonsTable)
{
    OpenGlaze open;
    auto& glaze = open.layer;
    auto& settings = glaze.getSettings();
    auto resetMask = [&] (uint8_t value)
    {
        // The handle takes over the new image. Its 4 x 3 pixels are the 12 bytes filled on the
        // next line, so another size needs another count there.
        glaze.paintMask() = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (4, 3));
        std::fill (glaze.paintMask()->getData(), glaze.paintMask()->getData() + 12, value);
    };
    auto withCurve = [&]
    {
        // One curve with a known direction replaces the whole list, so a dropped curve shows in
        // the list's size and an inverted one in positivePath.
        SxBezierCurve curve;
        curve.positivePath = true;
        glaze.getSelectiveMask().curves = { curve };
    };

    struct Case
    {
        const char* button;
        int styleBefore;
        int styleAfter;
        uint8_t maskAfter;      // the paint mask was 60
        bool curvesKept;
        bool curveFlipped;
        bool rendersAgain;      // marked for a render (not just an immediate re-composite)
    };
    // Fill ends in style 0 with the mask at 255, clear in style 1 with the mask at 0, and both
    // drop the curves. Invert turns 60 into 255 - 60 = 195 and keeps the curves: styles 0 and 1
    // swap, while style 2 stays and its curve changes direction instead.
    const Case cases[] = {
        { "fillButton1", 2, 0, 255, false, false, false },
        { "fillButton2", 1, 0, 255, false, false, false },
        { "clearButton1", 2, 1, 0, false, false, true },
        { "clearButton2", 0, 1, 0, false, false, true },
        { "invertButton1", 2, 2, 195, true, true, false },
        { "invertButton2", 0, 1, 195, true, false, false },
        { "invertButton1", 1, 0, 195, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.button) + " from style " + juce::String (c.styleBefore));
        settings.strokeFillStyle = c.styleBefore;
        resetMask (60);
        withCurve();
        // The layer is shared by all the rows and a clear leaves it marked for a render, so the
        // flag is reset before the next press. The undo counter runs on, which is why its value is
        // noted here and compared by difference.
        glaze.setNeedsRender (false);
        const int undo = open.callback.undoSnapshots;
        auto* button = open.find (c.button);
        ASSERT_NE (button, nullptr);
        glaze.controlChanged (button);
        EXPECT_EQ (settings.strokeFillStyle, c.styleAfter);
        // Byte 5 is the pixel at x 1, y 1 of the 4-wide mask. One sample is enough to tell the
        // rows apart, since the mask was filled evenly.
        EXPECT_EQ (glaze.paintMask()->getData()[5], c.maskAfter);
        EXPECT_EQ (glaze.getSelectiveMask().curves.size(), c.curvesKept ? 1u : 0u);
        // front() needs a curve to be there, so the direction is read just in the rows that keep
        // one.
        if (c.curvesKept)
        {
            EXPECT_EQ (glaze.getSelectiveMask().curves.front().positivePath, ! c.curveFlipped);
        }
        EXPECT_EQ (glaze.needsRender(), c.rendersAgain);
        EXPECT_EQ (open.callback.undoSnapshots, undo + 1);
    }
}
