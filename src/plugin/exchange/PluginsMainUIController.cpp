/*
 * Shows a small modal progress window while the external application works, with timers on the
 * window doing the steps instead of a blocking wait. The first timer launches the application, the
 * next confirms that it stayed up, and others poll for the done file and for the application's
 * end. Those polls call stop, which leaves the modal loop so that run can destroy the window and
 * return. The timers and the controller talk through the controller's flags.
 */
#include "plugin/exchange/PluginsMainUIController.h"

#include "bridge/session/BundleIdentity.h"
#include "plugin/bundle/PluginBundle.h"
#include "plugin/exchange/ApplicationProcesses.h"
#include "plugin/exchange/ExchangeFolder.h"
#include "plugin/wait/ApplicationLookup.h"
#include "plugin/wait/PluginAlerts.h"
#include "plugin/wait/XErrorGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

PluginsMainUIController* PluginsMainUIController::shared = nullptr;

namespace
{
    enum TimerId { launchTimer = 1, launchCheckTimer, launchTriggerTimer, checkFilesTimer, appRunningTimer };

    void alert (const juce::String& title, const juce::String& text)
    {
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, text);
    }

    std::string doneFilePath()
    {
        // The constant starts with a slash, which keeps its dot from being dropped as a leading
        // "."; the result is "<data root>/TolvaneCommon/.TolvData.dat".
        return ExchangeFolder::absolutePath (ExchangeFolder::path(), ExchangeFolder::doneFile);
    }
}

class PluginsMainUIController::Window : public juce::DocumentWindow, public juce::MultiTimer
{
public:
    Window (PluginsMainUIController& c, bool titled)
        : juce::DocumentWindow (titled ? juce::String (PluginAlerts::title) : juce::String(), juce::Colour (0xffececec),
                                juce::DocumentWindow::closeButton),
          controller (c)
    {
        setUsingNativeTitleBar (false);
        auto* content = new juce::Component();
        content->setSize (360, 80);
        progressBar.setBounds (20, 30, 320, 20);
        content->addAndMakeVisible (progressBar);
        // Hands the content to the window, which deletes it, and sizes the window to fit it.
        setContentOwned (content, true);
        centreWithSize (getWidth(), getHeight());
    }

    void closeButtonPressed() override
    {
        if (juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Are You Sure You Want To Quit?",
                                                "This will cancel the plugin and close the plugin application.", "Yes", "No"))
            controller.closeAndCancel();
    }

    void timerCallback (int id) override
    {
        auto& c = controller;
        switch (id)
        {
            case launchTimer:
                // JUCE timers repeat until stopped. This one stops before the launch, because an
                // alert shown there runs its own message loop, in which the timer could fire again
                // and launch twice.
                stopTimer (id);
                c.launched = c.launchApplication();
                if (c.launched)
                    startTimer (launchCheckTimer, 200);
                break;
            case launchCheckTimer:
                // A process still alive at this check counts as launched. From here two seconds
                // pass before launchTimerTriggered is set, and five before its end is first looked
                // for.
                if (! c.application.hasEnded())
                {
                    stopTimer (id);
                    c.launchSuccessful = true;
                    startTimer (launchTriggerTimer, 2000);
                    startTimer (appRunningTimer, 5000);
                }
                else if (++launchChecks >= 1000 || c.application.hasEnded())
                {
                    stopTimer (id);
                    c.didFinishAndCloseUI = true;
                    alert ("Failed to Launch", "Tolvane Plugin Application failed to start.");
                }
                else
                    startTimer (id, 10);
                break;
            case launchTriggerTimer:
                stopTimer (id);
                c.triggerLaunchedBool();
                break;
            case checkFilesTimer:
            {
                // The first check comes two seconds after run starts the timer; restarting it here
                // makes the later ones one second apart.
                startTimer (id, 1000);
                const bool done = ::access (doneFilePath().c_str(), F_OK) == 0;
                // closeAndCancel merely sets shouldQuit, so after a cancel it is this tick that
                // closes the window.
                if (done || c.shouldQuit)
                {
                    stopTimer (id);
                    if (! done && ! c.launchTimerTriggered && c.launchSuccessful)
                        alert ("Tolvane Plugin Application Failed", "Tolvane Plugin Application failed to run");
                    c.stop();
                }
                break;
            }
            case appRunningTimer:
                startTimer (id, 1000);
                // Once the run is finished there is nothing left to watch, so the timer ends
                // without calling stop again.
                if (c.didFinishAndCloseUI)
                    stopTimer (id);
                else if (c.application.hasEnded() && ! ApplicationProcesses::anyRunning())
                {
                    // The end of the started process is not enough by itself: while another copy
                    // of an edition runs, the window stays open.
                    stopTimer (id);
                    c.stop();
                }
                break;
            default: break;
        }
    }

