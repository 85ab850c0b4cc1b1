/*
 * Takes one component from its state at reset to a target state over a set time. useTimeslice adds
 * up the elapsed time and applies the eased state in between; when it returns false the target has
 * been applied and the animator drops the task. With a proxy, a snapshot does the visible moving
 * and fading while the real component is hidden. The component may disappear midway, so its
 * pointer is checked for null before use.
 */
#include "widgets/animation/EaseComponentAnimatorAnimationTask.h"

#include "widgets/animation/Easing.h"

#include <cmath>

EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask (juce::Component* c) : component (c) {}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask() = default;

void EaseComponentAnimatorAnimationTask::reset (juce::Rectangle<int> finalBounds, int milliseconds, bool useProxy,
                                                int kind, float finalAlpha, double, double)
{
    // Retargeting starts the clock afresh, so the new target gets its full duration.
    elapsed = 0;
    // At least 1, as progress is divided by it.
    total = juce::jmax (1, milliseconds);
    destination = finalBounds;
    destinationAlpha = finalAlpha;
    easingKind = kind;

    auto* c = component.get();
    if (c == nullptr)
        return;
    const auto bounds = c->getBounds();
    moving = finalBounds != bounds;
    changingAlpha = finalAlpha != c->getAlpha();
    startLeft = bounds.getX();
    startTop = bounds.getY();
    startRight = bounds.getRight();
    startBottom = bounds.getBottom();
    startAlpha = c->getAlpha();

    proxy.reset();
    if (useProxy)
        proxy = std::make_unique<ProxyComponent> (*c);
    // Without a proxy this makes the component visible, so even a plain move shows a hidden one.
    c->setVisible (proxy == nullptr);
}

juce::Component* EaseComponentAnimatorAnimationTask::getTarget() const noexcept
{
    if (proxy != nullptr)
        return proxy.get();
    return component.get();
}

juce::Rectangle<int> EaseComponentAnimatorAnimationTask::boundsFromEdges (double left, double top, double right,
                                                                          double bottom) const
{
    // Left and top drop their fraction while right and bottom round up, so positive edges never
    // cut into the eased area. Left 10.6 and right 50.2 give x 10 and width 51 - 10 = 41.
    const int x = (int) left;
    const int y = (int) top;
    return { x, y, (int) std::ceil (right) - x, (int) std::ceil (bottom) - y };
}

juce::Rectangle<int> EaseComponentAnimatorAnimationTask::finalBounds() const
{
    return destination;
}

bool EaseComponentAnimatorAnimationTask::useTimeslice (int elapsedMs)
{
    auto* target = getTarget();
    if (target == nullptr)
    {
        moveToFinalDestination();
        return false;
    }
    elapsed += elapsedMs;
    const double progress = (double) elapsed / (double) total;
    // A late step simply lands on the target: 310 ms of a 300 ms run ends it. A negative value, as
    // a clock set back can give, ends it too.
    if (progress < 0.0 || progress >= 1.0)
    {
        moveToFinalDestination();
        return false;
    }
    const auto t = (float) elapsed;
    const auto d = (float) total;
    if (moving)
    {
        // The curve takes a start and a change, not an end: moving from 100 to 250 passes 100 and
        // 150. Each edge is eased by itself, so moving and resizing use the same code.
        auto ease = [&] (double from, int to)
        { return (double) computeEasing (easingKind, t, (float) from, (float) (to - from), d); };
        const auto next = boundsFromEdges (ease (startLeft, destination.getX()), ease (startTop, destination.getY()),
                                           ease (startRight, destination.getRight()),
                                           ease (startBottom, destination.getBottom()));
        // Once the rounded bounds equal the target the task may end before its time is up, unless
        // the opacity is still changing.
        if (next != finalBounds())
        {
            target->setBounds (next);
            if (! changingAlpha)
                return true;
        }
        else if (! changingAlpha)
        {
            moveToFinalDestination();
            return false;
        }
    }
    // Nothing differed from the target at reset, so the task ends at its first step instead of
    // lasting the whole duration.
    if (! moving && ! changingAlpha)
    {
        moveToFinalDestination();
        return false;
    }
    const float alpha = computeEasing (easingKind, t, (float) startAlpha, (float) (destinationAlpha - startAlpha), d);
    // The snapshot is what shows while a proxy stands in, so it carries the fade too.
    if (auto* c = component.get())
        c->setAlpha (alpha);
    if (target != component.get())
        target->setAlpha (alpha);
    return true;
}

void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    auto* c = component.get();
    if (c == nullptr)
        return;
    c->setAlpha (destinationAlpha);
    c->setBounds (finalBounds());
    // The real component comes back only if it ends with some opacity. After a fade out it stays
    // hidden at opacity 0, so showing it again needs its opacity raised too.
    if (proxy != nullptr)
        c->setVisible (destinationAlpha > 0.0f);
}

EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent (juce::Component& source)
{
    setWantsKeyboardFocus (false);
    setBounds (source.getBounds());
    setTransform (source.getTransform());
    setAlpha (source.getAlpha());
    setInterceptsMouseClicks (false, false);
    image = source.createComponentSnapshot (source.getLocalBounds(), false, 1.0f);

    // Shares the source's parent so that the same bounds mean the same place. A source that is a
    // desktop window gets a second window with the same style, which ignores key presses.
    if (auto* parent = source.getParentComponent())
        parent->addAndMakeVisible (this);
    else if (source.isOnDesktop() && source.getPeer() != nullptr)
        addToDesktop (source.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);
    setVisible (true);
    // Takes the place just behind the source, so the snapshot keeps its position among the
    // siblings when reset hides the source.
    toBehind (&source);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}
