/*
 * Covers the colour chip, its selector shown in a call-out or a dialog, and the labelled row built
 * around it. A selector change is queued and, once delivered, updates the chip, the bound field
 * and the callback. While the plain call-out is open the picker also intercepts the document's
 * mouse, so clicks on the photo pick colours. In dialog mode the panel goes into a call-out or
 * fills the main component, depending on the width available.
 */
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/colour/SxLabelColorPicker.h"
#include "widgets/core/PackedColor.h"
#include "widgets/panels/SxDialogPanelComponent.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/FakeMainComponent.h"

namespace
{
    struct Heard : SxColorPickerCallback, SxControlChangedCallback
    {
        juce::Array<PackedColor> colours;
        int controls = 0;
        PackedColor boundWhenTold = 0;
        PackedColor* bound = nullptr;
        void colorChanged (juce::Component*, PackedColor c) override { colours.add (c); }
        void controlChanged (juce::Component*) override
        {
            // Copies the bound field during the call, so a test can tell whether it was written
            // before the owner was told.
            ++controls;
            if (bound != nullptr)
                boundWhenTold = *bound;
        }
    };

    // A main window: the main component over the whole window, a document view showing a 100 x 100
    // photo whose left half is opaque orange and right half transparent, and a chip in a corner.
    class PickerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (main);
            main.setBounds (window.getLocalBounds());
            main.addAndMakeVisible (document);
            document.setBounds (0, 0, 400, 400);
            main.setDocumentView (&document);
            AppServices::install (&main);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 50; ++x)
                    photo.setPixel (orange, x, y);
            document.setDisplayImage (&photo);
            document.setZoom (2.0f);
            // A view position is 100 + 2 * the image position, so image pixel (10, 10) appears at
            // (120, 120). The document starts at the window's corner, so the same numbers work for
            // window clicks.
            document.setViewOffset ({ 100.0f, 100.0f });
        }
        void TearDown() override
        {
            // The pickers go first, while the document and the services they may use still exist;
            // the intercept is then cleared, since it can point to a picker.
            pickers.clear();
            document.setMouseIntercept (nullptr);
            AppServices::install (nullptr);
            juce::ModifierKeys::currentModifiers = {};
        }
        SxColorPicker& addPicker (bool dialogMode)
        {
            auto* p = pickers.add (new SxColorPicker ("chip", juce::Colours::white, juce::Colours::white, 0, dialogMode));
            main.addAndMakeVisible (p);
            // The chip lies to the right of the 400 pixel document, so clicking it cannot land on
            // the photo.
            p->setBounds (520, 20, 23, 23);
            p->callback = &heard;
            return *p;
        }
        // Delivers the selector's queued change at once instead of waiting for the message loop.
        void deliver (SxColorPicker& p) { p.selector->dispatchPendingMessages(); }

        const PackedColor orange = packColor (255, 240, 140, 20);
        GuiTestSupport::TestWindow window { 600, 500 };
        FakeMainComponent main;
        GenericAppDocument document;
        SxImageRgbaBytes photo { 100, 100 };
        juce::OwnedArray<SxColorPicker> pickers;
        Heard heard;
    };
}

TEST (PackedColor, ChannelTable)
{
    struct Row
    {
        uint32_t packed;
        int r, g, b, a;
    };
    // From the highest byte down, the order is blue, green, red, alpha. In 0x01020380 blue is 1,
    // green 2, red 3 and alpha 0x80, which is 128.
    const Row rows[] = {
        { 0xD4C34FFFu, 79, 195, 212, 255 },
        { 0xFFFFFFFFu, 255, 255, 255, 255 },
        { 0x343434FFu, 52, 52, 52, 255 },
        { 0x00000000u, 0, 0, 0, 0 },
        { 0x01020380u, 3, 2, 1, 128 },
    };
    for (const auto& row : rows)
    {
        const auto c = colourFromPacked (row.packed);
        EXPECT_EQ (juce::Array<int> ({ c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha() }),
                   juce::Array<int> ({ row.r, row.g, row.b, row.a }));
        EXPECT_EQ (packedFromColour (c), row.packed);
    }
}

