/*
 * Exercises a modal side panel that slides in from the right, without waiting for real time: the
 * tests call its timer callbacks by id and jump animations to their end. The fixture builds a
 * frame, a side area and a document view, and one helper opens the panel there. Id 50 starts the
 * slide in, 200 completes a dismissal and 201 completes a close. Completing either deletes the
 * panel, so tests that look at it afterwards hold a safe pointer.
 */
#include "platform/document/GenericAppDocument.h"
#include "widgets/panels/SxSlideInComponentCallback.h"
#include "widgets/panels/SxSlideInComponentDocumentActive.h"
#include "widgets/simple/SxColorComponent.h"

#include "framework-adaptations/ModalReleaseHook.h"

#include "support/GuiTestSupport.h"
#include "support/FakeMainComponent.h"

namespace
{
    // Records each report with the number of modal components at that moment.
    struct Owner : SxSlideInComponentCallback
    {
        juce::StringArray heard;
        juce::Array<int> modalWhenTold;
        void slideInClosed (SxSlideInComponent*) override { record ("closed"); }
        void slideInDismissed (SxSlideInComponent*) override { record ("dismissed"); }
        void record (const char* what)
        {
            heard.add (what);
            modalWhenTold.add (juce::Component::getNumCurrentlyModalComponents());
        }
    };

    struct ClickCounter : GenericAppDocument
    {
        int presses = 0;
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
    };

    // The generic frame with a 256-wide side panel at the right.
    struct SidePanelApp : FakeMainComponent
    {
        SidePanelApp() { sidePanel = &side; }
        SxColorComponent side;
    };

    class SlideInTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (app);
            app.setBounds (0, 0, 600, 400);
            app.addAndMakeVisible (app.side);
            // 344 + 256 = 600, so the side area ends flush with the frame and does not overlap the
            // document.
            app.side.setBounds (344, 0, 256, 400);
            app.addAndMakeVisible (document);
            document.setBounds (0, 0, 300, 400);
            app.setDocumentView (&document);
            AppServices::install (&app);
        }
        void TearDown() override
        {
            // The document and the side area are members of the fixture, so they must leave the
            // frame before deleteAllChildren, which would call delete on them. A panel still open
            // is a heap child of the side area and is freed here, while the owner it reports to
            // still exists.
            app.removeChildComponent (&document);
            app.removeChildComponent (&app.side);
            app.side.deleteAllChildren();
            app.deleteAllChildren();
            AppServices::install (nullptr);
        }

        template <typename Panel>
        Panel* open()
        {
            // The caller does not delete the result: it goes when its closing timer fires, or in
            // TearDown if it is still a child of the side area.
            auto* panel = new Panel ("wizard", &owner);
            panel->build ("Selective Mask", new juce::Component(), "Apply", false);
            return panel;
        }

        GuiTestSupport::TestWindow window { 600, 400 };
        SidePanelApp app;
        ClickCounter document;
        Owner owner;
    };
}

TEST_F (SlideInTest, BuildsBeyondTheRightEdgeModalThenSlidesIn)
{
    auto* panel = open<SxSlideInComponent>();
    EXPECT_EQ (panel->getParentComponent(), &app.side);
    // x = 256 is the side area's own width, so the panel starts just outside its visible part.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (256, 0, 256, 400));
    EXPECT_TRUE (panel->isCurrentlyModal());
    // 33 pixels stay free above and below: 400 - 33 - 33 = 334.
    EXPECT_EQ (panel->getContentHolder()->getBounds(), juce::Rectangle<int> (0, 33, 256, 334));
    EXPECT_EQ (panel->getContentHolder()->getNumChildComponents(), 1);
    EXPECT_EQ (panel->getTimerInterval (50), 100);

    panel->timerCallback (50);
    EXPECT_TRUE (panel->animator.isAnimating (panel));
    EXPECT_EQ (panel->animator.getComponentDestination (panel), juce::Rectangle<int> (0, 0, 256, 400));
    EXPECT_EQ (panel->getTimerInterval (51), 350);
    // Passing true moves the panel to its destination at once, so the resize below starts from x =
    // 0.
    panel->animator.cancelAllAnimations (true);
    panel->timerCallback (51);
    app.side.setSize (256, 500);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 256, 500)); // follows the side panel
    panel->slideOut();
    panel->timerCallback (201);
}

TEST_F (SlideInTest, ApplyReportsClosedOnceAt550AndNeverDismissed)
{
    juce::Component::SafePointer<SxSlideInComponent> panel (open<SxSlideInComponent>());
    panel->timerCallback (50);
    panel->animator.cancelAllAnimations (true);

    juce::Button* apply = nullptr;
    for (auto* child : panel->getChildren())
        if (child->getName() == "closeButton")
            apply = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (apply, nullptr);
    panel->buttonClicked (apply);
    EXPECT_EQ (panel->getTimerInterval (201), 550);
    // One pixel past the side area's width of 256.
    EXPECT_EQ (panel->animator.getComponentDestination (panel), juce::Rectangle<int> (257, 0, 256, 400));
    panel->mouseUpOutsideWhenModal(); // closing already: ignored
    panel->buttonClicked (apply);
    // A running timer 200 would mean that the outside release had started a dismissal on top of
    // the close.
    EXPECT_FALSE (panel->isTimerRunning (200));
    EXPECT_TRUE (owner.heard.isEmpty());

    panel->timerCallback (201);
    EXPECT_EQ (owner.heard, juce::StringArray ({ "closed" }));
    EXPECT_EQ (owner.modalWhenTold[0], 1); // told before the modal state ends
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (SlideInTest, ReleaseOutsideReportsDismissed)
{
    juce::Component::SafePointer<SxSlideInComponent> panel (open<SxSlideInComponent>());
    panel->timerCallback (50);
    panel->animator.cancelAllAnimations (true);
    panel->timerCallback (51);

    window.press ({ 100, 100 }); // on the document, outside the panel
    window.release ({ 100, 100 });
    ModalReleaseHook::getInstance()->pollRelease();
    EXPECT_EQ (document.presses, 0); // the plain panel blocks the document
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isClosing());
    // The delay is the same 550 ms as for the button, but on id 200, which reports "dismissed"
    // instead of "closed".
    EXPECT_EQ (panel->getTimerInterval (200), 550);
    panel->timerCallback (200);
    EXPECT_EQ (owner.heard, juce::StringArray ({ "dismissed" }));
    EXPECT_EQ (panel, nullptr);
}

TEST_F (SlideInTest, DocumentActiveVariantLetsTheDocumentViewWork)
{
    juce::Component::SafePointer<SxSlideInComponent> panel (open<SxSlideInComponentDocumentActive>());
    // The exemption covers the document view but not the frame that contains it.
    EXPECT_TRUE (panel->canModalEventBeSentToComponent (&document));
    EXPECT_FALSE (panel->canModalEventBeSentToComponent (&app));
    window.click ({ 100, 100 });
    EXPECT_EQ (document.presses, 1);
    panel->slideOut();
    panel->timerCallback (201);
    EXPECT_EQ (owner.heard, juce::StringArray ({ "closed" }));
}
