/*
 * Takes a modal panel through its life with one-shot timers. build places it just outside its
 * parent and starts timer 50, which slides it in; timer 51 then swaps the animated position for an
 * expression that follows the parent. Closing goes through startClosing, which cancels both
 * timers, slides the panel out and starts 200 or 201 to report and delete it. The panel must
 * therefore be created with new, and its pointer is dead once that last timer has run.
 */
#include "widgets/panels/SxSlideInComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "core/services/AppServices.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/panels/SxSlideInComponentCallback.h"
#include "widgets/simple/SxColorComponent.h"

SxSlideInComponent::SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* owner)
    : SxComponent (name), callback (owner)
{
}

SxSlideInComponent::~SxSlideInComponent()
{
    stopTimer (50);
    stopTimer (51);
    stopTimer (200);
    stopTimer (201);
    animator.cancelAllAnimations (false);
}

void SxSlideInComponent::build (const juce::String& title, juce::Component* content, const juce::String& buttonText,
                                bool inTabArea)
{
    auto& services = AppServices::get();
    juce::Component* parent = inTabArea ? services.getPageControllerComponent() : services.getSidePanelComponent();
    if (parent == nullptr)
        parent = services.getMainComponent();
    if (parent != nullptr)
        parent->addAndMakeVisible (this);
    // Starts one full width to the right: in a parent 300 wide it spans 300 to 600 and stays out
    // of sight until timer 50 fires.
    setBoundsExpression (*this, "parent.width, 0, left + parent.width, top+parent.height");

    panel = new SxPanelComponent (false, true);
    addAndMakeVisible (panel);
    setBoundsExpression (*panel, "0, 0, left + parent.width, top + parent.height");
    panel->setTitle (title);
    panel->buildPanel();

    contentHolder = new SxComponent ("PanelInsideComponent");
    addAndMakeVisible (contentHolder);
    // The last two terms are the right and bottom edges, not a size: in a panel 400 high the
    // holder runs from y = 33 to 367, clear of the title bar and the close button.
    setBoundsExpression (*contentHolder, "0, 33, parent.width, parent.height - 33");
    if (content != nullptr)
        contentHolder->addAndMakeVisible (content);

    auto* button = new SxThreeImageButton ("closeButton", buttonText, 0);
    addAndMakeVisible (button);
    setBoundsExpression (*button, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    button->addListener (this);

    startTimer (50, 100);
    services.showModalPanel (this, 0);
}

void SxSlideInComponent::timerCallback (int timerId)
{
    // These timers repeat by default. Stopping first makes each stage run once, and it must happen
    // before the object may be deleted below.
    stopTimer (timerId);
    switch (timerId)
    {
        case 50:
            animator.animateComponent (this, { 0, 0, getWidth(), getHeight() }, 1.0f, 300, false, 10, 0.5, 0.5);
            // 350 ms lets the 300 ms slide finish before the position is pinned.
            startTimer (51, 350);
            break;
        case 51:
        {
            auto* side = AppServices::get().getSidePanelComponent();
            const int width = side != nullptr ? side->getWidth() : getWidth();
            // The side panel's width is written into the expression as a fixed number. If that
            // side panel is the parent and 300 wide, left is 300 - 300 = 0.
            setBoundsExpression (*this, juce::String::formatted ("parent.width - %d, 0, left + parent.width, top+parent.height",
                                                                 width));
            break;
        }
        case 200:
        case 201:
            // The owner is told first, while the panel and its content still exist; then the modal
            // state ends, directly if no services are installed any more.
            if (callback != nullptr)
            {
                if (timerId == 200)
                    callback->slideInDismissed (this);
                else
                    callback->slideInClosed (this);
            }
            if (auto* services = AppServices::installed())
                services->dismissModalPanel (this);
            else
                exitModalState (0);
            // Nothing after this may touch a member.
            delete this;
            break;
        default:
            break;
    }
}

void SxSlideInComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button->getName() == "closeButton")
        slideOut();
}

void SxSlideInComponent::slideOut()
{
    startClosing (201);
}

void SxSlideInComponent::mouseUpOutsideWhenModal()
{
    startClosing (200);
}

void SxSlideInComponent::startClosing (int reportTimer)
{
    // The first request decides how the panel closed; a second one would report and delete twice.
    if (closing)
        return;
    closing = true;
    // Stops a pending slide-in or pin from pulling the panel back while it leaves.
    stopTimer (50);
    stopTimer (51);
    // One unit beyond its own width, so a panel 300 wide ends at x = 301, fully outside a parent
    // of that width. The report waits 550 ms, 50 more than the slide takes.
    animator.animateComponent (this, { getWidth() + 1, 0, getWidth(), getHeight() }, 1.0f, 500, false, 10, 0.5, 0.5);
    startTimer (reportTimer, 550);
}
