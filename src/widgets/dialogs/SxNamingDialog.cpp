/*
 * Asks for a short name and reports it only on Ok. After the slide-out, Ok posts a message that
 * tells the owner and deletes the dialog; otherwise the dialog deletes itself and the owner hears
 * nothing.
 */
#include "widgets/dialogs/SxNamingDialog.h"

#include "core/services/AppServices.h"
#include "widgets/dialogs/SxNameDialogPassMessage.h"

namespace
{
    const SxEntryDialog::Look namingLook {
        150,
        "(parent.width / 2) - (width / 2), -151, left+400, top+150",
        { 0.5f, 0.3f },
        "presetNameBox",
        "parent.width / 2 - (width / 2), 60, left+220, top+25",
        "savePresetDoneButton",
        "cancelPresetDoneButton",
    };
}

SxNamingDialog::SxNamingDialog (const juce::String& name, SxNamingDialogCallback* owner, const juce::String& promptText)
    : SxEntryDialog (name, namingLook, promptText), callback (owner)
{
    if (editor->isShowing())
        editor->grabKeyboardFocus();
    // Lets Escape and Return pass through the editor to the dialog's keyPressed.
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setInputRestrictions (30, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ");
    slideIn();
}

void SxNamingDialog::buttonClicked (juce::Button* button)
{
    closeFromButton (button);
}

void SxNamingDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! slideOutEnded())
        return;
    // The message copies the text before the children go. The pointers are cleared because the
    // emptied dialog lives until the message arrives, and keyPressed tests them for null.
    if (clickedButton != nullptr && clickedButton->getName() == "savePresetDoneButton")
    {
        (new SxNameDialogPassMessage (this, editor->getText()))->post();
        editor = nullptr;
        okButton = nullptr;
        cancelButton = nullptr;
        clickedButton = nullptr;
        deleteAllChildren();
        return;
    }
    delete this;
}
