#pragma once

#include "widgets/core/SxControlChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxAdvertisementCallback;
class SxTolvNotification;

// Notifications: one picture message at a time in a bubble pointing at the main component's
// "productsButton". Remind records saved in "RemindNotifications" are shown one per fetch, the last
// found first, before the server is asked again. Any closing of the bubble records the message's id in
// "Notifications/notification.plist", so it is never shown again. The worker fetches and decodes only;
// the button and the bubble are made on the message thread. Nothing is requested while no server is
// configured, and a fetch while a download runs is skipped.
class SxAdvertisementClass : public juce::Component,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater,
                             public SxControlChangedCallback
{
public:
    SxAdvertisementClass();
    ~SxAdvertisementClass() override;

    SxAdvertisementCallback* callback = nullptr;
    juce::String bundleIdentifier;

    void handleAsyncUpdate() override;
    virtual juce::Array<juce::File> findRemindRecords();
    virtual void loadRemindRecords();
    virtual void showNotification (SxTolvNotification& record);
    virtual void fetchNotification();
    virtual void removeNotificationContent();
    virtual void closeNotification();
    virtual bool isNotificationDismissed (const SxTolvNotification& record);
    virtual void dismissNotification();
    // The configured server's "/notify/MacOS.tolvNotification"; empty when none is configured.
    virtual juce::String getNotificationFeedURL();

    void controlChanged (juce::Component* source) override;
    void buttonClicked (juce::Button*) override { closeNotification(); }

    static juce::File getRemindFolder();
    static juce::File getDismissedFile();

    // The bubble content's size for a picture: fitted into 512 x 512, plus one pixel each way.
    static juce::Point<int> bubbleContentSize (int pictureWidth, int pictureHeight);

    bool isDownloading() const noexcept;
    // Waits for a running download and takes its result in at once (tests).
    void finishDownload();
    juce::Component* getBubble() const noexcept { return bubble.get(); }
    juce::Component* getBubbleContent() const noexcept { return content.get(); }
    SxTolvNotification* getCurrentRecord() const noexcept { return current.get(); }
    int getRemindCount() const noexcept { return (int) remindList.size(); }

    class Download;

private:
    std::unique_ptr<juce::Component> content, bubble;
    std::unique_ptr<Download> download;
    std::unique_ptr<SxTolvNotification> current;
    std::vector<std::unique_ptr<SxTolvNotification>> remindList;
    bool remindRecordsLoaded = false;

    JUCE_DECLARE_NON_COPYABLE (SxAdvertisementClass)
};
