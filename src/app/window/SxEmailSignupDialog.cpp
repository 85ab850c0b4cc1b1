/*
 * Adapts the general entry dialog to an e-mail address and slides it in. A button only starts the
 * closing; the change notifications that follow are ignored until the slide-out has ended, and
 * then the address is sent if Ok was the button, the focus goes back to the document view and the
 * dialog deletes itself.
 */
#include "app/window/SxEmailSignupDialog.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "online/EmailSignup.h"

namespace
{
    const SxEntryDialog::Look signupLook {
        200,
        "(parent.width / 2) - (width / 2), -201, left+300, top+200",
        { 0.5f, 0.3f },
        "presetNameBox",
        "parent.width / 2 - (width / 2), 100, left+150, top+25",
        "savePresetDoneButton",
        "cancelPresetDoneButton",
    };
}

SxEmailSignupDialog::SxEmailSignupDialog (const juce::String& signupServer, const juce::String& name)
    : SxEntryDialog ("EmailSignup", signupLook,
                     "Fill in email address to sign up for Tolvane Newsletters and new product announcements. "
                     "(You can opt-out at any time)"),
      server (signupServer), applicationName (name)
{
    // The prompt was made by the base class, so it is looked up by type and name.
    for (auto* child : getChildren())
        if (auto* prompt = dynamic_cast<juce::Label*> (child); prompt != nullptr && prompt->getName() == "savePresetLabel")
        {
            prompt->setFont (juce::Font (14.0f));
            prompt->setJustificationType (juce::Justification::centred);
            setBoundsExpression (*prompt, "20, 35, left+260, top+55");
        }
    if (editor->isShowing())
        editor->grabKeyboardFocus();
    // Unconsumed, the two keys travel on from the editor to its parents, where they can act as Ok
    // and Cancel.
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setInputRestrictions (maxAddressLength);
    slideIn();
}

void SxEmailSignupDialog::buttonClicked (juce::Button* button)
{
    closeFromButton (button);
}

void SxEmailSignupDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! slideOutEnded())
        return;
    // A null button counts as not Ok. The text is read here because the editor goes away with the
    // dialog.
    if (clickedButton != nullptr && clickedButton == &getOkButton())
        EmailSignup::submitInBackground (server, editor->getText(), applicationName);
    if (auto* view = AppServices::get().getDocumentViewComponent(); view != nullptr && view->isShowing())
        view->grabKeyboardFocus();
    // Deleted once the animator's notification has returned.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (this)] { delete safe.getComponent(); });
}
