/*
 * Draws a colour as a button and opens an editor for it on a click. Edits travel from the selector
 * through changeListenerCallback to the chip's colour, the bound field and the callback;
 * setColourFromPacked and update go the other way and stay silent. open shows the selector in one
 * of three settings, and closePanel takes that setting down but keeps the selector, which the chip
 * owns for its whole life. Whether something is open is read from callOutBox, panel and
 * doneButton, so these must be nullptr whenever their objects are gone.
 */
#include "widgets/colour/SxColorPicker.h"

#include "framework-adaptations/BoundsExpression.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/services/AppServices.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/panels/SxDialogPanelComponent.h"

namespace
{
    constexpr int doneWidth = 97, doneHeight = 31; // half the artwork's pixel size

    void setDocumentIntercept (GenericAppDocumentMouseInterceptCallback* hook)
    {
        AppServices::get().setDocumentMouseIntercept (hook);
    }
}

SxColorPicker::SxColorPicker (const juce::String& name, juce::Colour initialColour, juce::Colour frame, int value,
                              bool dialog)
    : juce::Button (name), dialogMode (dialog), colour (initialColour), frameColour (frame), ownerValue (value)
{
    // The chip listens to itself, so its own click and that of the Done button both arrive in
    // buttonClicked.
    addListener (this);
    selector = new SxColorSelector (SxColorSelector::showColourAtTop | SxColorSelector::showSliders
                                        | SxColorSelector::showColourspace,
                                    4, 7);
    repaint();
}

// Takes down whatever is still open without reporting a colour. The document hook is cleared
// because it may point to this chip, and ownerCallback is cleared before the call-out is deleted.
// The selector is detached before the panel is deleted, then freed last.
SxColorPicker::~SxColorPicker()
{
    removeListener (this);
    if (callOutBox != nullptr || panel != nullptr)
    {
        setDocumentIntercept (nullptr);
        if (callOutBox != nullptr)
        {
            AppServices::get().dismissModalPanel (callOutBox);
            callOutBox->ownerCallback = nullptr;
        }
        delete callOutBox;
        if (panel != nullptr)
            panel->removeChildComponent (selector);
        delete panel;
    }
    delete selector;
}

void SxColorPicker::setColourFromPacked (PackedColor packed)
{
    const auto c = colourFromPacked (packed);
    // Silent, so loading a value neither writes the bound field nor reaches the callback.
    selector->setCurrentColour (c, juce::dontSendNotification);
    colour = c;
    repaint();
}

// Enable alpha before setting a translucent colour: a selector without alpha stores 255, and
// switching it on later does not bring the lost value back.
void SxColorPicker::setAlphaEnabled (bool on)
{
    alphaEnabled = on;
    selector->setShowsAlpha (on);
}

void SxColorPicker::update()
{
    if (boundColour != nullptr)
        setColourFromPacked (*boundColour);
}

// Reads the selector rather than the chip's colour, so it still works after closePanel, which
// leaves the selector alive.
PackedColor SxColorPicker::reportedValue() const
{
    const auto c = selector->getCurrentColour();
    return packedFromColour (alphaEnabled ? c : c.withAlpha ((juce::uint8) 255));
}

void SxColorPicker::paintButton (juce::Graphics& g, bool over, bool down)
{
    const int w = getWidth(), h = getHeight();
    const auto fill = alphaEnabled ? colour : colour.withAlpha (1.0f);
    // A fully transparent fill would draw nothing, so a checkerboard stands in for it. Partly
    // transparent colours are drawn as they are.
    if (alphaEnabled && colour.getAlpha() == 0)
    {
        g.fillCheckerBoard (juce::Rectangle<int> (-1, -1, w + 1, h + 1).toFloat(), 2.0f, 2.0f, juce::Colours::white,
                            juce::Colours::black);
    }
    else
    {
        g.setColour (fill);
        g.fillAll();
    }

    if (down)
        g.fillAll (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
    else if (over)
        g.fillAll (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.35f));

    // A black frame is a single outline. Any other frame colour goes on the outermost pixel with a
    // black line inside it, which separates it from the fill.
    if (frameColour == juce::Colours::black)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (0, 0, w, h, 1);
    }
    else
    {
        g.setColour (juce::Colours::black);
        g.drawRect (1, 1, w - 2, h - 2, 1);
        g.setColour (frameColour);
        g.drawRect (0, 0, w, h, 1);
    }
}

