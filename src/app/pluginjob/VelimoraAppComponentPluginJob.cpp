// The product component's side of the plug-in job.

#include "app/VelimoraAppComponent.h"
#include "app/pluginjob/PluginJob.h"
#include "framework-adaptations/ApplicationQuit.h"

#include <cstdlib>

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
    {
        // A cancel or a host that ended while the application was starting is seen now, not a busy
        // start's first tick later.
        if (PluginJob::get().watchEndsEdit())
            ApplicationQuit::quit();
        else
            startTimer (jobWatchTimer, 500);
        return;
    }
    started = true;
    scheduleFirstRunTour (false);
}

void VelimoraAppComponent::timerCallback (int timerId)
{
    if (handlePaintingTimer (timerId))
        return;
    if (timerId == tourTimer)
    {
        if (tourCanShowNow())
        {
            stopTimer (timerId);
            showFirstRunTour();
        }
        return;
    }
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

bool VelimoraAppComponent::writePluginJobResult()
{
    if (! isPluginJobActive())
        return false;
    const auto outcome = PluginJob::get().writeResult (getAppFolderName().toStdString(), makeActionDataText(),
                                                       hostImage.hostLayoutBuffer.data(), hostImage.hostLayoutBuffer.size());
    hostImage.hostLayoutBuffer = {};
    if (outcome.quit)
        quitApplication();
    else
        showHostAlert (outcome.alert);
    return true;
}

void VelimoraAppComponent::endMissingExchange()
{
    // The job's input went missing or changed after it was validated: the plug-in hears why.
    auto& job = PluginJob::get();
    if (job.isActive() && ! job.session.finished)
    {
        job.session.setState ("error", "The plugin supplied an incomplete or unsupported image.", nullptr);
        job.session.finished = true;
    }
    std::_Exit (174);
}
