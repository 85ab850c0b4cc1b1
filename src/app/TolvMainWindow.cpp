/*
 * Builds the main window around the application's component, remembers where the window was, and
 * routes documents to that component. The constructor creates and prepares the component, restores
 * the stored geometry and only then sets windowStateRestored. From then on moved and resized pass
 * through captureWindowState, which notes the geometry and starts a timer, and timerCallback
 * writes it to the settings. The static open functions find the component through the application
 * object.
 */
#include "app/TolvMainWindow.h"

#include "app/GenericApplication.h"
#include "app/MainWindowGLContext.h"
#include "platform/GenericAppComponent.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"

// Gate for recording the geometry. It stays false while the constructor sizes and centres the
// window, so those changes cannot overwrite the stored state before it is read.
bool windowStateRestored = false;

namespace
{
    constexpr int windowIconSize = 256;

    GenericAppComponent* mainComponentOf (GenericApplication* application)
    {
        // With an application object its own pointer is used, even when null; the global lookup
        // serves only when there is none.
        return application != nullptr ? application->mainComponent : getMainAppComponent();
    }

    // A stored window state as the framework writes it ("fs " when full screen, then x y width height).
    // Its reader parses the numbers with the framework's parser, which overflows on long digit runs.
    bool isWindowState (const juce::String& state)
    {
        // "fs 10 -20 1024 660" passes, since four numbers remain once "fs" is dropped; "10 20
        // 1024" fails on the count. An empty text gives an empty first token and fails there too.
        auto tokens = juce::StringArray::fromTokens (state, false);
        if (tokens[0] == "fs")
            tokens.remove (0);
        if (tokens.size() != 4)
            return false;
        for (const auto& token : tokens)
        {
            // The difference in length counts the minus signs removed: "-20" has one and passes,
            // "--20" has two and is refused. Six digits at most keep each number within an int.
            const auto digits = token.trimCharactersAtStart ("-");
            if (digits.isEmpty() || digits.length() > 6 || ! digits.containsOnly ("0123456789") || token.length() - digits.length() > 1)
                return false;
        }
        return true;
    }
}

TolvMainWindow::TolvMainWindow()
    : juce::DocumentWindow ("TolvMainWindow", juce::Colour (211, 211, 211), juce::DocumentWindow::allButtons, false)
{
    setResizable (true, false);
    setResizeLimits (1024, 660, 15000, 15000);
    setTitleBarHeight (22);

    auto* application = GenericApplication::getGenericApplication();
    GenericAppComponent* main = application != nullptr ? application->createMainComponent() : nullptr;
    // Stored before the set-up calls below, so code they reach can find the component through the
    // application.
    if (application != nullptr)
        application->mainComponent = main;
    if (main == nullptr)
        return;

    // The command line goes in before startUpSupport and is read back after it, so a change made
    // there reaches the application's copy.
    if (application != nullptr)
        main->setLaunchCommandLine (application->commandLine);
    main->startUpSupport();
    if (application != nullptr)
        application->commandLine = main->getLaunchCommandLine();
    main->buildUserInterface();
    main->updateTooltips();

    const auto displayArea = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const auto size = computeMainComponentSize (displayArea.getWidth());
    // The component needs its size first, because setContentOwned with true fits the window around
    // it, and the centring then uses the resulting window size. From that call on the window
    // deletes the component.
    main->setSize (size.x, size.y);

    setContentOwned (main, true);
    centreWithSize (getWidth(), getHeight());

    setMenuBar (main);
    windowLookAndFeel = std::make_unique<SxMainWindowLookAndFeel>();
    setLookAndFeel (windowLookAndFeel.get());
    setUsingNativeTitleBar (true);

    // The command keys reach the commands wherever the focus is in the window.
    addKeyListener (main->getCommandManager()->getKeyMappings());

    if (auto* settings = main->getSettingsFile())
    {
        const auto state = settings->getValue ("windowSavedState");
        // A text that fails the check leaves the window centred at its computed size.
        if (isWindowState (state))
            restoreWindowStateFromString (state);
        settings->setValue ("freshProject", true);
        windowStateRestored = true;
    }

    // One native window, made once everything that shapes it is set: a title-bar change on a window
    // already on the desktop would replace it with another.
    addToDesktop();
    // The window manager and the task bar show the application icon (_NET_WM_ICON).
    if (auto* peer = getPeer())
    {
        const auto icon = KitArtwork::loadApplicationIcon();
        if (icon.isValid())
            peer->setIcon (icon.rescaled (windowIconSize, windowIconSize, juce::Graphics::highResamplingQuality));
    }
    setVisible (true);
}

