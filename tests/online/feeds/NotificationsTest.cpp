/*
 * Checks the notification bubble from record to dismissal, with records that come from the test
 * server or from the remind folder on disk. A test stores records, calls fetch(), which runs one
 * whole fetch and returns the id on show, then closes the bubble or clicks its picture and looks
 * at the dismissed file. All fetches in a test share one controller and the same files, so their
 * order matters: an id dismissed earlier stays hidden, and remind records are used up before the
 * server is asked.
 */
#include "online/feeds/OnlineFeedFixture.h"

#include "imaging/storage/Base64Block.h"
#include "imaging/storage/SxPropertySet.h"
#include "online/notify/SxAdvertisementClass.h"
#include "online/notify/SxTolvNotification.h"
#include "widgets/buttons/SxImageButton.h"

using namespace OnlineFeedFixture;

namespace
{
    const juce::String feedPath ("/notify/MacOS.tolvNotification");

    struct Notifications : Fixture
    {
        Notifications()
        {
            controller.callback = &recorder;
            controller.bundleIdentifier = "com.tolvane.lumendrix";
            main.addChildComponent (controller);
        }

        void putRecord (const juce::String& id, int width, int height, const juce::String& blacklist = {})
        {
            // The id also names the picture and the page, so each record can be recognised by the
            // address it opens.
            server.put (feedPath, plist ({ { "notificationID", id },
                                           { "imageURL", server.address ("/pictures/" + id + ".jpg") },
                                           { "navigateToURL", "https://offers.example/" + id },
                                           { "blacklist", blacklist } }));
            server.put ("/pictures/" + id + ".jpg", jpeg (width, height));
        }

        void writeRemindRecord (const juce::String& fileName, const juce::String& id)
        {
            // The picture is stored inside the record, so showing it needs no request. The
            // blacklist names this very edition on purpose: the record must show all the same.
            // File name and id are separate arguments so that a test can make them differ.
            const auto picture = jpeg (300, 200, juce::Colours::teal);
            const auto folder = SxAdvertisementClass::getRemindFolder();
            folder.createDirectory();
            folder.getChildFile (fileName).replaceWithText (plist ({ { "notificationID", id },
                                                                     { "image", Base64Block::encode (picture.getData(), picture.getSize()) },
                                                                     { "blacklist", "lumendrix" },
                                                                     { "navigateToURL", "https://offers.example/" + id } }));
        }

        // One fetch: the bubble's id, or empty when nothing shows.
        juce::String fetch()
        {
            controller.fetchNotification();
            controller.finishDownload();
            // Handles queued messages for a moment, so that what the download left to the message
            // thread is done before the bubble is looked at.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            if (controller.getBubble() == nullptr)
                return {};
            return controller.getCurrentRecord()->notificationID;
        }

        bool dismissed (const juce::String& id)
        {
            SxPropertySet set;
            // A file that is missing or cannot be read counts as not dismissed.
            return OnlineFetch::readPropertyListFile (SxAdvertisementClass::getDismissedFile(), set) && set.getValue (id, {}) == "1";
        }

        SxAdvertisementClass controller;
    };
}

