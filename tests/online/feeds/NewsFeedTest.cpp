/*
 * Runs the news controller against a local test server and checks what it lists, caches, purges,
 * reports and opens. Most tests store answers with putItem and putList, then call run(), which
 * builds a controller, waits for its download and returns the item numbers in listed order. The
 * news folder and the recorder outlive each controller, so a second run() acts as the next start
 * of the application and finds the cache of the first. For that reason a test clears
 * recorder.states before a run whose report it checks alone. The plain TEST cases need no server
 * and go through tables for the name, token and address helpers.
 */
#include "online/feeds/OnlineFeedFixture.h"

#include "core/storage/OutsideXml.h"
#include "online/fetch/ContentTokens.h"
#include "online/fetch/OnlineServer.h"
#include "online/news/SxNewsController.h"
#include "online/news/SxNewsObject.h"
#include "online/news/SxNewsPopoverComboBox.h"
#include "widgets/buttons/SxImageButton.h"

#include <map>

using namespace OnlineFeedFixture;

namespace
{
    struct NewsFeed : Fixture
    {
        // Items on the server: "/news/<file>" with the picture "/pictures/<file>.jpg".
        void putItem (const juce::String& file, int newsID, const juce::String& black = {}, const juce::String& white = {},
                      bool withPicture = true)
        {
            // With withPicture false only the address is left empty; the picture is still stored,
            // so such an item fails for want of an address and not because of a missing file.
            server.put ("/news/" + file, plist ({ { "newsID", juce::String (newsID) },
                                                  { "imageURL", withPicture ? server.address ("/pictures/" + file + ".jpg") : juce::String() },
                                                  { "navigateToURL", "https://news.example/" + file },
                                                  { "blacklistString", black },
                                                  { "whitelistString", white } }));
            // The width depends on the number, so item 5 gets a picture of 45 x 30 and tests can
            // tell items apart by size.
            server.put ("/pictures/" + file + ".jpg", jpeg (40 + newsID, 30));
        }

        // Lines follow the order of files, which need not be the order run() returns, because the
        // controller sorts by number.
        void putList (const juce::StringArray& files, const juce::String& ending = "\n")
        {
            juce::String text;
            for (const auto& file : files)
                text << server.address ("/news/" + file) << ending;
            server.put ("/news_inapp/desktop.newslist", text);
        }

        // One start of the application: the cache, the download, the report.
        std::vector<int> run()
        {
            // The assignment destroys the controller of the previous run, so a test must ask the
            // new one again for its items and popover. Callback and bundle identifier are set
            // before the start, so that the report reaches the recorder and the edition lists have
            // a name to match.
            controller = std::make_unique<SxNewsController>();
            controller->callback = &recorder;
            controller->bundleIdentifier = "com.tolvane.lumendrix";
            controller->startNewsDownload();
            // The start returns while the download may still be running. Waiting here makes the
            // items final and puts the report in the recorder before the caller looks at either.
            controller->finishDownload();
            std::vector<int> ids;
            for (const auto& item : controller->getItems())
                ids.push_back (item->newsID);
            return ids;
        }

        static juce::File newsFolder() { return SxNewsController::getNewsFolder(); }

        std::unique_ptr<SxNewsController> controller;
    };
}

