// The Soft Paint and Tratto panels as the main component opens them: the Adjust pages, the two mask
// brushes with their option panels, the mask buttons, the brush keys and a stroke through the brush
// callbacks.

#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "effects/stroke/panel/MaskBrushTools.h"
#include "effects/layers/masked/panel/TrattoPanel.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/brushes/SxBrushSizeSlider.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/OpenLayerPage.h"
#include "support/SourceImageCallback.h"
#include "support/ToolSelectingServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // The main component's side: one active tool, selected; immediate renders recorded.
    struct Services : ToolSelectingServices<>
    {
        void renderPreviewNow (const SxBox& box, bool) override
        {
            ++renders;
            lastRender = box;
        }
        int renders = 0;
        SxBox lastRender;
    };

    // A layer of the kind with its panels open, a render image of the photo's size and a full mask.
    struct OpenLayer
    {
        // Members are built in the order they are declared, so services and callback already exist
        // when the layer arrives. The brush values are put aside and set to their defaults before
        // the panels are made, because new option panels read them at once. A size left by an
        // earlier test would otherwise show up in the first checks.
        explicit OpenLayer (std::unique_ptr<MaskedPhotoLayer> made) : layer (std::move (made))
        {
            auto& values = layer->brushValues();
            kept = values;
            values = MaskedPhotoLayer::BrushValues();
            layer->setLayerCallback (&callback);
            layer->getMainUI();
            layer->createToolPanel();
            RenderContext context;
            context.currentImage = callback.image.get();
            layer->allocateRenderImage (context);
        }
        // The panels close while the layer, the callback and the services are all still alive.
        // Only then do the values found at the start go back, so a size or opacity set in one test
        // does not carry over to the next.
        ~OpenLayer()
        {
            layer->panelsClosed();
            layer->brushValues() = kept;
        }

        juce::Component* find (const juce::String& name) { return findLayerControl (*layer, name, true); }
        // A control named so, as its listener hears it.
        void change (const juce::String& name) { sendControlChange (*layer, name); }
        // The layer mask as a render leaves it: made by a first dab, then filled by "Fill".
        void fullMask()
        {
            // The dab and the finished stroke share one point, which is enough to bring the mask
            // into being. The fill then leaves 255 everywhere, whatever the dab did.
            layer->paintDab (SxVertex (5.0f, 5.0f));
            layer->strokeFinished ({ SxVertex (5.0f, 5.0f) });
            change ("fillButton1");
            // These edits are preparation only, so the count starts again at zero for the test's
            // own steps.
            callback.undoSnapshots = 0;
        }
        // No modifier keys are set, and the character serves as both key code and text. The result
        // tells whether the layer used the key up; false lets it travel on.
        bool press (juce::juce_wchar c) { return layer->keyPressed (juce::KeyPress (c, {}, c)); }
        // The tools are rebuilt with the panels, so a reference taken before panelsClosed() must
        // not be used after reopening. Call this again instead.
        MaskBrushTools& brushes() { return *layer->getBrushTools(); }
        // A mask value from 0 (effect removed) to 255 (full effect). The mask image has to exist
        // first, through fullMask() or a finished stroke, since the pointer is used unchecked.
        int maskAt (int x, int y) { return layer->getLayerMaskImage()->at (x, y); }

        // Declared ahead of the layer, as the callback is, so that both are destroyed after it.
        // Moving the layer up would reverse that.
        Services services;
        SourceImageCallback callback { 200, 150 };
        std::unique_ptr<MaskedPhotoLayer> layer;
        MaskedPhotoLayer::BrushValues kept;
    };

    struct Kind
    {
        const char* name;
        // Gives a fresh layer on each call, so no pass of a loop inherits settings from the one
        // before.
        std::unique_ptr<MaskedPhotoLayer> (*make)();
        const char* addTooltip;
        const char* removeTooltip;
    };

    // The order of the rows matters: tests further down take kinds[0] and cast it straight to
    // OriginalLayer, and kinds[1] to Tratto, with no check at run time. Add new kinds at the end.
    const Kind kinds[] = {
        { "Soft Paint", [] { return std::unique_ptr<MaskedPhotoLayer> (new OriginalLayer()); },
          "Add back the effect that was removed", "Remove the effect on specific parts of the image" },
        { "Tratto", [] { return std::unique_ptr<MaskedPhotoLayer> (new Tratto()); },
          "Paint pen strokes onto the image", "Erase pen strokes" },
    };

    // Shown as the page's layout shows it: visible and not faded out.
    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }
}

