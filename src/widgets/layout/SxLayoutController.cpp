/*
 * Stacks listed components in one column, placing each below the one before from its height, its
 * own spacing and a common gap. Adding, inserting and removing edit only the list; layoutControls
 * then makes the listed components children and positions them. Showing and hiding takes a second
 * path: setControlVisible queues changes, applyVisibilityChanges sorts them into appearing and
 * disappearing, and timerCallback steps through the stages while relayout moves what takes part.
 * The list and the queue hold plain pointers, so a component has to outlive its entries in both.
 */
#include "widgets/layout/SxLayoutController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutControllerCombinedComponent.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
    constexpr int defaultRowHeight = 45;
    // Easing kinds handed to relayout: 9 when gaps close or a batch is applied at once, 10 when
    // room is made for appearing controls. At 5 ms or less relayout places directly and the kind
    // has no effect.
    constexpr int easeBackIn = 9;
    constexpr int easeBackOut = 10;

    void giveDefaultHeight (juce::Component& control)
    {
        if (control.getHeight() == 0)
            control.setSize (control.getWidth(), defaultRowHeight);
    }
}

SxLayoutController::SxLayoutController (int gap, EaseComponentAnimator::Clock clock)
    : rowGap (gap), animator (std::move (clock))
{
}

SxLayoutController::~SxLayoutController()
{
    stopTimer (moveTimer);
    stopTimer (fadeInTimer);
    stopTimer (closeGapsTimer);
    stopTimer (clearTimer);
    // Animations end while the controls they act on still exist, so this has to come before the
    // children are deleted.
    animator.cancelAllAnimations (true);
    deleteAllChildren();
}

juce::String SxLayoutController::keyOf (juce::Component* control)
{
    // The address identifies the object, so renaming a control does not lose its spacing or mark.
    // removeControl leaves those entries in place, and a control listed again gets its old spacing
    // back.
    return juce::String::toHexString ((juce::pointer_sized_int) control);
}

bool SxLayoutController::isShowingControl (juce::Component* control)
{
    // Alpha 0 counts as hidden even with the visible flag on, because hiding without animation
    // sets only the alpha.
    return control->isVisible() && control->getAlpha() > 0.0f;
}

void SxLayoutController::mark (juce::Component* control, bool keepOwnLayout)
{
    // A mark is set but not taken back here: passing false for a control marked earlier leaves it
    // marked.
    if (keepOwnLayout)
        keepOwnLayoutMarks.setValue (keyOf (control), 1);
}

void SxLayoutController::addControl (juce::Component* control)
{
    controls.add (control);
}

void SxLayoutController::addControl (juce::Component* control, bool keepOwnLayout)
{
    controls.add (control);
    mark (control, keepOwnLayout);
}

void SxLayoutController::removeControl (juce::Component* control)
{
    controls.removeAllInstancesOf (control);
}

void SxLayoutController::addFullWidthControl (juce::Component* control, bool keepOwnLayout)
{
    control->setPositioner (nullptr);
    giveDefaultHeight (*control);
    // The width is read at the time of the call, so the controller needs its own size before this.
    control->setSize (getWidth(), control->getHeight());
    controls.add (control);
    mark (control, keepOwnLayout);
}

void SxLayoutController::addControlPair (juce::Component* a, juce::Component* b, bool keepOwnLayout)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    // The row is as high as its taller half: 30 and 45 give 45. Both controls must exist, since
    // their heights are read at once.
    row->setSize (253, juce::jmax (a->getHeight(), b->getHeight()));
    row->addAndMakeVisible (a);
    row->addAndMakeVisible (b);
    // With a row 200 wide, a spans 0 to 95 and b 105 to 200, leaving 10 pixels between them. The
    // heights are written in as numbers while the widths follow the row. Both halves are already
    // children of the row here, which is what parent.width refers to.
    setBoundsExpression (*a, juce::String::formatted ("0, 0, left + (parent.width/2) - 5, top + %d", a->getHeight()));
    setBoundsExpression (*b, juce::String::formatted ("(parent.width/2) + 5, 0, left + parent.width - left, top + %d",
                                                      b->getHeight()));
    addControl (row, keepOwnLayout);
}