TEST (NewsItemNames, IdTextAndNumberComeFromTheLastPathComponent)
{
    // Only the last extension is cut off, so "7.b.plist" gives "7.b", and the dot in the folder
    // "v1.2" plays no part. The number is read from the leading digits of the id: "12_spring"
    // gives 12, while "spring" and an empty id give 0.
    const struct { const char* address; const char* id; int number; } cases[] = {
        { "https://a.example/news/105.plist", "105", 105 },
        { "https://a.example/news/12_spring.plist", "12_spring", 12 },
        { "https://a.example/news/spring.plist", "spring", 0 },
        { "https://a.example/v1.2/7.b.plist", "7.b", 7 },
        { "https://a.example/news/33", "33", 33 },
        { "https://a.example/news/", "", 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (SxNewsObject::idTextOf (c.address), c.id) << c.address;
        EXPECT_EQ (SxNewsObject::numberOf (SxNewsObject::idTextOf (c.address)), c.number) << c.address;
    }
    // Empty lines are dropped, but spaces within a line stay, as in " d ". The 15 is the length of
    // the text: four letters, two spaces and nine line-end characters.
    EXPECT_EQ (OnlineFetch::splitLines ("a\nb\rc\r\n\r\n\n d \r\n", 15), juce::StringArray ({ "a", "b", "c", " d " }));
}

TEST (ContentTokens, BlackAndWhiteListsMatchTheEdition)
{
    // Mixed case in the edition shows that matching ignores case, and a token may lie anywhere
    // inside the name.
    const juce::String edition = " com.Tolvane.Lumendrix ";
    // Tokens are trimmed before they are compared: "  tolvane.lum  " with its double spaces occurs
    // nowhere in the edition, but "tolvane.lum" does. An empty list gives no token at all and so
    // matches nothing, unlike a list that ends in a comma.
    const struct { const char* list; bool matches; int tokens; } cases[] = {
        { "", false, 0 },
        { "LUMENDRIX", true, 1 },
        { "other,", true, 2 },          // the empty token after the comma matches every edition
        { "other, another", false, 2 },
        { "  tolvane.lum  ,x", true, 2 },
    };
    for (const auto& c : cases)
    {
        const auto tokens = ContentTokens::split (c.list);
        EXPECT_EQ (tokens.size(), c.tokens) << c.list;
        EXPECT_EQ (ContentTokens::anyMatches (tokens, edition), c.matches) << c.list;
    }
}

TEST (OnlineServer, OnlyWebAddressesOverHttpsOrToLoopbackAreFetchedOrOpened)
{
    const struct { const char* address; bool safe; } cases[] = {
        { "https://news.example/a.plist", true },
        { "HTTPS://News.Example", true },
        { "http://127.0.0.1:8080/a", true },
        { "http://localhost/a", true },
        { "http://news.example/a", false },
        { "http://127.0.0.1.evil.example/a", false },
        { "https://user@news.example/a", false },
        { "http://127.0.0.1@evil.example/a", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https://news.example/a b", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OnlineServer::isSafeAddress (c.address), c.safe) << c.address;
    // The scheme follows from the host: loopback gets http, which lets the local test server be
    // used, and another host gets https. A host with a path in it, or an empty one, gives an empty
    // address.
    EXPECT_EQ (OnlineServer::makeAddress ("news.example", "/x"), "https://news.example/x");
    EXPECT_EQ (OnlineServer::makeAddress ("127.0.0.1:81", "/x"), "http://127.0.0.1:81/x");
    EXPECT_EQ (OnlineServer::makeAddress ("news.example/evil", "/x"), "");
    EXPECT_EQ (OnlineServer::makeAddress ("", "/x"), "");
}

// Lines ending LF, CR and CR LF; items listed newest first; cache files exactly as written, never rewritten.
TEST_F (NewsFeed, ListsNewestFirstAndCachesEachItemOnce)
{
    // The numbers are chosen so that a wrong sort shows: list order would give 3, 10, 7, and
    // descending text order 7, 3, 10.
    putItem ("3.plist", 3);
    putItem ("10.plist", 10);
    putItem ("7.plist", 7);
    server.put ("/news_inapp/desktop.newslist", server.address ("/news/3.plist") + "\n" + server.address ("/news/10.plist") + "\r"
                                                    + server.address ("/news/7.plist") + "\r\n\r\n");
    EXPECT_EQ (run(), std::vector<int> ({ 10, 7, 3 }));
    // A state is the number of items, a comma and the number of unread ones. Nothing has been
    // viewed yet, so both are 3.
    EXPECT_EQ (recorder.states, juce::StringArray ({ "3,3" }));

    // The cache file is named after the id text of the item's address, so 10.plist is kept as
    // 10.newsObject.
    const auto cache = newsFolder().getChildFile ("10.newsObject");
    ASSERT_TRUE (cache.existsAsFile());
    const auto written = cache.loadFileAsString();
    EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written.substring (0, 80);
    EXPECT_FALSE (written.contains ("DOCTYPE"));
    const auto xml = OutsideXml::parse (written);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "plist");
    const auto* dict = xml->getFirstChildElement();
    ASSERT_NE (dict, nullptr);
    EXPECT_EQ (dict->getTagName(), "dict");
    juce::StringArray keys, values;
    // Keys and values alternate as siblings, hence the step of two. The test on i + 1 keeps a last
    // key without a value from being paired with a missing element.
    for (int i = 0; i + 1 < dict->getNumChildElements(); i += 2)
    {
        EXPECT_EQ (dict->getChildElement (i)->getTagName(), "key");
        EXPECT_EQ (dict->getChildElement (i + 1)->getTagName(), "string");
        keys.add (dict->getChildElement (i)->getAllSubText());
        values.add (dict->getChildElement (i + 1)->getAllSubText());
    }
    // The order is part of the check, because the lines below pick newsURL as values[3] and the
    // picture as values[6]. The server's answer has no newsURL; the controller adds the address
    // the item came from.
    EXPECT_EQ (keys, juce::StringArray ({ "newsID", "blacklistString", "whitelistString", "newsURL", "imageURL", "navigateToURL", "image" }));
    EXPECT_EQ (values[0], "10");
    EXPECT_EQ (values[3], server.address ("/news/10.plist"));
    juce::MemoryBlock image;
    // MemoryBlock's own text form starts with the byte count and a dot, so a standard base-64
    // decoder does not read it.
    ASSERT_TRUE (image.fromBase64Encoding (values[6])) << "the framework's own base-64 form";
    ASSERT_GT (image.getSize(), 2u);
    // The bytes 0xff 0xd8 open a JPEG stream, so the cache holds the encoded picture and not its
    // pixels.
    EXPECT_EQ ((uint8_t) image[0], 0xff);
    EXPECT_EQ ((uint8_t) image[1], 0xd8);

    const auto modified = cache.getLastModificationTime();
    recorder.states.clear();
    EXPECT_EQ (run(), std::vector<int> ({ 10, 7, 3 }));
    EXPECT_EQ (cache.loadFileAsString(), written);
    EXPECT_EQ (cache.getLastModificationTime(), modified);
    // The count covers both runs, so 1 means that the second start took the item from its cache
    // file.
    EXPECT_EQ (server.requestsFor ("/news/10.plist"), 1) << "a cached item is not fetched again";
    EXPECT_EQ (recorder.states, juce::StringArray ({ "3,3" }));
}

// Cached pictures are decoded for the popover's rows when the controller is given their size; the
// cache files stay as written.
TEST_F (NewsFeed, CachedPicturesAreDecodedForTheRowsThatDrawThem)
{
    // Stored by hand because putItem makes small pictures only. 750 x 254 is twice a popover row
    // of 375 x 127 in each direction.
    server.put ("/news/12_spring.plist", plist ({ { "newsID", "12" }, { "imageURL", server.address ("/pictures/12.jpg") },
                                                  { "navigateToURL", "https://news.example/12" } }));
    server.put ("/pictures/12.jpg", jpeg (750, 254));
    putItem ("5.plist", 5);   // 45 x 30, smaller than a row
    putList ({ "12_spring.plist", "5.plist" });
    ASSERT_EQ (run(), std::vector<int> ({ 12, 5 }));
    // run() sets no pictureBox, so the picture is decoded at full size.
    ASSERT_EQ (controller->getItems()[0]->picture.getWidth(), 750);
    const auto cache = newsFolder().getChildFile ("12_spring.newsObject");
    const auto written = cache.loadFileAsString();

    struct Case { juce::Point<int> box; int width, height, smallWidth; };
    // The large picture is halved to fit the first box, fits the second exactly and stays whole
    // with an empty box. The 45 x 30 picture keeps its width in all three cases, because a box
    // does not enlarge.
    for (const auto& c : { Case { { 375, 127 }, 375, 127, 45 }, Case { { 750, 254 }, 750, 254, 45 }, Case { {}, 750, 254, 45 } })
    {
        SCOPED_TRACE (c.box.toString());
        SxNewsController cached;
        cached.bundleIdentifier = "com.tolvane.lumendrix";
        cached.pictureBox = c.box;
        cached.loadCachedNews();
        std::map<int, juce::Image> pictures;
        for (const auto& item : cached.getItems())
            pictures[item->newsID] = item->picture;
        ASSERT_EQ (pictures.size(), 2u);
        EXPECT_EQ (pictures[12].getWidth(), c.width);
        EXPECT_EQ (pictures[12].getHeight(), c.height);
        EXPECT_EQ (pictures[5].getWidth(), c.smallWidth);
    }
    recorder.states.clear();
    EXPECT_EQ (run(), std::vector<int> ({ 12, 5 }));
    EXPECT_EQ (cache.loadFileAsString(), written);
}

// The purge keeps the files whose leading number is listed; an unanswered list keeps the whole cache.
TEST_F (NewsFeed, PurgeKeepsListedNumbersAndAFailedListKeepsTheCache)
{
    newsFolder().createDirectory();
    // The three names stand for a number that will be listed, a number that will not, and a name
    // without leading digits.
    for (const char* name : { "12_spring.newsObject", "40.newsObject", "spring.newsObject" })
        newsFolder().getChildFile (name).replaceWithText ("<plist><dict/></plist>");
    // This file shares the folder with the cached items but holds the viewed marks, so the purge
    // must pass it by.
    newsFolder().getChildFile ("News.plist").replaceWithText ("<plist><dict><key>40Viewed</key><string>1</string></dict></plist>");

    for (const juce::String server404 : { "/news_inapp/desktop.newslist" })
    {
        server.remove (server404);
        run();
        for (const char* name : { "12_spring.newsObject", "40.newsObject", "spring.newsObject" })
            EXPECT_TRUE (newsFolder().getChildFile (name).existsAsFile()) << name << " survives a failed list";
    }
    {
        // Nothing is expected to listen on port 1, so the connection itself fails. The inner block
        // ends the setting before the last run, which needs the test server again.
        ScopedVariable unreachable ("VELIMORA_ONLINE_SERVER", "127.0.0.1:1");
        run();
        EXPECT_TRUE (newsFolder().getChildFile ("40.newsObject").existsAsFile()) << "an unreachable server keeps the cache";
    }

    putItem ("12.plist", 12);
    putList ({ "12.plist" });
    run();
    // Only numbers are compared, so the listed 12.plist keeps 12_spring.newsObject although the
    // names differ. "spring" counts as 0, which is not listed.
    EXPECT_TRUE (newsFolder().getChildFile ("12_spring.newsObject").existsAsFile());
    EXPECT_FALSE (newsFolder().getChildFile ("40.newsObject").existsAsFile());
    EXPECT_FALSE (newsFolder().getChildFile ("spring.newsObject").existsAsFile());
    EXPECT_TRUE (newsFolder().getChildFile ("News.plist").existsAsFile());
}

TEST_F (NewsFeed, EditionListsPictureAndDuplicateNumbersDecideWhatIsListed)
{
    // Item 1 falls to its blacklist, item 2 to the empty token after the comma, item 3 to a
    // whitelist that does not match, and item 5 to its missing picture. One matching token is
    // enough for the whitelist of item 4, and item 6 shows that an empty whitelist shuts nothing
    // out.
    putItem ("1.plist", 1, "LUMENDRIX");
    putItem ("2.plist", 2, "other,");
    putItem ("3.plist", 3, {}, "other");
    putItem ("4.plist", 4, {}, "other, lumendrix");
    putItem ("5.plist", 5, {}, {}, false);
    putItem ("6.plist", 6);
    putItem ("6_again.plist", 6);
    putList ({ "1.plist", "2.plist", "3.plist", "4.plist", "5.plist", "6.plist", "6_again.plist" });
    EXPECT_EQ (run(), std::vector<int> ({ 6, 4 }));
    // Both addresses carry number 6. The one listed first wins, and the other leaves no cache
    // file.
    EXPECT_FALSE (newsFolder().getChildFile ("6_again.newsObject").existsAsFile());
}

// Five items of which two were viewed: (5, 3); the popover marks all viewed; a choice opens the page.
TEST_F (NewsFeed, CountsUnreadUntilThePopoverOpensAndOpensTheChosenPage)
{
    juce::StringArray files;
    for (int i = 1; i <= 5; ++i)
    {
        putItem (juce::String (i) + ".plist", i);
        files.add (juce::String (i) + ".plist");
    }
    putList (files);
    newsFolder().createDirectory();
    // The marks are keyed by item number and must be on disk before the run, which then counts 5 -
    // 2 = 3 unread.
    newsFolder().getChildFile ("News.plist").replaceWithText (plist ({ { "1Viewed", "1" }, { "4Viewed", "1" } }));
    run();
    EXPECT_EQ (recorder.states, juce::StringArray ({ "5,3" }));

    juce::Component newsButton ("newsButton");
    main.addAndMakeVisible (newsButton);
    newsButton.setBounds (700, 2, 50, 30);
    controller->showNewsPopover (&main);
    EXPECT_EQ (controller->getPopover(), nullptr) << "only the news button opens it";
    controller->showNewsPopover (&newsButton);
    auto* popover = controller->getPopover();
    ASSERT_NE (popover, nullptr);
    // Five rows need 635 pixels, so the frame stops at 450 while the rows keep their height; the
    // last one starts at 508, below the frame's lower edge.
    EXPECT_EQ (popover->getFrame()->getBounds(), juce::Rectangle<int> (0, 0, 375, 450)) << "5 x 127 limited to 450";
    EXPECT_EQ (popover->getRowButton (0)->getBounds(), juce::Rectangle<int> (0, 0, 375, 127));
    EXPECT_EQ (popover->getRowButton (4)->getBounds(), juce::Rectangle<int> (0, 4 * 127, 375, 127));
    // Rows follow the sorted items 5, 4, 3, 2, 1, so row 1 is item 4.
    popover->buttonClicked (popover->getRowButton (1));
    EXPECT_EQ (recorder.opened, juce::StringArray ({ "https://news.example/4.plist" }));
    EXPECT_EQ (recorder.states, juce::StringArray ({ "5,3", "5,0" }));

    recorder.states.clear();
    run();
    EXPECT_EQ (recorder.states, juce::StringArray ({ "5,0" })) << "viewed items stay read at the next start";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

// With no server configured nothing is asked, and the button stays hidden (no items).
TEST_F (NewsFeed, NoServerConfiguredMakesNoConnection)
{
    ScopedVariable none ("VELIMORA_ONLINE_SERVER", std::nullopt);
    putItem ("1.plist", 1);
    putList ({ "1.plist" });
    // A controller of its own, without run(), lets isDownloading() be read straight after the
    // start.
    SxNewsController news;
    news.callback = &recorder;
    news.startNewsDownload();
    EXPECT_FALSE (news.isDownloading());
    EXPECT_TRUE (news.getNewsListURL().isEmpty());
    EXPECT_TRUE (news.getItems().empty());
    // Leaves time for a stray connection to show up before the count is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (server.connections(), 0);
}

// Damaged answers: the item is not ready, nothing crashes or hangs.
TEST_F (NewsFeed, DamagedAnswersLeaveTheItemNotReady)
{
    const auto good = jpeg (64, 48);
    auto truncatedJpeg = good;
    // Half the bytes keep the start of the file, so the picture looks like a JPEG until its data
    // runs out.
    truncatedJpeg.setSize (good.getSize() / 2);
    auto hugeJpeg = good;
    // Searches for the frame header: two marker bytes, two length bytes and one precision byte,
    // then height and width with two bytes each. The size therefore lies at i + 5 to i + 8, and
    // 0xea60 is 60 000.
    for (size_t i = 0; i + 8 < hugeJpeg.getSize(); ++i)
        if ((uint8_t) hugeJpeg[i] == 0xff && ((uint8_t) hugeJpeg[i + 1] == 0xc0 || (uint8_t) hugeJpeg[i + 1] == 0xc1 || (uint8_t) hugeJpeg[i + 1] == 0xc2))
        {
            hugeJpeg[i + 5] = (char) 0xea; hugeJpeg[i + 6] = (char) 0x60;   // 60 000 rows
            hugeJpeg[i + 7] = (char) 0xea; hugeJpeg[i + 8] = (char) 0x60;   // 60 000 columns
            break;
        }
    std::string manyLines, deep;
    for (int i = 0; i < 100000; ++i)
        manyLines += "x\n";
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    juce::MemoryBlock junk;
    // A fixed seed gives the same junk in each run, so a failure can be repeated.
    juce::Random random (79);
    for (int i = 0; i < 5000; ++i)
    {
        const auto byte = (uint8_t) random.nextInt (256);
        junk.append (&byte, 1);
    }
    // Expanding &b; would give six times ten letters, 60 in all.
    const juce::String entities ("<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                                 "<plist><dict><key>newsID</key><string>&b;</string></dict></plist>");
    const auto item = plist ({ { "newsID", "9" }, { "imageURL", server.address ("/pictures/9.jpg") }, { "navigateToURL", "https://n.example/9" } });
    juce::MemoryBlock invalidUtf8 (item.toRawUTF8(), item.getNumBytesAsUTF8());
    // 0xc3 opens a two-byte sequence, but 0x28 is no continuation byte, so the pair is not valid
    // UTF-8.
    invalidUtf8[60] = (char) 0xc3;
    invalidUtf8[61] = (char) 0x28;

    // Each case damages either the description or the picture and leaves the other good, so a
    // failure points at one decoder. The oversized body is just one byte past the limit.
    const struct { const char* name; juce::MemoryBlock description, picture; } cases[] = {
        { "binary junk", junk, good },
        { "100 000 lines", juce::MemoryBlock (manyLines.data(), manyLines.size()), good },
        { "a body over the limit", juce::MemoryBlock (OnlineFetch::maxTextBytes + 1, true), good },
        { "a truncated plist", juce::MemoryBlock (item.toRawUTF8(), item.getNumBytesAsUTF8() / 2), good },
        { "a DTD with entities", juce::MemoryBlock (entities.toRawUTF8(), entities.getNumBytesAsUTF8()), good },
        { "deep nesting", juce::MemoryBlock (deep.data(), deep.size()), good },
        { "invalid UTF-8", invalidUtf8, good },
        { "a truncated JPEG", juce::MemoryBlock (item.toRawUTF8(), item.getNumBytesAsUTF8()), truncatedJpeg },
        { "a JPEG claiming 60 000 x 60 000", juce::MemoryBlock (item.toRawUTF8(), item.getNumBytesAsUTF8()), hugeJpeg },
    };
    putList ({ "9.plist" });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An item cached by an earlier case would otherwise be listed in place of the damaged
        // answer.
        newsFolder().deleteRecursively();
        recorder.states.clear();
        server.put ("/news/9.plist", c.description);
        server.put ("/pictures/9.jpg", c.picture);
        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (run().empty());
        EXPECT_EQ (recorder.states, juce::StringArray ({ "0,0" }));
        EXPECT_FALSE (newsFolder().getChildFile ("9.newsObject").exists());
        // The limit is wide because it is there to catch a hang, not to measure speed.
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, 20000u);
    }
}

// A server that never answers: starting returns at once, the worker ends at its time-out.
TEST_F (NewsFeed, ASilentServerLeavesTheCallerFreeAndTheWorkerEndsAtItsTimeOut)
{
    ContentServer silent (true);
    ScopedVariable setting ("VELIMORA_ONLINE_SERVER", silent.host().toStdString());
    OnlineFetch::setTimeoutMs (1000);
    SxNewsController news;
    news.callback = &recorder;
    const auto start = juce::Time::getMillisecondCounter();
    news.startNewsDownload();
    // 500 ms is half the time-out set above, so a start that waited for the server would fail
    // here.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 500u);
    EXPECT_TRUE (news.isDownloading());
    news.startNewsDownload();   // skipped while the download runs
    news.finishDownload();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 10000u);
    // A download that timed out still reports, with no items.
    EXPECT_EQ (recorder.states, juce::StringArray ({ "0,0" }));
    // A single connection shows that the second start opened none.
    EXPECT_EQ (silent.connections(), 1);
}
