#include "widgets/dialogs/SxNameDialogPassMessage.h"

#include "platform/GenericAppComponent.h"
#include "platform/document/GenericAppDocument.h"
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
    if (auto* app = getMainAppComponent())
        if (auto* view = app->getDocumentView())
            if (view->isShowing())
                view->grabKeyboardFocus();
    if (auto* owner = naming->getCallback())
        owner->namingDialogFinished (juce::String (name), naming);
    // The owner may have deleted the dialog itself.
    delete dialog.getComponent();
}