void SxColorPicker::buttonClicked (juce::Button* button)
{
    // While a Done button exists, clicks on the chip itself are ignored. This also holds in the
    // call-out form of the dialog, where the button is hidden but present.
    if (doneButton != nullptr)
    {
        if (button == doneButton)
        {
            // Closes first and reports afterwards, so the callback finds the editor gone. The
            // final colour is reported even if nothing was changed.
            closePanel();
            if (callback != nullptr)
                callback->colorChanged (this, reportedValue());
        }
        return;
    }
    // The call-out test keeps a click on the chip from opening a second one.
    if (button == this && callOutBox == nullptr)
        open();
}

void SxColorPicker::open()
{
    auto& services = AppServices::get();
    auto* main = services.getMainComponent();
    if (main == nullptr)
        return;
    auto* window = main->getTopLevelComponent();

    // In dialog mode these bounds are provisional; the panel layout below replaces them.
    if (dialogMode)
        selector->setBounds (15, 15, main->getWidth() - 30, main->getHeight() - 30);
    else
        selector->setBounds (0, 0, 300, 300);
    // Runs at each opening, but a ChangeBroadcaster does not add the same listener twice, so
    // changes are not reported double.
    selector->addChangeListener (this);

    if (! dialogMode)
    {
        callOutBox = new SxCallOutBox (*selector, window->getLocalArea (this, getLocalBounds()), window);
        callOutBox->closing = 0;
        callOutBox->backgroundAlpha = 1.0f;
        callOutBox->passesEventsToDocument = 1;
        callOutBox->ownerCallback = this;
        // Sends mouse releases over the document to documentMouseUp while this call-out is open;
        // the dialog forms do not set the hook.
        setDocumentIntercept (this);
        services.showModalPanel (callOutBox, 0);
        return;
    }

    // A main component 1024 wide gets a 320 x 405 panel in a call-out, with a selector 290 x 320.
    // One of 320 x 480 is covered completely; its selector is 340 high and ends at 385, above the
    // Done button at 480 - 31 - 36 = 413.
    panelInCallOut = main->getWidth() > 320;
    panel = new SxDialogPanelComponent();
    if (! panelInCallOut)
        main->addAndMakeVisible (panel);
    panel->setBounds (0, 0, juce::jmin (main->getWidth(), 320), panelInCallOut ? 405 : main->getHeight());
    panel->setTitle ("Select Color");
    panel->buildPanel();
    panel->addAndMakeVisible (selector);
    setBoundsExpression (*selector, panelInCallOut ? "15, 45, left + parent.width - 30, top + parent.height - 85"
                                                   : "15, 45, left + parent.width - 30, top + parent.height - 140");

    doneButton = new juce::ImageButton();
    panel->addAndMakeVisible (doneButton);
    doneButton->setSize (doneWidth, doneHeight);
    doneButton->setName ("sxAlertDoneButton");
    const auto muted = KitArtwork::load ("colour_done_button_png");
    const auto bright = KitArtwork::load ("colour_done_button_pressed_png");
    doneButton->setImages (false, true, true, muted, 0.9f, juce::Colours::transparentBlack, muted, 1.0f,
                           juce::Colours::transparentBlack, bright, 1.0f, juce::Colours::transparentBlack);
    setBoundsExpression (*doneButton, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (doneHeight)
                                          + " - 36, left + " + juce::String (doneWidth) + ", top + "
                                          + juce::String (doneHeight));
    doneButton->addListener (this);

    doneLabel = std::make_unique<juce::Label> ("doneLabel", "Done");
    doneLabel->setFont (juce::Font (12.0f));
    doneLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    doneButton->addAndMakeVisible (*doneLabel);
    doneLabel->setSize (190, 23);
    doneLabel->setCentreRelative (0.5f, 0.47f);
    doneLabel->setJustificationType (juce::Justification::centred);
    // Lets clicks on the caption through to the button beneath.
    doneLabel->setInterceptsMouseClicks (false, false);

    if (panelInCallOut)
    {
        // Dismissing the call-out takes the place of Done here; controlChanged then closes the
        // panel.
        doneLabel->setVisible (false);
        doneButton->setVisible (false);
        // Placed in the coordinates of the main component, its parent.
        callOutBox = new SxCallOutBox (*panel, main->getLocalArea (this, getLocalBounds()), main);
        callOutBox->closing = 0;
        callOutBox->backgroundAlpha = 1.0f;
        callOutBox->passesEventsToDocument = 0;
        callOutBox->ownerCallback = this;
        services.showModalPanel (callOutBox, 0);
    }
    else
    {
        // Escape reaches keyPressed only through this registration, and the panel needs the
        // keyboard focus to receive keys. The focus is requested only when the panel is actually
        // on screen.
        panel->addKeyListener (this);
        panel->setWantsKeyboardFocus (true);
        if (panel->isShowing())
            panel->grabKeyboardFocus();
    }
}

