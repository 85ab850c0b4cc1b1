#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetImageListCategory;
class PresetSegmentController;
class SxExpandTabButton;
class SxScroller;

/** The style browser widened upwards over its window. An invisible dock keeps the browser's resting
    place in its parent; the browser follows the dock and grows above it by an animated share of the
    widened height. Widened, the category bar wraps into rows and the list becomes a grid of up to four
    thumbnail rows. A tab on the browser's top edge toggles it. A thumbnail chosen while widened is
    loaded once the browser has narrowed again. Message thread only. */
class PresetBrowserExpansion : private juce::MultiTimer,
                               private juce::ComponentListener
{
public:
    /** The browser's parts the expansion lays out, set by the browser once it has built them. */
    struct Parts
    {
        PresetImageListCategory* list = nullptr;
        SxScroller* scroller = nullptr;
        juce::Component* scrollerParent = nullptr;
        juce::Component* barHolder = nullptr;
        juce::Component* mainInside = nullptr;
        juce::Component* tabBarBackground = nullptr;
        PresetSegmentController* bar = nullptr;
    };

    explicit PresetBrowserExpansion (juce::Component& browser);
    ~PresetBrowserExpansion() override;

    Parts parts;
    /** The browser's one-row layout of its bar row, its arrow update and its preset load. */
    std::function<void()> layoutOneRow, updateArrows;
    std::function<void (const juce::File&)> loadPreset;

    /** Adds the dock and the tab beside the browser (once, with a parent); the listener hears the tab. */
    void addExpandTab (juce::Button::Listener* tabListener);
    juce::Component* getDock() const noexcept { return dock.getComponent(); }
    SxExpandTabButton* getTab() const noexcept;
    /** The tab to the front of its siblings unless the browser is raised. */
    void raiseExpandTab();
    /** Another panel became modal: a widened browser narrows at once (not for call-outs or its own). */
    void collapseForPanel (juce::Component* panel);
    void setExpanded (bool expand, bool animate);
    /** The tab was clicked: ignored while a preset waits. */
    void tabClicked();
    /** A thumbnail was chosen: true when it waits for the browser to narrow (loaded then). */
    bool deferPreset (const juce::File& preset);
    /** The bar in rows while widened, else in one row followed by the browser's row layout. */
    void relayoutCategoryBar();
    /** After the browser rebuilt its bar: in several rows, the bar, the list and the expansion again. */
    void refreshMultiRowLayout();
    void applyExpansion();
    int getExpandedHeight() const;

    bool isExpanded() const noexcept { return expanded; }
    bool isMultiRow() const noexcept { return multiRow; }
    bool isRaised() const noexcept { return raised; }
    bool isAnimating() const { return isTimerRunning (animationTimer); }
    float getProgress() const noexcept { return progress; }
    const juce::File& getPendingPreset() const noexcept { return pendingPreset; }
    /** Rows of the bar for its current entries and width. */
    int barRows() const;

    static constexpr int rowHeight = 28, tabWidth = 60, tabHeight = 14, topMargin = 14;
    enum TimerIds { animationTimer = 360, rowModeTimer = 361, pendingPresetTimer = 362 };

private:
    void timerCallback (int timerId) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;

    void setMultiRowMode (bool on);
    void finishExpansion();
    void raiseForExpansion();
    void restoreZOrders();
    static void restoreZOrder (juce::Component* c, juce::Component* below, juce::Component* other);
    void layoutMultiRowBar();
    void layoutSingleRowBar();
    void layoutPresetList();
    static void setLayoutHeight (juce::Component& c, int h);

    juce::Component& browser;
    juce::Component::SafePointer<juce::Component> dock, tab, belowBrowser, belowTab;
    bool expanded = false, multiRow = false, raised = false;
    float progress = 0.0f, startProgress = 0.0f;
    double animationStart = 0.0, animationDuration = 200.0;
    int listTop = 28, listHeight = 128;
    juce::File pendingPreset;

    JUCE_DECLARE_NON_COPYABLE (PresetBrowserExpansion)
};