// Follows the brush settings through three stages: the defaults on opening, a change made through
// the sliders, and the state after closing and reopening the panels.
TEST (MaskedLayerPanels, BrushesAndTheirOptionPanels)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        OpenLayer open (kind.make());
        auto& brushes = open.brushes();
        ASSERT_NE (brushes.brushOn, nullptr);
        EXPECT_EQ (brushes.brushOn->getButton().getTooltip(), kind.addTooltip);
        EXPECT_EQ (brushes.brushOff->getButton().getTooltip(), kind.removeTooltip);
        // These are the defaults that OpenLayer put in place. Size is common to both brushes,
        // whereas opacity is kept per brush: 0.75 for adding and 1 for removing.
        EXPECT_FLOAT_EQ (brushes.brushOn->getBrushHardness(), 1.0f);
        EXPECT_FLOAT_EQ (brushes.brushOn->getBrushSize(), 120.0f);
        EXPECT_FLOAT_EQ (brushes.brushOn->getBrushOpacity(), 0.75f);
        EXPECT_FLOAT_EQ (brushes.brushOff->getBrushOpacity(), 1.0f);
        EXPECT_TRUE (brushes.brushOn->isSelected());
        EXPECT_EQ (open.layer->getCurrentTool(), brushes.brushOn);
        // Names ending in 1 belong to the add brush's panel, those ending in 2 to the remove
        // brush's.
        for (const char* name : { "fillButton1", "clearButton1", "invertButton1" })
            EXPECT_NE (GuiTestSupport::findNamed (brushes.brushOn->getOptionPanel(), name), nullptr) << name;
        for (const char* name : { "fillButton2", "clearButton2", "invertButton2" })
            EXPECT_NE (GuiTestSupport::findNamed (brushes.brushOff->getOptionPanel(), name), nullptr) << name;
        EXPECT_EQ (brushes.opacityOff->getComponentID(), "manualBrushOpacitySliderPaintOff");
        EXPECT_EQ (brushes.sizeOn->slider->getMaximum(), 400.0);

        // One size slider moves the other and both brushes, without an undo step.
        brushes.sizeOff->slider->setValue (200.0, juce::dontSendNotification);
        // The slider was moved silently, so this call is the only notice the layer gets. With a
        // notification from setValue as well, the change could be handled twice and the undo count
        // below would prove less.
        open.layer->controlChanged (brushes.sizeOff->slider);
        EXPECT_EQ (brushes.sizeOn->slider->getValue(), 200.0);
        EXPECT_FLOAT_EQ (brushes.brushOn->getBrushSize(), 200.0f);
        brushes.opacityOn->slider->setValue (0.4, juce::dontSendNotification);
        open.layer->controlChanged (brushes.opacityOn->slider);
        EXPECT_FLOAT_EQ (brushes.brushOn->getBrushOpacity(), 0.4f);
        EXPECT_EQ (open.callback.undoSnapshots, 0);

        // The brush selected as the panels close is the one active when they open again.
        open.services.setActiveTool (brushes.brushOff);
        open.layer->panelsClosed();
        open.layer->getMainUI();
        open.layer->createToolPanel();
        // Asks for the tools anew, as the earlier reference belongs to the closed panels.
        EXPECT_TRUE (open.brushes().brushOff->isSelected());
        EXPECT_EQ (open.layer->getCurrentTool(), open.brushes().brushOff);
        // The new option panels show the shared values at once.
        EXPECT_EQ (open.brushes().sizeOff->slider->getValue(), 200.0);
        // An exact comparison of doubles. The float 0.4f widened to double is about 0.400000006,
        // so a slider showing the raw float would fail here.
        EXPECT_EQ (open.brushes().opacityOn->slider->getValue(), 0.4);
    }
}

