// The product component's side of the plug-in job.

#include "app/VelimoraAppComponent.h"
#include "app/pluginjob/PluginJob.h"
#include "framework-adaptations/ApplicationQuit.h"

bool VelimoraAppComponent::isPluginJobActive() const
{
    return PluginJob::get().isActive();
}

bool VelimoraAppComponent::usePluginJobFiles()
{
    if (! isPluginJobActive())
        return false;
    const auto files = PluginJob::get().exchangeFiles();
    hostKind = 2;
    imageExchangePath = files.image;
    flagExchangePath = files.flag;
    doneExchangePath = files.done;
    actionExchangePath = files.action;
    return true;
}

void VelimoraAppComponent::appHasStarted()
{
    GenericAppComponentLayers::appHasStarted();
    if (isPluginJobActive())
        startTimer (jobWatchTimer, 500);
}

void VelimoraAppComponent::timerCallback (int timerId)
{
    if (timerId != jobWatchTimer)
    {
        GenericAppComponentLayers::timerCallback (timerId);
        return;
    }
    if (PluginJob::get().watchEndsEdit())
    {
        stopTimer (timerId);
        ApplicationQuit::quit();
    }
}
