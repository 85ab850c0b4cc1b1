/*
 * Widens the preset browser upwards over its neighbours and narrows it again, driven by a tab. An
 * invisible dock holds the narrow bounds; the browser's real bounds are the dock's plus a share of
 * the extra height given by progress. Widening switches to several rows and raises the browser
 * before the animation starts, and narrowing undoes both once it has ended. Three timers share the
 * work: one animates, one postpones row layout, and one loads a preset that had to wait for the
 * browser to narrow.
 */
#include "panels/browser/PresetBrowserExpansion.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetSegmentController.h"
#include "widgets/buttons/SxExpandTabButton.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/layout/SxScroller.h"

#include <cmath>

namespace
{
    // Has to match the component ID that PresetSegmentController gives its labels, or the row
    // layouts leave the labels where they were.
    const char* const entryLabelId = "SxTiledButtonsLabel";

    juce::Component* entryLabel (juce::Component& entry)
    {
        for (auto* child : entry.getChildren())
            if (child->getComponentID() == entryLabelId)
                return child;
        return nullptr;
    }

    /** The nearest sibling behind c that is not other. */
    juce::Component* siblingBehind (juce::Component& c, juce::Component* other)
    {
        auto* parent = c.getParentComponent();
        if (parent == nullptr)
            return nullptr;
        // Child indices grow towards the front, so counting down from c meets the nearest one
        // behind it first.
        for (int i = parent->getIndexOfChildComponent (&c) - 1; i >= 0; --i)
            if (auto* sibling = parent->getChildComponent (i); sibling != other)
                return sibling;
        return nullptr;
    }
}

PresetBrowserExpansion::PresetBrowserExpansion (juce::Component& owner) : browser (owner) {}

PresetBrowserExpansion::~PresetBrowserExpansion()
{
    stopTimer (animationTimer);
    stopTimer (rowModeTimer);
    stopTimer (pendingPresetTimer);
    // The dock and the tab are children of the browser's parent. If that has already deleted them,
    // the safe pointers are null and nothing is deleted twice.
    if (auto* d = dock.getComponent())
    {
        d->removeComponentListener (this);
        delete d;
    }
    delete tab.getComponent();
}

SxExpandTabButton* PresetBrowserExpansion::getTab() const noexcept
{
    return dynamic_cast<SxExpandTabButton*> (tab.getComponent());
}

//==============================================================================================
// The dock and the tab

void PresetBrowserExpansion::addExpandTab (juce::Button::Listener* tabListener)
{
    auto* parent = browser.getParentComponent();
    // The browser needs a parent to hold the dock and the tab; a second call finds the dock and
    // changes nothing.
    if (parent == nullptr || dock != nullptr)
        return;
    auto* newDock = new juce::Component ("presetBarDock");
    newDock->setInterceptsMouseClicks (false, false);
    newDock->setBounds (browser.getBounds());
    // Added without being shown: only its bounds and its move and resize events are used.
    parent->addChildComponent (newDock);
    newDock->addComponentListener (this);
    dock = newDock;
    // From now on the browser follows the dock, which the owner lays out and slides.
    browser.setPositioner (nullptr);
    browser.setComponentID ("presetManagerPanel");

    auto* newTab = new SxExpandTabButton ("presetExpandTab");
    if (tabListener != nullptr)
        newTab->addListener (tabListener);
    parent->addAndMakeVisible (newTab);
    tab = newTab;
    setExpanded (false, false);
    // setExpanded returns early when there is no list yet or the state does not change, so the
    // first placement is made explicitly.
    applyExpansion();
}

void PresetBrowserExpansion::raiseExpandTab()
{
    // While raised, the tab has already been brought forward and its place in the normal order is
    // remembered for later.
    if (tab != nullptr && ! raised)
        tab->toFront (false);
}

void PresetBrowserExpansion::applyExpansion()
{
    auto* d = dock.getComponent();
    if (d == nullptr)
        return;
    const auto at = d->getBounds();
    // The bottom edge stays put. With a dock at y 500 and height 200, an expanded height of 440
    // and progress 0.5, f is 120: the browser gets y 380 and height 320, still ending at 700.
    const int f = juce::roundToInt ((getExpandedHeight() - at.getHeight()) * progress);
    browser.setBounds (at.getX(), at.getY() - f, at.getWidth(), at.getHeight() + f);
    if (auto* t = tab.getComponent())
    {
        const auto b = browser.getBounds();
        t->setBounds (b.getX() + b.getWidth() / 2 - tabWidth / 2, b.getY() - tabHeight, tabWidth, tabHeight);
        auto* parent = browser.getParentComponent();
        // The tab is hidden once the dock has slid down past the parent's lower edge.
        t->setVisible (parent != nullptr && at.getY() < parent->getHeight());
    }
}

