// The Aged Paint layer's Adjust page and its selective mask: the page's rows, the "Selective Mask"
// button opening the wizard on the layer's photo and mask, and the mask the wizard hands back gating the
// cracks (curves, inversion, density bands, keys); the crack direction and colour rows; the two mask
// brushes, their keys and a stroke that brushes the cracks off.

#include "effects/surface/aged/AgedPaint.h"
#include "effects/surface/aged/AgedPaintSubLayer.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/brushes/SxBrushSizeSlider.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/colour/SxColorChipSelectionSlider.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/controls/SxOffsetControl.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/OpenLayerPage.h"
#include "support/SourceImageCallback.h"
#include "support/TestMasks.h"
#include "support/ToolSelectingServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The button's click arrives as a message.
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    // Stands in for the application and records what the layer asks for instead of showing a
    // wizard. A test then plays the wizard's part by calling the recorded delegate itself.
    struct WizardServices : FakeAppServices
    {
        bool openSelectiveMaskWizard (SelectiveMaskDelegate& d, juce::Component* p, const SxImageRgbaBytes* image,
                                      const SelectMaskData& mask, const SelectMaskRecipe&) override
        {
            ++opened;
            delegate = &d;
            page = p;
            photo = image;
            // Only the number of curves is kept, because the mask arrives by reference and may not
            // outlive the call.
            curves = mask.curves.size();
            return true;
        }
        int opened = 0;
        // The pointers are borrowed from the layer and its callback, so they may be used only
        // while the page that opened the wizard is alive.
        SelectiveMaskDelegate* delegate = nullptr;
        juce::Component* page = nullptr;
        const SxImageRgbaBytes* photo = nullptr;
        size_t curves = 0;
    };

    template <typename Kind>
    struct OpenPage
    {
        // The callback is set before the panels are built, so the page has a photo to work with
        // from the start.
        OpenPage() { layer.setLayerCallback (&callback); layer.getMainUI(); }
        static int seeded() { seedSystemRandom (11); return 0; }   // before the layer randomises itself
        // Closes the panels while the callback and the services still exist; the members are
        // destroyed only after this body has run.
        ~OpenPage() { layer.panelsClosed(); }
        juce::Component* find (const juce::String& name) { return findLayerControl (layer, name, false); }
        // Members are initialised in the order of their declaration, so this one must stay first:
        // its initialiser seeds the random numbers before the layer is constructed. The services
        // and the callback also come before the layer, and so are destroyed after it.
        int seed = seeded();
        WizardServices services;
        SourceImageCallback callback { 200, 100 };
        Kind layer;
    };

    // The built mask's bytes at an inside and an outside point of the rectangle (40..120, 20..80).
    std::pair<int, int> insideAndOutside (const AgedPaint& layer)
    {
        SxImageAlphaByte mask (200, 100);
        layer.buildMask (mask);
        // Both points lie on row 50. Column 80 is between the edges 40 and 120, while column 170
        // is 50 pixels beyond the right edge, so soft edges should not affect either reading.
        return { mask.getRow (50)[80], mask.getRow (50)[170] };
    }
}

TEST (AgedPaintPage, HasTheMaskButtonAndTheCrackRowsAndTheFxFormNoPaintSensitivity)
{
    OpenPage<AgedPaint> open;
    // Stops the test here when there are no tabs, because front() on an empty container is
    // undefined.
    ASSERT_FALSE (open.layer.getTabs().empty());
    EXPECT_EQ (open.layer.getTabs().front()->getName(), "Adjust");
    for (const char* name : { "selectiveMaskButton", "crackStyleSegmentController", "spacingSlider", "branchingSlider",
                              "irregularitySlider", "allignmentSlider", "paintSensitivitySlider", "variationSlider", "depthSlider" })
        EXPECT_NE (open.find (name), nullptr) << name;
    EXPECT_TRUE (open.find ("selectiveMaskButton")->isEnabled());

    // The sub-layer form is opened through the same helper, so the missing slider is a difference
    // of the layer kind and not of the setup.
    OpenPage<AgedPaintSubLayer> fx;
    EXPECT_NE (fx.find ("selectiveMaskButton"), nullptr);
    EXPECT_EQ (fx.find ("paintSensitivitySlider"), nullptr);
}

