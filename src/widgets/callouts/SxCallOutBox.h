#pragma once

#include "framework-adaptations/ModalReleaseTarget.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit's call-out: a dark bubble around borrowed content with an arrow pointing at a target area.

    It is added to its parent (the main window) and placed on the side of the target with the most room:
    placement option 0 tries below, right, left and above; option 1 only below and above. Shown modally
    through the main component's showModalPanel, it closes once, through the same road, when a click
    released outside it, Escape, or losing its visibility (a hidden parent) asks it to: it sets closing,
    leaves the modal state, hides, and tells ownerCallback (cleared first, so the owner hears it once and
    may delete the box). While the application quits a release outside leaves it open. The content is
    not owned: the box gives it back (removes it) when it is deleted. */
class SxCallOutBox : public juce::Component,
                     public SxControlChangedCallback,
                     public ModalReleaseTarget,
                     private juce::ComponentMovementWatcher
{
public:
    /** Adds the box to parent (to the desktop when parent is nullptr) and places it. */
    SxCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo, juce::Component* parent,
                  int placementOption = 0);
    ~SxCallOutBox() override;

    /** Told once when the box closes; not owned, may be nullptr. */
    SxControlChangedCallback* ownerCallback = nullptr;
    /** Set when the box starts closing. */
    juce::uint8 closing = 0;
    /** While set, the main component's document view keeps taking mouse events under the modal box. */
    juce::uint8 passesEventsToDocument = 0;
    /** Opacity of the bubble's fill. */
    float backgroundAlpha = 1.0f;

    void setArrowSize (float newSize);
    float getArrowSize() const noexcept { return arrowSize; }
    /** The framework's border: the look-and-feel's call-out border, at least the arrow size. */
    int getBorderSize() const;
    int getPlacementOption() const noexcept { return placementOption; }

    /** Places the box around the target (coordinates of the parent) within the available area. */
    virtual void updatePosition (juce::Rectangle<int> newAreaToPointTo, juce::Rectangle<int> newAreaToFitIn);
    juce::Rectangle<int> getTargetArea() const noexcept { return targetArea; }
    juce::Rectangle<int> getAvailableArea() const noexcept { return availableArea; }
    /** The arrow's tip, in the parent's coordinates. */
    juce::Point<float> getArrowTip() const noexcept { return targetPoint; }

    /** Closes the box (see the class comment); later calls do nothing. */
    void mouseUpOutsideWhenModal() override;
    /** Closes the box when it is no longer showing and has not started closing. */
    virtual void checkDismiss();

    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    /** A blocked press does nothing: its release closes the box. */
    void inputAttemptWhenModal() override;
    /** Escape closes the box like a release outside it. */
    bool keyPressed (const juce::KeyPress&) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void childBoundsChanged (juce::Component*) override;
    bool hitTest (int x, int y) override;
    void parentHierarchyChanged() override;

protected:
    void setArrowTip (juce::Point<float> tip) noexcept { targetPoint = tip; }
    void setAreas (juce::Rectangle<int> target, juce::Rectangle<int> available) noexcept
    {
        targetArea = target;
        availableArea = available;
    }
    juce::Component& getContent() noexcept { return content; }
    /** The bubble with its arrow, in the box's coordinates. */
    const juce::Path& getOutline() const noexcept { return outline; }
    void refreshPath();
    /** The placed bounds slid (by at most the clear margin) so the arrow tip faces the bubble's straight
        edge, where its arrow can be drawn; the tip moves within the target for the rest. */
    juce::Rectangle<int> withTipInReach (juce::Rectangle<int> placed);

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    using juce::ComponentMovementWatcher::componentMovedOrResized;

    juce::Component& content;
    juce::Component::SafePointer<juce::Component> contentGuard;
    int placementOption;
    float arrowSize = 16.0f;
    juce::Rectangle<int> targetArea, availableArea;
    juce::Point<float> targetPoint;
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE (SxCallOutBox)
};