// Counts the rows the category bar needs at its present width. For 14 entries, a width of 1000 and
// cells of 150, six fit in a row, giving (14 + 5) / 6 = 3 rows. A hidden or empty bar counts as
// one row.
int PresetBrowserExpansion::barRows() const
{
    auto* bar = parts.bar;
    if (parts.scrollerParent == nullptr || bar == nullptr || ! parts.scrollerParent->isVisible() || bar->getNumSegments() == 0)
        return 1;
    const int w = juce::jmax (1, parts.scrollerParent->getWidth());
    const int count = bar->getNumSegments();
    const int cell = juce::jmax (150, bar->getMaxSegmentWidth());
    const int perRow = w < cell ? 1 : juce::jmin (count, juce::jmax (60, w) / cell);
    return (count + perRow - 1) / perRow;
}

int PresetBrowserExpansion::getExpandedHeight() const
{
    auto* d = dock.getComponent();
    if (d == nullptr || parts.list == nullptr)
        return browser.getHeight();
    const int a = d->getHeight();
    int limit = topMargin;
    auto* view = AppServices::get().getDocumentViewComponent();
    // The view's y is comparable with the dock's only if both lie in the same parent; otherwise
    // the top margin alone is the limit.
    if (view != nullptr && view->getParentComponent() == browser.getParentComponent())
        limit = view->getY() + topMargin;
    const int avail = d->getBottom() - limit;
    const int e = parts.mainInside != nullptr ? parts.mainInside->getY() : 0;
    const int bar = rowHeight * barRows();
    const int pitch = PresetImageListCategory::gridRowPitch (listHeight);
    // Fits one to four whole rows of presets. With 400 available, e 40, bar 60 and pitch 120, (400
    // - 40 - 60 - 9) / 120 gives 2 rows and a height of 40 + 60 + 240 + 9 = 349. The result is
    // never below the dock's own height, and the inner jmax keeps the range valid when less than
    // that is available.
    const int rows = juce::jlimit (1, 4, (avail - e - bar - 9) / juce::jmax (1, pitch));
    return juce::jlimit (a, juce::jmax (a, avail), e + bar + pitch * rows + 9);
}

//==============================================================================================
// Widening and narrowing

void PresetBrowserExpansion::setExpanded (bool expand, bool animate)
{
    if (dock == nullptr || parts.list == nullptr)
        return;
    if (auto* t = getTab())
        t->setPointsUp (! expand);
    // The target is already set, so the only thing left to do is to cut a running animation short
    // when no animation is wanted.
    if (expanded == expand)
    {
        if (! animate && isTimerRunning (animationTimer))
        {
            stopTimer (animationTimer);
            finishExpansion();
        }
        return;
    }
    expanded = expand;
    if (expand)
    {
        // The rows are laid out before the browser grows. When a narrowing is reversed midway they
        // are still in place and are not rebuilt.
        if (! multiRow)
            setMultiRowMode (true);
        raiseForExpansion();
    }
    animationDuration = expand ? 200.0 : 150.0;
    // Starting from the current progress lets a reversal continue from where the browser is,
    // without a jump.
    startProgress = progress;
    animationStart = juce::Time::getMillisecondCounterHiRes();
    if (animate)
        startTimer (animationTimer, 16);
    else
    {
        stopTimer (animationTimer);
        finishExpansion();
    }
}

void PresetBrowserExpansion::tabClicked()
{
    // Clicks are ignored while a preset waits, since widening again would get in the way of the
    // narrowing it waits for.
    if (pendingPreset == juce::File())
        setExpanded (! expanded, true);
}

