/*
 * Runs the project write on the window's worker thread and keeps the outcome for the message
 * thread.
 */
#include "app/projects/SaveProjectActivityWindow.h"

#include "app/GenericAppComponentLayers.h"

SaveProjectActivityWindow::SaveProjectActivityWindow (GenericAppComponent* mainComponent, const juce::String& path)
    : ThreadedActivityWindow ("Saving Project...", stopTimeOutMs), main (mainComponent), targetPath (path)
{
}

SaveProjectActivityWindow::~SaveProjectActivityWindow()
{
    // Gives the worker up to ten seconds to end while the members it uses still exist.
    stopThread (stopTimeOutMs);
    targetPath.clear();
}

void SaveProjectActivityWindow::run()
{
    if (main == nullptr)
        return;
    // Only the layered component reports an error text; otherwise it stays empty and
    // finishProjectSave shows its general message.
    if (auto* layered = dynamic_cast<GenericAppComponentLayers*> (main))
        succeeded = layered->writeProject (juce::File (targetPath), error);
    else
        succeeded = main->writeProject (juce::File (targetPath));
}