// Serves all three settings, since deleting a null call-out does nothing and the panel is tested.
// The selector and the Done caption belong to the chip, so both are taken out of their parents
// before the panel is deleted. The pointers are reset at the end so that the next click can open
// again.
void SxColorPicker::closePanel()
{
    setDocumentIntercept (nullptr);
    delete callOutBox;
    callOutBox = nullptr;
    if (panel != nullptr)
    {
        panel->removeChildComponent (selector);
        if (doneLabel != nullptr && doneButton != nullptr)
            doneButton->removeChildComponent (doneLabel.get());
        delete panel;
    }
    doneLabel.reset();
    panel = nullptr;
    doneButton = nullptr;
}

// The null test matters: with no call-out open, a null source would equal callOutBox.
void SxColorPicker::controlChanged (juce::Component* source)
{
    // The call-out reports its own dismissal. Every change was reported as it happened.
    if (source != nullptr && source == callOutBox)
        closePanel();
}

bool SxColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && doneButton != nullptr)
    {
        // Goes through the Done click, so Escape closes and reports in the same way.
        buttonClicked (doneButton);
        return true;
    }
    return false;
}

void SxColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    colour = selector->getCurrentColour();
    repaint();
    // Written before the callback runs, so a listener that reads the bound field finds the new
    // colour. Each channel is cut down to a whole number, not rounded: 0.5 becomes 127.
    if (boundColour != nullptr)
    {
        const auto channel = [] (float f) { return (juce::uint8) (f * 255.0f); };
        *boundColour = packColor (channel (colour.getFloatAlpha()), channel (colour.getFloatRed()),
                                  channel (colour.getFloatGreen()), channel (colour.getFloatBlue()));
    }
    if (callback != nullptr)
        callback->colorChanged (this, reportedValue());
}

void SxColorPicker::documentMouseUp (const juce::MouseEvent& e)
{
    auto& services = AppServices::get();
    auto* view = services.getDocumentViewComponent();
    if (view == nullptr)
        return;
    // The event is relative to the component that received it, while the services are asked in the
    // document view's coordinates.
    const auto at = e.getEventRelativeTo (view).position;
    // A release beside the picture counts as a click outside and is handed to the call-out.
    if (! services.isOnDocumentPicture (at))
    {
        if (callOutBox != nullptr)
            callOutBox->mouseUpOutsideWhenModal();
        return;
    }
    const auto packed = services.getDocumentPixelColourAt (at.x, at.y);
    // A pixel whose low byte is zero leaves the colour alone. Otherwise the notification carries
    // the pick through changeListenerCallback like any other edit, and the call-out stays open.
    if ((packed & 0xFF) != 0)
        selector->setCurrentColour (colourFromPacked (packed), juce::sendNotification);
}