// Returns true when the preset is kept and will be handed to loadPreset after narrowing, false
// when the caller has to go on by itself. A second call replaces the waiting preset, so only the
// latest is loaded.
bool PresetBrowserExpansion::deferPreset (const juce::File& preset)
{
    if (dock == nullptr || ! (expanded || isTimerRunning (animationTimer)))
    {
        pendingPreset = juce::File();
        stopTimer (pendingPresetTimer);
        return false;
    }
    pendingPreset = preset;
    setExpanded (false, true);
    // Normally finishExpansion starts this timer. This covers the case where setExpanded returned
    // without starting an animation.
    if (! isTimerRunning (animationTimer) && ! isTimerRunning (pendingPresetTimer))
        startTimer (pendingPresetTimer, 30);
    return true;
}

// Sets progress to its exact end value, whatever the last tick reached. After narrowing, the
// single row and the old z-order come back before a waiting preset gets its timer.
void PresetBrowserExpansion::finishExpansion()
{
    progress = expanded ? 1.0f : 0.0f;
    applyExpansion();
    if (expanded)
        return;
    if (multiRow)
        setMultiRowMode (false);
    restoreZOrders();
    if (pendingPreset != juce::File())
        startTimer (pendingPresetTimer, 30);
}

void PresetBrowserExpansion::collapseForPanel (juce::Component* panel)
{
    // Panels inside the browser and call-out boxes do not count as a reason to collapse.
    if (dock == nullptr || ! (expanded || raised) || panel == nullptr || panel == &browser || browser.isParentOf (panel)
        || dynamic_cast<juce::CallOutBox*> (panel) != nullptr || dynamic_cast<SxCallOutBox*> (panel) != nullptr)
        return;
    if (auto* t = getTab())
        t->setPointsUp (true);
    expanded = false;
    stopTimer (animationTimer);
    progress = 0.0f;
    applyExpansion();
    restoreZOrders();
    // Bounds and z-order change at once, but the return to a single row is left to the timer,
    // which also waits while the list shows its edit mode.
    startTimer (rowModeTimer, 1);
    if (pendingPreset != juce::File())
        startTimer (pendingPresetTimer, 30);
}

void PresetBrowserExpansion::timerCallback (int timerId)
{
    // Stopping first makes each timer fire once; the branches below start it again when there is
    // more to do.
    stopTimer (timerId);
    if (timerId == animationTimer)
    {
        // Progress follows elapsed time, not the number of ticks, so late ticks do not lengthen
        // the animation. The cubic curve starts fast and slows down: at t = 0.5 it has covered 1 -
        // 0.125 = 87.5 % of the way.
        const double t = juce::jlimit (0.0, 1.0, (juce::Time::getMillisecondCounterHiRes() - animationStart) / animationDuration);
        const float target = expanded ? 1.0f : 0.0f;
        progress = startProgress + (target - startProgress) * (float) (1.0 - std::pow (1.0 - t, 3.0));
        applyExpansion();
        if (t < 1.0)
            startTimer (animationTimer, 16);
        else
            finishExpansion();
    }
    else if (timerId == rowModeTimer)
    {
        // Rebuilding the rows is put off, in steps of 100 ms, while the browser is moving or the
        // list is in edit mode.
        if (isTimerRunning (animationTimer) || (parts.list != nullptr && parts.list->isEditModeShown()))
            startTimer (rowModeTimer, 100);
        else if (expanded && multiRow)
        {
            // The mode is already on; setting it again lays the rows out for the new width.
            setMultiRowMode (true);
            applyExpansion();
        }
        else if (! expanded && multiRow)
            setMultiRowMode (false);
    }
    else if (timerId == pendingPresetTimer)
    {
        if (isTimerRunning (animationTimer))
        {
            startTimer (pendingPresetTimer, 30);
            return;
        }
        // The field is emptied before the call, so code run by loadPreset finds no preset waiting.
        const auto preset = std::exchange (pendingPreset, juce::File());
        if (preset != juce::File() && loadPreset)
            loadPreset (preset);
    }
}

void PresetBrowserExpansion::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component != dock.getComponent())
        return;
    // The browser follows the dock at once, while the costlier row layout waits. Each further
    // resize restarts the 100 ms, so a continuous drag ends in one rebuild.
    applyExpansion();
    if (wasResized && multiRow)
        startTimer (rowModeTimer, 100);
}

void PresetBrowserExpansion::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
}

//==============================================================================================
// Z-order