// Each step starts from the mask the previous one left: filled to 255, inverted to 0, cleared to 0
// again, inverted back to 255. Buttons from both panels take turns, which shows that they work on
// the same mask.
TEST (MaskedLayerPanels, FillClearAndInvertButtons)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        OpenLayer open (kind.make());
        open.fullMask();
        // Has the size of the callback's photo, so that a point means the same place here and in
        // the layer's mask.
        SxImageAlphaByte scratch (200, 150);
        // The buttons edit the mask in place and the description with it.

        struct Step { const char* button; int expected; };
        const Step steps[] = { { "fillButton1", 255 }, { "invertButton2", 0 }, { "clearButton2", 0 }, { "invertButton1", 255 } };
        // Raised by one before each comparison, so every press must add exactly one undo step.
        // That includes the clear, which finds the mask already at 0.
        int undos = open.callback.undoSnapshots;
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.button);
            const int renders = open.services.renders;
            open.change (step.button);
            EXPECT_EQ (open.maskAt (100, 75), step.expected);
            // Rebuilds the mask from its description alone. A button that changed only the pixels
            // would pass the check above and fail the next one, and its edit would be lost at the
            // next rebuild.
            open.layer->buildMask (scratch, {});
            EXPECT_EQ (scratch.at (100, 75), step.expected) << "the description differs from the mask";
            EXPECT_EQ (open.callback.undoSnapshots, ++undos);
            EXPECT_EQ (open.services.renders, renders + 1);
        }
        // Whole-mask edits leave no strokes listed, not even the dab painted by fullMask().
        EXPECT_TRUE (open.layer->pointMasks.empty());
    }
}

TEST (MaskedLayerPanels, BrushKeys)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        OpenLayer open (kind.make());
        auto& brushes = open.brushes();

        // 'E' and 'B' switch the brush and let the key go on.
        EXPECT_FALSE (open.press ('e'));
        EXPECT_TRUE (brushes.brushOff->isSelected());
        EXPECT_FALSE (open.press ('B'));
        EXPECT_TRUE (brushes.brushOn->isSelected());

        // ']' at 395 gives 400; again is not handled.
        open.layer->brushValues().size = 395.0f;
        // The step up from 395 stops at 400, the maximum of the size slider. The remove brush and
        // its slider follow although the add brush is selected, because the size is shared.
        EXPECT_TRUE (open.press (']'));
        EXPECT_FLOAT_EQ (open.layer->brushValues().size, 400.0f);
        EXPECT_EQ (brushes.sizeOff->slider->getValue(), 400.0);
        EXPECT_FLOAT_EQ (brushes.brushOff->getBrushSize(), 400.0f);
        EXPECT_EQ (open.callback.undoSnapshots, 1);
        // At the limit nothing changes, so the key is passed on and no second undo step is made.
        // From 400, '[' goes down by 20 to 380.
        EXPECT_FALSE (open.press (']'));
        EXPECT_EQ (open.callback.undoSnapshots, 1);
        EXPECT_TRUE (open.press ('['));
        EXPECT_FLOAT_EQ (open.layer->brushValues().size, 380.0f);

        // Ignored while a stroke is painted.
        open.layer->paintSegment (brushes.brushOn, SxVertex (50.0f, 50.0f), SxVertex (50.0f, 50.0f), nullptr, false);
        EXPECT_FALSE (open.press (']'));
        EXPECT_FALSE (open.press ('e'));
        EXPECT_TRUE (brushes.brushOn->isSelected());
        // Ends the stroke before OpenLayer's destructor closes the panels.
        open.layer->strokeFinished (brushes.brushOn, { SxVertex (50.0f, 50.0f) });
    }
}

