/*
 * Keeps a column of controls in a nested tree: the scroller holds the inside component, which
 * holds the layout controller, which holds the rows. Added and inserted controls go both to the
 * update list and to the controller, which places them. Heights flow the other way: the controller
 * measures its rows, and placeInside gives that height plus a small extra to the controller and
 * the inside component. The constructor builds the tree, since the other operations rely on the
 * controller being there.
 */
#include "widgets/layout/SxLayoutComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/layout/SxScroller.h"

namespace
{
    constexpr int insetLeft = 5;
    constexpr int insetRight = 8;
    constexpr int scrollBarThickness = 10;
    // At -395 the animation would have just -395 + 400 = 5 ms left, so from there down the height
    // is set directly.
    constexpr int shrinkAtOnce = -395;
    constexpr int extraShrinkMilliseconds = 400;
    constexpr int easeBackIn = 9;
}

// The same clock goes to the column's animator and, in buildScroller, to the controller, so both
// run on the same time.
SxLayoutComponent::SxLayoutComponent (bool full, bool scrollBar, EaseComponentAnimator::Clock animatorClock)
    : SxComponent ({}), fullWidth (full), showScrollBar (scrollBar), clock (animatorClock), animator (animatorClock)
{
    buildScroller (10, 10);
}

SxLayoutComponent::~SxLayoutComponent()
{
    // The animator works on the inside component and the controller, so it has to stop before they
    // are deleted.
    animator.cancelAllAnimations (false);
    deleteAllChildren();
}

void SxLayoutComponent::registerControl (juce::Component* control)
{
    controls.addAnywhere (control);
}

void SxLayoutComponent::childrenChanged()
{
    // The scroller is no kit control, so only kit controls added straight to the column are taken.
    for (auto* child : getChildren())
        registerControl (child);
}

void SxLayoutComponent::update()
{
    controls.updateAll();
}

void SxLayoutComponent::buildScroller (int rowGap, int topMargin)
{
    delete scroller; // with the inside component, the controller and every row
    scroller = nullptr;
    insideComponent = nullptr;
    layoutController = nullptr;
    // The registered rows went with the old tree, so their entries must not survive for the next
    // update.
    controls.clear();

    scroller = new SxScroller ("SxLayoutComponentScroller");
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "0, 0, left + parent.width, top +parent.height");
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (scrollBarThickness);
    scroller->horizontal = false;
    // Overrides the defaults set just above.
    if (! showScrollBar)
    {
        scroller->setScrollBarsShown (false, false);
        scroller->dragScrolling = false;
    }

    insideComponent = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    scroller->setViewedComponent (insideComponent, true);
    // The true asks for events from nested children too, so a drag that begins on a row still
    // reaches the scroller.
    insideComponent->addMouseListener (scroller, true);

    layoutController = new SxLayoutController (rowGap, clock);
    // Set before refreshScroller below measures the content.
    layoutController->topMargin = topMargin;
    insideComponent->addAndMakeVisible (layoutController);

    refreshScroller();
}

void SxLayoutComponent::dropPositioners()
{
    // A positioner left on either component could move it away from the bounds that placeInside
    // sets.
    insideComponent->setPositioner (nullptr);
    layoutController->setPositioner (nullptr);
}

void SxLayoutComponent::placeInside (int insideHeight)
{
    // With a scroller 300 wide and insets on, the inside component is 292 wide and the controller
    // runs from 5 to 284 (width 292 - 5 - 8 = 279). With fullWidth both are 300.
    const int width = fullWidth ? scroller->getWidth() : scroller->getWidth() - insetRight;
    insideComponent->setSize (width, insideHeight);
    if (fullWidth)
        layoutController->setBounds (0, 0, width, insideHeight);
    else
        layoutController->setBounds (insetLeft, 0, width - insetLeft - insetRight, insideHeight);
}

void SxLayoutComponent::layoutScroller()
{
    if (scroller == nullptr)
        return;
    dropPositioners();
    // Uses the last measured height, so a caller whose rows have changed goes through
    // refreshScroller instead.
    placeInside (layoutController->getContentHeight() + insideExtraHeight);
}