TolvMainWindow::~TolvMainWindow()
{
    // Nothing is recorded from here on: the resizes of tearing down would reach a content already gone.
    windowStateRestored = false;
    stopTimer();
    // The key mappings and the menu both come from the component, so they are taken off before
    // clearContentComponent deletes it.
    if (auto* main = dynamic_cast<GenericAppComponent*> (getContentComponent()))
        removeKeyListener (main->getCommandManager()->getKeyMappings());
    setMenuBar (nullptr);
    clearContentComponent();
    detachMainWindowGLContext();
    // The window only points to the look-and-feel, so the pointer is cleared before
    // windowLookAndFeel is destroyed.
    setLookAndFeel (nullptr);
}

juce::Point<int> TolvMainWindow::computeMainComponentSize (int displayWidth)
{
    // A display width of 1920 gives w = 576, so both lower limits apply and the result is 1024 by
    // 601. A width of 5000 gives w = 1500 and a result of 1500 by 975.
    const int w = (int) (displayWidth * 0.3);
    return { juce::jlimit (1024, 1920, w), juce::jmax (601, (int) (w * 0.65)) };
}

void TolvMainWindow::captureWindowState()
{
    auto* main = mainComponentOf (GenericApplication::getGenericApplication());
    if (! windowStateRestored || main == nullptr || main->getSettingsFile() == nullptr)
        return;
    // Each move or resize replaces the pending text and restarts the countdown, so a drag ends in
    // one write after the window comes to rest.
    pendingWindowState = getWindowStateAsString();
    windowStateDirty = true;
    startTimer (windowStateSaveDelayMs);
}

void TolvMainWindow::moved()
{
    captureWindowState();
    juce::DocumentWindow::moved();
}

void TolvMainWindow::resized()
{
    captureWindowState();
    juce::DocumentWindow::resized();
}

void TolvMainWindow::timerCallback()
{
    auto* main = mainComponentOf (GenericApplication::getGenericApplication());
    if (! windowStateDirty || main == nullptr || main->getSettingsFile() == nullptr)
        return;
    auto* settings = main->getSettingsFile();
    settings->setValue ("windowSavedState", pendingWindowState);
    settings->saveIfNeeded();
    windowStateDirty = false;
    // Timers repeat until stopped; without this the callback would keep firing with nothing to
    // save.
    stopTimer();
}

void TolvMainWindow::closeButtonPressed()
{
    // The window is not closed here. The request takes the same path as a quit from the system, so
    // the full-screen flag is saved and the component can still refuse.
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}

TolvMainWindow::DocumentRoute TolvMainWindow::routeDocument (const juce::String& pathText,
                                                             const juce::String& projectExtension, juce::File& file)
{
    if (pathText.isEmpty())
        return DocumentRoute::none;

    auto path = pathText;
    // Removes the quotes of a quoted path: "/tmp/a.png" in quotes becomes /tmp/a.png. A lone quote
    // ends up empty and is routed to none below.
    if (path.startsWithChar ('"'))
        path = path.trimCharactersAtStart ("\"").trimCharactersAtStart ("\\");
    if (pathText.endsWithChar ('"'))
        path = path.dropLastCharacters (1);
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
    {
        if (path.isEmpty())
            return DocumentRoute::none;
        // A relative name is resolved against the working directory: a.png in /tmp becomes
        // /tmp/a.png.
        path = juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
    }

    file = juce::File (path);
    // A project is recognised by its ending alone, in matching case, so the file may not exist; an
    // image has any other ending and must exist.
    if (path.endsWith (".tlp") || path.endsWith (".tkp") || path.endsWith ("." + projectExtension))
        return DocumentRoute::project;
    if (file.existsAsFile())
        return DocumentRoute::image;
    return DocumentRoute::none;
}

void TolvMainWindow::openFile (const juce::String& pathText)
{
    auto* main = mainComponentOf (GenericApplication::getGenericApplication());
    if (main == nullptr)
        return;
    juce::File file;
    switch (routeDocument (pathText, main->getProjectExtension(), file))
    {
        case DocumentRoute::project: main->openProjectWithPrompt (file); break;
        case DocumentRoute::image:   main->openImage (file, true); break;
        case DocumentRoute::none:    break;
    }
}

bool TolvMainWindow::openFiles (const juce::StringArray& paths)
{
    auto* main = mainComponentOf (GenericApplication::getGenericApplication());
    // False means either that there is no main component or that openPhotosDocuments returned
    // false.
    return main != nullptr && main->openPhotosDocuments (paths);
}
