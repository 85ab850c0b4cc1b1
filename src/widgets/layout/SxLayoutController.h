#pragma once

#include "widgets/animation/EaseComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxSlider;

/** The column engine of the settings panels: stacks its controls top to bottom at its own width, with
    per-control space before and after, a per-control mark that keeps a control's own horizontal
    placement, combined rows of two or three controls, and animated showing and hiding (fade out what
    goes, move the rest, fade in what comes).

    A control is only listed until the next layoutControls makes it a child; from then on the
    controller owns it and deletes it with itself (while it is still a child). */
class SxLayoutController : public juce::Component,
                           public juce::MultiTimer
{
public:
    /** clock drives the animator (the framework's millisecond counter when empty). */
    explicit SxLayoutController (int rowGap, EaseComponentAnimator::Clock clock = {});
    ~SxLayoutController() override;

    void paint (juce::Graphics&) override {}

    virtual void addControl (juce::Component* control);
    virtual void addControl (juce::Component* control, bool keepOwnLayout);
    /** Removes every occurrence; it stays a child until the next layout pass. */
    virtual void removeControl (juce::Component* control);
    /** Drops the control's positioner and gives it this controller's width (45 high when 0 high). */
    virtual void addFullWidthControl (juce::Component* control, bool keepOwnLayout);
    virtual void addControlPair (juce::Component* a, juce::Component* b, bool keepOwnLayout);
    virtual void addControlTriple (juce::Component* a, juce::Component* b, juce::Component* c, bool keepOwnLayout);
    /** After the first occurrence of reference; appended when it is not listed. */
    virtual void insertAfter (juce::Component* control, juce::Component* reference, bool keepOwnLayout);
    /** At the reference's index, but at the top when the reference is first or second; appended when
        it is not listed. */
    virtual void insertBefore (juce::Component* control, juce::Component* reference, bool keepOwnLayout);
    virtual void insertAtTop (juce::Component* control, bool keepOwnLayout);
    /** Empties the list and the spacing; the keep-own-layout marks stay. */
    virtual void removeAll();
    virtual void setSpaceBefore (juce::Component* control, int pixels);
    virtual void setSpaceAfter (juce::Component* control, int pixels);
    virtual SxSlider* findSliderByName (const juce::String& name);
    virtual juce::Component* findControlByName (const juce::String& name);

    /** The plain layout pass: makes the listed controls the children, in order, and places them. */
    virtual void layoutControls();
    /** Computes the content height without moving anything; returns it. */
    virtual int measureContentHeight (bool skipPendingHides);

    /** The animated layout pass over the controls that take part in the present change. */
    void relayout (int milliseconds, int easingKind);

    /** Queues a show or hide of one control (nothing for one already in that state). */
    void setControlVisible (juce::Component* control, bool show);
    /** Starts the queued changes: fade out, move, fade in, each stage on a timer; at 5 ms or less
        everything happens at once. */
    void applyVisibilityChanges (int milliseconds, bool immediate);
    /** Brings every running animation and pending stage to its end at once. */
    void finishAnimations();
    void clearVisibilityChanges();

    void timerCallback (int timerID) override;

    int getContentHeight() const noexcept { return contentHeight; }
    int getRowGap() const noexcept { return rowGap; }
    const juce::Array<juce::Component*>& getControls() const noexcept { return controls; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

    /** y of the first row. */
    int topMargin = 0;

    enum TimerIds
    {
        moveTimer = 105,
        fadeInTimer = 106,
        closeGapsTimer = 110,
        clearTimer = 120
    };

private:
    struct VisibilityChange
    {
        juce::Component* control;
        bool show;
    };

    static juce::String keyOf (juce::Component* control);
    static bool isShowingControl (juce::Component* control);
    int stageDelay() const noexcept;
    void mark (juce::Component* control, bool keepOwnLayout);
    bool takesPart (juce::Component* control) const;
    bool keepsOwnLayout (juce::Component* control) const;
    /** Gives a four-part expression the new top; false for any other expression. */
    static bool moveExpressionTop (juce::Component& control, int top);
    void showRecordedControls();

    int rowGap;
    int contentHeight = 0;
    juce::Array<juce::Component*> controls;
    juce::PropertySet spaceBefore { false }, spaceAfter { false }, keepOwnLayoutMarks { false };
    EaseComponentAnimator animator;
    std::vector<VisibilityChange> visibilityChanges;
    int animationDuration = 300;
    juce::Array<juce::Component*> appearing, disappearing, pendingHides;

    JUCE_DECLARE_NON_COPYABLE (SxLayoutController)
};
