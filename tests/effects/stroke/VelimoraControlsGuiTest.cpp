// The brush-stroke layer's Adjust page and tool panel as the main component opens them: visibility
// rules, the control dispatcher over names, the tools with their shortcuts, and the image-list choice.

#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/stroke/panel/VelimoraEffectPanel.h"
#include "effects/stroke/panel/VelimoraToolPanel.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/masks/PointMaskStroke.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxEllipseTool.h"
#include "widgets/brushes/SxBrushSizeLabelSlider.h"
#include "widgets/brushes/SxBrushSizeSlider.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/layout/SxLayoutControllerCombinedComponent.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/OpenLayerPage.h"
#include "support/ToolSelectingServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace
{
    // The main component's side of tools and renders: one active tool, selected; renders counted.
    struct Services : ToolSelectingServices<>
    {
        // Counts requests for an immediate render instead of drawing, so a test can tell a render
        // done at once from one that is only marked as needed.
        void renderPreviewNow (const SxBox&, bool) override { ++renders; }
        juce::String getResourcePackName() const override { return ResourcePackFormat::defaultPackName; }
        int renders = 0;
    };

    // Switches the layer to mask mode by overriding the one question the panels and the dispatcher
    // ask, so both modes can be opened through the same template.
    class MaskModeLayer : public VelimoraEffect
    {
    public:
        bool usesPointMasks() const override { return true; }
    };

    // A layer with its panels open, as the main component opens them.
    template <typename Kind = VelimoraEffect>
    struct OpenLayer : OpenLayerTools<Kind, Services>
    {
        // A control named so, as its listener hears it.
        void change (const juce::String& name)
        {
            // Only the control's name is passed on. A test that depends on a value has to put it
            // in the settings or the slider before the call.
            sendControlChange (this->layer, name);
        }
        int undos() const { return this->callback.undoSnapshots; }
        VelimoraToolPanel& tools() { return *this->layer.getToolControls(); }
    };

    // Adds one stroke list of default dabs, enough for the tests that clear strokes or rewrite a
    // value in each dab.
    void addStrokeList (VelimoraEffect& layer, int dabs)
    {
        SpriteList list;
        for (int i = 0; i < dabs; ++i)
            list.dabs.push_back (new Sprite3Color());
        layer.getStrokeLists().push_back (list);
    }

    // Shown as the page's layout shows it: visible and not faded out.
    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }

    bool press (VelimoraEffect& layer, juce::juce_wchar c)
    {
        // The character serves as key code and as typed text, with no modifier keys held.
        return layer.keyPressed (juce::KeyPress (c, {}, c));
    }
}

TEST (VelimoraAdjustPage, RowsFollowTheFillStyle)
{
    OpenLayer<> open;
    auto& settings = open.layer.getSettings();
    // The settings are changed directly, which does not move the page by itself, so the visibility
    // is updated by hand for each fill style. The mask row belongs to style 2 alone, and the two
    // stroke rows disappear only for style 1.
    for (int fill : { 0, 1, 2 })
    {
        SCOPED_TRACE (fill);
        settings.strokeFillStyle = fill;
        open.layer.updateControlVisibility (true);
        EXPECT_EQ (shown (open.find ("maskHolder")), fill == 2);
        EXPECT_EQ (shown (open.find ("brushSizeSlider")), fill != 1);
        EXPECT_EQ (shown (open.find ("brushThicknessSlider")), fill != 1);
        EXPECT_TRUE (shown (open.find ("colorEnhanceSlider")));
    }
}