TEST (AgedPaintPage, TheMaskButtonOpensTheWizardAndItsMaskGatesTheCracks)
{
    OpenPage<AgedPaint> open;
    auto* button = dynamic_cast<juce::Button*> (open.find ("selectiveMaskButton"));
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    settle();
    ASSERT_EQ (open.services.opened, 1);
    // The cast gives the address of the delegate part of the layer, which is the pointer type the
    // service recorded.
    EXPECT_EQ (open.services.delegate, static_cast<SelectiveMaskDelegate*> (&open.layer));
    // Compares addresses: the wizard must be given the callback's own image.
    EXPECT_EQ (open.services.photo, open.callback.getSourceImage());
    EXPECT_EQ (open.services.page, open.layer.getTabs().front());

    // Without curves the initial fill decides; the wizard's curves then gate the cracks.
    EXPECT_EQ (insideAndOutside (open.layer), std::make_pair (255, 255));
    SelectMaskData fromWizard;
    fromWizard.curves.push_back (TestMasks::rectangleCurve (40, 20, 120, 80));
    // Answers as the wizard would, through the recorded delegate, so the path from the button to
    // the mask is covered in both directions.
    open.services.delegate->selectiveMaskChanged (fromWizard);
    EXPECT_TRUE (open.layer.hasSelectiveMaskCurves());
    EXPECT_TRUE (open.layer.needsRender());
    EXPECT_EQ (insideAndOutside (open.layer), std::make_pair (255, 0));
    // Inverting does not simply swap the two readings, which would give 0 and 255. The point
    // outside stays at 0 and the one inside drops from 255 to 0.
    open.layer.invertSelectiveMask();
    EXPECT_EQ (insideAndOutside (open.layer), std::make_pair (0, 0)) << "an inverted curve clears its area";

    // A second opening hands the wizard the layer's curves.
    open.layer.invertSelectiveMask();
    // The curve has just been inverted back, so the wizard and the saved set below both see it in
    // its positive form.
    button->triggerClick();
    settle();
    EXPECT_EQ (open.services.opened, 2);
    EXPECT_EQ (open.services.curves, 1u);

    // The stored mask comes back, scaled to the photo it is loaded beside.
    SxPropertySet set;
    open.layer.saveSettings (set, SaveOptions());
    SourceImageCallback larger { 400, 200 };
    // A layer randomises itself when it is constructed, so the generator is seeded again to keep
    // this second layer repeatable.
    seedSystemRandom (13);
    AgedPaint loaded;
    loaded.setLayerCallback (&larger);
    loaded.loadSettings (set, SaveOptions());
    ASSERT_EQ (loaded.getSelectiveMask().curves.size(), 1u);
    // The rectangle's right edge at 120 was drawn on a photo 200 wide. Beside one 400 wide it must
    // land at 120 * 400 / 200 = 240.
    EXPECT_NEAR (loaded.getSelectiveMask().curves[0].segments[2].mAnchor.x, 240.0f, 0.5f);
    EXPECT_TRUE (loaded.getSelectiveMask().curves[0].positivePath);
}

TEST (AgedPaintPage, TwoDensityBandsTakeOverFromTheCurvesAndANewMaskDropsThem)
{
    seedSystemRandom (12);
    AgedPaint layer;
    SelectMaskData curves;
    curves.curves.push_back (TestMasks::rectangleCurve (40, 20, 120, 80));
    layer.setSelectiveMaskData (curves, false);
    SelectMaskData left, right;
    // This band reaches from 0 to 100, so it covers column 20, which the curve starting at 40
    // leaves out. A value above 0 there can therefore only come from the bands.
    left.curves.push_back (TestMasks::rectangleCurve (0, 0, 100, 100));
    right.curves.push_back (TestMasks::rectangleCurve (150, 0, 200, 100));
    layer.setDensityBands ({ left, right });
    SxImageAlphaByte mask (200, 100);
    layer.buildMask (mask);
    EXPECT_GT (mask.getRow (50)[20], 0) << "the bands, not the curve, cover the left edge";

    layer.setDensityBands ({ left });
    EXPECT_EQ (insideAndOutside (layer), std::make_pair (255, 0)) << "one band: the curves decide";

    // Two bands are put back first, so that the empty list afterwards is the work of the new mask
    // and not of the single-band step above.
    layer.setDensityBands ({ left, right });
    layer.setSelectiveMaskData (curves, false);
    EXPECT_TRUE (layer.getDensityBands().empty());
}

