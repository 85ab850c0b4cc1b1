#include "framework-adaptations/ModalReleaseHook.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/popover/SxPopoverComboBoxCallback.h"

#include "support/FakeCallOuts.h"
#include "support/GuiTestSupport.h"
#include "support/FakeMainComponent.h"

namespace
{
    struct Owner : SxPopoverComboBoxCallback
    {
        juce::Array<int> selected;
        juce::StringArray textsWhenSelected;
        int dismissed = 0;
        void itemSelected (SxPopoverComboBox* popover, int index) override
        {
            selected.add (index);
            // The text is read through the popover inside the callback, so the popover must still
            // be alive while it reports.
            textsWhenSelected.add (popover->getItemText (index));
        }
        void popoverDismissed (SxPopoverComboBox*) override { ++dismissed; }
    };

    class PopoverTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (app);
            app.setBounds (0, 0, 500, 400);
            app.addAndMakeVisible (anchor);
            anchor.setBounds (20, 20, 60, 24);
            AppServices::install (&app);
        }
        void TearDown() override
        {
            // Messages run first, while the anchor, the installed services and the owner still
            // exist, so that a closed popover waiting for deletion is freed before they go.
            runMessages();
            app.removeChildComponent (&anchor);
            AppServices::install (nullptr);
        }

        // Gives every row the same text, so that the index alone tells the rows apart. The result
        // is a raw pointer: the caller either shows the popover, which then sees to its own
        // deletion, or has to delete it.
        SxPopoverComboBox* makePopover (int items, int maxHeight)
        {
            auto* popover = new SxPopoverComboBox ("openProjectImageComboBox", 100, maxHeight, 1);
            for (int i = 0; i < items; ++i)
                popover->addItem ("Open Image", 14, juce::Colour (250, 250, 250));
            popover->callback = &owner;
            return popover;
        }

        static void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

        // Members are destroyed in reverse order, so the anchor and the app go before the window
        // that holds them.
        GuiTestSupport::TestWindow window { 500, 400 };
        FakeMainComponent app;
        juce::Component anchor;
        FakeCallOuts::Factory callOuts;
        Owner owner;
    };
}

TEST_F (PopoverTest, RowsAre32HighAnd35ApartInACallOutAtTheAnchor)
{
    auto* popover = makePopover (3, 150);
    popover->showPopover (&anchor);
    ASSERT_EQ (callOuts.requests.size(), 1u);
    const auto& request = callOuts.requests[0];
    EXPECT_EQ (request.parent, &window);
    // The target is in window coordinates. It equals the anchor's own bounds because the app sits
    // at the window's origin.
    EXPECT_EQ (request.target, juce::Rectangle<int> (20, 20, 60, 24));
    EXPECT_EQ (request.placementOption, 1);
    EXPECT_TRUE (popover->getCallOut()->isCurrentlyModal());
    EXPECT_EQ (app.getModalPanelKind(), 0);

    auto* scroller = popover->getScroller();
    // Three rows at a step of 35 give 105, which is under the maximum of 150, so the list gets its
    // full height. The 3 pixels below the last row count too.
    EXPECT_EQ (scroller->getBounds(), juce::Rectangle<int> (0, 0, 100, 105));
    // The scroll bar flag alone is no failure; it matters together with content taller than the
    // 105 that are visible.
    EXPECT_FALSE (scroller->isVerticalScrollBarShown() && scroller->getViewedComponent()->getHeight() > 105);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (popover->getRowButton (i)->getBounds(), juce::Rectangle<int> (0, i * 35, 100, 32));
        EXPECT_EQ (popover->getRowButton (i)->getName(), juce::String (i));
    }
    popover->controlChanged (nullptr);
}

TEST_F (PopoverTest, ALongListStopsAtTheMaximumAndScrolls)
{
    auto* popover = makePopover (3, 70);
    popover->showPopover (&anchor);
    auto* scroller = popover->getScroller();
    EXPECT_EQ (scroller->getHeight(), 70);
    // The content keeps its full 105 while the view stops at 70, so two rows fit and the third is
    // reached by scrolling.
    EXPECT_EQ (scroller->getViewedComponent()->getHeight(), 105);
    EXPECT_TRUE (scroller->getVerticalScrollBar().isVisible());
    EXPECT_FALSE (scroller->getHorizontalScrollBar().isVisible());
    popover->controlChanged (nullptr);
}