void PresetBrowserExpansion::raiseForExpansion()
{
    if (raised || browser.getParentComponent() == nullptr)
        return;
    // Both neighbours are noted before anything moves. Each search skips the other of the pair,
    // because that one is about to move as well and would be no fixed mark.
    belowBrowser = siblingBehind (browser, tab.getComponent());
    if (tab != nullptr)
        belowTab = siblingBehind (*tab, &browser);
    browser.toFront (false);
    if (tab != nullptr)
        tab->toFront (false);
    raised = true;
}

void PresetBrowserExpansion::restoreZOrders()
{
    if (! raised)
        return;
    raised = false;
    restoreZOrder (&browser, belowBrowser.getComponent(), tab.getComponent());
    restoreZOrder (tab.getComponent(), belowTab.getComponent(), &browser);
}

// Puts c back just in front of the sibling it used to have behind it. If A, browser, B, tab became
// A, B, browser, tab, the browser's mark is A, the next sibling in front of A is B, and the
// browser goes behind B.
void PresetBrowserExpansion::restoreZOrder (juce::Component* c, juce::Component* below, juce::Component* other)
{
    auto* parent = c != nullptr ? c->getParentComponent() : nullptr;
    if (parent == nullptr)
        return;
    // There was nothing behind c, or its old neighbour has gone or moved to another parent, so the
    // back is the place left for it.
    if (below == nullptr || below->getParentComponent() != parent)
    {
        c->toBack();
        return;
    }
    for (int i = parent->getIndexOfChildComponent (below) + 1; i < parent->getNumChildComponents(); ++i)
        if (auto* sibling = parent->getChildComponent (i); sibling != c && sibling != other)
        {
            c->toBehind (sibling);
            return;
        }
    c->toFront (false);
}

//==============================================================================================
// Rows

void PresetBrowserExpansion::setMultiRowMode (bool on)
{
    auto* list = parts.list;
    if (list == nullptr)
        return;
    // The single-row position is saved only on the way in. Saving it again while the mode is on
    // would store the enlarged list as the normal one.
    if (on && ! multiRow)
    {
        listTop = list->getY();
        listHeight = list->getHeight();
    }
    multiRow = on;
    list->gridLayout = on;
    list->gridCellBase = listHeight;
    list->setOpaque (! on);
    relayoutCategoryBar();
    if (! on && parts.bar != nullptr && parts.scroller != nullptr && parts.barHolder != nullptr)
    {
        if (const int selected = parts.bar->getSelectedIndex(); selected >= 0)
        {
            const int view = parts.scroller->getViewWidth();
            // Centres the selected entry in the view: at x 900 and width 150 with a view of 600,
            // the position is 900 + 75 - 300 = 675, then limited to what can be scrolled.
            const int x = parts.bar->getSegmentX (selected) + parts.bar->getSegmentWidth (selected) / 2 - view / 2;
            parts.scroller->setViewPosition (juce::jlimit (0, juce::jmax (0, parts.barHolder->getWidth() - view), x), 0);
        }
        if (updateArrows)
            updateArrows();
    }
    layoutPresetList();
    list->rebuild();
    list->scrollToSelection();
    browser.repaint();
}

void PresetBrowserExpansion::relayoutCategoryBar()
{
    if (multiRow)
    {
        layoutMultiRowBar();
        return;
    }
    layoutSingleRowBar();
    if (layoutOneRow)
        layoutOneRow();
}

void PresetBrowserExpansion::refreshMultiRowLayout()
{
    if (! multiRow)
        return;
    // The number of bar rows feeds the list's top and the expanded height, so all three are worked
    // out together.
    relayoutCategoryBar();
    layoutPresetList();
    applyExpansion();
}

void PresetBrowserExpansion::setLayoutHeight (juce::Component& c, int h)
{
    auto* parent = c.getParentComponent();
    if (parent == nullptr || c.getHeight() == h)
        return;
    // Keeps the position and the right margin, so the width still follows the parent: with a
    // parent 1000 wide and a right edge at 980, the expression says parent.width - 20.
    setBoundsExpression (c, juce::String (c.getX()) + ", " + juce::String (c.getY()) + ", parent.width - "
                                + juce::String (parent->getWidth() - c.getRight()) + ", top + " + juce::String (h));
}