TEST_F (PickerTest, BoundFieldTakesTheSelectorsAlphaWhileTheOwnerHearsOpaque)
{
    auto& picker = addPicker (false);
    PackedColor field = 0;
    picker.boundColour = &field;
    picker.buttonClicked (&picker); // opening registers for the selector's changes
    picker.selector->setShowsAlpha (true);
    picker.selector->setCurrentColour (colourFromPacked (packColor (128, 10, 20, 30)), juce::sendNotification);
    deliver (picker);
    EXPECT_EQ (field, packColor (128, 10, 20, 30));
    ASSERT_EQ (heard.colours.size(), 1);
    // The field keeps the alpha of 128, but the callback receives the same colour with alpha 255.
    EXPECT_EQ (heard.colours[0], packColor (255, 10, 20, 30));

    // Without a callback the chip and the field still follow.
    picker.callback = nullptr;
    picker.selector->setCurrentColour (colourFromPacked (packColor (255, 1, 2, 3)), juce::sendNotification);
    deliver (picker);
    EXPECT_EQ (field, packColor (255, 1, 2, 3));
    EXPECT_EQ (packedFromColour (picker.colour), packColor (255, 1, 2, 3));
    EXPECT_EQ (heard.colours.size(), 1);
}

TEST_F (PickerTest, ClearColourWithAlphaShowsACheckerboard)
{
    auto& picker = addPicker (false);
    picker.setSize (40, 40);
    picker.setAlphaEnabled (true);
    picker.setColourFromPacked (0);
    auto image = picker.createComponentSnapshot (picker.getLocalBounds());
    juce::Array<int> greys;
    // Four neighbouring pixels have to cross an edge of the pattern, so both black and white must
    // turn up among them.
    for (int x = 4; x < 8; ++x)
        greys.addIfNotAlreadyThere (image.getPixelAt (x, 10).getRed());
    greys.sort();
    EXPECT_EQ (greys, juce::Array<int> ({ 0, 255 }));

    picker.setAlphaEnabled (false); // the same clear colour is shown opaque
    image = picker.createComponentSnapshot (picker.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (5, 10), juce::Colours::black);
    // Repeating the call must change nothing: the alpha slider, channel 3, stays hidden.
    picker.setAlphaEnabled (false);
    EXPECT_FALSE (picker.selector->getChannelSlider (3)->isVisible());
}

