/*
 * Builds the shared entry dialog and runs its life cycle: the subclass constructor ends with
 * slideIn, a button or key leads to closeFromButton, and the animator's change message is checked
 * by slideOutEnded. The closing flag is never reset, so a dialog closes only once. What happens
 * after the slide-out is left to the subclass.
 */
#include "widgets/dialogs/SxEntryDialog.h"

#include "framework-adaptations/BoundsExpression.h"
#include "core/services/AppServices.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/core/PackedColor.h"

namespace
{
    uint32_t packed (juce::uint8 r, juce::uint8 g, juce::uint8 b)
    {
        return packedFromColour (juce::Colour (r, g, b));
    }
}

SxEntryDialog::SxEntryDialog (const juce::String& name, const Look& look, const juce::String& promptText)
{
    setName (name);
    setSize (400, look.height);
    if (auto* main = AppServices::get().getMainComponent())
        main->addAndMakeVisible (this, -1);
    setBoundsExpression (*this, look.boundsExpression);

    setTitle ({});
    buildPanel();

    auto* prompt = new juce::Label ("savePresetLabel", promptText);
    prompt->setFont (juce::Font (12.0f));
    prompt->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (prompt);
    prompt->setSize (190, 23);
    prompt->setCentreRelative (look.promptCentre.x, look.promptCentre.y);
    prompt->setJustificationType (juce::Justification::centred);
    prompt->setInterceptsMouseClicks (false, false);

    editor = new juce::TextEditor (look.editorName, 0);
    addAndMakeVisible (editor);
    setBoundsExpression (*editor, look.editorExpression);

    // The button row hangs off the editor's bottom, so the editor must have its bounds by now. An
    // editor at y 60 with height 25 puts the buttons at y 97.
    const int buttonTop = editor->getBottom() + 12;
    okButton = new SxRoundRectangleButton (look.okName, "Ok", {}, 3, packed (79, 195, 212), packed (79, 195, 212),
                                           packed (81, 196, 212), packed (61, 176, 192));
    okButton->addListener (this);
    // At width 400, Ok starts at 205 and Cancel spans 124 to 195, a 10 pixel gap around the
    // centre.
    okButton->setBounds (getWidth() / 2 + 5, buttonTop, 71, 22);
    addAndMakeVisible (okButton);

    cancelButton = new SxRoundRectangleButton (look.cancelName, "Cancel", {}, 3, packed (75, 75, 75), packed (75, 75, 75),
                                               packed (79, 195, 212), packed (59, 59, 59));
    cancelButton->addListener (this);
    cancelButton->setBounds (getWidth() / 2 - 76, buttonTop, 71, 22);
    addAndMakeVisible (cancelButton);
}

SxEntryDialog::~SxEntryDialog()
{
    // Without this the animator could still report to, or move, a dialog being destroyed. False
    // leaves the dialog where it is instead of jumping to the target.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
}

juce::Button& SxEntryDialog::getOkButton() noexcept { return *okButton; }
juce::Button& SxEntryDialog::getCancelButton() noexcept { return *cancelButton; }

void SxEntryDialog::slideIn()
{
    // Detaches the layout expression, which would otherwise compete with the animation for the
    // bounds. A 150-high dialog at y -151 then moves down 126 to -25.
    setPositioner (nullptr);
    animator.animateComponent (this, getBounds().translated (0, getHeight() - 24), 1.0f, 450, false, 10, 0.0, 0.0);
    AppServices::get().showModalPanel (this, 1);
}

bool SxEntryDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Goes straight to the handler without a button click. The pointer is null once a subclass
        // has deleted its buttons; the key is consumed even then.
        if (cancelButton != nullptr)
            buttonClicked (cancelButton);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (okButton != nullptr)
            buttonClicked (okButton);
        return true;
    }
    return false;
}

bool SxEntryDialog::startClosing()
{
    // Also refuses while the slide-in still runs.
    if (closing || animator.isAnimating (this))
        return false;
    closing = true;
    setPositioner (nullptr);
    animator.animateComponent (this, getBounds().translated (0, -getHeight() - 47), 1.0f, 400, false, 9, 0.5, 0.5);
    return true;
}

bool SxEntryDialog::closeFromButton (juce::Button* button)
{
    if (! startClosing())
        return false;
    juce::Component::unfocusAllComponents();
    clickedButton = button;
    // Listening starts only now, so the slide-in needs no handling by the subclass.
    animator.addChangeListener (this);
    if (auto* services = AppServices::installed())
        services->dismissModalPanel (this);
    else
        exitModalState (0);
    return true;
}

bool SxEntryDialog::slideOutEnded()
{
    // A change message that arrives while the dialog still moves is ignored, and listening goes
    // on.
    if (slideOutReported || animator.isAnimating (this))
        return false;
    slideOutReported = true;
    animator.removeChangeListener (this);
    return true;
}
