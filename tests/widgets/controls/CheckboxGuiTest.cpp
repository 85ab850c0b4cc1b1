/*
 * Checks a checkbox through simulated mouse input and through the pixels it draws. Clicks go to a
 * test window holding the box, and the owner's callback records the state it can read at that
 * moment, so the order of toggling and reporting shows. The picture builder runs on tiny handmade
 * images, where single pixels reveal the recolouring.
 */
#include "widgets/buttons/SxCheckboxImageButton.h"
#include "widgets/controls/SxCheckbox.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    // Reads the state from inside the callback, so a box that reported before toggling would
    // record the old value. The pointer must be set before the first report, because the callback
    // dereferences it.
    struct Owner : SxControlChangedCallback
    {
        juce::Array<bool> statesSeen;
        SxCheckbox* box = nullptr;
        void controlChanged (juce::Component* source) override
        {
            EXPECT_EQ (source, box);
            statesSeen.add (box->isChecked());
        }
    };

    const juce::Colour turquoise (81, 196, 212);
}

TEST (SxCheckbox, ClickTogglesThenReportsSetCheckedIsSilent)
{
    GuiTestSupport::TestWindow window;
    Owner owner;
    auto* box = new SxCheckbox ("showTooltips", "Show Tooltips", &owner);
    owner.box = box;
    box->setTopLeftPosition (20, 20);
    window.addAndMakeVisible (box);
    EXPECT_FALSE (box->isChecked());
    EXPECT_EQ (box->label->getText(), "Show Tooltips");

    box->setChecked (true);
    EXPECT_TRUE (box->isChecked());
    box->setChecked (false);
    EXPECT_TRUE (owner.statesSeen.isEmpty());

    // With the box placed at (20, 20), this lands on its local point (15, 15).
    window.click ({ 35, 35 });
    EXPECT_EQ (owner.statesSeen, juce::Array<bool> ({ true }));
    window.click ({ 35, 35 });
    EXPECT_EQ (owner.statesSeen, juce::Array<bool> ({ true, false }));
    juce::ModifierKeys::currentModifiers = {};
    delete box;
}

TEST (SxCheckbox, HeldDownShowsTheOtherPicture)
{
    GuiTestSupport::TestWindow window;
    SxCheckbox box ("c", "Clip to Mask", nullptr);
    box.setTopLeftPosition (20, 20);
    window.addAndMakeVisible (box);
    for (bool checked : { false, true })
    {
        SCOPED_TRACE (checked);
        box.setChecked (checked);
        window.press ({ 35, 35 });
        const auto shownWhileDown = box.imageButton->getDownImage();
        // Comparing juce::Image objects asks whether they share the same pixel data, so the button
        // must hold this very picture, not a lookalike.
        EXPECT_TRUE (shownWhileDown == (checked ? box.offImage : box.onImage));
        // The drawn box while held: the checked picture is turquoise in the middle of its border.
        const auto snapshot = box.createComponentSnapshot (box.getLocalBounds());
        // Near the box's top left corner, away from the check mark.
        const auto probe = snapshot.getPixelAt (box.imageButton->getImageBounds().getX() + 4,
                                                box.imageButton->getImageBounds().getY() + 4);
        // The turquoise (81, 196, 212) has hue 0.52 and saturation 131 / 212 = 0.62, inside these
        // limits.
        EXPECT_EQ (probe.getHue() > 0.45f && probe.getHue() < 0.55f && probe.getSaturation() > 0.5f, ! checked)
            << probe.toDisplayString (true) << " at " << box.imageButton->getImageBounds().toString();
        window.drag ({ 300, 250 });
        window.release ({ 300, 250 }); // released outside: no click
        EXPECT_EQ (box.isChecked(), checked);
    }
    window.removeChildComponent (&box);
    juce::ModifierKeys::currentModifiers = {};
}

TEST (SxCheckbox, BoxPictures)
{
    // A source with a dark body, a mid grey and a white mark, half transparent in one corner.
    juce::Image source (juce::Image::ARGB, 4, 1, true);
    source.setPixelAt (0, 0, juce::Colour (40, 40, 40));
    source.setPixelAt (1, 0, juce::Colour ((juce::uint8) 51, 51, 51, (juce::uint8) 128));
    source.setPixelAt (2, 0, juce::Colour (153, 153, 153)); // brightness 0.6: half way
    source.setPixelAt (3, 0, juce::Colours::white);
    // Brightness 0.2 still gives turquoise and 1.0 stays white, which fits a blend of (brightness
    // - 0.2) / 0.8: for 0.6 that is one half, so red is (81 + 255) / 2 = 168.
    const auto checked = SxCheckbox::makeBoxImage (source, true);
    EXPECT_EQ (checked.getPixelAt (0, 0), turquoise);
    EXPECT_EQ (checked.getPixelAt (1, 0).getAlpha(), 128);
    EXPECT_NEAR (checked.getPixelAt (1, 0).withAlpha ((juce::uint8) 255).getRed(), 81, 2);
    EXPECT_NEAR (checked.getPixelAt (2, 0).getRed(), (81 + 255) / 2, 2);
    EXPECT_EQ (checked.getPixelAt (3, 0), juce::Colours::white);

    juce::Image square (juce::Image::ARGB, 32, 32, true);
    square.clear (square.getBounds(), juce::Colour (45, 45, 45));
    const auto unchecked = SxCheckbox::makeBoxImage (square, false);
    EXPECT_EQ (unchecked.getPixelAt (16, 16), juce::Colour (45, 45, 45));
    // Column 1 falls on the drawn border, so its blue is far above the source's 45, while the
    // middle keeps the source colour.
    const auto edge = unchecked.getPixelAt (1, 16);
    EXPECT_GT (edge.getBlue(), 150);
    // Copies of a juce::Image share their pixels, so a border drawn on a plain copy would show up
    // here too.
    EXPECT_TRUE (square.getPixelAt (1, 16) == juce::Colour (45, 45, 45)); // the source is untouched
}

TEST (SxCheckbox, PictureOfTwoCheckboxes)
{
    SxCheckbox off ("a", "Use Image Location", nullptr), on ("b", "Show Tooltips", nullptr);
    on.setChecked (true);
    juce::Image sheet (juce::Image::ARGB, 200, 70, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (32, 32, 32));
    g.drawImageAt (off.createComponentSnapshot (off.getLocalBounds()), 5, 3);
    g.drawImageAt (on.createComponentSnapshot (on.getLocalBounds()), 5, 36);
    EXPECT_TRUE (writeReviewPng (sheet, "kit-checkboxes.png"));
}
