#pragma once

#include "online/ProShareObject.h"
#include "online/SxProShareDialogCallback.h"
#include "widgets/core/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class SxScroller;
class SxColorComponent;

/** The share panel: a scrolling list of titled sections, each entry an icon and a label on a button whose
    component name is its id. A click on an entry, Escape or a button named "closeImage" goes to the
    callback. The owner builds it (buildContent, addTitle, addItem) each time it shows it empty, and
    clears it (clearItems) when the dialog is finished. Message thread only. */
class SxProShareController : public SxComponent,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater
{
public:
    explicit SxProShareController (SxProShareDialogCallback* callback);
    ~SxProShareController() override;

    virtual void addTitle (const juce::String& text);
    virtual void addItem (const juce::String& name, const juce::Image& icon, int id);
    virtual void itemsChanged() {}
    void buttonClicked (juce::Button* button) override;
    /** Nothing on a panel never built; otherwise everything goes and the layout starts again. */
    virtual void clearItems();
    /** Creates the scroller and its content; the panel takes the keyboard focus. */
    virtual void buildContent();
    virtual void contentBuilt() {}
    /** Appends "Recommended Apps": every candidate when there are fewer than four, else three distinct
        ones drawn at random; ids 15050 + i. */
    virtual void addRecommendedApps();
    /** Stops the worker thread (waiting up to a second) and deletes it; nothing without one. */
    virtual void stopWorkerThread();

    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void handleAsyncUpdate() override { stopWorkerThread(); }

    /** The leading decimal number of a button name; 0 when it starts with none. */
    static int idOfButtonName (const juce::String& name);

    struct Candidate
    {
        juce::String name;
        juce::Image icon;
    };
    /** Recommendation candidates (set by the owner) and the random draw, [0, 1); the system generator
        when empty. */
    std::vector<Candidate> candidates;
    std::function<double()> random;

    bool isBuilt() const noexcept { return built; }
    int getNextY() const noexcept { return nextY; }
    SxScroller* getScroller() const noexcept { return scroller; }
    SxColorComponent* getContent() const noexcept { return content; }
    const std::vector<std::unique_ptr<ProShareObject>>& getItems() const noexcept { return items; }
    const std::vector<Candidate>& getChosenCandidates() const noexcept { return chosen; }

    std::unique_ptr<juce::Thread> workerThread;

    static constexpr int contentWidth = 280;

private:
    void resetLayout();
    void sizeContent();
    juce::Component* makeSeparator (int x, int y, int width);

    SxProShareDialogCallback* callback;
    std::vector<std::unique_ptr<ProShareObject>> items;
    SxScroller* scroller = nullptr;        // a child of the panel
    SxColorComponent* content = nullptr;   // owned by the scroller
    int entryHeight = 32, spacing = 8, leftMargin = 20, nextY = 8;
    bool built = false;
    std::vector<Candidate> chosen;

    JUCE_DECLARE_NON_COPYABLE (SxProShareController)
};