void PresetBrowserExpansion::layoutMultiRowBar()
{
    auto* bar = parts.bar;
    if (bar == nullptr || parts.scroller == nullptr || parts.scrollerParent == nullptr || parts.barHolder == nullptr)
        return;
    const int w = juce::jmax (1, parts.scrollerParent->getWidth());
    const int rows = barRows();
    const int count = bar->getNumSegments();
    setLayoutHeight (*parts.scrollerParent, rows * rowHeight);
    // Spreads the entries evenly over the rows: 14 entries in 3 rows give 5, 5 and 4, even where 6
    // would fit.
    const int perRow = juce::jmax (1, (count + rows - 1) / rows);
    for (int i = 0; i < count; ++i)
    {
        auto* entry = bar->getSegment (i);
        const int column = i % perRow;
        // Each edge is computed from the full width, so rounding leaves no gaps: 1000 over 3
        // columns gives widths of 333, 333 and 334.
        const int x = w * column / perRow;
        entry->setBounds (x, rowHeight * (i / perRow), w * (column + 1) / perRow - x, rowHeight);
        if (auto* label = entryLabel (*entry))
        {
            label->setSize (entry->getWidth(), 23);
            label->setCentrePosition (entry->getWidth() / 2, 14);
        }
    }
    const juce::Rectangle<int> area (0, 0, w, rows * rowHeight);
    // The positioner is dropped so that the plain bounds set next are the ones that hold.
    parts.scroller->setPositioner (nullptr);
    parts.scroller->setBounds (area);
    parts.barHolder->setBounds (area);
    bar->setBounds (area);
    if (auto* backing = bar->getBacking())
    {
        backing->setPositioner (nullptr);
        backing->setBounds (area);
    }
    // All rows are in view now, so an offset left from single-row scrolling is cleared.
    parts.scroller->setViewPosition (0, 0);
    if (auto* background = parts.tabBarBackground; background != nullptr && background->getHeight() != rows * rowHeight)
        setBoundsExpression (*background, "0, 0, left + parent.width, top + " + juce::String (rows * rowHeight));
    if (updateArrows)
        updateArrows();
}

void PresetBrowserExpansion::layoutSingleRowBar()
{
    auto* bar = parts.bar;
    if (bar == nullptr || parts.scroller == nullptr || parts.scrollerParent == nullptr || parts.barHolder == nullptr)
        return;
    setLayoutHeight (*parts.scrollerParent, rowHeight);
    for (int i = 0; i < bar->getNumSegments(); ++i)
    {
        auto* entry = bar->getSegment (i);
        // Returns the entries to the offsets and widths measured by the bar, undoing the even
        // columns of the multi-row layout.
        entry->setBounds (bar->getSegmentX (i), 0, juce::jmax (1, bar->getSegmentWidth (i)), rowHeight);
        if (auto* label = entryLabel (*entry))
        {
            label->setSize (juce::jmax (190, entry->getWidth()), 23);
            label->setCentrePosition (entry->getWidth() / 2, entry->getHeight() / 2);
        }
    }
    const int total = bar->getTotalWidth();
    parts.barHolder->setBounds (0, 0, juce::jmax (1, total), rowHeight);
    bar->setBounds (parts.barHolder->getLocalBounds());
    // Uses the same expression as the bar's own layout, so a centred bar is centred again after
    // the fixed bounds of the multi-row mode.
    if (auto* backing = bar->getBacking())
        setBoundsExpression (*backing, (bar->centred ? "(parent.width - " + juce::String (total) + ") / 2" : juce::String ("0"))
                                           + ", 0, left + " + juce::String (total) + ", top + parent.height");
    // The browser's row layout places (and centres) the scroller itself.
    parts.scroller->setPositioner (nullptr);
    if (auto* background = parts.tabBarBackground)
        setBoundsExpression (*background, "0, 0, left + parent.width, top + " + juce::String (rowHeight));
}

void PresetBrowserExpansion::layoutPresetList()
{
    auto* list = parts.list;
    if (list == nullptr)
        return;
    if (multiRow)
    {
        const int bar = rowHeight * barRows();
        const int e = parts.mainInside != nullptr ? parts.mainInside->getY() : 0;
        // The list takes what the expanded height leaves below the bar: 349 - 60 - 40 = 249. It
        // never gets shorter than in the single row.
        const int h = juce::jmax (listHeight, getExpandedHeight() - bar - e);
        setBoundsExpression (*list, "0, " + juce::String (bar) + ", left + parent.width, top + " + juce::String (h));
    }
    else
        setBoundsExpression (*list, "0, " + juce::String (listTop) + ", left + parent.width, top + " + juce::String (listHeight));
}