// Takes one stroke through the calls in the order a brush makes them: canPaint, paintSegment for
// each piece, flushRegion to show progress, strokeFinished to change the mask.
TEST (MaskedLayerPanels, AStrokeThroughTheBrushCallbacks)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        OpenLayer open (kind.make());
        auto& brushes = open.brushes();
        open.fullMask();
        // Set after fullMask(), so that only the stroke below can alter it before the last check.
        open.layer->maskRecipe.Mode = 3;
        const int undos = open.callback.undoSnapshots;
        open.layer->brushValues().size = 40.0f;

        ASSERT_TRUE (open.layer->canPaint (brushes.brushOff));
        // The spacing is a fifth of the size: 40 / 5 = 8.
        EXPECT_FLOAT_EQ (open.layer->getDabSpacing (40.0f), 8.0f);
        // Dabs wait for the flush, which re-renders the square they touched.
        const int renders = open.services.renders;
        open.layer->paintSegment (brushes.brushOff, SxVertex (60.0f, 50.0f), SxVertex (60.0f, 50.0f), nullptr, true);
        // The new point comes first and the previous one second, so this segment runs from x = 60
        // to x = 80.
        open.layer->paintSegment (brushes.brushOff, SxVertex (80.0f, 50.0f), SxVertex (60.0f, 50.0f), nullptr, true);
        EXPECT_EQ (open.services.renders, renders);
        open.layer->flushRegion (brushes.brushOff);
        EXPECT_EQ (open.services.renders, renders + 1);
        // A size of 40 means a radius of 20. The dabs at 60 and 80 therefore reach from 60 - 20 =
        // 40 to 80 + 20 = 100.
        EXPECT_FLOAT_EQ (open.services.lastRender.minX, 40.0f);
        EXPECT_FLOAT_EQ (open.services.lastRender.maxX, 100.0f);
        EXPECT_TRUE (open.layer->isStrokeInProgress());
        // Until the stroke ends its coverage is kept apart from the mask, so the mask still reads
        // 255 between the two dabs.
        EXPECT_EQ (open.maskAt (70, 50), 255) << "the mask changed before the stroke ended";

        open.layer->strokeFinished (brushes.brushOff, { SxVertex (60.0f, 50.0f), SxVertex (80.0f, 50.0f) });
        EXPECT_FALSE (open.layer->isStrokeInProgress());
        // The two dabs form one entry, and it is the only one because the fill dropped the earlier
        // dab.
        ASSERT_EQ (open.layer->pointMasks.size(), 1u);
        EXPECT_TRUE (open.layer->pointMasks[0].shouldRemove);
        EXPECT_FLOAT_EQ (open.layer->pointMasks[0].brushSize, 40.0f);
        EXPECT_EQ (open.maskAt (60, 50), 0);
        // Halfway between the dabs, 10 from each centre, so removal must be strong but need not be
        // complete as it is at the centre. The point (150, 120) lies well outside both radii.
        EXPECT_LT (open.maskAt (70, 50), 128);
        EXPECT_EQ (open.maskAt (150, 120), 255);
        EXPECT_EQ (open.callback.undoSnapshots, undos + 1);
        // Soft Paint forgets how an automatic mask was made; Tratto keeps it.
        EXPECT_EQ (open.layer->maskRecipe.Mode == 3, dynamic_cast<Tratto*> (open.layer.get()) != nullptr);
    }
}

TEST (SoftPaintAdjustPage, TwoAmountsEachAnUndoStep)
{
    OpenLayer open (kinds[0].make());
    auto& layer = static_cast<OriginalLayer&> (*open.layer);
    ASSERT_FALSE (layer.getTabs().empty());
    EXPECT_EQ (layer.getTabs().front()->getName(), "Adjust");
    auto* holder = open.find ("colorEnhanceHolder");
    ASSERT_NE (holder, nullptr);
    auto* enhance = dynamic_cast<SxLabelSlider*> (open.find ("colorEnhanceSlider"));
    ASSERT_NE (enhance, nullptr);
    EXPECT_EQ (enhance->getParentComponent(), holder);
    EXPECT_EQ (enhance->slider->getTooltip(), "Increase to make the painting bright and colorful");
    auto* amount = dynamic_cast<SxLabelSlider*> (open.find ("softPaintSlider"));
    ASSERT_NE (amount, nullptr);
    // The slider holds two decimals, so an amount of 0.637 shows as 0.64 and is rounded here
    // before comparing.
    EXPECT_FLOAT_EQ ((float) amount->slider->getValue(), std::round (layer.softPaintAmount * 100.0f) / 100.0f);

    amount->slider->setValue (0.3, juce::dontSendNotification);
    layer.softPaintAmount = 0.3f;
    // Cleared just before the call, so that the true expected below can come only from
    // controlChanged.
    layer.setNeedsRender (false);
    layer.controlChanged (amount->slider);
    EXPECT_EQ (open.callback.undoSnapshots, 1);
    EXPECT_TRUE (layer.needsRender());
}