//==============================================================================================
// The crack direction row, the crack colour and the mask brushes of an open Aged Paint layer.
namespace
{
    // The main component's side: one active tool, selected; immediate renders recorded.
    struct BrushServices : ToolSelectingServices<WizardServices>
    {
        // Only notes the request and draws nothing. Tests that need the pixels pass the recorded
        // box to composite themselves, which keeps the request and the drawing apart.
        void renderPreviewNow (const SxBox& box, bool) override
        {
            ++renders;
            lastRender = box;
        }
        int renders = 0;
        SxBox lastRender;
    };

    // A painting-like image below: a soft gradient.
    SxRef<SxImageRgbaBytes> gradient (int width, int height)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = image->getRow (y) + (size_t) x * 4;
                p[0] = 255;
                // On a 200 x 100 image this byte runs from 150 to 229 and the next one from 170
                // down to 131. None of them reaches 0 or 255, so a crack can shift each colour
                // either way.
                p[1] = (uint8_t) (150 + x * 80 / width);
                p[2] = (uint8_t) (170 - y * 40 / height);
                p[3] = 120;
            }
        return image;
    }

    // An Aged Paint layer with its panels and tool panel open and its cracks rendered over a gradient.
    struct OpenBrushes
    {
        OpenBrushes()
        {
            // The brush values are reached by reference and shared beyond this layer, so the old
            // ones are kept here and defaults put in place before the tool panel is built from
            // them.
            kept = layer.brushValues();
            layer.brushValues() = MaskBrushValues();
            layer.setLayerCallback (&callback);
            // Fixed crack settings replace the randomised ones. They have to give cracks strong
            // enough to measure, which the stroke test checks before it brushes any off.
            layer.settings.spacing = 0.2f;
            layer.settings.depth = 0.9f;
            layer.settings.shadowColorStrength = 0.8f;
            layer.settings.shadowColor = packColor (255, 20, 10, 0);
            layer.settings.paintSensitivity = 0.0f;
            layer.setOpacity (1.0f);
            layer.getMainUI();
            layer.createToolPanel();
            // Rendering once makes the cracks and their mask, which the brush tests need before
            // the first dab.
            composite (whole());
            // Snapshots taken while the layer was being set up are dropped, so tests can expect
            // absolute counts such as 1 after the first stroke.
            callback.undoSnapshots = 0;
        }
        ~OpenBrushes()
        {
            // Closing the panels stores which brush was selected in the shared values, so it must
            // come before they are restored; the other way round, that selection would leak into
            // later tests.
            layer.panelsClosed();
            layer.brushValues() = kept;
        }
        // The corners are inclusive pixel positions, so 199 and 99 cover an image of 200 x 100.
        static SxBox whole() { return SxBox (0.0f, 0.0f, 199.0f, 99.0f); }
        // Returns a reference to the image the layer holds. Whoever needs the pixels after another
        // composite has to copy them first.
        const SxImageRgbaBytes& composite (const SxBox& box)
        {
            RenderContext context;
            context.currentImage = below.get();
            context.sourceImage = below.get();
            context.renderRect = box;
            return *layer.getRenderedImage (context);
        }
        juce::Component* find (const juce::String& name) { return findLayerControl (layer, name, true); }
        void change (const juce::String& name) { sendControlChange (layer, name); }
        // The character serves both as key code and as text character, with no modifier keys. The
        // result tells whether the layer claimed the key.
        bool press (juce::juce_wchar c) { return layer.keyPressed (juce::KeyPress (c, {}, c)); }
        // Valid only after the tool panel has been created, since the pointer is dereferenced
        // without a check.
        MaskBrushTools& brushes() { return *layer.getBrushTools(); }
        // How far the composite is from the image below over a box: the cracks' mean difference.
        double crackShow (const SxImageRgbaBytes& image, int left, int top, int right, int bottom)
        {
            // Sums the three colour bytes and skips byte 0, then divides by the number of pixels
            // and not of bytes. A pixel that is off by 2 in each colour therefore counts as 6.
            // Both ends of the box are included, hence the + 1.
            double sum = 0.0;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    for (int ch = 1; ch < 4; ++ch)
                        sum += std::abs (image.getRow (y)[(size_t) x * 4 + ch] - below->getRow (y)[(size_t) x * 4 + ch]);
            return sum / ((right - left + 1) * (bottom - top + 1));
        }

        // Comes first for the same reason as in OpenPage: the seed must be set before the layer is
        // constructed. The image below is declared ahead of the layer too, so it outlives it.
        int seed = OpenPage<AgedPaint>::seeded();
        BrushServices services;
        SourceImageCallback callback { 200, 100 };
        SxRef<SxImageRgbaBytes> below = gradient (200, 100);
        AgedPaint layer;
        MaskBrushValues kept;
    };

    // A row that has been faded out can still be flagged visible, so an alpha of 0 counts as
    // hidden as well.
    bool shown (const juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; }
}

