#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** One running animation of EaseComponentAnimator: moves a component from the bounds and opacity it had
    at the last reset to a destination along an easing curve. The task ends when the component is
    deleted. */
class EaseComponentAnimatorAnimationTask
{
public:
    explicit EaseComponentAnimatorAnimationTask (juce::Component* component);
    virtual ~EaseComponentAnimatorAnimationTask();

    /** Restarts from the component's present bounds and opacity. With useProxy a snapshot stands in
        for the component (which is hidden) while it moves or fades; otherwise the component is shown.
        The speeds do not affect the motion. */
    virtual void reset (juce::Rectangle<int> finalBounds, int milliseconds, bool useProxy, int easingKind,
                        float finalAlpha, double startSpeed, double endSpeed);

    /** Advances by elapsedMs; false when the animation has ended (the component is then at its
        destination). */
    virtual bool useTimeslice (int elapsedMs);

    virtual void moveToFinalDestination();

    juce::Component* getComponent() const noexcept { return component.get(); }
    juce::Rectangle<int> getDestination() const noexcept { return destination; }

    /** The snapshot shown in the component's place while it fades out. */
    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent (juce::Component& source);
        void paint (juce::Graphics&) override;

    private:
        juce::Image image;
    };

protected:
    juce::Component* getTarget() const noexcept;

    /** The bounds of a step, given the eased edges. */
    virtual juce::Rectangle<int> boundsFromEdges (double left, double top, double right, double bottom) const;
    virtual juce::Rectangle<int> finalBounds() const;

    juce::WeakReference<juce::Component> component;
    std::unique_ptr<ProxyComponent> proxy;
    juce::Rectangle<int> destination;
    float destinationAlpha = 1.0f;
    int elapsed = 0;
    int total = 1;
    double startLeft = 0, startTop = 0, startRight = 0, startBottom = 0;
    double startAlpha = 1.0;
    bool moving = false;
    bool changingAlpha = false;
    int easingKind = 0;

    JUCE_DECLARE_NON_COPYABLE (EaseComponentAnimatorAnimationTask)
};