// Tratto's Adjust page shows the sliders of the current edge type only.
TEST (TrattoAdjustPage, SlidersShownPerEdgeType)
{
    // Lists the type's visible sliders. Any name in typeSliders that is absent from the list must
    // be hidden, so type 0 expects none of them.
    struct Case { int type; juce::StringArray shown; };
    const Case cases[] = {
        { 0, {} },
        { 1, { "detailSliderLocal" } },
        { 2, { "radiusSliderLocal", "extraDetailSliderLocal" } },
        { 3, { "radiusSliderLocal", "whitePointSliderLocal" } },
        { 4, { "thicknessSliderLocal" } },
        { 5, { "detailSliderLocal", "blobRemovalSliderLocal" } },
        { 6, { "smoothingSliderLocal", "outlineSizeSliderLocal" } },
    };
    // Holds every name used in the cases. A slider added to a case but not here would never be
    // looked at.
    const char* const typeSliders[] = { "detailSliderLocal", "radiusSliderLocal", "extraDetailSliderLocal", "whitePointSliderLocal",
                                        "thicknessSliderLocal", "blobRemovalSliderLocal", "smoothingSliderLocal",
                                        "outlineSizeSliderLocal" };
    OpenLayer open (kinds[1].make());
    auto& layer = static_cast<Tratto&> (*open.layer);
    auto* page = layer.getTabs().front();
    EXPECT_EQ (page->getName(), "Adjust");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        layer.edgeType = c.type;
        layer.refreshControls();
        // The check on alpha runs straight afterwards, and a slider still fading out would count
        // as shown. Jumping to the end of the animation gives the final state.
        page->getLayoutController()->finishAnimations();
        for (const char* name : typeSliders)
            EXPECT_EQ (shown (open.find (name)), c.shown.contains (name)) << name;
        EXPECT_TRUE (shown (open.find ("strokeColorPickerLocal")));
        EXPECT_TRUE (shown (open.find ("lostEdgesSlider")));
    }

    // A slider change: one undo step, the layer marked for rendering.
    auto* lost = dynamic_cast<SxLabelSlider*> (open.find ("lostEdgesSlider"));
    ASSERT_NE (lost, nullptr);
    EXPECT_EQ (lost->label->getText(), "Lost Edges");
    layer.setNeedsRender (false);
    // The value itself has not moved; the notice alone is enough for the undo step and the render
    // mark.
    layer.controlChanged (lost->slider);
    EXPECT_EQ (open.callback.undoSnapshots, 1);
    EXPECT_TRUE (layer.needsRender());
}

// The selective-mask wizard's answers bring the add brush back; a finished mask replaces the bands and
// the strokes.
TEST (TrattoAdjustPage, WizardAnswersBringTheAddBrushBack)
{
    OpenLayer open (kinds[1].make());
    auto& layer = static_cast<Tratto&> (*open.layer);
    auto& brushes = open.brushes();
    // Starts from the remove brush, since the add brush is selected on opening and its return
    // would otherwise prove nothing.
    open.services.setActiveTool (brushes.brushOff);
    layer.maskEditingEnded();
    EXPECT_TRUE (brushes.brushOn->isSelected());
    EXPECT_EQ (layer.getCurrentTool(), brushes.brushOn);

    open.fullMask();
    // Leaves one stroke and one band for the finished mask to sweep away; without them the checks
    // for empty lists would pass by themselves.
    layer.paintDab (SxVertex (20.0f, 20.0f));
    layer.strokeFinished ({ SxVertex (20.0f, 20.0f) });
    layer.densityBands.resize (1);
    open.services.setActiveTool (brushes.brushOff);
    layer.setNeedsRender (false);
    layer.selectiveMaskChanged (SelectMaskData());
    EXPECT_TRUE (brushes.brushOn->isSelected());
    EXPECT_TRUE (layer.pointMasks.empty());
    EXPECT_TRUE (layer.densityBands.empty());
    EXPECT_TRUE (layer.needsRender());
}

// A stroke cut off by the panels closing leaves nothing behind for the next stroke.
TEST (MaskedLayerPanels, AStrokeCutOffByClosingLeavesNoCoverage)
{
    // The first stroke never reaches strokeFinished, so its coverage is still pending when the
    // panels close.
    OpenLayer open (kinds[0].make());
    open.fullMask();
    open.layer->paintSegment (open.brushes().brushOff, SxVertex (30.0f, 30.0f), SxVertex (30.0f, 30.0f), nullptr, true);
    open.layer->panelsClosed();
    open.layer->getMainUI();
    open.layer->createToolPanel();

    auto& brushes = open.brushes();
    // At the default size of 120 the radius is 60, and this dab is about 139 away from the first.
    // It cannot touch (30, 30) itself, so a change there could only be left-over coverage.
    open.layer->paintSegment (brushes.brushOff, SxVertex (150.0f, 100.0f), SxVertex (150.0f, 100.0f), nullptr, true);
    open.layer->strokeFinished (brushes.brushOff, { SxVertex (150.0f, 100.0f) });
    EXPECT_EQ (open.maskAt (150, 100), 0);
    EXPECT_EQ (open.maskAt (30, 30), 255) << "the cut-off stroke reached the next one";
}