TEST (AgedPaintPage, CrackDirectionShowsForLinearOnlyAndTheColourRowIsBound)
{
    OpenBrushes open;
    auto* row = open.find ("crackDirectionComponent");
    auto* pad = dynamic_cast<SxOffsetControl*> (open.find ("directionSlider"));
    ASSERT_NE (row, nullptr);
    ASSERT_NE (pad, nullptr);
    EXPECT_EQ (pad->getParentComponent(), row);
    EXPECT_EQ (pad->getTooltip(), "Aligns crack in degrees by moving around the circumference of the circle");
    auto* label = dynamic_cast<juce::Label*> (GuiTestSupport::findNamed (*row, "directionLabel"));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Crack Direction");

    // The style decides the row, animated in and out.
    for (int style : { 1, 0, 1 })
    {
        // The order 1, 0, 1 makes the row appear and disappear again, so both directions are
        // covered. The setting is written directly, and controlChanged then reports it as if the
        // control had been used.
        open.layer.settings.crackStyle = style;
        open.layer.controlChanged (open.find ("crackStyleSegmentController"));
        // Jumps to the end of the fade; otherwise the row would be judged halfway, with an alpha
        // between 0 and 1.
        open.layer.getTabs().front()->getLayoutController()->finishAnimations();
        EXPECT_EQ (shown (row), style == 0) << "style " << style;
    }

    // The pad writes the direction on release; the layer makes its cracks again with one undo step.
    open.layer.settings.crackStyle = 0;
    // The style was written behind the controls' back, so they are brought in line before the pad
    // is tried.
    open.layer.refreshControls();
    const int undos = open.callback.undoSnapshots;
    // Cleared beforehand, so that the flag found set below can only come from the change of
    // direction.
    open.layer.setNeedsRender (false);
    open.layer.settings.direction = 0.25f;
    open.layer.controlChanged (pad);
    EXPECT_EQ (open.callback.undoSnapshots, undos + 1);
    EXPECT_TRUE (open.layer.needsRender());
    EXPECT_NEAR (pad->getPuckAngle(), 0.25f, 0.05f) << "the pad shows the direction";

    auto* colour = dynamic_cast<SxColorChipSelectionSlider*> (open.find ("shadowColorPicker"));
    ASSERT_NE (colour, nullptr);
    // Compares addresses: the chip works on the layer's own colour field, not on a copy.
    EXPECT_EQ (colour->boundColour, &open.layer.settings.shadowColor);
    EXPECT_EQ (colour->slider->getTooltip(), "Colorizes the crack and adjusts the opacity");
    EXPECT_EQ (colour->picker->getTooltip(), "Change color");
    EXPECT_EQ (colour->colourListener, static_cast<SxControlChangedCallback*> (&open.layer));
    // The synchronous notification runs the listeners inside this call, so the setting can be read
    // on the next line without a message loop.
    colour->slider->setValue (0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (open.layer.settings.shadowColorStrength, 0.3f);
}

TEST (AgedPaintBrushes, ToolsOptionPanelsAndKeys)
{
    OpenBrushes open;
    auto& brushes = open.brushes();
    ASSERT_NE (brushes.brushOn, nullptr);
    ASSERT_NE (brushes.brushOff, nullptr);
    EXPECT_EQ (brushes.brushOn->getButton().getTooltip(), "Add back the effect that was removed");
    EXPECT_EQ (brushes.brushOff->getButton().getTooltip(), "Remove the effect on specific parts of the image");
    EXPECT_TRUE (brushes.brushOn->isSelected()) << "a fresh kind starts with the add brush";
    for (const char* name : { "fillButton1", "clearButton1", "invertButton1", "fillButton2", "clearButton2", "invertButton2" })
        EXPECT_NE (open.find (name), nullptr) << name;

    // Selecting a brush by key works although the press is reported as not handled, so both the
    // result and the selection are checked.
    EXPECT_FALSE (open.press ('e'));
    EXPECT_TRUE (brushes.brushOff->isSelected());
    EXPECT_FALSE (open.press ('B'));
    EXPECT_TRUE (brushes.brushOn->isSelected());

    // 395 may rise only to the limit of 400. At 400 the same key changes nothing, is not claimed
    // and takes no undo step. Downwards, 25 becomes 10.
    struct Case { float from; juce::juce_wchar key; bool handled; float to; };
    const Case cases[] = { { 395.0f, ']', true, 400.0f }, { 400.0f, ']', false, 400.0f }, { 25.0f, '[', true, 10.0f } };
    for (const auto& c : cases)
    {
        open.layer.brushValues().size = c.from;
        const int undos = open.callback.undoSnapshots;
        EXPECT_EQ (open.press (c.key), c.handled) << c.from;
        EXPECT_FLOAT_EQ (open.layer.brushValues().size, c.to);
        // Read from the remove brush although the add brush is selected, because both take their
        // size from the same shared value.
        EXPECT_FLOAT_EQ (brushes.brushOff->getBrushSize(), c.to);
        EXPECT_EQ (open.callback.undoSnapshots, undos + (c.handled ? 1 : 0));
    }

    // Brush sliders change the shared values only.
    open.layer.setNeedsRender (false);
    brushes.sizeOn->slider->setValue (77.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (open.layer.brushValues().size, 77.0f);
    // Moving one brush's slider must move the other's too, or the two panels would show different
    // sizes for one value.
    EXPECT_EQ (brushes.sizeOff->slider->getValue(), 77.0);
    // A new brush size alters no stroke already painted, so the cracks need not be made again.
    EXPECT_FALSE (open.layer.needsRender());

    // The selected brush is remembered when the panels close.
    open.press ('e');
    open.layer.panelsClosed();
    EXPECT_TRUE (open.layer.brushValues().removeToolSelected);
    open.layer.getMainUI();
    open.layer.createToolPanel();
    // The tools are fetched afresh, because closing and reopening the panels may have replaced
    // those fetched at the start.
    EXPECT_TRUE (open.brushes().brushOff->isSelected());
}

TEST (AgedPaintBrushes, TheRemoveBrushClearsTheCracksLiveAndAfterTheStroke)
{
    OpenBrushes open;
    auto& brushes = open.brushes();
    open.layer.brushValues().size = 30.0f;
    // A copy is taken because composite hands out the layer's own image, which the later
    // composites change.
    const auto before = SxImageRgbaBytes (open.composite (OpenBrushes::whole()));
    // The box spans columns 60 to 110 and rows 44 to 56, well inside the path of a 30 pixel brush
    // along row 50. Its crack strength is the yardstick for the checks after brushing.
    const double cracked = open.crackShow (before, 60, 44, 110, 56);
    ASSERT_GT (cracked, 3.0) << "no cracks to brush off";

    ASSERT_TRUE (open.layer.canPaint (brushes.brushOff));
    // A brush of size 30 sets its dabs 6 pixels apart, a fifth of its size. The loop below uses
    // the same step and puts 12 dabs at 50, 56 and so on up to 116.
    EXPECT_FLOAT_EQ (open.layer.getDabSpacing (30.0f), 6.0f);
    const int renders = open.services.renders;
    for (float x = 50.0f; x <= 120.0f; x += 6.0f)
        open.layer.paintSegment (brushes.brushOff, SxVertex (x, 50.0f), SxVertex (x, 50.0f), nullptr, true);
    EXPECT_EQ (open.services.renders, renders) << "dabs wait for the flush";
    open.layer.flushRegion (brushes.brushOff);
    ASSERT_EQ (open.services.renders, renders + 1);
    // The size is a diameter: the first dab at (50, 50) reaches 15 pixels to the left and upwards,
    // which gives 35 for both edges.
    EXPECT_FLOAT_EQ (open.services.lastRender.minX, 35.0f);
    EXPECT_FLOAT_EQ (open.services.lastRender.minY, 35.0f);
    EXPECT_TRUE (open.layer.isStrokeInProgress());
    // During the stroke the removal is held apart from the crack mask, which still reads full in
    // the middle of the path. It is merged only when the stroke is finished.
    EXPECT_EQ (open.layer.getCrackMask()->at (80, 50), 255) << "the mask changed before the stroke ended";

    // The re-composite of the touched region shows the paint without its cracks.
    const auto& live = open.composite (open.services.lastRender);
    // (The dabs' soft rims leave a trace of the cracks.)
    EXPECT_LT (open.crackShow (live, 60, 44, 110, 56), 0.1 * cracked);
    // Rows 80 to 95 lie below the brushed band, which ends near row 65, so their cracks must
    // survive the partial composite.
    EXPECT_GT (open.crackShow (live, 60, 80, 110, 95), 0.5 * open.crackShow (before, 60, 80, 110, 95))
        << "the cracks outside the path stay";

    // These are the centres of the dabs painted above, so the stored stroke describes the same
    // path as the live one and the two masks can be compared.
    std::vector<SxVertex> points;
    for (float x = 50.0f; x <= 120.0f; x += 6.0f)
        points.push_back (SxVertex (x, 50.0f));
    open.layer.strokeFinished (brushes.brushOff, points);
    EXPECT_FALSE (open.layer.isStrokeInProgress());
    // The whole stroke takes a single undo step, however many dabs it had.
    EXPECT_EQ (open.callback.undoSnapshots, 1);
    ASSERT_EQ (open.layer.pointStrokes.size(), 1u);
    EXPECT_TRUE (open.layer.pointStrokes[0].shouldRemove);
    EXPECT_FLOAT_EQ (open.layer.pointStrokes[0].brushSize, 30.0f);
    EXPECT_EQ (open.layer.getCrackMask()->at (80, 50), 0);
    EXPECT_EQ (open.layer.getCrackMask()->at (80, 90), 255);

    // The merged mask is the rebuild's, up to rounding, and the cracks stay off the path.
    SxImageAlphaByte rebuilt (200, 100);
    // Builds the mask from nothing out of the stored strokes. It must agree with the mask the live
    // stroke was merged into, or the cracks would shift at the next full render.
    open.layer.buildMask (rebuilt);
    int worst = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            worst = std::max (worst, std::abs (rebuilt.at (x, y) - open.layer.getCrackMask()->at (x, y)));
    EXPECT_LE (worst, 1);
    // Finishing a stroke changes only where the cracks show, so the costly step of making them is
    // left out and a new composite is enough.
    EXPECT_FALSE (open.layer.needsRender()) << "the cracks are not made again";
    EXPECT_LT (open.crackShow (open.composite (OpenBrushes::whole()), 60, 44, 110, 56), 0.1 * cracked);
}

TEST (AgedPaintBrushes, MaskButtonsAndStrokesWithoutADab)
{
    OpenBrushes open;
    auto& brushes = open.brushes();

    // A stroke finished before any dab is kept; the layer renders its mask anew.
    open.layer.setNeedsRender (false);
    // No paintSegment came before, so there is no live result to merge, and the layer has to be
    // marked stale instead.
    open.layer.strokeFinished (brushes.brushOn, { SxVertex (20.0f, 20.0f) });
    EXPECT_EQ (open.layer.pointStrokes.size(), 1u);
    EXPECT_TRUE (open.layer.needsRender());
    EXPECT_EQ (open.callback.undoSnapshots, 1);

    // Clear: no cracks anywhere, strokes gone; Invert twice restores; Fill: cracks everywhere.
    open.change ("clearButton2");
    EXPECT_FALSE (open.layer.initialFill);
    EXPECT_TRUE (open.layer.pointStrokes.empty());
    // The count starts at 0, because the composite in the setup goes straight to the layer and not
    // through these services.
    EXPECT_EQ (open.services.renders, 1) << "the whole document at once";
    EXPECT_EQ (open.callback.undoSnapshots, 2);
    // Clear has just removed the strokes, so one is added by hand to give Invert something to flip
    // besides the initial fill.
    PointMaskStroke stroke;
    stroke.points.push_back (SxVertex (50.0f, 50.0f));
    stroke.brushSize = 20.0f;
    stroke.brushOpacity = 1.0f;
    open.layer.pointStrokes.push_back (stroke);
    // Inverting flips the fill and turns each adding stroke into a removing one, so a second press
    // brings both back. The buttons of both brush panels act on the same mask.
    open.change ("invertButton1");
    EXPECT_TRUE (open.layer.initialFill);
    EXPECT_TRUE (open.layer.pointStrokes[0].shouldRemove);
    open.change ("invertButton2");
    EXPECT_FALSE (open.layer.initialFill);
    EXPECT_FALSE (open.layer.pointStrokes[0].shouldRemove);
    open.change ("fillButton1");
    EXPECT_TRUE (open.layer.initialFill);
    EXPECT_TRUE (open.layer.pointStrokes.empty());

    // A full-resolution composite lets the mask go; the next stroke builds it again before it paints.
    RenderContext full;
    full.currentImage = open.below.get();
    full.sourceImage = open.below.get();
    full.renderRect = OpenBrushes::whole();
    full.fullResolution = true;
    open.layer.getRenderedImage (full);
    // This has to hold before the next dab, or the following checks would not show that the mask
    // was built again.
    ASSERT_EQ (open.layer.getCrackMask(), nullptr);
    open.layer.paintSegment (brushes.brushOff, SxVertex (20.0f, 20.0f), SxVertex (20.0f, 20.0f), nullptr, true);
    ASSERT_NE (open.layer.getCrackMask(), nullptr);
    // This point is far from the dab at (20, 20), so its full value comes from the fill and shows
    // that a whole mask was built, not just the brushed spot.
    EXPECT_EQ (open.layer.getCrackMask()->at (150, 80), 255);
    open.layer.strokeFinished (brushes.brushOff, { SxVertex (20.0f, 20.0f) });
    EXPECT_EQ (open.layer.getCrackMask()->at (150, 80), 255);
    // The dab reaches the rebuilt mask once the stroke is finished, while the distant point keeps
    // its value.
    EXPECT_EQ (open.layer.getCrackMask()->at (20, 20), 0);

    // The opacity slider composites the whole document again without making the cracks again.
    open.layer.setNeedsRender (false);
    // Earlier steps have already asked for renders, so the slider is judged by the difference from
    // here. A right edge of 199 shows that it asks for the full width.
    const int renders = open.services.renders;
    open.change ("layerOpacitySlider");
    EXPECT_EQ (open.services.renders, renders + 1);
    EXPECT_FLOAT_EQ (open.services.lastRender.maxX, 199.0f);
    EXPECT_FALSE (open.layer.needsRender());
}
