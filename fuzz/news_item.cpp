// A news list and a news item's description as the online server sends them: the list's lines give
// the item ids and numbers, the description is read as a property list into an item.

#include "FuzzSupport.h"

#include "imaging/storage/SxPropertySet.h"
#include "online/fetch/OnlineFetch.h"
#include "online/news/SxNewsObject.h"

VELIMORA_FUZZ_SEEDS (news_item)
{
    return { "https://news.example/news/105.plist\r\nhttps://news.example/12_spring.plist\rx\n\n",
             "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>newsID</key><string>7</string>"
             "<key>imageURL</key><string>https://news.example/7.jpg</string><key>navigateToURL</key>"
             "<string>https://news.example/7</string><key>blacklistString</key><string>a, b,</string>"
             "<key>whitelistString</key><integer>3</integer></dict></plist>" };
}

VELIMORA_FUZZ_TARGET (news_item)
{
    for (const auto& line : OnlineFetch::splitLines (data, size))
    {
        const auto id = SxNewsObject::idTextOf (line);
        FuzzSupport::require (SxNewsObject::numberOf (id) >= 0, "item numbers are never negative");
        FuzzSupport::require (! OnlineFetch::isSafeFileId (id) || ! id.containsAnyOf ("/\\"), "a safe id names no folder");
    }
    SxPropertySet set;
    if (OnlineFetch::readPropertyList (data, size, set))
    {
        SxNewsObject item ("https://news.example/news/1.plist");
        item.bundleIdentifier = "com.tolvane.lumendrix";
        item.newsID = set.getIntValue ("newsID", 0);
        item.imageURL = set.getValue ("imageURL", {});
        item.blacklistString = set.getValue ("blacklistString", {});
        item.whitelistString = set.getValue ("whitelistString", {});
        (void) item.shouldShow();
    }
    return 0;
}
