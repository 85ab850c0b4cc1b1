#include "app/GenericAppComponentLayers.h"

#include "framework-adaptations/BoundsExpression.h"
#include "online/news/SxNewsController.h"
#include "online/notify/SxAdvertisementClass.h"
#include "widgets/buttons/SxNotifyButton.h"

// The news and notification controllers: made while the window is built; the news download starts at
// once, notifications are fetched when the photo hook asks. Without a configured server neither
// requests anything and the news button stays hidden.
void GenericAppComponentLayers::buildOnlineControllers()
{
    newsController = std::make_unique<SxNewsController>();
    addAndMakeVisible (newsController.get());
    setBoundsExpression (*newsController, "0, 0, 0, 0");
    newsController->callback = this;
    newsController->pictureBox = SxNewsController::drawnPictureSize();

    notificationController = std::make_unique<SxAdvertisementClass>();
    addAndMakeVisible (notificationController.get());
    setBoundsExpression (*notificationController, "0, 0, 0, 0");
    notificationController->callback = this;

    startNewsDownload();
}

void GenericAppComponentLayers::startNewsDownload()
{
    if (newsController != nullptr)
        newsController->startNewsDownload();
}

void GenericAppComponentLayers::startNotificationDownload()
{
    if (notificationController != nullptr)
        notificationController->fetchNotification();
}

void GenericAppComponentLayers::showNewsPopover()
{
    if (newsController != nullptr)
        newsController->showNewsPopover (parts.newsButton);
}