TEST (VelimoraAdjustPage, MaskHolderHasTheClipCheckboxOnlyInDabMode)
{
    OpenLayer<> dabs;
    EXPECT_EQ (dabs.find ("maskHolder")->getHeight(), 76);
    EXPECT_NE (dabs.find ("conformToMaskCheckbox"), nullptr);
    OpenLayer<MaskModeLayer> mask;
    EXPECT_EQ (mask.find ("maskHolder")->getHeight(), 40);
    // In mask mode the checkbox is not merely hidden: the page does not contain it, and the holder
    // is 40 high instead of 76.
    EXPECT_EQ (mask.find ("conformToMaskCheckbox"), nullptr);
    // It opens the selective-mask wizard.
    EXPECT_TRUE (dabs.find ("selectiveMaskButton")->isEnabled());
}

TEST (VelimoraControls, DispatcherTableOverNames)
{
    struct Case
    {
        const char* name;
        bool maskMode;
        int undos;          // undo steps the control records
        bool strokesKept, pointMasksKept;
    };
    // The strokes and the point masks are cleared separately: the first clear button empties the
    // strokes, the second the point masks, and the fill button empties the point masks too but
    // keeps the strokes. A name the dispatcher has no special action for still records one undo
    // step and leaves both lists alone.
    const Case cases[] = {
        { "clearButton1", false, 1, false, true },
        { "clearButton2", true, 1, true, false },
        { "fillButton1", false, 1, true, false },
        { "invertButton2", false, 1, true, true },
        { "none", false, 1, true, true },
        { "noSuchControl", false, 1, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The two layer kinds give different types of open layer, so the shared steps are a
        // generic lambda taking either.
        auto run = [&c] (auto& open)
        {
            auto& layer = open.layer;
            // Both lists are filled before the control is used, so an empty list afterwards can
            // only come from the control.
            addStrokeList (layer, 3);
            layer.getPointMasks().push_back (PointMaskStroke());
            open.change (c.name);
            EXPECT_EQ (open.undos(), c.undos);
            EXPECT_EQ (layer.getStrokeLists().empty(), ! c.strokesKept);
            EXPECT_EQ (layer.getPointMasks().empty(), ! c.pointMasksKept);
        };
        if (c.maskMode)
        {
            OpenLayer<MaskModeLayer> open;
            run (open);
        }
        else
        {
            OpenLayer<> open;
            run (open);
        }
    }
}

TEST (VelimoraControls, StrokeSizeSetsTheDabSizeAcrossTheMultiSliderRange)
{
    OpenLayer<> open;
    ASSERT_NE (open.tools().multiSize, nullptr);
    EXPECT_EQ (open.tools().multiSize->slider->getMinimum(), 10.0);
    EXPECT_EQ (open.tools().multiSize->slider->getMaximum(), 85.0);
    // The setting is a fraction of the multi slider's range: 10 + 0.5 * (85 - 10) = 47.5.
    open.layer.getSettings().mBrushSize = 0.5f;
    open.change ("brushSizeSlider");
    EXPECT_FLOAT_EQ (ManualBrushValues::shared().multiBrushSize, 47.5f);
    EXPECT_NEAR (open.tools().multiSize->slider->getValue(), 47.5, 0.5);   // shown in whole steps
    EXPECT_EQ (open.undos(), 1);
}

TEST (VelimoraControls, AddAndRemoveEllipseKeepTheButtonsInStep)
{
    OpenLayer<> open;
    auto& panel = open.tools();
    ASSERT_NE (panel.ellipse, nullptr);
    // With no ellipse there is nothing to remove, so the button starts disabled and the first
    // added ellipse enables it.
    EXPECT_FALSE (panel.removeEllipse->isEnabled());
    open.change ("addEllipseTool");
    ASSERT_EQ (open.layer.getEllipses().size(), 1u);
    const auto& e = open.layer.getEllipses()[0];
    EXPECT_EQ (e.centre.x, 200.0f);
    EXPECT_EQ (e.centre.y, 150.0f);
    EXPECT_EQ (e.radii.x, 80.0f);
    EXPECT_EQ (e.radii.y, 60.0f);
    EXPECT_DOUBLE_EQ (e.inner, 0.4);
    EXPECT_TRUE (e.selected);
    EXPECT_TRUE (panel.removeEllipse->isEnabled());
    EXPECT_TRUE (panel.detailSize->isEnabled());
    EXPECT_TRUE (panel.ellipse->isSelected());
    // Starts at 1 because one ellipse is already there, so the loop ends exactly at the limit.
    for (int i = 1; i < panel.ellipse->maxEllipses; ++i)
        open.change ("addEllipseTool");
    EXPECT_FALSE (panel.addEllipse->isEnabled());
    const int undos = open.undos();
    // The change is sent straight to the dispatcher, past the disabled button, so the limit has to
    // hold in the layer as well and must not record an empty undo step.
    open.change ("addEllipseTool");   // full: nothing
    EXPECT_EQ (open.undos(), undos);

    open.change ("removeEllipseTool");
    EXPECT_EQ ((int) open.layer.getEllipses().size(), panel.ellipse->maxEllipses - 1);
    EXPECT_TRUE (panel.addEllipse->isEnabled());
}

// The ellipse tool's options in a window as wide as the main window's tool row: no control covers
// another (the captions stay readable), and a click on "+" and then on "-" reaches its button.
TEST (VelimoraControls, TheEllipseOptionsRowGivesEachControlItsOwnPlace)
{
    OpenLayer<> open;
    auto& panel = open.tools();
    ASSERT_NE (panel.ellipse, nullptr);
    GuiTestSupport::TestWindow window (1200, 27);
    auto& options = panel.ellipse->getOptionPanel();
    window.addAndMakeVisible (options);

    std::vector<juce::Component*> shown;
    // Only visible children count; hidden ones may share a place with others without harm.
    for (auto* child : options.getChildren())
        if (child->isVisible())
            shown.push_back (child);
    ASSERT_GE (shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_FALSE (shown[i]->getBounds().isEmpty()) << shown[i]->getName();
        EXPECT_LE (shown[i]->getRight(), window.getWidth()) << shown[i]->getName();
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                << shown[i]->getName() << " covers " << shown[j]->getName();
    }

    // The click is given in window coordinates, so the button's centre is converted from its own.
    // Whatever lies on top at that point receives the click, which is why an overlapping caption
    // would make the checks below fail.
    const auto centreOf = [&] (juce::Component* c) { return window.getLocalPoint (c, c->getLocalBounds().getCentre()); };
    window.click (centreOf (panel.addEllipse));
    EXPECT_EQ (open.layer.getEllipses().size(), 1u) << "the click on + did not reach the button";
    window.click (centreOf (panel.removeEllipse));
    EXPECT_TRUE (open.layer.getEllipses().empty()) << "the click on - did not reach the button";
    // The panel belongs to the ellipse tool and was only shown in this window, so it is taken out
    // before the window is destroyed.
    window.removeChildComponent (&options);
}

// "+" and "-" are one undo step each, reported once through the tool; "Apply" renders the ellipses
// with no step of its own (an undo after it would change nothing).
TEST (VelimoraControls, EllipseButtonsAreOneUndoStepEach)
{
    OpenLayer<> open;
    open.change ("addEllipseTool");
    EXPECT_EQ (open.undos(), 1);
    open.change ("addEllipseTool");
    EXPECT_EQ (open.undos(), 2);
    open.change ("removeEllipseTool");
    EXPECT_EQ (open.undos(), 3);
    // Clears the mark left by adding and removing, so that the flag seen below must come from the
    // apply button.
    open.layer.setNeedsRender (false);
    open.change ("applyEllipseButton");
    EXPECT_EQ (open.undos(), 3);
    EXPECT_TRUE (open.layer.needsRender());
}

TEST (VelimoraControls, BrushValuesReachBothTools)
{
    OpenLayer<> open;
    auto& panel = open.tools();
    // The values a fresh panel starts with: the tools differ in opacity, 0.75 for brush on and 1
    // for brush off.
    EXPECT_EQ (panel.brushOn->getBrushSize(), 120.0f);
    EXPECT_EQ (panel.brushOn->getBrushOpacity(), 0.75f);
    EXPECT_EQ (panel.brushOff->getBrushOpacity(), 1.0f);
    EXPECT_EQ (panel.brushOn->getBrushHardness(), 0.2f);
    // The synchronous notification runs the listeners before the call returns, so the results can
    // be read at once. Moving the size slider of one tool must reach the shared value, the other
    // tool and the other tool's slider.
    panel.brushOffSize->slider->setValue (60.0, juce::sendNotificationSync);
    EXPECT_EQ (ManualBrushValues::shared().manualBrushSize, 60.0f);
    EXPECT_EQ (panel.brushOn->getBrushSize(), 60.0f);
    EXPECT_EQ (panel.brushOnSize->slider->getValue(), 60.0);
    // Brush values belong to the tools and not to the picture, so moving the slider records no
    // undo step.
    EXPECT_EQ (open.undos(), 0);
}

TEST (VelimoraControls, BristleStrengthRedrawsTexturesUnderTheRenderLock)
{
    OpenLayer<> open;
    addStrokeList (open.layer, 50);
    open.layer.getSettings().bristleStrength = 0.4f;
    // A render holds the lock: the slider's redraw must wait for it.
    std::promise<void> held;
    std::atomic<bool> release { false };
    std::thread render ([&]
    {
        const ScopedRenderLock lock (renderLock);
        held.set_value();
        while (! release)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });
    held.get_future().wait();
    // The change has to run on a thread of its own: it blocks until the lock is free, and this
    // thread is the one that frees it.
    auto changed = std::async (std::launch::async, [&] { open.change ("bristleStrengthSlider"); });
    EXPECT_EQ (changed.wait_for (std::chrono::milliseconds (100)), std::future_status::timeout);
    // The order matters: the render thread must let go of the lock before the change can finish,
    // and the change must have finished before the dabs are read below.
    release = true;
    render.join();
    changed.wait();
    // 0.4 * 0.95 + 0.05 = 0.43, times 0.95 gives 0.4085 as the greatest strength a dab may get.
    const float top = 0.95f * (0.4f * 0.95f + 0.05f);
    float highest = 0.0f;
    for (auto* dab : open.layer.getStrokeLists()[0].dabs)
    {
        EXPECT_LE (dab->getCanvasStrength(), top);
        highest = std::max (highest, dab->getCanvasStrength());
    }
    // The strengths vary from dab to dab, so only the greatest of the 50 is checked from below. It
    // must pass about 0.204, which dabs left at zero would not.
    EXPECT_GT (highest, top * 0.5f);
    EXPECT_EQ (open.undos(), 1);
}

TEST (VelimoraControls, AListChoiceIsOneUndoStepWithoutRenderingAtOnce)
{
    OpenLayer<> open;
    // The lists are only compared by address here.
    int overlay = 0, brushes = 0;
    // The addresses of two local numbers stand for the lists. The layer may only compare them to
    // tell which list was used; reading through them would be invalid.
    auto* overlayList = reinterpret_cast<GenericImageList*> (&overlay);
    auto* brushList = reinterpret_cast<GenericImageList*> (&brushes);
    open.layer.setImageLists (overlayList, brushList);
    const auto names = getResourceNames ("Artistic_Overlay", false);
    // Index 2 is chosen below, so at least three names are needed.
    ASSERT_GE (names.size(), 3);
    // A new layer draws its overlay at random: start from another one than the choice.
    open.layer.getSettings().overlayTextureFileName = names[0];
    // A choice with auto-close notifies three times; opening the list twice with the same index.
    for (int i = 0; i < 3; ++i)
        open.layer.imageListItemChosen (overlayList, 2);
    EXPECT_EQ (open.layer.getSettings().overlayTextureFileName, names[2]);
    EXPECT_EQ (open.undos(), 1);
    // The choice only marks the layer as needing a render and leaves the drawing for later.
    EXPECT_EQ (open.services.renders, 0);
    EXPECT_TRUE (open.layer.needsRender());

    open.layer.getSettings().brushStyle = 1;
    // Style 1 is already set, so choosing it counts as no change and the undo count stays at 1. Of
    // the two choices of style 4 that follow, only the first adds a step.
    open.layer.imageListItemChosen (brushList, 1);
    EXPECT_EQ (open.undos(), 1);
    open.layer.imageListItemChosen (brushList, 4);
    open.layer.imageListItemChosen (brushList, 4);
    EXPECT_EQ (open.layer.getSettings().brushStyle, 4);
    EXPECT_EQ (open.undos(), 2);
}

TEST (VelimoraShortcuts, BracketsStepTheBrushSizeWithinTheSliderRange)
{
    {
        OpenLayer<> open;   // dab mode: 10 to 175, steps of 8
        ManualBrushValues::shared().manualBrushSize = 160.0f;
        EXPECT_TRUE (press (open.layer, ']'));
        EXPECT_EQ (ManualBrushValues::shared().manualBrushSize, 168.0f);
        // 168 + 8 would be 176, so the step is cut to the upper limit of 175 and still counts as a
        // change. The press after that finds the limit already reached, returns false and records
        // nothing, which leaves two undo steps.
        EXPECT_TRUE (press (open.layer, ']'));
        EXPECT_EQ (ManualBrushValues::shared().manualBrushSize, 175.0f);
        EXPECT_EQ (open.tools().brushOff->getBrushSize(), 175.0f);
        EXPECT_EQ (open.tools().brushOnSize->slider->getValue(), 175.0);
        EXPECT_FALSE (press (open.layer, ']'));
        EXPECT_EQ (open.undos(), 2);
    }
    {
        OpenLayer<MaskModeLayer> open;   // mask mode: 10 to 400, steps of 20
        ManualBrushValues::shared().manualBrushSize = 15.0f;
        // 15 - 20 would fall below the range, so the size stops at 10.
        EXPECT_TRUE (press (open.layer, '['));
        EXPECT_EQ (ManualBrushValues::shared().manualBrushSize, 10.0f);
        EXPECT_FALSE (press (open.layer, '['));
    }
}

TEST (VelimoraShortcuts, LettersSwitchToolsButAreNotHandled)
{
    OpenLayer<> open;
    auto& panel = open.tools();
    EXPECT_TRUE (panel.brushOn->isSelected());
    // A letter switches the tool and yet the call returns false, so the result says nothing about
    // whether the tool changed. Upper and lower case are both accepted, and a letter without a
    // tool, such as x, also returns false.
    EXPECT_FALSE (press (open.layer, 'e'));
    EXPECT_TRUE (panel.brushOff->isSelected());
    EXPECT_FALSE (press (open.layer, 'D'));
    EXPECT_TRUE (panel.ellipse->isSelected());
    EXPECT_FALSE (press (open.layer, 'B'));
    EXPECT_TRUE (panel.brushOn->isSelected());
    EXPECT_FALSE (press (open.layer, 'x'));
}

TEST (VelimoraShortcuts, NoKeyDuringAStroke)
{
    OpenLayer<> open;
    auto& panel = open.tools();
    // Without its callback the tool only tracks the stroke, and nothing is painted on the layer.
    panel.brushOn->lineCallback = nullptr;   // a stroke without painting
    panel.brushOn->beginStrokeAt (10, 10);
    ASSERT_TRUE (panel.brushOn->isStrokeActive());
    const float size = ManualBrushValues::shared().manualBrushSize;
    // While the stroke is active, neither the size nor the chosen tool may change under it, so
    // both kinds of shortcut are refused.
    EXPECT_FALSE (press (open.layer, '['));
    EXPECT_FALSE (press (open.layer, 'E'));
    EXPECT_TRUE (panel.brushOn->isSelected());
    EXPECT_EQ (ManualBrushValues::shared().manualBrushSize, size);
    // Ends the stroke so that the panels are not closed with one still active.
    panel.brushOn->endStrokeAt (10, 10);
}

TEST (VelimoraShortcuts, ReopenedPanelsBringBackTheBrushOffTool)
{
    // The brush values are shared by the whole program and outlive the layer. They are reset here
    // for a known start and again at the end, so that the remembered tool does not reach later
    // tests.
    ManualBrushValues::resetShared();
    Services services;
    SourceImageCallback callback (200, 100);
    VelimoraEffect layer;
    layer.setLayerCallback (&callback);
    // The panels are opened by hand, since this test has to close and reopen them on the same
    // layer.
    layer.getMainUI();
    layer.createToolPanel();
    press (layer, 'E');
    layer.panelsClosed();
    // Closing must leave no active tool behind, while the shared flag keeps the last choice for
    // the next opening.
    EXPECT_EQ (services.activeTool, nullptr);
    EXPECT_TRUE (ManualBrushValues::shared().brushOffToolActive);

    layer.getMainUI();
    layer.createToolPanel();
    // The tool is fetched again after reopening, as a pointer taken from the closed panel must not
    // be used. The tool's own state, the services and the layer must then agree on it.
    auto* off = layer.getToolControls()->brushOff;
    EXPECT_TRUE (off->isSelected());
    EXPECT_EQ (services.activeTool, off);
    EXPECT_EQ (layer.getCurrentTool(), off);
    layer.panelsClosed();
    ManualBrushValues::resetShared();
}

TEST (ImpressionismAdjustPage, RowsOfThePageAndTheirVisibility)
{
    OpenLayer<Impressionism> open;
    auto& settings = open.layer.getSettings();
    // A full-width variation slider, no conform slider.
    auto* variation = open.find ("seedSlider");
    ASSERT_NE (variation, nullptr);
    // A slider that shares its row sits inside a combined component; a parent of another type
    // means that this one has the row to itself.
    EXPECT_EQ (dynamic_cast<SxLayoutControllerCombinedComponent*> (variation->getParentComponent()), nullptr);
    EXPECT_EQ (open.find ("strokeConformSlider"), nullptr);
    EXPECT_EQ (settings.spill, 0.0f);
    // Eight brush styles; the page's texts.
    auto* brushes = dynamic_cast<SxLabelSegmentController*> (open.find ("brushStyleSegment"));
    ASSERT_NE (brushes, nullptr);
    EXPECT_EQ (brushes->segmentController->getSegmentButtons().size(), 8);
    EXPECT_EQ (dynamic_cast<SxLabelSlider*> (open.find ("brushThicknessSlider"))->label->getText(), "Stoke Volume");

    struct Case
    {
        int fill;
        float bristle;
        bool mask, strokeRows, textureStyle;
    };
    // The canvas style row is hidden in the case with bristle strength 0.001 and shown in the one
    // with 0.0011, just above it. The four stroke rows are hidden for fill style 1 only, and the
    // mask row is shown for style 2 only.
    const Case cases[] = {
        { 0, 0.5f, false, true, true },
        { 1, 0.001f, false, false, false },
        { 2, 0.0011f, true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fill);
        settings.strokeFillStyle = c.fill;
        settings.bristleStrength = c.bristle;
        open.layer.updateControlVisibility (true);
        EXPECT_EQ (shown (open.find ("maskHolder")), c.mask);
        for (auto* name : { "brushSizeSlider", "brushThicknessSlider", "paintDetailSlider", "extraPaintDetailSlider" })
            EXPECT_EQ (shown (open.find (name)), c.strokeRows) << name;
        EXPECT_EQ (shown (open.find ("canvasStyleSegment")), c.textureStyle);
    }
}
