/*
 * Shows one notification picture at a time in a call-out bubble and remembers which were
 * dismissed. fetchNotification takes a stored reminder if there is one, otherwise it starts a
 * Download thread; both paths lead to handleAsyncUpdate, which checks the record and calls
 * showNotification. closeNotification records the dismissal and takes the bubble down. current
 * owns the record and its button, content only borrows the button, and bubble holds content, so
 * teardown runs from bubble to content and leaves the record in place.
 */
#include "online/notify/SxAdvertisementClass.h"

#include "core/services/AppServices.h"
#include "core/system/AppDataFolder.h"
#include "framework-adaptations/BoundsExpression.h"
#include "imaging/storage/SxPropertySet.h"
#include "online/fetch/OnlineFetch.h"
#include "online/fetch/OnlineServer.h"
#include "online/notify/SxTolvNotification.h"
#include "platform/GenericAppComponent.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitCallOuts.h"
#include "widgets/core/SxComponent.h"

namespace
{
    // Searches depth first and returns the first match; the parent's own name is not tested, and
    // null means no match.
    juce::Component* findDescendant (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = findDescendant (*child, name))
                return found;
        }
        return nullptr;
    }
}

// Fetches the server's record and its picture; the owner takes the record on the message thread.
class SxAdvertisementClass::Download : public juce::Thread
{
public:
    Download (SxAdvertisementClass& o, std::unique_ptr<SxTolvNotification> r) : juce::Thread (juce::String()), owner (o), record (std::move (r)) {}
    ~Download() override { stopThread (OnlineFetch::getTimeoutMs() + 5000); }

    void run() override
    {
        record->fetchRecord();
        // Needs fetchRecord first: the dismissed test looks up the record's notificationID, and a
        // new record starts with just an address.
        record->fetchPicture (owner.isNotificationDismissed (*record));
        // Posted even when the fetch failed, so that handleAsyncUpdate can release download; until
        // then fetchNotification starts nothing new.
        owner.triggerAsyncUpdate();
    }

    SxAdvertisementClass& owner;
    std::unique_ptr<SxTolvNotification> record;
};

SxAdvertisementClass::SxAdvertisementClass()
{
    if (auto* main = getMainAppComponent())
        bundleIdentifier = main->getBundleIdentifier();
    setInterceptsMouseClicks (false, false);
}

SxAdvertisementClass::~SxAdvertisementClass()
{
    cancelPendingUpdate();
    download.reset();
    // The panel is ended before its bubble is deleted, and the bubble before the content it shows.
    if (bubble != nullptr)
        AppServices::get().dismissModalPanel (bubble.get());
    bubble.reset();
    // The record's button goes with the record, not with the content (which deletes its children).
    removeNotificationContent();
}

juce::File SxAdvertisementClass::getRemindFolder()
{
    return AppDataFolder::getApplicationDataFolder().getChildFile ("RemindNotifications");
}

juce::File SxAdvertisementClass::getDismissedFile()
{
    return AppDataFolder::getApplicationDataFolder().getChildFile ("Notifications").getChildFile ("notification.plist");
}

juce::String SxAdvertisementClass::getNotificationFeedURL()
{
    return OnlineServer::addressFor ("/notify/MacOS.tolvNotification");
}

juce::Point<int> SxAdvertisementClass::bubbleContentSize (int w, int h)
{
    if (w <= 0 || h <= 0)
        return { 1, 1 };
    // The longer side becomes 512 and each side gets 1 more: 1024 by 512 gives f = 256, so 513 by
    // 257. The 64-bit product keeps h * 512 from overflowing.
    auto f = (juce::int64) h * 512 / w, g = (juce::int64) 512;
    // A picture taller than wide is fitted by height instead: 400 by 800 gives f = 1024, so g
    // becomes 256 and the result is 257 by 513.
    if (f > 512)
    {
        f = 512;
        g = (juce::int64) w * 512 / h;
    }
    return { (int) g + 1, (int) f + 1 };
}

bool SxAdvertisementClass::isDownloading() const noexcept
{
    return download != nullptr;
}

void SxAdvertisementClass::finishDownload()
{
    if (download == nullptr)
        return;
    download->waitForThreadToExit (-1);
    cancelPendingUpdate();
    handleAsyncUpdate();
}

juce::Array<juce::File> SxAdvertisementClass::findRemindRecords()
{
    return getRemindFolder().findChildFiles (juce::File::findFiles, true, "*.tolvNotification");
}

void SxAdvertisementClass::loadRemindRecords()
{
    for (const auto& file : findRemindRecords())
    {
        SxPropertySet set;
        if (! OnlineFetch::readPropertyListFile (file, set))
            continue;
        auto record = std::make_unique<SxTolvNotification> (juce::String());
        record->owner = this;
        record->callback = callback;
        record->bundleIdentifier = bundleIdentifier;
        record->loadFromPropertySet (set);
        remindList.push_back (std::move (record));
    }
}

