#pragma once

#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/popover/SxPopoverComboBoxCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxNewsControllerCallback;
class SxNewsObject;
class SxNewsPopoverComboBox;

// The news feed behind the main window's news button. At start it shows the items cached earlier,
// downloads the news list of the configured server on a worker, fetches the items not cached yet, drops
// cached items no longer listed, and reports how many items exist and how many are unread. The news
// button opens a popover of the item pictures; choosing one opens the item's web page.
// The worker only fetches and decodes; items, buttons, files and the popover are handled on the
// message thread. Nothing is requested while no server is configured.
class SxNewsController : public juce::Component,
                         public juce::Button::Listener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public SxPopoverComboBoxCallback
{
public:
    using Items = std::vector<std::unique_ptr<SxNewsObject>>;

    SxNewsController();
    ~SxNewsController() override;

    SxNewsControllerCallback* callback = nullptr;
    // The edition matched against the items' lists; the main component's bundle identifier unless set.
    juce::String bundleIdentifier;

    void handleAsyncUpdate() override;
    virtual juce::Array<juce::File> findCachedNewsFiles();
    virtual void loadCachedNews();
    // Loads the cache, then starts the download; a call while a download runs does nothing.
    virtual void startNewsDownload();
    virtual void showNewsPopover (juce::Component* control);
    virtual void openNewsItem (int index);
    virtual void newsPopoverDismissed();
    virtual bool isNewsCached (const juce::String& idText);
    virtual void saveNewsItem (const SxNewsObject& item);
    // The configured server's "/news_inapp/desktop.newslist"; empty when none is configured.
    virtual juce::String getNewsListURL();

    void purgeStaleNewsFiles (const std::vector<int>& numbers);
    bool isNewsItemViewed (const SxNewsObject& item);
    void markAllNewsViewed();

    static juce::File getNewsFolder();
    static juce::File getViewedFile() { return getNewsFolder().getChildFile ("News.plist"); }

    void controlChanged (juce::Component* source) override { showNewsPopover (source); }
    void itemSelected (SxPopoverComboBox*, int index) override { openNewsItem (index); }
    void popoverDismissed (SxPopoverComboBox*) override { newsPopoverDismissed(); }
    void buttonClicked (juce::Button*) override {}

    const Items& getItems() const noexcept { return items; }
    bool isDownloading() const noexcept;
    // Waits for a running download and takes its result in at once (tests).
    void finishDownload();
    SxNewsPopoverComboBox* getPopover() const noexcept;

    static constexpr int popoverWidth = 375, popoverMaxHeight = 450, popoverItemHeight = 127;
    // The size of a picture drawn in a popover row, in pixels of the densest display (needs a display).
    static juce::Point<int> drawnPictureSize();
    // Cached pictures are decoded only as large as this needs (drawnPictureSize); empty: whole.
    juce::Point<int> pictureBox;
    // Lines of one list fetched at most; all of them still protect their cache files.
    static constexpr int maxItemsPerList = 100;

    class Download;

private:
    void sortItems();

    Items items;
    std::unique_ptr<Download> download;
    juce::Component::SafePointer<juce::Component> popover;

    JUCE_DECLARE_NON_COPYABLE (SxNewsController)
};