void SxLayoutController::addControlTriple (juce::Component* a, juce::Component* b, juce::Component* c,
                                           bool keepOwnLayout)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    // Taken before the expressions below, which set the controls to a height of 34 whatever they
    // had.
    row->setSize (253, juce::jmax (a->getHeight(), b->getHeight(), c->getHeight()));
    row->addAndMakeVisible (a);
    row->addAndMakeVisible (b);
    row->addAndMakeVisible (c);
    // With a row 300 wide the three span 0 to 105, 105 to 200 and 200 to 300, each from y 10 to
    // 44.
    setBoundsExpression (*a, "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34");
    setBoundsExpression (*b, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    setBoundsExpression (*c, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    addControl (row, keepOwnLayout);
}

void SxLayoutController::insertAfter (juce::Component* control, juce::Component* reference, bool keepOwnLayout)
{
    const int i = controls.indexOf (reference);
    if (i < 0)
        controls.add (control);
    else
        controls.insert (i + 1, control);
    mark (control, keepOwnLayout);
}

void SxLayoutController::insertBefore (juce::Component* control, juce::Component* reference, bool keepOwnLayout)
{
    const int i = controls.indexOf (reference);
    if (i < 0)
        controls.add (control);
    else
        controls.insert (i >= 2 ? i : 0, control); // a reference in second place puts the control on top
    mark (control, keepOwnLayout);
}

void SxLayoutController::insertAtTop (juce::Component* control, bool keepOwnLayout)
{
    mark (control, keepOwnLayout);
    controls.insert (0, control);
}

void SxLayoutController::removeAll()
{
    // The controls remain children, and so stay on screen, until the next layoutControls. Queued
    // visibility changes are not touched either.
    controls.clear();
    spaceBefore.clear();
    spaceAfter.clear();
}

void SxLayoutController::setSpaceBefore (juce::Component* control, int pixels)
{
    spaceBefore.setValue (keyOf (control), pixels);
}

void SxLayoutController::setSpaceAfter (juce::Component* control, int pixels)
{
    spaceAfter.setValue (keyOf (control), pixels);
}

SxSlider* SxLayoutController::findSliderByName (const juce::String& name)
{
    // A control with the right name that is no slider is passed over and the search goes on.
    // Sliders inside pair or triple rows are not found here, unlike in findControlByName.
    for (auto* c : controls)
        if (c->getName() == name)
            if (auto* slider = dynamic_cast<SxSlider*> (c))
                return slider;
    return nullptr;
}

juce::Component* SxLayoutController::findControlByName (const juce::String& name)
{
    // Listed controls are searched before any halves, so one of them wins over a half of the same
    // name even if the row comes earlier.
    for (auto* c : controls)
        if (c->getName() == name)
            return c;
    // The halves of pair and triple rows are controls of their own for showing and hiding.
    for (auto* c : controls)
        if (dynamic_cast<SxLayoutControllerCombinedComponent*> (c) != nullptr)
            for (auto* half : c->getChildren())
                if (half->getName() == name)
                    return half;
    return nullptr;
}

void SxLayoutController::layoutControls()
{
    // Detaches without deleting: a control taken off the list since the last pass is left without
    // a parent, and the destructor no longer deletes it.
    removeAllChildren();
    contentHeight = 0;
    // The height computed here is replaced at the end of the pass. What carries over is that
    // nested columns have been refreshed before their heights are read below.
    measureContentHeight (true);

    int y = topMargin;
    for (int i = 0; i < controls.size(); ++i)
    {
        auto* c = controls.getUnchecked (i);
        const int rowStart = y;
        // This turns the visible flag on for each listed control, so only alpha 0 keeps one hidden
        // through a layout pass.
        addAndMakeVisible (c, -1);

        const auto key = keyOf (c);
        const int rowTop = y + spaceBefore.getIntValue (key, 0);
        c->setTopLeftPosition (0, rowTop);

        if (! keepsOwnLayout (c))
        {
            c->setPositioner (nullptr);
            giveDefaultHeight (*c);
            // A row at 50 with height 45 gets "0, 50, left + parent.width, top + 45": the width
            // follows the controller when it is resized, the height is fixed until another pass.
            setBoundsExpression (*c, juce::String::formatted ("0, %d, left + parent.width, top + %d", rowTop,
                                                              c->getHeight()));
        }
        else
        {
            moveExpressionTop (*c, rowTop);
        }

        y = rowTop + c->getHeight();
        // With a gap of 10, two rows 45 high and 5 after the first, the second row starts at 45 +
        // 5 + 10 = 60 and the content height is 105.
        if (i < controls.size() - 1)
            y += spaceAfter.getIntValue (key, 0) + rowGap;
        // Going back to rowStart drops the row's spacing and gap along with its height, so the
        // next control gets the same starting point. The gap added by the row above remains.
        if (c->getAlpha() == 0.0f) // placed, but takes no room
            y = rowStart;
    }
    contentHeight = y;
}

// Lets the height of a coming hide be known before any animation runs. Rows are left out for being
// in pendingHides, not for having alpha 0, so the result can differ from that of layoutControls.
int SxLayoutController::measureContentHeight (bool skipPendingHides)
{
    const auto skipped = [&] (juce::Component* c) { return skipPendingHides && pendingHides.contains (c); };
    // No gap after the last row that gets room.
    int last = controls.size() - 1;
    // Three rows of 45 with a gap of 10 and the last one about to hide give 45 + 10 + 45 = 100,
    // without a gap for the missing row.
    while (last >= 0 && skipped (controls.getUnchecked (last)))
        --last;

    int y = topMargin;
    for (int i = 0; i <= last; ++i)
    {
        auto* c = controls.getUnchecked (i);
        if (skipped (c))
            continue;

        int height = c->getHeight();
        if (auto* column = dynamic_cast<SxLayoutComponent*> (c))
        {
            auto* inner = column->getLayoutController();
            if (inner != nullptr && ! inner->getControls().isEmpty())
            {
                // The column has to be laid out first, or getContentHeight would return the height
                // of its previous pass. A column with an empty list keeps its plain component
                // height.
                column->refreshLayout();
                height = inner->getContentHeight();
            }
        }
        else if (auto* nested = dynamic_cast<SxLayoutController*> (c))
        {
            // A nested controller leaves out its own pending hides even when this call was asked
            // to count them.
            height = nested->measureContentHeight (true);
        }

        const auto key = keyOf (c);
        y += spaceBefore.getIntValue (key, 0) + height;
        if (i < last)
            y += spaceAfter.getIntValue (key, 0) + rowGap;
    }
    // Stored as well as returned, so measuring also changes what getContentHeight reports.
    contentHeight = y;
    return y;
}

bool SxLayoutController::keepsOwnLayout (juce::Component* control) const
{
    // The mark alone is not enough: a marked control without a bounds expression is stretched to
    // the full width like the others.
    return keepOwnLayoutMarks.getIntValue (keyOf (control), 0) != 0 && getBoundsExpression (*control).isNotEmpty();
}

bool SxLayoutController::moveExpressionTop (juce::Component& control, int top)
{
    // Only the top of the control's own expression changes; its left, right and bottom stay.
    juce::StringArray parts;
    // "10, 20, left + 100, top + 30" with top 80 becomes "10, 80, left + 100, top + 30", and the
    // bottom moves along because it is relative to the top. A comma inside one part makes more
    // than four tokens, and the expression is then left alone.
    parts.addTokens (getBoundsExpression (control), ",", {});
    if (parts.size() != 4)
        return false;
    setBoundsExpression (control, parts[0].trim() + ", " + juce::String (top) + ", " + parts[2].trim() + ", " + parts[3].trim());
    return true;
}

bool SxLayoutController::takesPart (juce::Component* control) const
{
    // A combined row is judged by its halves first. It stays in when a half is appearing, or when
    // one shows and none is disappearing; with one half going and none coming, the whole row gives
    // up its room.
    if (dynamic_cast<SxLayoutControllerCombinedComponent*> (control) != nullptr)
    {
        bool anyAppearing = false, anyShowing = false, anyDisappearing = false;
        for (auto* child : control->getChildren())
        {
            anyAppearing = anyAppearing || appearing.contains (child);
            anyShowing = anyShowing || isShowingControl (child);
            anyDisappearing = anyDisappearing || disappearing.contains (child);
        }
        if (! (anyAppearing || (anyShowing && ! anyDisappearing)))
            return false;
    }
    // An appearing control has alpha 0 until its fade in, so it would fail the showing test and
    // must be looked up in the list.
    return appearing.contains (control) || (isShowingControl (control) && ! disappearing.contains (control));
}

void SxLayoutController::relayout (int milliseconds, int easingKind)
{
    contentHeight = 0;
    measureContentHeight (true);

    int y = topMargin;
    for (auto* c : controls)
    {
        // A control that takes no part is not moved and adds nothing to y, which is how the gaps
        // close.
        if (! takesPart (c))
            continue;
        const auto key = keyOf (c);
        const int rowTop = y + spaceBefore.getIntValue (key, 0);

        juce::Rectangle<int> target;
        const bool ownLayout = keepsOwnLayout (c);
        if (! ownLayout)
        {
            // Unmarked controls trade their expression for plain bounds here, so their width no
            // longer follows the parent until layoutControls sets a new expression.
            c->setPositioner (nullptr);
            giveDefaultHeight (*c);
            const auto* parent = c->getParentComponent();
            target = { 0, rowTop, parent != nullptr ? parent->getWidth() : getWidth(), c->getHeight() };
        }
        else
        {
            target = { c->getX(), rowTop, c->getWidth(), c->getHeight() };
        }

        // The control's present alpha is passed as the target, so moving does not fade it:
        // appearing controls travel unseen at 0.
        if (milliseconds > 5)
            animator.animateComponent (c, target, c->getAlpha(), milliseconds, false, easingKind, 0.5, 0.5);
        else if (! ownLayout || ! moveExpressionTop (*c, rowTop))
            c->setBounds (target); // (an own expression would put a plain move back)

        // Every taking part control leaves its space after and a gap, the last one included.
        y = rowTop + target.getHeight() + spaceAfter.getIntValue (key, 0) + rowGap;
    }
    // Two rows of 45 with a gap of 10 end at 110 here, against 100 in layoutControls.
    contentHeight = y;
}

void SxLayoutController::setControlVisible (juce::Component* control, bool show)
{
    if (control == nullptr)
        return;
    // Recorded before the early return below, so that a control already hidden is also left out by
    // measureContentHeight.
    if (! show)
        pendingHides.addIfNotAlreadyThere (control);
    if (show == isShowingControl (control))
        return;
    visibilityChanges.push_back ({ control, show });
}

int SxLayoutController::stageDelay() const noexcept
{
    // From 300 ms on, the next stage starts 250 ms before the full duration is over: 400 gives
    // 150. Shorter durations are waited out in full, so 200 stays 200.
    return animationDuration < 300 ? animationDuration : animationDuration - 250;
}

void SxLayoutController::showRecordedControls()
{
    for (const auto& change : visibilityChanges)
        if (change.show)
        {
            change.control->setAlpha (1.0f);
            change.control->setVisible (true);
        }
}

void SxLayoutController::applyVisibilityChanges (int milliseconds, bool immediate)
{
    // Stages left from an interrupted run must not act on the new lists. The clearing stage is
    // stopped too, so changes still queued from that run are evaluated again with the new ones.
    for (int id : { (int) moveTimer, (int) fadeInTimer, (int) closeGapsTimer, (int) clearTimer })
        stopTimer (id);
    animationDuration = milliseconds;
    const int delay = stageDelay();

    // The immediate flag matters only here: with nothing queued it still schedules a pass that
    // closes gaps.
    if (visibilityChanges.empty())
    {
        if (immediate)
            startTimer (closeGapsTimer, delay);
        return;
    }

    // takesPart reads both lists, so they keep their contents after the queue is cleared and are
    // refilled only by the next batch.
    appearing.clear();
    disappearing.clear();
    for (const auto& change : visibilityChanges)
    {
        // The state is tested again because it may have changed since queueing; a change with
        // nothing left to do joins neither list.
        if (change.show && ! isShowingControl (change.control))
        {
            // Gets its room first, fades in later.
            appearing.add (change.control);
            change.control->setAlpha (0.0f);
        }
        else if (! change.show && isShowingControl (change.control))
        {
            disappearing.add (change.control);
        }
    }

    if (milliseconds > 5)
    {
        if (! disappearing.isEmpty())
        {
            for (const auto& change : visibilityChanges)
                if (! change.show)
                    animator.fadeOut (change.control, milliseconds);
            // The move begins 50 ms before the fade out ends. Durations of 50 ms or less give an
            // interval below 1, which the JUCE timer raises to 1.
            if (! appearing.isEmpty())
                startTimer (moveTimer, milliseconds - 50);
            else
                startTimer (closeGapsTimer, delay + 5);
        }
        else if (! appearing.isEmpty())
        {
            startTimer (moveTimer, 1);
        }
        else
        {
            startTimer (closeGapsTimer, delay + 5);
        }
        return;
    }

    // takesPart relies on the lists filled above, so relayout still leaves out what is going and
    // places what is coming.
    showRecordedControls();
    for (const auto& change : visibilityChanges)
        if (! change.show)
            change.control->setAlpha (0.0f);
    relayout (0, easeBackIn);
}

void SxLayoutController::timerCallback (int timerID)
{
    // Timers repeat by default, so each stage stops its own and starts the next. With 300 ms and
    // controls both going and coming, the move starts at 250, the fade in at 300 and the clearing
    // at 350.
    stopTimer (timerID);
    const int delay = stageDelay();
    switch (timerID)
    {
        case moveTimer:
            relayout (animationDuration, easeBackOut);
            startTimer (fadeInTimer, delay);
            break;
        case fadeInTimer:
            for (const auto& change : visibilityChanges)
                if (change.show)
                {
                    if (animationDuration > 0)
                        animator.fadeIn (change.control, animationDuration);
                    else
                    {
                        change.control->setAlpha (1.0f);
                        change.control->setVisible (true);
                    }
                }
            startTimer (clearTimer, delay);
            break;
        case closeGapsTimer:
            relayout (animationDuration, easeBackIn);
            startTimer (clearTimer, delay);
            break;
        case clearTimer:
            // Empties only the queue and the pending hides; a fade still running in the animator
            // goes on.
            clearVisibilityChanges();
            break;
        default:
            break;
    }
}

void SxLayoutController::finishAnimations()
{
    animationDuration = 0;
    // Which stage was waiting must be read before the timers are stopped. A waiting move still
    // owes both the placement and the showing, a waiting fade in only the showing, and a waiting
    // closing of gaps only the placement.
    const bool moving = isTimerRunning (moveTimer);
    const bool fading = isTimerRunning (fadeInTimer);
    const bool closing = isTimerRunning (closeGapsTimer);
    animator.cancelAllAnimations (true);
    stopTimer (moveTimer);
    stopTimer (fadeInTimer);
    stopTimer (closeGapsTimer);
    if (moving)
        relayout (0, easeBackOut);
    if (moving || fading)
        showRecordedControls();
    if (closing)
        relayout (0, easeBackIn);
    animator.cancelAllAnimations (true);
}

void SxLayoutController::clearVisibilityChanges()
{
    visibilityChanges.clear();
    pendingHides.clear();
}