void SxAdvertisementClass::fetchNotification()
{
    if (! remindRecordsLoaded)
    {
        // Set before loading, so the folder is read once per object even if it holds nothing.
        remindRecordsLoaded = true;
        loadRemindRecords();
    }
    // A running download or a shown message: this fetch is skipped.
    if (download != nullptr || bubble != nullptr)
        return;

    if (! remindList.empty())
    {
        // One reminder per call, last loaded first; the others wait in remindList for later calls.
        current = std::move (remindList.back());
        remindList.pop_back();
        const auto id = current->notificationID;
        // An id that is not a plain file name deletes nothing and shows nothing.
        if (! OnlineFetch::isSafeFileId (id))
            return;
        const auto pictureFile = getRemindFolder().getChildFile (id + ".tolvPicture");
        // The size is tested before the file is read, so an oversized picture is not loaded into
        // memory.
        if (pictureFile.existsAsFile() && pictureFile.getSize() <= (juce::int64) OnlineFetch::maxPictureBytes)
        {
            juce::MemoryBlock bytes;
            if (pictureFile.loadFileAsData (bytes))
                if (auto picture = OnlineFetch::decodePicture (bytes.getData(), bytes.getSize()); picture.isValid())
                    current->picture = picture;
        }
        // Both files go before the bubble opens, so a reminder is used up once taken, even when
        // its picture fails to decode.
        getRemindFolder().getChildFile (id + ".tolvNotification").deleteFile();
        pictureFile.deleteFile();
        // No download is set here, so handleAsyncUpdate goes straight to current.
        if (current->picture.isValid())
            triggerAsyncUpdate();
        return;
    }

    const auto address = getNotificationFeedURL();
    if (address.isEmpty())
        return;
    auto record = std::make_unique<SxTolvNotification> (address);
    record->owner = this;
    record->callback = callback;
    record->bundleIdentifier = bundleIdentifier;
    download = std::make_unique<Download> (*this, std::move (record));
    download->startThread();
}

void SxAdvertisementClass::handleAsyncUpdate()
{
    if (download != nullptr)
    {
        // The worker posts its update just before run() ends; after the join nothing else touches
        // the record, so it can be taken.
        download->waitForThreadToExit (-1);
        current = std::move (download->record);
        download.reset();
    }
    if (current == nullptr || bubble != nullptr || ! OnlineFetch::isSafeFileId (current->notificationID))
        return;
    // The worker's dismissed test only fed the picture fetch; this one decides about showing, and
    // it covers reminders too.
    if (isNotificationDismissed (*current) || ! current->picture.isValid())
        return;
    current->prepareImageButton();
    if (current->getImageButton() != nullptr)
        showNotification (*current);
}

void SxAdvertisementClass::showNotification (SxTolvNotification& record)
{
    auto* main = AppServices::get().getMainComponent();
    auto* button = record.getImageButton();
    if (main == nullptr || button == nullptr)
        return;
    const auto size = bubbleContentSize (record.picture.getWidth(), record.picture.getHeight());
    content = std::make_unique<SxComponent> (juce::String());
    content->setSize (size.x, size.y);
    content->addAndMakeVisible (button);
    setBoundsExpression (*button, "0, 0, left + parent.width, top + parent.height");

    auto* factory = KitCallOuts::getFactory();
    if (factory == nullptr)
        return;
    KitCallOuts::Request request;
    request.content = content.get();
    // The target is the button's area in main's coordinates; without such a button the request
    // keeps its default target.
    if (auto* products = findDescendant (*main, "productsButton"))
        request.target = main->getLocalArea (products, products->getLocalBounds());
    request.parent = main;
    request.owner = this;
    bubble.reset (factory->open (request));
    if (bubble != nullptr)
        AppServices::get().showModalPanel (bubble.get(), 0);
}

void SxAdvertisementClass::removeNotificationContent()
{
    // current must still be the record whose button sits in content, as the button is found
    // through it.
    if (current != nullptr && content != nullptr)
        if (auto* button = current->getImageButton())
            content->removeChildComponent (button);
    content.reset();
}

void SxAdvertisementClass::closeNotification()
{
    // A second call finds both gone and does not record the dismissal again.
    if (content == nullptr && bubble == nullptr)
        return;
    dismissNotification();
    // The bubble goes first: it still holds the content, which goes after it.
    if (bubble != nullptr)
    {
        AppServices::get().dismissModalPanel (bubble.get());
        bubble.reset();
    }
    removeNotificationContent();
}

void SxAdvertisementClass::controlChanged (juce::Component* source)
{
    if (source != nullptr && source == bubble.get())
        closeNotification();
}

bool SxAdvertisementClass::isNotificationDismissed (const SxTolvNotification& record)
{
    SxPropertySet dismissed;
    // Without an id or a readable file the record counts as not dismissed.
    if (record.notificationID.isEmpty() || ! OnlineFetch::readPropertyListFile (getDismissedFile(), dismissed))
        return false;
    return dismissed.getIntValue (record.notificationID, 0) != 0;
}

void SxAdvertisementClass::dismissNotification()
{
    if (current == nullptr || ! OnlineFetch::isSafeFileId (current->notificationID))
        return;
    const auto id = current->notificationID;
    getRemindFolder().getChildFile (id + ".tolvPicture").deleteFile();
    getRemindFolder().getChildFile (id + ".tolvNotification").deleteFile();
    SxPropertySet dismissed;
    // Read first so that ids dismissed earlier are written back along with this one.
    OnlineFetch::readPropertyListFile (getDismissedFile(), dismissed);
    dismissed.setValue (id, 1);
    OnlineFetch::writePropertyList (dismissed, getDismissedFile());
}
