/*
 * Keeps a list of news items in step with a server and a disk cache, and shows it as a popover.
 * startNewsDownload fills items from the cache and starts a Download thread; its
 * triggerAsyncUpdate leads to handleAsyncUpdate on the message thread, which joins the thread,
 * deletes stale files, rebuilds items from the cache and the fetched ones, saves them and reports
 * the counts. The worker's lists are read only after the join, so they need no lock.
 * showNewsPopover marks the items viewed, and openNewsItem maps a row index back to items.
 */
#include "online/news/SxNewsController.h"

#include "core/system/AppDataFolder.h"
#include "imaging/storage/SxPropertySet.h"
#include "online/SxNewsControllerCallback.h"
#include "online/fetch/OnlineFetch.h"
#include "online/fetch/OnlineServer.h"
#include "online/news/SxNewsObject.h"
#include "online/news/SxNewsPopoverComboBox.h"
#include "platform/GenericAppComponent.h"

#include <algorithm>
#include <cmath>

// Fetches the list and the items not cached yet into its own lists; the controller takes them on the
// message thread once the thread has ended.
class SxNewsController::Download : public juce::Thread
{
public:
    Download (SxNewsController& owner, juce::String address)
        : juce::Thread (juce::String()), controller (owner), listAddress (std::move (address)), bundleIdentifier (owner.bundleIdentifier),
          callback (owner.callback)
    {
    }

    // The wait is 5 seconds longer than the fetch timeout, so a request in progress can end by
    // itself; run() then sees threadShouldExit at its next line.
    ~Download() override { stopThread (OnlineFetch::getTimeoutMs() + 5000); }

    void run() override
    {
        juce::MemoryBlock list;
        if (listAddress.isNotEmpty() && OnlineFetch::fetch (listAddress, OnlineFetch::maxTextBytes, list))
        {
            int fetched = 0;
            for (const auto& line : OnlineFetch::splitLines (list.getData(), list.getSize()))
            {
                if (threadShouldExit())
                    break;
                const auto idText = SxNewsObject::idTextOf (line);
                const int number = SxNewsObject::numberOf (idText);
                // Recorded before the checks below, so lines that are already cached or beyond the
                // limit still count as listed and keep their files from the purge.
                numbers.push_back (number);
                if (! OnlineFetch::isSafeFileId (idText) || controller.isNewsCached (idText) || fetched >= maxItemsPerList)
                    continue;
                ++fetched;
                auto item = std::make_unique<SxNewsObject> (line);
                item->bundleIdentifier = bundleIdentifier;
                item->callback = callback;
                item->controller = &controller;
                // The description must come first: fetchPicture does nothing until shouldShow
                // finds an image URL and a fitting edition.
                item->fetchDescription();
                item->fetchPicture();
                const bool taken = std::any_of (newItems.begin(), newItems.end(), [number] (const auto& other) { return other->newsID == number; });
                if (item->hasPicture() && ! taken)
                    newItems.push_back (std::move (item));
            }
        }
        // Sent after a failed fetch too: handleAsyncUpdate is what releases download, and while
        // that is set startNewsDownload returns at once.
        controller.triggerAsyncUpdate();
    }

    SxNewsController& controller;
    const juce::String listAddress, bundleIdentifier;
    SxNewsControllerCallback* const callback;
    Items newItems;
    std::vector<int> numbers;
};

SxNewsController::SxNewsController()
{
    if (auto* main = getMainAppComponent())
        bundleIdentifier = main->getBundleIdentifier();
    setInterceptsMouseClicks (false, false);
}

SxNewsController::~SxNewsController()
{
    cancelPendingUpdate();
    download.reset();
    delete popover.getComponent();
}

juce::File SxNewsController::getNewsFolder()
{
    return AppDataFolder::getApplicationDataFolder().getChildFile ("News");
}

juce::String SxNewsController::getNewsListURL()
{
    return OnlineServer::addressFor ("/news_inapp/desktop.newslist");
}

bool SxNewsController::isDownloading() const noexcept
{
    return download != nullptr;
}

SxNewsPopoverComboBox* SxNewsController::getPopover() const noexcept
{
    return dynamic_cast<SxNewsPopoverComboBox*> (popover.getComponent());
}

void SxNewsController::startNewsDownload()
{
    if (download != nullptr)
        return;
    // No server, no news: the cache is not even read.
    const auto address = getNewsListURL();
    if (address.isEmpty())
        return;
    loadCachedNews();
    download = std::make_unique<Download> (*this, address);
    download->startThread();
}

