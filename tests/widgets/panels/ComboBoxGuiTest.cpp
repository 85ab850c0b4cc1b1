/*
 * Tests the combo box, its look and feel and the captioned row built around it. The main rule is
 * about notification: a selection made by code out of the empty state is silent, later ones report
 * only real changes, and a user's pick is reported even when it is the first. Pop-up answers are
 * fed in through popupFinished, and pump() delivers the change messages that JUCE posts. The
 * remaining tests cover the height limit of the list, fonts shown in their own face, the pixels of
 * separators and arrow, and the row's layout.
 */
#include "widgets/combos/SxComboBox.h"
#include "widgets/combos/SxComboBoxLookAndFeel.h"
#include "widgets/combos/SxLabelComboBox.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/simple/SxLabel.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    struct Counter : juce::ComboBox::Listener, SxComboBoxCallback
    {
        int changes = 0;
        juce::ComboBox* lastSource = nullptr;
        void comboBoxChanged (juce::ComboBox* box) override
        {
            ++changes;
            lastSource = box;
        }
    };

    void fill (juce::ComboBox& box, int count)
    {
        // Ids start at 1 because JUCE keeps 0 for "nothing selected".
        for (int i = 1; i <= count; ++i)
            box.addItem ("Item " + juce::String (i), i);
    }

    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
}

TEST (SxComboBox, CodeSelectionsAreSilentFromNoneThenReportChangesOnly)
{
    SxComboBox box ("styles", 250, false);
    fill (box, 3);
    Counter counter;
    box.addListener (&counter);

    // Silent although a notification is asked for: nothing was selected before, so this is taken
    // as the initial value and not as a change.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getText(), "Item 1");

    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (counter.changes, 1);
    // Choosing the id that is already selected is not a change either, so the count stays at 1.
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (counter.changes, 1);
    // The selection still moves to 3. Only the report is left out.
    box.setSelectedId (3, juce::dontSendNotification);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (box.getSelectedId(), 3);
    box.removeListener (&counter);
}

TEST (SxComboBox, EveryUserPickIsReportedTheFirstToo)
{
    GuiTestSupport::TestWindow window (300, 300);
    SxComboBox box ("styles", 120, false);
    window.addAndMakeVisible (box);
    box.setBounds (10, 10, 150, 24);
    fill (box, 3);
    Counter counter;
    box.addListener (&counter);

    // Called as the menu would on closing. It starts from the same empty state as the silent case
    // above, yet must be reported because the user made the choice.
    box.popupFinished (2); // the pop-up's answer for a pick
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (box.getSelectedId(), 2);
    box.popupFinished (0); // dismissed without a pick
    EXPECT_EQ (counter.changes, 1);

    box.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The key's change is posted rather than reported at once, so the count is only right after
    // the messages have run.
    pump();
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (counter.changes, 2);
    box.removeListener (&counter);
}

TEST (SxComboBox, CappedPopupScrollsWithinTheLimit)
{
    GuiTestSupport::TestWindow window (300, 500);
    SxComboBox box ("fonts", 120, false);
    window.addAndMakeVisible (box);
    box.setBounds (10, 10, 150, 20);
    // Thirty items in rows of about 20 pixels need some 600, far above the limit of 120 given to
    // the constructor.
    fill (box, 30);
    box.setSelectedId (1, juce::dontSendNotification);

    box.showPopup();
    auto* host = box.getPopupHost();
    ASSERT_NE (host, nullptr);
    ASSERT_EQ (host->getNumChildComponents(), 1);
    auto* list = host->getChildComponent (0);
    EXPECT_LE (list->getHeight(), 120);
    // The lower bound catches a list that meets the limit only by collapsing to a few rows.
    EXPECT_GT (list->getHeight(), 60);
    // The list's position is relative to its host, so it is converted to the window's coordinates
    // before being compared with the box, which it must not cover.
    EXPECT_GE (window.getLocalArea (list, list->getLocalBounds()).getY(), box.getBottom());
    EXPECT_LT (list->getHeight(), 30 * 20); // the items do not fit: the list scrolls

    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing only asks the menu to close. The host is gone once the messages have run.
    pump();
    EXPECT_EQ (box.getPopupHost(), nullptr);
}

