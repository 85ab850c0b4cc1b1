/*
 * Shows the preview call-out from mouseEnter until closeHover, which a leave, a release, the timer
 * or the destructor calls. hoverOwner is shared by all thumbnails and names the one whose call-out
 * is up, so entering a thumbnail first closes the previous one's. A release goes on to the base
 * button only when the list has not consumed the press.
 */
#include "panels/browser/PresetImageListButton.h"

#include "core/services/AppServices.h"
#include "panels/PresetImageListCategory.h"
#include "panels/browser/PresetImageButtonHoverOverComponent.h"
#include "widgets/callouts/SxCallOutBox.h"

namespace
{
    // The thumbnail whose call-out shows.
    juce::Component::SafePointer<PresetImageListButton> hoverOwner;

    /** Never in the way: the mouse reaches what lies under it. */
    class HoverCallOut : public SxCallOutBox
    {
    public:
        using SxCallOutBox::SxCallOutBox;
        bool hitTest (int, int) override { return false; }
    };
}

PresetImageListButton::PresetImageListButton (const juce::String& name, PresetImageListCategory& list, const juce::String& path)
    : SxImageButton (name), owner (list), presetPath (path)
{
}

PresetImageListButton::~PresetImageListButton()
{
    stopTimer();
    closeHover();
}

SxCallOutBox* PresetImageListButton::getCurrentHoverCallOut()
{
    return hoverOwner != nullptr ? hoverOwner->hoverCallOut.get() : nullptr;
}

void PresetImageListButton::closeHover()
{
    stopTimer();
    // The box first: it hands the preview back.
    hoverCallOut.reset();
    hoverPreview.reset();
    // Another thumbnail may own the hover by now: if B is entered before A hears its exit, A's
    // late close must leave B's ownership alone.
    if (hoverOwner == this)
        hoverOwner = nullptr;
}

void PresetImageListButton::mouseEnter (const juce::MouseEvent& e)
{
    SxImageButton::mouseEnter (e);
    if (hoverOwner != nullptr)
        hoverOwner->closeHover();
    auto* parent = AppServices::get().getMainComponent();
    if (parent == nullptr)
        parent = getTopLevelComponent();
    // getTopLevelComponent returns the button itself when it has no parent, and then nothing can
    // hold the call-out.
    if (parent == nullptr || parent == this)
        return;
    hoverPreview = std::make_unique<PresetImageButtonHoverOverComponent> ("hoverOverComponent", *this, nameLabel);
    // The call-out gets the preview by reference, so hoverPreview keeps the ownership and has to
    // outlive the box. The thumbnail's area is converted to the parent's coordinates because the
    // box is placed there.
    hoverCallOut = std::make_unique<HoverCallOut> (*hoverPreview, parent->getLocalArea (this, getLocalBounds()), parent);
    // Never modal: its close road (the modal one) stays shut; the button deletes it.
    hoverCallOut->closing = 1;
    hoverCallOut->setInterceptsMouseClicks (false, false);
    hoverCallOut->setWantsKeyboardFocus (false);
    hoverCallOut->setName ("presetHoverCallOut");
    hoverOwner = this;
    startTimer (hoverMs);
}

void PresetImageListButton::mouseExit (const juce::MouseEvent& e)
{
    SxImageButton::mouseExit (e);
    closeHover();
}

void PresetImageListButton::timerCallback()
{
    // closeHover also stops the timer, so it fires once for each hover.
    closeHover();
}

void PresetImageListButton::mouseUp (const juce::MouseEvent& e)
{
    if (owner.isPressConsumed())
    {
        // The base mouseUp is skipped on this path, so the pressed look is reset by hand.
        setState (juce::Button::buttonNormal);
        return;
    }
    // Closed before the base call, since no member may be touched once that call has possibly
    // deleted the button.
    closeHover();
    SxImageButton::mouseUp (e);   // may rebuild the list and delete this button
}
