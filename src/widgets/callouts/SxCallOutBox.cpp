#include "widgets/callouts/SxCallOutBox.h"

#include "framework-adaptations/ModalReleaseHook.h"
#include "core/services/AppServices.h"
#include "widgets/callouts/CallOutPlacement.h"

namespace
{
    // The framework call-out's gap around the content and corner size.
    constexpr float bubbleGap = 4.5f;
    constexpr float bubbleCorner = 9.0f;
    // Half the width of the arrow where it meets the bubble.
    float arrowBase (float arrowSize) { return arrowSize * 0.7f; }
}

SxCallOutBox::SxCallOutBox (juce::Component& c, juce::Rectangle<int> area, juce::Component* parent, int option)
    : juce::ComponentMovementWatcher (this), content (c), contentGuard (&c), placementOption (option)
{
    setWantsKeyboardFocus (true);
    addAndMakeVisible (content);

    if (parent != nullptr)
    {
        parent->addChildComponent (this);
        updatePosition (area, parent->getLocalBounds());
        setVisible (true);
    }
    else
    {
        updatePosition (area, juce::Desktop::getInstance().getDisplays().getDisplayForRect (area)->userArea);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
}

SxCallOutBox::~SxCallOutBox()
{
    // The content is borrowed: hand it back.
    if (auto* c = contentGuard.getComponent(); c != nullptr && c->getParentComponent() == this)
        removeChildComponent (c);
}

void SxCallOutBox::parentHierarchyChanged()
{
    if (getPeer() != nullptr)
        ModalReleaseHook::install();
}

void SxCallOutBox::setArrowSize (float newSize)
{
    arrowSize = newSize;
    refreshPath();
}

int SxCallOutBox::getBorderSize() const
{
    // The framework look-and-feels' call-out border (their query takes a framework call-out box).
    constexpr int frameworkBorder = 20;
    return juce::jmax (frameworkBorder, (int) arrowSize);
}

void SxCallOutBox::updatePosition (juce::Rectangle<int> newAreaToPointTo, juce::Rectangle<int> newAreaToFitIn)
{
    setAreas (newAreaToPointTo, newAreaToFitIn);
    const int border = getBorderSize();
    const juce::Point<int> size (content.getWidth() + border * 2, content.getHeight() + border * 2);
    const auto placed = CallOutPlacement::place (CallOutPlacement::sidesForOption (placementOption), targetArea,
                                                 availableArea, size, border, arrowSize);
    targetPoint = placed.tip;
    setBounds (withTipInReach (placed.bounds));
    refreshPath();
}

juce::Rectangle<int> SxCallOutBox::withTipInReach (juce::Rectangle<int> placed)
{
    // The bubble draws its arrow only where the tip faces its straight edge, clear of the corners: near
    // the end of the available area (a button at the window's edge) the box slides out by its clear
    // margin, and what is still out of reach moves the tip along the target's edge.
    const float border = (float) getBorderSize();
    const float reach = border - bubbleGap + bubbleCorner + arrowBase (arrowSize) + 1.0f;
    const int slack = (int) (border - bubbleGap) - 1;
    const auto shiftInto = [] (float tipAt, float low, float high, int limit)
    {
        const float shift = tipAt < low ? tipAt - low : tipAt > high ? tipAt - high : 0.0f;
        return juce::jlimit (-limit, limit, (int) std::round (shift));
    };
    // The tip moves only within the target, and only where that brings it in reach.
    const auto tipWithin = [reach] (float tipAt, int boxLow, int boxHigh, int targetLow, int targetHigh)
    {
        const float low = juce::jmax ((float) boxLow + reach, (float) targetLow);
        const float high = juce::jmin ((float) boxHigh - reach, (float) targetHigh);
        return low <= high ? juce::jlimit (low, high, tipAt) : tipAt;
    };
    const bool arrowUpOrDown = targetPoint.y < (float) placed.getY() + border || targetPoint.y > (float) placed.getBottom() - border;
    if (arrowUpOrDown)
    {
        placed.translate (shiftInto (targetPoint.x, (float) placed.getX() + reach, (float) placed.getRight() - reach, slack), 0);
        targetPoint.x = tipWithin (targetPoint.x, placed.getX(), placed.getRight(), targetArea.getX(), targetArea.getRight());
    }
    else
    {
        placed.translate (0, shiftInto (targetPoint.y, (float) placed.getY() + reach, (float) placed.getBottom() - reach, slack));
        targetPoint.y = tipWithin (targetPoint.y, placed.getY(), placed.getBottom(), targetArea.getY(), targetArea.getBottom());
    }
    return placed;
}

void SxCallOutBox::resized()
{
    const int border = getBorderSize();
    content.setTopLeftPosition (border, border);
    refreshPath();
}

void SxCallOutBox::moved()
{
    refreshPath();
}

void SxCallOutBox::childBoundsChanged (juce::Component*)
{
    // Re-lays the box out for its own placement (a sideways box stays sideways).
    updatePosition (targetArea, availableArea);
}

void SxCallOutBox::refreshPath()
{
    repaint();
    outline.clear();
    outline.addBubble (getLocalArea (&content, content.getLocalBounds().toFloat()).expanded (bubbleGap, bubbleGap),
                       getLocalBounds().toFloat(), targetPoint - getPosition().toFloat(),
                       bubbleCorner, arrowBase (arrowSize));
}

void SxCallOutBox::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF3A3A3A).withMultipliedAlpha (backgroundAlpha));
    g.fillPath (outline);
    g.setColour (juce::Colour (0xCCFFFFFF));
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

bool SxCallOutBox::hitTest (int x, int y)
{
    return outline.contains ((float) x, (float) y);
}

void SxCallOutBox::mouseUpOutsideWhenModal()
{
    if (closing != 0)
        return;
    auto* services = AppServices::installed();
    if (services != nullptr && services->isQuitInProgress())
        return;

    closing = 1;
    if (services != nullptr)
        services->dismissModalPanel (this);
    else
        exitModalState (0);
    setVisible (false);
    if (auto* owner = std::exchange (ownerCallback, nullptr))
        owner->controlChanged (this); // may delete the box
}

void SxCallOutBox::checkDismiss()
{
    if (! isShowing() && closing == 0)
        mouseUpOutsideWhenModal();
}

void SxCallOutBox::componentVisibilityChanged()
{
    checkDismiss();
}

bool SxCallOutBox::canModalEventBeSentToComponent (const juce::Component* target)
{
    return passesEventsToDocument == 1 && target != nullptr
           && target == AppServices::get().getDocumentViewComponent();
}

void SxCallOutBox::inputAttemptWhenModal() {}

bool SxCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        mouseUpOutsideWhenModal();
        return true;
    }
    return false;
}
