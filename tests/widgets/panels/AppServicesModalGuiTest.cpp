/*
 * Checks that a popover, a slide-in and an entry dialog get their modal state from the installed
 * AppServices, not from a concrete main component. A table gives each panel a way to open it, a
 * way to close it and the kind it must ask for. The loop opens one, expects exactly one "show"
 * call with that panel and kind, closes it, and expects exactly one "dismiss" for the same panel.
 * FakeAppServices records the calls and main is a plain component.
 */
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/dialogs/SxNamingDialogCallback.h"
#include "widgets/panels/SxSlideInComponent.h"
#include "widgets/panels/SxSlideInComponentCallback.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/popover/SxPopoverComboBoxCallback.h"

#include "support/FakeAppServices.h"
#include "support/FakeCallOuts.h"
#include "support/GuiTestSupport.h"

// The kit with no main component: a popover, a slide-in and an entry dialog ask the installed
// AppServices for the modal state, with the kind each one needs.
namespace
{
    // The callbacks are empty because the panels need an owner to talk to, while this test looks
    // only at the calls made to the services.
    struct Owner : SxPopoverComboBoxCallback, SxSlideInComponentCallback, SxNamingDialogCallback
    {
        void itemSelected (SxPopoverComboBox*, int) override {}
        void popoverDismissed (SxPopoverComboBox*) override {}
        void slideInClosed (SxSlideInComponent*) override {}
        void slideInDismissed (SxSlideInComponent*) override {}
        void namingDialogFinished (const juce::String&, SxNamingDialog*) override {}
    };

    // Runs the message loop for 30 ms so that work a panel posts while closing is done before the
    // results are checked.
    void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
}

TEST (AppServicesModal, KitPanelsAskTheInstalledServices)
{
    GuiTestSupport::TestWindow window { 600, 400 };
    juce::Component main, anchor;
    window.addAndMakeVisible (main);
    main.setBounds (0, 0, 600, 400);
    main.addAndMakeVisible (anchor);
    anchor.setBounds (20, 20, 60, 24);
    FakeAppServices services;
    services.mainComponent = &main;
    // Makes the popover's call-out a FakeCallOuts::CallOut, which the popover's close function
    // below relies on when it casts.
    FakeCallOuts::Factory callOuts;
    Owner owner;

    struct Case
    {
        const char* name;
        // For the popover this is its call-out, not the popover itself, since the call-out is what
        // becomes modal.
        std::function<juce::Component*()> open;    // the panel that must be modal
        std::function<void (juce::Component*)> close;
        int kind;
    };
    const Case cases[] = {
        { "popover",
          [&]() -> juce::Component* {
              auto* popover = new SxPopoverComboBox ("popover", 100, 150, 1);
              popover->addItem ("Open Image", 14, juce::Colour (250, 250, 250));
              popover->callback = &owner;
              popover->showPopover (&anchor);
              return popover->getCallOut();
          },
          [] (juce::Component* callOut) { dynamic_cast<FakeCallOuts::CallOut*> (callOut)->mouseUpOutsideWhenModal(); },
          0 },
        { "slide-in",
          [&]() -> juce::Component* {
              auto* panel = new SxSlideInComponent ("wizard", &owner);
              panel->build ("Selective Mask", new juce::Component(), "Apply", false);
              return panel;
          },
          [] (juce::Component* panel) { static_cast<SxSlideInComponent*> (panel)->timerCallback (201); },
          0 },
        { "entry dialog",
          [&]() -> juce::Component* { return new SxNamingDialog ("savePresetDialog", &owner, "Preset Name"); },
          [] (juce::Component* dialog) {
              auto* naming = static_cast<SxNamingDialog*> (dialog);
              // Needed twice. The dialog ignores clicks while it slides in, so the first call ends
              // that slide. The click starts the slide out, which the second call ends, and the
              // animator's change message is then delivered by hand.
              naming->animator.cancelAllAnimations (true);
              naming->buttonClicked (&naming->getCancelButton());
              naming->animator.cancelAllAnimations (true);
              naming->changeListenerCallback (&naming->animator);
          },
          1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The log is emptied for each case, so the counts 1 and 2 below belong to this panel
        // alone.
        services.calls.clear();
        auto* panel = c.open();
        ASSERT_NE (panel, nullptr);
        // An assertion, not an expectation, because the next lines index into the log and must not
        // run on an empty one.
        ASSERT_EQ (services.calls.size(), 1u);
        EXPECT_EQ (services.calls[0].what, "show");
        EXPECT_EQ (services.calls[0].panel, panel);
        EXPECT_EQ (services.calls[0].kind, c.kind);
        EXPECT_EQ (services.getModalPanelKind(), c.kind);
        EXPECT_TRUE (panel->isCurrentlyModal());

        c.close (panel);
        runMessages();
        ASSERT_EQ (services.calls.size(), 2u);
        EXPECT_EQ (services.calls[1].what, "dismiss");
        // Compares addresses only. The entry dialog has deleted itself by now, so the pointer must
        // not be followed here.
        EXPECT_EQ (services.calls[1].panel, panel);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }
    main.removeChildComponent (&anchor);
}