void SxLayoutComponent::relayout (int durationOffset, int pass)
{
    // A shrink still running is ended first, because the present height is read and compared
    // below.
    animator.cancelAllAnimations (true);
    // Must come before the measuring, as the height depends on which rows are shown.
    layoutController->applyVisibilityChanges (durationOffset, pass != 0);
    if (scroller == nullptr)
        return;

    layoutController->measureContentHeight (true);
    dropPositioners();
    const int newHeight = layoutController->getContentHeight() + insideExtraHeight;
    // Growth is not animated, so new rows are not cut off at the bottom while the column catches
    // up.
    if (durationOffset == 0 || insideComponent->getHeight() < newHeight)
    {
        refreshScroller();
        return;
    }

    // Rows went away: keep the present height, then shrink to the rows.
    placeInside (insideComponent->getHeight());
    // With rows 200 high the target is 205. An offset of -395 sets it at once, while -100 shrinks
    // to it over 300 ms.
    if (durationOffset <= shrinkAtOnce)
    {
        placeInside (newHeight);
        return;
    }
    const auto insideTarget = insideComponent->getBounds().withHeight (newHeight);
    const auto controllerTarget = layoutController->getBounds().withHeight (newHeight);
    const int milliseconds = durationOffset + extraShrinkMilliseconds;
    // Both components get the same height, duration and easing, so they shrink in step.
    animator.animateComponent (insideComponent, insideTarget, 1.0f, milliseconds, false, easeBackIn, 0.5, 0.5);
    animator.animateComponent (layoutController, controllerTarget, 1.0f, milliseconds, false, easeBackIn, 0.5, 0.5);
}

void SxLayoutComponent::refreshLayout()
{
    // Rows are placed first, then measured and fitted.
    layoutController->layoutControls();
    refreshScroller();
}

void SxLayoutComponent::refreshScroller()
{
    layoutController->measureContentHeight (true);
    layoutScroller();
}

void SxLayoutComponent::addControl (juce::Component* control, bool keepOwnPlacement)
{
    // Adding and inserting leave the inside component's height alone, so a page adds all its rows
    // and then calls refreshLayout once.
    registerControl (control);
    layoutController->addControl (control, keepOwnPlacement);
}

void SxLayoutComponent::removeControl (juce::Component* control)
{
    // Taken off the update list before the controller lets go of it, so update can no longer reach
    // it through the list.
    controls.remove (control);
    layoutController->removeControl (control);
}

void SxLayoutComponent::addFullWidthControl (SxComponent* control, bool keepOwnPlacement)
{
    registerControl (control);
    layoutController->addFullWidthControl (control, keepOwnPlacement);
}

void SxLayoutComponent::addControlPair (juce::Component* left, juce::Component* right, bool keepOwnPlacement)
{
    registerControl (left);
    registerControl (right);
    layoutController->addControlPair (left, right, keepOwnPlacement);
}

void SxLayoutComponent::insertControlAfter (juce::Component* control, juce::Component* existing, bool keepOwnPlacement)
{
    registerControl (control);
    layoutController->insertAfter (control, existing, keepOwnPlacement);
}

void SxLayoutComponent::insertControlBefore (juce::Component* control, juce::Component* existing, bool keepOwnPlacement)
{
    registerControl (control);
    layoutController->insertBefore (control, existing, keepOwnPlacement);
}

void SxLayoutComponent::insertControlAtTop (juce::Component* control, bool keepOwnPlacement)
{
    // The position affects the layout only; update follows the order of registration, so this
    // control comes after those registered earlier.
    registerControl (control);
    layoutController->insertAtTop (control, keepOwnPlacement);
}

void SxLayoutComponent::clearControls()
{
    layoutController->removeAll();
}

void SxLayoutComponent::setSpaceBefore (juce::Component* control, int pixels)
{
    layoutController->setSpaceBefore (control, pixels);
}

void SxLayoutComponent::setSpaceAfter (juce::Component* control, int pixels)
{
    layoutController->setSpaceAfter (control, pixels);
}
