#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxUpdateList.h"

class SxLayoutController;
class SxScroller;

/** The scrolling column every settings page stacks its controls in: a vertical scroller whose inside
    component holds a layout controller. The column owns the controls handed to it (through the
    controller), forwards update to every control registered by the add and insert operations or added
    straight to it, sizes the inside component to the rows and animates it when rows go away.

    Callers add their rows, then call refreshLayout; a change that hides or shows rows calls relayout. */
class SxLayoutComponent : public SxComponent
{
public:
    /** fullWidth clear insets the rows (5 pixels left, 8 right); showScrollBar clear gives neither
        scroll bars nor drag scrolling. clock drives the column's animator. */
    SxLayoutComponent (bool fullWidth, bool showScrollBar, EaseComponentAnimator::Clock clock = {});
    ~SxLayoutComponent() override;

    virtual void layoutScroller();
    /** Starts the controller's queued show and hide changes, then fits the inside component to the
        rows: at once for 0, when rows grew or at durationOffset -395 or less, else animated over
        durationOffset + 400 ms. */
    virtual void relayout (int durationOffset, int pass);
    /** Throws away the scroller, controller and every row and starts again empty. */
    virtual void buildScroller (int rowGap, int topMargin);
    virtual void refreshLayout();
    virtual void refreshScroller();
    virtual void addControl (juce::Component* control, bool keepOwnPlacement);
    virtual void removeControl (juce::Component* control);
    virtual void addFullWidthControl (SxComponent* control, bool keepOwnPlacement);
    virtual void addControlPair (juce::Component* left, juce::Component* right, bool keepOwnPlacement);
    virtual void insertControlAfter (juce::Component* control, juce::Component* existing, bool keepOwnPlacement);
    virtual void insertControlBefore (juce::Component* control, juce::Component* existing, bool keepOwnPlacement);
    virtual void insertControlAtTop (juce::Component* control, bool keepOwnPlacement);
    /** The controller's list and spacing; the update registrations stay. */
    virtual void clearControls();
    virtual void setSpaceBefore (juce::Component* control, int pixels);
    virtual void setSpaceAfter (juce::Component* control, int pixels);

    /** update on every registered control, in registration order. */
    void update() override;

    /** Kit controls added straight to the column are registered too. */
    void childrenChanged() override;

    SxLayoutController* getLayoutController() const noexcept { return layoutController; }
    SxScroller* getScroller() const noexcept { return scroller; }
    SxComponent* getInsideComponent() const noexcept { return insideComponent; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }
    int getRegisteredControlCount() const noexcept { return controls.size(); }

    static constexpr int insideExtraHeight = 5;

protected:
    /** Registers a control for update (once). */
    void registerControl (juce::Component* control);

private:
    void placeInside (int insideHeight);
    void dropPositioners();

    bool fullWidth;
    bool showScrollBar;
    EaseComponentAnimator::Clock clock;
    EaseComponentAnimator animator;
    SxUpdateList controls;
    SxLayoutController* layoutController = nullptr;
    SxScroller* scroller = nullptr;
    SxComponent* insideComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxLayoutComponent)
};
