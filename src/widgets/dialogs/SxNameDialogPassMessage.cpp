/*
 * Delivers the confirmed name in a later message, after the animator's callback has returned. The
 * dialog is held by a safe pointer, so if it is gone the owner is not told.
 */
#include "widgets/dialogs/SxNameDialogPassMessage.h"

#include "core/services/AppServices.h"
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/dialogs/SxNamingDialogCallback.h"

SxNameDialogPassMessage::SxNameDialogPassMessage (SxNamingDialog* namingDialog, const juce::String& enteredName)
    : dialog (namingDialog), name (enteredName)
{
}

void SxNameDialogPassMessage::messageCallback()
{
    auto* naming = dynamic_cast<SxNamingDialog*> (dialog.getComponent());
    if (naming == nullptr)
        return;
    // Focus moves before the owner is called, so the owner can still direct it elsewhere.
    if (auto* view = AppServices::get().getDocumentViewComponent())
        if (view->isShowing())
                view->grabKeyboardFocus();
    if (auto* owner = naming->getCallback())
        owner->namingDialogFinished (juce::String (name), naming);
    // The owner may have deleted the dialog itself.
    delete dialog.getComponent();
}