TEST (SxComboBox, FontListShowsTheChosenNameInItsTypeface)
{
    GuiTestSupport::TestWindow window (320, 220);
    SxComboBox box ("fontList", 120, true);
    window.addAndMakeVisible (box);
    box.setBounds (10, 10, 220, 26);
    // "Normal" is in the list as a name without an installed font. The test does need DejaVu Serif
    // to be installed.
    const juce::StringArray names { "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans", "Normal", "Georgia" };
    for (int i = 0; i < names.size(); ++i)
        box.addItem (names[i], i + 1);

    box.setSelectedId (1, juce::dontSendNotification);
    auto* label = box.getTextLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getFont().getTypefaceName(), "DejaVu Serif");
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 17.0f);
    // Resizing and a look-and-feel change both lay the label out again, which must not put a
    // default font in place of the chosen one.
    box.setSize (200, 26);
    box.sendLookAndFeelChange();
    EXPECT_EQ (label->getFont().getTypefaceName(), "DejaVu Serif");
    // Ids are index + 1, so 4 is "Normal".
    box.setSelectedId (4, juce::dontSendNotification); // no font of that name: the fallback face
    EXPECT_EQ (label->getFont().getTypefaceName(), "Normal");
    EXPECT_EQ (label->getText(), "Normal");
    box.setSelectedId (1, juce::dontSendNotification);

    // The lookup ignores case. An empty result is what marks a name as not installed.
    EXPECT_TRUE (SxComboBoxLookAndFeel::findInstalledFont ("dejavu serif").has_value());
    EXPECT_FALSE (SxComboBoxLookAndFeel::findInstalledFont ("Normal").has_value());

    box.showPopup();
    const auto picture = window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_TRUE (writeReviewPng (picture, "combo_font_list.png"));
    juce::PopupMenu::dismissAllActiveMenus();
    pump();
}

TEST (SxComboBoxLookAndFeel, DrawingRules)
{
    SxComboBoxLookAndFeel lf (false);
    int w = 0, h = 0;
    lf.getIdealPopupMenuItemSize ("Oil", false, 20, w, h);
    EXPECT_EQ (h, 20);
    EXPECT_EQ (w, lf.getPopupMenuFont().getStringWidth ("Oil") + 40);
    // A separator is 10 pixels high whether the standard row height is unknown (0) or 20, and its
    // width does not depend on a text.
    lf.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 10);
    lf.getIdealPopupMenuItemSize ({}, true, 20, w, h);
    EXPECT_EQ (h, 10);

    // A separator of a 20-pixel row: row 9 dark, row 10 light, 5 pixels in from each side.
    juce::Image row (juce::Image::ARGB, 60, 20, true);
    {
        // The inner scope ends the Graphics object, and with it the drawing, before the pixels are
        // read.
        juce::Graphics g (row);
        lf.drawPopupMenuItem (g, { 0, 0, 60, 20 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    // Alpha 0x33 is 20 percent (51 of 255) and 0x66 is 40 percent. The image starts out
    // transparent, so these are the line's own values.
    EXPECT_EQ (row.getPixelAt (30, 9).getAlpha(), 0x33);
    EXPECT_EQ (row.getPixelAt (30, 10).getAlpha(), 0x66);
    EXPECT_EQ (row.getPixelAt (30, 8).getAlpha(), 0);
    EXPECT_EQ (row.getPixelAt (2, 9).getAlpha(), 0);

    // A disabled box shows its background only.
    SxComboBox box ("box", 120, false);
    box.setSize (120, 24);
    // Counts light pixels in the right half only, from x = 60 of 120. The box has no text, so the
    // ones found there come from the arrow.
    const auto arrowAt = [&box] (bool enabled)
    {
        box.setEnabled (enabled);
        const auto image = box.createComponentSnapshot (box.getLocalBounds());
        int light = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 60; x < image.getWidth(); ++x)
                light += image.getPixelAt (x, y).getRed() > 150 ? 1 : 0;
        return light;
    };
    EXPECT_GT (arrowAt (true), 0);
    EXPECT_EQ (arrowAt (false), 0);
}

TEST (SxLabelComboBox, ForwardsChangesOfItsComboAndPlacesItAfterTheCaption)
{
    Counter owner;
    SxLabelComboBox row ("brushStyle", "Brush Style", &owner, 250);
    row.addItem ("Round", 1);
    row.addItem ("Flat", 2);
    row.addItem ("", 3);
    row.addItem ("Zero", 0);
    // Of the four items the one with an empty text and the one with id 0 are refused, which leaves
    // 2.
    EXPECT_EQ (row.comboBox->getNumItems(), 2);
    EXPECT_EQ (row.comboBox->getName(), "brushStyle");
    // The combo starts 5 pixels after the caption's text and its right edge works out as left +
    // parent.width - left = parent.width, so it fills the rest of the row at any size.
    EXPECT_EQ (getBoundsExpression (*row.comboBox),
               juce::String (row.label->getTextWidth()) + " + 5, 0, left + parent.width - left, top + parent.height");

    row.setSelected (1);
    row.setSelected (2);
    pump();
    // Two selections but one report: the first leaves the empty state silently, the second changes
    // 1 to 2.
    EXPECT_EQ (owner.changes, 1);
    EXPECT_EQ (owner.lastSource, row.comboBox);
    EXPECT_EQ (row.getSelected(), 2);

    // A row without an owner must take the same selections without trying to tell anyone.
    SxLabelComboBox silent ("other", "Other", nullptr, 120);
    silent.addItem ("A", 1);
    silent.addItem ("B", 2);
    silent.setSelected (1);
    silent.setSelected (2);
    pump();
    EXPECT_EQ (silent.getSelected(), 2);
}