TEST_F (PopoverTest, AClickOnTheThirdOfEqualRowsReportsTwoAndEverythingIsFreed)
{
    // A safe pointer becomes null when its component is deleted, which lets the checks below tell
    // "closed" from "freed".
    juce::Component::SafePointer<SxPopoverComboBox> popover (makePopover (3, 150));
    popover->showPopover (&anchor);
    juce::Component::SafePointer<juce::Component> row (popover->getRowButton (2));
    auto callOut = callOuts.opened[0];

    // The click takes window coordinates, so the centre of the row is converted from the row's own
    // space.
    const auto centre = window.getLocalArea (row.getComponent(), row->getLocalBounds()).getCentre();
    window.click (centre);
    EXPECT_EQ (owner.selected, juce::Array<int> ({ 2 }));
    EXPECT_EQ (owner.textsWhenSelected, juce::StringArray ({ "Open Image" }));
    EXPECT_EQ (callOut, nullptr); // closed at once
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_NE (popover, nullptr); // freed after the report has returned
    runMessages();
    EXPECT_EQ (popover, nullptr);
    EXPECT_EQ (row, nullptr);
    // A choice is reported once, as a selection, and not also as a dismissal.
    EXPECT_EQ (owner.dismissed, 0);
}

TEST_F (PopoverTest, DisabledRowIsUndimmedAndInert)
{
    auto* popover = new SxPopoverComboBox ("layerMenu", 125, 500, 1);
    popover->addItem ("Duplicate", 14, juce::Colour (250, 250, 250));
    popover->addDisabledItem ("Merge Down", 14, juce::Colour (250, 250, 250));
    popover->callback = &owner;
    popover->setItemEnabled ("No such row", false); // changes nothing
    EXPECT_TRUE (popover->getRowButton (0)->isEnabled());
    popover->showPopover (&anchor);

    auto* row = popover->getRowButton (1);
    EXPECT_FALSE (row->isEnabled());
    // The click on the disabled row must also leave the popover open, since the steps below go on
    // using it and its row.
    window.click (window.getLocalArea (row, row->getLocalBounds()).getCentre());
    EXPECT_TRUE (owner.selected.isEmpty());

    // The caption keeps its full colour although its row is disabled.
    auto* caption = dynamic_cast<juce::Label*> (row->getChildComponent (0));
    ASSERT_NE (caption, nullptr);
    juce::Image image (juce::Image::ARGB, caption->getWidth(), caption->getHeight(), true);
    {
        // The inner scope ends the Graphics object before the pixels are read, so that pending
        // drawing is finished.
        juce::Graphics g (image);
        caption->paintEntireComponent (g, true);
    }
    int brightest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getBrightness() * 255);
    EXPECT_GT (brightest, 240);

    popover->setItemEnabled ("Merge Down", true);
    EXPECT_TRUE (row->isEnabled());
    popover->controlChanged (nullptr);
}

TEST_F (PopoverTest, AReleaseOutsideReportsDismissedAndNothingSelected)
{
    juce::Component::SafePointer<SxPopoverComboBox> popover (makePopover (2, 150));
    popover->showPopover (&anchor);
    // The point lies far from the anchor, which covers 20 to 80 across and 20 to 44 down. The hook
    // is then polled by hand, so the test does not wait for a timer to notice the release.
    window.click ({ 400, 350 });
    ModalReleaseHook::getInstance()->pollRelease();
    EXPECT_EQ (owner.dismissed, 1);
    EXPECT_TRUE (owner.selected.isEmpty());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    runMessages();
    EXPECT_EQ (popover, nullptr);
}

TEST_F (PopoverTest, ItemTextOutsideTheListIsEmpty)
{
    // This popover is never shown, so nothing else deletes it and the unique_ptr may own it.
    std::unique_ptr<SxPopoverComboBox> popover (makePopover (2, 150));
    EXPECT_EQ (popover->getItemText (1), "Open Image");
    EXPECT_EQ (popover->getItemText (2), juce::String());
    EXPECT_EQ (popover->getItemText (-1), juce::String());
}

TEST_F (PopoverTest, TheKitCallOutShowsTheListAndClosesAfterAChoice)
{
    KitCallOuts::setFactory (nullptr); // the kit's own call-out
    juce::Component::SafePointer<SxPopoverComboBox> popover (makePopover (3, 150));
    popover->showPopover (&anchor);
    juce::Component::SafePointer<juce::Component> callOut (popover->getCallOut());
    ASSERT_NE (dynamic_cast<SxCallOutBox*> (callOut.getComponent()), nullptr);
    EXPECT_EQ (callOut->getParentComponent(), &window);
    EXPECT_TRUE (callOut->isCurrentlyModal());
    // 44 is the anchor's bottom edge in the window, 20 + 24.
    EXPECT_GT (callOut->getBounds().getCentreY(), 44); // placement option 1: below the anchor

    auto* row = popover->getRowButton (1);
    window.click (window.getLocalArea (row, row->getLocalBounds()).getCentre());
    EXPECT_EQ (owner.selected, juce::Array<int> ({ 1 }));
    EXPECT_EQ (callOut, nullptr);
    runMessages();
    EXPECT_EQ (popover, nullptr);
}
