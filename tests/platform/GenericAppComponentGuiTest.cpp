/*
 * Stacks two modal panels on one main component and takes them down again, following the panel
 * kind, the alert sound flag and the hooks. The log in Main runs through the whole sequence, so
 * its order and length tell which steps called back. A second test maps a view point to the image
 * and checks that a mouse intercept gets clicks once it is set.
 */
#include "platform/GenericAppComponent.h"
#include "platform/document/GenericAppDocument.h"

#include "support/GuiTestSupport.h"

namespace
{
    struct Main : GenericAppComponent
    {
        juce::StringArray hooks;
        void modalPanelShown (juce::Component*, int kind) override { hooks.add ("shown " + juce::String (kind)); }
        void lastModalPanelDismissed() override { hooks.add ("last dismissed"); }
    };
}

TEST (GenericAppComponent, ModalPanelsSetKindAndAlertSound)
{
    Main main;
    juce::Component dialog, callOut;
    main.addAndMakeVisible (dialog);
    main.addAndMakeVisible (callOut);
    EXPECT_FALSE (main.alertSoundAllowed);
    EXPECT_EQ (main.quitInProgress, 0);

    main.showModalPanel (&dialog, 1);
    EXPECT_TRUE (dialog.isCurrentlyModal());
    EXPECT_FALSE (dialog.hasKeyboardFocus (true));
    EXPECT_TRUE (main.alertSoundAllowed);
    EXPECT_EQ (main.getModalPanelKind(), 1);

    main.showModalPanel (&callOut, 0);
    EXPECT_FALSE (main.alertSoundAllowed);

    // Another panel still up: kind 0, silent, the normal view not restored yet.
    main.dismissModalPanel (&callOut);
    // With false the whole modal stack is searched, not just its front, so the panel must have
    // left it entirely.
    EXPECT_FALSE (callOut.isCurrentlyModal (false));
    EXPECT_EQ (main.getModalPanelKind(), 0);
    EXPECT_FALSE (main.alertSoundAllowed);

    main.dismissModalPanel (&dialog);
    EXPECT_TRUE (main.alertSoundAllowed);
    // Dismissing callOut logged nothing, as dialog was still up.
    EXPECT_EQ (main.hooks, juce::StringArray ({ "shown 1", "shown 0", "last dismissed" }));

    // Nothing given: only the flag and the view.
    main.dismissModalPanel (nullptr);
    EXPECT_TRUE (main.alertSoundAllowed);
    // The null call adds one hook entry even with no panel up.
    EXPECT_EQ (main.hooks.size(), 4);
}

TEST (GenericAppDocument, ViewToImageAndMouseIntercept)
{
    GenericAppDocument view;
    EXPECT_EQ (view.getName(), "GenericAppDocument");
    view.setZoom (2.0f);
    view.setViewOffset ({ 10.0f, 20.0f });
    EXPECT_EQ (view.viewToImage ({ 30.0f, 40.0f }), juce::Point<float> (10.0f, 10.0f));

    struct Intercept : GenericAppDocumentMouseInterceptCallback
    {
        int ups = 0;
        void mouseUp (const juce::MouseEvent&) override { ++ups; }
    } intercept;
    GuiTestSupport::TestWindow window;
    view.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (view);
    window.click ({ 20, 20 });
    view.setMouseIntercept (&intercept);
    window.click ({ 20, 20 });
    // The first click came before the intercept was set, so only the second counts.
    EXPECT_EQ (intercept.ups, 1);
}
