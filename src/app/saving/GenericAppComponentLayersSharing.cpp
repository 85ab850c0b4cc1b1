/*
 * Shows the share panel in a call-out and carries out the entry that is clicked.
 * showShareController fills the panel and opens it; performMenuAction waits for the message loop,
 * closes the panel through shareDialogFinished and then runs performMenuActionNow. Entries are
 * joined to their actions by number alone: the id given to addItem is the one performMenuActionNow
 * looks up, and ids from 100 on stand for the applications in the "Send To..." section.
 */
#include "app/GenericAppComponentLayers.h"

#include "online/SxProShareController.h"
#include "online/SxProShareSendToAppController.h"
#include "online/SupportMail.h"
#include "app/window/CallOutClosed.h"
#include "app/window/SxEmailSignupDialog.h"
#include "widgets/core/KitCallOuts.h"

namespace
{
    constexpr int panelWidth = 280, panelHeight = 1640, maxCallOutHeight = 450;
}

void GenericAppComponentLayers::createSendToController()
{
    if (sendToController == nullptr)
        sendToController = std::make_unique<SxProShareSendToAppController> (this);
}

void GenericAppComponentLayers::showShareController (juce::Component* button)
{
    // While a call-out is open a second click does nothing; shareDialogFinished must reset
    // shareCallOut before the panel can open again.
    if (button == nullptr || shareCallOut != nullptr)
        return;
    createSendToController();
    if (shareController == nullptr)
    {
        shareController = std::make_unique<SxProShareController> (this);
        shareController->setSize (panelWidth, panelHeight);
    }
    auto& panel = *shareController;
    // shareDialogFinished clears the items, so the next opening builds them anew; a panel that
    // still has items is shown as it is.
    if (panel.getItems().empty())
    {
        panel.setSize (panelWidth, panelHeight);
        panel.buildContent();
        panel.addTitle ("Save");
        panel.addItem ("Save", ProShareObject::getPlaceholderIcon(), 0);
        if (offersProjectCommands())
            panel.addItem ("Save Project", ProShareObject::getPlaceholderIcon(), 1);
        panel.addItem ("Save Preset", ProShareObject::getPlaceholderIcon(), 2);
        addExtraMenuItems (panel);
        panel.addTitle ("Social");
        panel.addItem ("Follow Us", ProShareObject::getPlaceholderIcon(), 8);
        const auto& files = sendToController->getApplicationFiles();
        if (! files.isEmpty())
        {
            panel.addTitle ("Send To...");
            for (int i = 0; i < files.size(); ++i)
            {
                auto icon = sendToController->findApplicationIcon (files[i].getFullPathName());
                // The id holds the index: the application at index 3 gets 103, and
                // performMenuActionNow accepts ids up to 199.
                panel.addItem (sendToController->getApplicationName (i),
                               icon.isValid() ? icon : ProShareObject::getPlaceholderIcon(), 100 + i);
            }
        }
    }
    // Five pixels are left under the last entry, up to the limit: a next y of 300 gives a height
    // of 305, one of 600 gives 450.
    panel.setSize (panelWidth, juce::jmin (panel.getNextY() + 5, maxCallOutHeight));

    auto* window = getTopLevelComponent();
    shareCallOutClosed = std::make_shared<CallOutClosed> ([this] { shareDialogFinished(); });
    KitCallOuts::Request request;
    request.content = &panel;
    request.target = window->getLocalArea (button, button->getLocalBounds());
    request.parent = window;
    request.owner = shareCallOutClosed.get();
    shareCallOut.reset (KitCallOuts::getFactory()->open (request));
    if (shareCallOut != nullptr)
        showModalPanel (shareCallOut.get(), 0);
}

void GenericAppComponentLayers::shareDialogFinished()
{
    // The call-out is dismissed while it still exists, then deleted. The null checks let this
    // method run again after the call-out has gone.
    if (shareCallOut != nullptr)
    {
        dismissModalPanel (shareCallOut.get());
        shareCallOut.reset();
    }
    shareCallOutClosed.reset();
    if (shareController != nullptr)
        shareController->clearItems();
}

void GenericAppComponentLayers::performMenuAction (int id)
{
    // After the click: closing the panel deletes the entry that was clicked.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponentLayers> (this), id]
    {
        // The component can be deleted before the queued call arrives; the safe pointer is then
        // null.
        if (safe == nullptr)
            return;
        safe->shareDialogFinished();
        safe->performMenuActionNow (id);
    });
}

void GenericAppComponentLayers::performMenuActionNow (int id)
{
    // Applications are handled before the switch, since their ids are a range; the whole id is
    // passed on, not the index.
    if (id >= 100 && id <= 199 && sendToController != nullptr)
    {
        sendToController->sendToApplication (id);
        return;
    }
    switch (id)
    {
        case 0: saveOrApplyImage(); break;
        case 1: saveProject(); break;
        case 2: showSavePresetDialog(); break;
        case 3: performExtraAction(); break;
        case 4: openProductInfoPage(); break;
        case 5: openProductsPage(); break;
        case 8: openUrl (MakerAddresses::socialPage()); break;
        case 9: openUrl (MakerAddresses::newsletterPage()); break;
        case 10:
            openUrl (SupportMail::makeAddress (MakerAddresses::supportAddress(),
                                               SupportMail::makeSubject (getAppFolderName(), juce::SystemStats::getOperatingSystemName(),
                                                                         getMachineModel())));
            break;
        case 11: showEmailSignup(); break;
        default: break;
    }
}

void GenericAppComponentLayers::showEmailSignup()
{
    // The dialog adds itself to this component and deletes itself when it has closed.
    new SxEmailSignupDialog (MakerAddresses::newsletterServer(), getAppFolderName());
}
