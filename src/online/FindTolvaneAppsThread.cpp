/*
 * Collects the Send To lists on this thread and publishes them through a message-thread callback.
 * The thread passes itself to the collection, and a run told to exit posts nothing.
 */
#include "online/FindTolvaneAppsThread.h"

#include "online/SxProShareSendToAppController.h"

FindTolvaneAppsThread::FindTolvaneAppsThread (SxProShareSendToAppController& controller)
    : juce::Thread ({}), owner (controller)
{
}

FindTolvaneAppsThread::~FindTolvaneAppsThread() { stopThread (10000); }

void FindTolvaneAppsThread::run()
{
    auto lists = SxProShareSendToAppController::collect (owner.searchFolders, owner.ownId, this);
    if (threadShouldExit())
        return;
    juce::Component::SafePointer<SxProShareSendToAppController> target (&owner);
    auto shared = std::make_shared<SxProShareSendToAppController::FoundLists> (std::move (lists));
    juce::MessageManager::callAsync ([target, shared]
    {
        // Null when the controller was deleted before the message arrived; the lists are then
        // dropped.
        if (auto* controller = target.getComponent())
            controller->publish (std::move (*shared));
    });
}