TEST_F (PickerTest, EyedropperPicksOpaquePixelsAndClosesOutsideThePhoto)
{
    auto& picker = addPicker (false);
    window.click ({ 530, 30 });
    ASSERT_NE (picker.callOutBox, nullptr);
    EXPECT_TRUE (picker.callOutBox->isCurrentlyModal());
    // This intercept is what turns clicks on the document into picks, although the call-out is
    // modal.
    EXPECT_EQ (document.getMouseIntercept(), &picker);
    EXPECT_EQ (picker.callOutBox->getParentComponent(), &window);
    writeReviewPng (window.createComponentSnapshot (window.getLocalBounds()), "colour_picker_callout.png");

    // Image pixel (10, 10) is opaque orange: view (120, 120).
    window.click ({ 120, 120 });
    deliver (picker);
    ASSERT_EQ (heard.colours.size(), 1);
    EXPECT_EQ (heard.colours[0], orange);
    EXPECT_EQ (packedFromColour (picker.colour), orange);

    // Image pixel (80, 10) is transparent: nothing.
    window.click ({ 260, 120 });
    // Delivering first matters: a wrongly queued pick would otherwise go unnoticed by the
    // unchanged count.
    deliver (picker);
    EXPECT_EQ (heard.colours.size(), 1);
    EXPECT_NE (picker.callOutBox, nullptr);

    // Outside the photo (image x -10): the call-out closes.
    window.click ({ 80, 120 });
    EXPECT_EQ (picker.callOutBox, nullptr);
    EXPECT_EQ (document.getMouseIntercept(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    // The selector belongs to the picker and outlives the call-out, so closing must take it out of
    // the box, ready to be shown again.
    EXPECT_EQ (picker.selector->getParentComponent(), nullptr);
}

TEST_F (PickerTest, DialogInACallOutWhenWideElseFullSizeWithDoneAndEscape)
{
    auto& picker = addPicker (true);
    picker.buttonClicked (&picker);
    ASSERT_NE (picker.panel, nullptr);
    EXPECT_TRUE (picker.panelInCallOut);
    EXPECT_EQ (picker.panel->getBounds().getWidth(), 320);
    EXPECT_EQ (picker.panel->getBounds().getHeight(), 405);
    ASSERT_NE (picker.callOutBox, nullptr);
    EXPECT_EQ (picker.panel->getParentComponent(), picker.callOutBox);
    EXPECT_EQ (picker.panel->title, "Select Color");
    EXPECT_FALSE (picker.doneButton->isVisible());
    // Unlike the plain call-out, the dialog's box keeps mouse events from the document, so no
    // colour can be picked from the photo.
    EXPECT_FALSE (picker.callOutBox->canModalEventBeSentToComponent (&document));
    writeReviewPng (window.createComponentSnapshot (window.getLocalBounds()), "colour_picker_dialog_callout.png");
    picker.callOutBox->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (picker.panel, nullptr);
    EXPECT_EQ (picker.callOutBox, nullptr);
    EXPECT_TRUE (heard.colours.isEmpty());

    // 300 is narrower than the 320 pixel panel, so this time the panel covers the main component
    // and brings its own Done button.
    main.setSize (300, 500);
    picker.buttonClicked (&picker);
    ASSERT_NE (picker.panel, nullptr);
    EXPECT_FALSE (picker.panelInCallOut);
    EXPECT_EQ (picker.callOutBox, nullptr);
    EXPECT_EQ (picker.panel->getParentComponent(), &main);
    EXPECT_EQ (picker.panel->getBounds(), juce::Rectangle<int> (0, 0, 300, 500));
    EXPECT_EQ (picker.doneButton->getName(), "sxAlertDoneButton");
    // Centred with integer division: (300 - 97) / 2 = 101. The bottom edge stays 36 above the
    // panel's.
    EXPECT_EQ (picker.doneButton->getBounds(), juce::Rectangle<int> (101, 500 - 31 - 36, 97, 31));
    auto* panel = picker.panel;
    writeReviewPng (window.createComponentSnapshot (window.getLocalBounds()), "colour_picker_dialog_full.png");
    picker.buttonClicked (&picker); // the chip again: nothing
    EXPECT_EQ (picker.panel, panel);

    // No notification is sent, so the single colour heard below can only come from closing the
    // panel with Escape.
    picker.selector->setCurrentColour (juce::Colour (10, 120, 200), juce::dontSendNotification);
    EXPECT_TRUE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), panel));
    EXPECT_EQ (picker.panel, nullptr);
    ASSERT_EQ (heard.colours.size(), 1);
    EXPECT_EQ (heard.colours[0], packColor (255, 10, 120, 200));
    // With the panel closed the key is not consumed and stays available to others.
    EXPECT_FALSE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
}

TEST_F (PickerTest, LabelledPickerReportsOnlyChangesAfterWritingThem)
{
    PackedColor field = packColor (255, 1, 2, 3);
    SxLabelColorPicker row ("background", "Background", &field, false, false);
    main.addAndMakeVisible (row);
    heard.bound = &field;
    row.owner = &heard;
    EXPECT_EQ (packedFromColour (row.picker->colour), field);
    EXPECT_EQ (row.picker->getName(), "backgroundColor");
    // The row takes the full width of 600, which puts the chip at x = 576, one pixel short of the
    // right edge.
    EXPECT_EQ (row.picker->getBounds(), juce::Rectangle<int> (600 - 23 - 1, 0, 23, 23));

    // This equals the field's present value, so the owner is not told.
    row.colorChanged (row.picker, packColor (255, 1, 2, 3));
    EXPECT_EQ (heard.controls, 0);
    row.colorChanged (row.picker, packColor (255, 9, 8, 7));
    EXPECT_EQ (heard.controls, 1);
    // The owner already finds the new colour in the field when it is called.
    EXPECT_EQ (heard.boundWhenTold, packColor (255, 9, 8, 7));

    row.owner = nullptr;
    row.colorChanged (row.picker, packColor (255, 4, 4, 4));
    EXPECT_EQ (field, packColor (255, 4, 4, 4));
    EXPECT_EQ (packedFromColour (row.picker->colour), field);
    main.removeChildComponent (&row);
}