TEST (NotificationBubble, PicturesFitIn512AndGrowByOnePixel)
{
    // The longer side is scaled to 512, up or down, and then each side gains one pixel. 300 x 200
    // becomes 512 x 341 and so 513 x 342. A picture without width gives 1 x 1, not a division by
    // zero.
    const struct { int w, h, contentW, contentH; } cases[] = {
        { 1024, 512, 513, 257 }, { 512, 1024, 257, 513 }, { 300, 200, 513, 342 }, { 512, 512, 513, 513 }, { 0, 10, 1, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SxAdvertisementClass::bubbleContentSize (c.w, c.h), juce::Point<int> (c.contentW, c.contentH)) << c.w << " x " << c.h;
}

// Shown once, pointing at the products button; a close outside and a click on the picture both record
// the id with "1", and a recorded id is not shown again.
TEST_F (Notifications, EveryCloseRecordsTheIdAndARecordedIdIsNotShownAgain)
{
    putRecord ("spring", 1024, 512);
    EXPECT_EQ (fetch(), "spring");
    ASSERT_NE (controller.getBubbleContent(), nullptr);
    EXPECT_EQ (controller.getBubbleContent()->getBounds().getWidth(), 513);
    EXPECT_EQ (controller.getBubbleContent()->getBounds().getHeight(), 257);
    ASSERT_EQ (callOuts.requests.size(), 1u);
    // The bubble must point at the bounds of the products button.
    EXPECT_EQ (callOuts.requests[0].target, products.getBounds());
    callOuts.close (controller.getBubble());
    EXPECT_EQ (controller.getBubble(), nullptr);
    EXPECT_TRUE (dismissed ("spring"));
    EXPECT_EQ (fetch(), "");

    putRecord ("summer", 300, 200);
    EXPECT_EQ (fetch(), "summer");
    controller.getCurrentRecord()->getImageButton()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (recorder.opened, juce::StringArray ({ "https://offers.example/summer" }));
    EXPECT_EQ (controller.getBubble(), nullptr);
    EXPECT_TRUE (dismissed ("summer"));
    // The second id is added to the file and does not replace the first.
    EXPECT_TRUE (dismissed ("spring"));

    putRecord ("blocked", 300, 200, "x, LUMENDRIX");
    EXPECT_EQ (fetch(), "");
    // A record held back by its blacklist is not marked as dismissed, since nobody has seen it.
    EXPECT_FALSE (dismissed ("blocked"));
    putRecord ("", 300, 200);
    EXPECT_EQ (fetch(), "") << "an empty id is never shown";
}

// Two remind records: the one found last shows first, then the other, and only the third fetch asks
// the server. A remind record is never blacklisted.
TEST_F (Notifications, RemindRecordsShowLastFirstBeforeTheServerIsAsked)
{
    writeRemindRecord ("a.tolvNotification", "a");
    writeRemindRecord ("b.tolvNotification", "b");
    putRecord ("served", 512, 1024);
    const auto found = controller.findRemindRecords();
    ASSERT_EQ (found.size(), 2);
    // The order in which a folder lists its files is not fixed, so the expected ids are taken from
    // the search itself.
    const auto last = found[1].getFileNameWithoutExtension(), first = found[0].getFileNameWithoutExtension();

    EXPECT_EQ (fetch(), last);
    // The file is already gone while its bubble shows, before any close.
    EXPECT_FALSE (SxAdvertisementClass::getRemindFolder().getChildFile (last + ".tolvNotification").exists());
    callOuts.close (controller.getBubble());
    EXPECT_EQ (fetch(), first);
    callOuts.close (controller.getBubble());
    EXPECT_EQ (server.requestsFor (feedPath), 0);
    EXPECT_EQ (fetch(), "served");
    EXPECT_EQ (server.requestsFor (feedPath), 1);
    // The served picture is 512 x 1024, so its height is the side scaled to 512.
    EXPECT_EQ (controller.getBubbleContent()->getWidth(), 257);
    EXPECT_EQ (controller.getBubbleContent()->getHeight(), 513);
}

// An id that climbs out of its folder deletes nothing and shows nothing, from a remind record or the server.
TEST_F (Notifications, IdsThatAreNoPlainFileNamesDeleteNothing)
{
    // The file lies one folder above the remind records, just where "../victim" with the record
    // extension would lead.
    const auto victim = SxAdvertisementClass::getRemindFolder().getParentDirectory().getChildFile ("victim.tolvNotification");
    writeRemindRecord ("climb.tolvNotification", "../victim");
    victim.replaceWithText ("keep me");
    EXPECT_EQ (fetch(), "");
    EXPECT_TRUE (victim.existsAsFile());
    // The refused record stays on disk as well.
    EXPECT_TRUE (SxAdvertisementClass::getRemindFolder().getChildFile ("climb.tolvNotification").existsAsFile());

    // The same climb written with a backslash, which separates folders on Windows.
    putRecord ("..\\victim", 300, 200);
    EXPECT_EQ (fetch(), "");
    EXPECT_TRUE (victim.existsAsFile());
    // No dismissed file means that neither id was recorded.
    EXPECT_FALSE (SxAdvertisementClass::getDismissedFile().exists());
}

// No server configured: fetching asks nothing.
TEST_F (Notifications, NoServerConfiguredMakesNoConnection)
{
    // The record is on the server and could be shown, so an empty result comes from the missing
    // setting alone.
    ScopedVariable none ("VELIMORA_ONLINE_SERVER", std::nullopt);
    putRecord ("spring", 300, 200);
    EXPECT_EQ (fetch(), "");
    EXPECT_FALSE (controller.isDownloading());
    EXPECT_EQ (server.connections(), 0);
}
