/*
 * Drives one job's poller on the calling thread until it gives a final decision. With a window, a
 * timer hands each decision to act, which lets conclude show the alert and then ends the modal
 * loop; without one, a sleep loop does the same and adds a time limit. Both paths take the outcome
 * from succeeded, which conclude sets, and both go through pollOrCancel, so a host abort ends
 * either wait.
 */
#include "plugin/wait/VelimoraPluginJobController.h"

#include "plugin/bundle/PluginBundle.h"
#include "plugin/wait/ApplicationLookup.h"
#include "plugin/wait/PluginAlerts.h"
#include "plugin/wait/XErrorGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// The modal wait window: the controller's poller behind a timer; Cancel, Escape and the close box cancel.
class VelimoraPluginJobController::WaitWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    static constexpr int contentWidth = 470, contentHeight = 155;

    explicit WaitWindow (VelimoraPluginJobController& c)
        : juce::DocumentWindow (PluginAlerts::title, juce::Colour (0xffececec), juce::DocumentWindow::closeButton),
          controller (c)
    {
        setUsingNativeTitleBar (false);
        auto* content = new juce::Component();
        content->setSize (contentWidth, contentHeight);

        // Frames of the layout, measured from the top of the content.
        text.setText (waitText, juce::dontSendNotification);
        text.setJustificationType (juce::Justification::topLeft);
        text.setColour (juce::Label::textColourId, juce::Colours::black);
        // Each y is the content height less the distance from the bottom and the item's height:
        // 155 - 77 - 56 puts the text at 22, and 155 - 22 - 32 puts the buttons at 101.
        text.setBounds (24, contentHeight - 77 - 56, 422, 56);
        cancelButton.setBounds (218, contentHeight - 22 - 32, 98, 32);
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        cancelButton.onClick = [this] { cancel(); };
        showButton.setBounds (320, contentHeight - 22 - 32, 132, 32);
        showButton.onClick = [this] { controller.editor.process.raiseWindow(); };
        for (auto* child : std::initializer_list<juce::Component*> { &text, &cancelButton, &showButton })
            content->addAndMakeVisible (child);

        // The window owns and deletes content, while the label and buttons are members that
        // content only parents. Passing true sizes the window to the content, so the centring has
        // to follow.
        setContentOwned (content, true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
    }

    int runModal()
    {
        setVisible (true);
        toFront (true);
        startTimer (pollIntervalMs);
        return runModalLoop();
    }

    void closeButtonPressed() override { cancel(); }

private:
    void timerCallback() override { act (controller.pollOrCancel()); }

    void cancel() { act (controller.poller.cancel()); }

    void act (const JobPoller::Decision& decision)
    {
        if (decision.kind == JobPoller::Decision::waiting || decision.kind == JobPoller::Decision::ignored)
            return;
        // Stopped before conclude, because an alert runs its own message loop, in which the timer
        // would go on firing.
        stopTimer();
        controller.conclude (decision);
        exitModalState (decision.kind == JobPoller::Decision::succeeded ? 1 : 0);
    }

    VelimoraPluginJobController& controller;
    juce::Label text;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton showButton { "Show Velimora" };
};

// poller keeps a reference to editor, so editor must stay declared before it in the class.
VelimoraPluginJobController::VelimoraPluginJobController (VelimoraPluginBridge::Session& job, bool noWindows,
                                                          VelimoraTestAbortProc aborts)
    : editor (PluginBundle::location(), ApplicationLookup::xdgDataFolders()),
      poller (job, editor, &JobPoller::steadySeconds),
      windowless (noWindows),
      hostAborts (aborts)
{
}

JobPoller::Decision VelimoraPluginJobController::pollOrCancel()
{
    // The abort is asked first: a host that aborts before the first poll gets no editor started.
    return hostAborts != nullptr && hostAborts() != 0 ? poller.cancel() : poller.poll();
}

VelimoraPluginJobController::~VelimoraPluginJobController() = default;

double VelimoraPluginJobController::waitLimitSeconds()
{
    const char* text = std::getenv ("VELIMORA_PLUGIN_WAIT_LIMIT");
    if (text == nullptr || *text == 0)
        return defaultWaitLimitSeconds;
    char* end = nullptr;
    const double seconds = std::strtod (text, &end);
    // The whole text must be a number within range: 120 gives 120, while 120s, 0, nan and inf fall
    // back to the default.
    return end != nullptr && *end == 0 && seconds > 0.0 && seconds < 1.0e9 ? seconds : defaultWaitLimitSeconds;
}

bool VelimoraPluginJobController::conclude (const JobPoller::Decision& decision)
{
    if (decision.kind == JobPoller::Decision::waiting || decision.kind == JobPoller::Decision::ignored)
        return false;
    if (! decision.message.empty())
        PluginAlerts::show (decision.message, windowless);
    succeeded = decision.kind == JobPoller::Decision::succeeded;
    return true;
}

bool VelimoraPluginJobController::run()
{
    return windowless ? runWithoutWindow() : runWithWindow();
}

bool VelimoraPluginJobController::runWithoutWindow()
{
    const double limit = waitLimitSeconds();
    const double started = JobPoller::steadySeconds();
    for (;;)
    {
        // The sleep comes first, so the editor starts one interval after run is called. Past the
        // limit the job is cancelled without another look at its state.
        std::this_thread::sleep_for (std::chrono::milliseconds (pollIntervalMs));
        const auto decision = JobPoller::steadySeconds() - started > limit ? poller.cancel() : pollOrCancel();
        if (conclude (decision) || poller.isDone())
            return succeeded;
    }
}

bool VelimoraPluginJobController::runWithWindow()
{
    // Destruction runs backwards: the window goes first, then the framework, then the guard, which
    // thus covers both.
    const XErrorGuard tolerateXErrors;
    const juce::ScopedJuceInitialiser_GUI framework;
    WaitWindow window (*this);
    const int code = window.runModal();
    window.setVisible (false);
    return code == 1 && succeeded;
}

bool VelimoraRunPluginJob (VelimoraPluginBridge::Session& job, bool windowless, VelimoraTestAbortProc hostAborts)
{
    VelimoraPluginJobController controller (job, windowless, hostAborts);
    return controller.run();
}

std::string VelimoraPluginTargetBundle()
{
    return PluginBundle::targetBundle();
}