void SxNewsController::finishDownload()
{
    if (download == nullptr)
        return;
    download->waitForThreadToExit (-1);
    // The worker has already posted its update; cancelling it and calling the handler directly
    // takes the result in once.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

juce::Array<juce::File> SxNewsController::findCachedNewsFiles()
{
    return getNewsFolder().findChildFiles (juce::File::findFiles, true, "*.newsObject");
}

juce::Point<int> SxNewsController::drawnPictureSize()
{
    // The popover's rows, in pixels of the densest display.
    double scale = 1.0;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        scale = juce::jmax (scale, display.scale);
    scale *= juce::jmax (1.0f, juce::Desktop::getInstance().getGlobalScaleFactor());
    // At scale 1.25 a row of 375 by 127 gives 468.75 by 158.75, rounded up to 469 by 159 so that
    // no pixel is missing.
    return { (int) std::ceil (popoverWidth * scale), (int) std::ceil (popoverItemHeight * scale) };
}

void SxNewsController::loadCachedNews()
{
    for (const auto& file : findCachedNewsFiles())
    {
        SxPropertySet set;
        if (! OnlineFetch::readPropertyListFile (file, set))
            continue;
        // The address starts empty and is filled from the record's newsURL; saving and the viewed
        // marks derive their id text from it.
        auto item = std::make_unique<SxNewsObject> (juce::String());
        item->bundleIdentifier = bundleIdentifier;
        item->callback = callback;
        item->controller = this;
        item->loadFromPropertySet (set, pictureBox);
        item->prepareImageButton();
        if (item->getImageButton() != nullptr)
            items.push_back (std::move (item));
    }
}

void SxNewsController::handleAsyncUpdate()
{
    Items newItems;
    std::vector<int> numbers;
    if (download != nullptr)
    {
        download->waitForThreadToExit (-1);
        newItems = std::move (download->newItems);
        numbers = std::move (download->numbers);
        download.reset();
    }

    // Items loaded at the start are dropped because loadCachedNews appends; the purge comes before
    // it, so deleted records do not return.
    items.clear();
    // Only a list that arrived with lines says what is stale: offline, the cache stays.
    if (! numbers.empty())
        purgeStaleNewsFiles (numbers);
    loadCachedNews();
    for (auto& item : newItems)
    {
        item->prepareImageButton();
        if (item->getImageButton() != nullptr)
            items.push_back (std::move (item));
    }
    sortItems();

    int unread = 0;
    for (const auto& item : items)
    {
        saveNewsItem (*item);
        unread += isNewsItemViewed (*item) ? 0 : 1;
    }
    if (callback != nullptr)
        callback->newsStateChanged ((int) items.size(), unread);
}

void SxNewsController::sortItems()
{
    std::stable_sort (items.begin(), items.end(), [] (const auto& a, const auto& b) { return a->newsID > b->newsID; });
}

void SxNewsController::purgeStaleNewsFiles (const std::vector<int>& numbers)
{
    for (const auto& file : getNewsFolder().findChildFiles (juce::File::findFiles, true, "*.news*"))
    {
        // 12.newsObject counts as 12 and stays while a listed line has that number. News.plist
        // does not match the pattern, so the viewed marks survive.
        const int number = SxNewsObject::numberOf (file.getFileNameWithoutExtension());
        if (std::find (numbers.begin(), numbers.end(), number) == numbers.end())
            file.deleteFile();
    }
}

bool SxNewsController::isNewsCached (const juce::String& idText)
{
    return getNewsFolder().getChildFile (idText + ".newsObject").existsAsFile();
}

void SxNewsController::saveNewsItem (const SxNewsObject& item)
{
    const auto idText = SxNewsObject::idTextOf (item.address);
    if (! OnlineFetch::isSafeFileId (idText))
        return;
    const auto file = getNewsFolder().getChildFile (idText + ".newsObject");
    // An existing record is left alone: an item loaded from it may hold a picture decoded at
    // reduced size, which must not replace the stored one.
    if (file.exists())
        return;
    SxPropertySet set;
    item.saveToPropertySet (set);
    OnlineFetch::writePropertyList (set, file);
}

bool SxNewsController::isNewsItemViewed (const SxNewsObject& item)
{
    SxPropertySet viewed;
    if (! OnlineFetch::readPropertyListFile (getViewedFile(), viewed))
        return false;
    return viewed.getIntValue (SxNewsObject::idTextOf (item.address) + "Viewed", 0) != 0;
}

void SxNewsController::markAllNewsViewed()
{
    SxPropertySet viewed;
    // Earlier marks are read first so that they are written back along with the new ones; an item
    // with id text 12 adds the key 12Viewed.
    OnlineFetch::readPropertyListFile (getViewedFile(), viewed);
    for (const auto& item : items)
        viewed.setValue (SxNewsObject::idTextOf (item->address) + "Viewed", 1);
    OnlineFetch::writePropertyList (viewed, getViewedFile());
}

void SxNewsController::showNewsPopover (juce::Component* control)
{
    if (control == nullptr || control->getName() != "newsButton")
        return;
    // Rows are added below in the order of items, since openNewsItem uses the row index to look
    // the item up there.
    sortItems();
    delete popover.getComponent();
    auto* box = new SxNewsPopoverComboBox ("newsPopoverBox", popoverWidth, popoverMaxHeight, 0);
    popover = box;
    box->callback = this;
    box->setItemHeight (popoverItemHeight);
    for (const auto& item : items)
        box->addImageItem ({}, item->picture);
    markAllNewsViewed();
    box->showPopover (control);
}

void SxNewsController::openNewsItem (int index)
{
    if (index >= 0 && index < (int) items.size() && callback != nullptr)
    {
        const auto& address = items[(size_t) index]->navigateToURL;
        // The URL came from the item's description, so it is checked before it is passed on; a
        // rejected one still ends in the dismissal report below.
        if (OnlineServer::isSafeAddress (address))
            callback->openNewsURL (address);
    }
    newsPopoverDismissed();
}

void SxNewsController::newsPopoverDismissed()
{
    // Unread is reported as 0 because opening the popover has marked the items viewed.
    if (callback != nullptr)
        callback->newsStateChanged ((int) items.size(), 0);
}