private:
    PluginsMainUIController& controller;
    // A value outside 0 to 1 makes JUCE draw a bar without a definite amount. It is declared
    // before the bar, which keeps a reference to it.
    double progress = -1.0;
    juce::ProgressBar progressBar { progress };
    int launchChecks = 0;
};

PluginsMainUIController::PluginsMainUIController (bool titled) : showTitle (titled)
{
    shared = this;
}

PluginsMainUIController::~PluginsMainUIController()
{
    // A newer controller may have taken over the pointer, and destroying an older one must not
    // clear it.
    if (shared == this)
        shared = nullptr;
}

int PluginsMainUIController::run()
{
    // Declared before the JUCE initialiser and so destroyed after it, which keeps the guard in
    // place through the framework's shutdown.
    const XErrorGuard tolerateXErrors;
    const juce::ScopedJuceInitialiser_GUI framework;
    // A done file left from an earlier run would make the first check end this one at once.
    deleteAppFlagFile();
    window = std::make_unique<Window> (*this, showTitle);
    window->setVisible (true);
    window->startTimer (launchTimer, 300);
    window->startTimer (checkFilesTimer, 2000);
    window->runModalLoop();
    didFinishAndCloseUI = true;
    // The window must go while the framework still exists; left to the controller's destructor, it
    // would outlive the initialiser above.
    window.reset();
    return 0;
}

void PluginsMainUIController::stop()
{
    didFinishAndCloseUI = true;
    if (window != nullptr)
        window->exitModalState (1);
}

void PluginsMainUIController::closeUI()
{
    if (window != nullptr)
    {
        // Leaving the modal loop lets run carry on and destroy the window; deleting it here would
        // pull it from under the loop that is still running on it. The application is not ended.
        window->setVisible (false);
        window->exitModalState (1);
    }
}

void PluginsMainUIController::deleteAppFlagFile()
{
    ::unlink (doneFilePath().c_str());
}

void PluginsMainUIController::closeAndCancel()
{
    ApplicationProcesses::end (application.pid());
    shouldQuit = true;
}

bool PluginsMainUIController::launchApplication()
{
    // The application around the plug-in bundle first, then the app-store and the direct-sale editions.
    struct Candidate { std::optional<ApplicationLookup::Application> application; const char* kind; };
    const auto bundle = PluginBundle::location();
    const auto beside = bundle.empty() ? std::string() : ApplicationLookup::removeLastComponents (bundle, 3);
    const auto folders = ApplicationLookup::xdgDataFolders();
    std::optional<ApplicationLookup::Application> aroundBundle;
    // The app-store id is tried first, and the first match is kept.
    for (const auto& id : { BundleIdentity::appStoreEditionId(), BundleIdentity::directEditionId() })
        if (! aroundBundle && ! beside.empty())
            aroundBundle = ApplicationLookup::applicationAt (beside, id);
    // The order is the preference. The kind is used only in the permission alert, to tell which
    // edition was meant.
    const Candidate candidates[] = {
        { aroundBundle, " (App)" },
        { ApplicationLookup::applicationFromDesktopEntry (BundleIdentity::appStoreEditionId(), folders), " (MAS)" },
        { ApplicationLookup::applicationFromDesktopEntry (BundleIdentity::directEditionId(), folders), "" },
    };
    for (const auto& candidate : candidates)
    {
        if (! candidate.application)
            continue;
        // A candidate that was found but cannot be executed ends the search; later editions are
        // not tried in its place.
        if (::access (candidate.application->executable.c_str(), X_OK) != 0)
        {
            alert ("Permission Denied", juce::String ("Tolvane Plugin Application") + candidate.kind
                                            + " Has the incorrect permissions and cannot be launched");
            return false;
        }
        // The folder has to exist before the application is told to use it. An existing one makes
        // mkdir fail, which does no harm, and a new one is open to its owner alone.
        const auto folder = ExchangeFolder::path();
        ::mkdir (folder.c_str(), 0700);
        // A nonzero result is used as an errno value, from which strerror makes the alert's text.
        if (const int failure = application.start (candidate.application->executable, "Photoshop", folder); failure != 0)
        {
            didFinishAndCloseUI = true;
            alert ("Failed to Launch", juce::String (std::strerror (failure)).substring (0, 300));
            return false;
        }
        return true;
    }
    alert ("Failed to Launch", "Tolvane Plugin Application not found");
    return false;
}
