#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;

// The one main window: builds the main component and calls its start-up hooks, sizes itself from the
// displays, carries the menu bar, restores its saved position and saves it again 10 s after the last
// move or resize. Opening documents handed over by the system goes through here too.
class TolvMainWindow : public juce::DocumentWindow,
                       private juce::Timer
{
public:
    TolvMainWindow();
    ~TolvMainWindow() override;

    void moved() override;
    void resized() override;
    void closeButtonPressed() override;

    /** Opens one handed-over document (quotes stripped): projects by extension, else an existing file
        as a photo. Needs no window. */
    static void openFile (const juce::String& pathText);
    /** Several documents at once, for the main component's group hook. */
    static bool openFiles (const juce::StringArray& paths);

    enum class DocumentRoute { none, project, image };
    /** Where a handed-over text goes, and the file it names. */
    static DocumentRoute routeDocument (const juce::String& pathText, const juce::String& projectExtension,
                                        juce::File& file);

    /** The main component's size for a display area of this width: w = trunc(0.3 width), width w
        clamped to 1024..1920, height max(601, trunc(0.65 w)). */
    static juce::Point<int> computeMainComponentSize (int displayWidth);

    /** The state captured at the last move or resize, waiting for the save timer. */
    bool isWindowStateDirty() const noexcept { return windowStateDirty; }
    const juce::String& getPendingWindowState() const noexcept { return pendingWindowState; }

    /** The save timer's tick: writes the pending state as "windowSavedState". */
    void saveWindowStateTick() { timerCallback(); }

    static constexpr int windowStateSaveDelayMs = 10000;

private:
    void timerCallback() override;
    void captureWindowState();

    bool windowStateDirty = false;
    juce::String pendingWindowState;
    std::unique_ptr<juce::LookAndFeel> windowLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (TolvMainWindow)
};

// Set once the main window has applied the saved window state; delayed saving runs only then.
extern bool windowStateRestored;
