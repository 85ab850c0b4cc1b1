// A news item's cache file ("<id>.newsObject"): a property list with the item's fields and its picture
// as base-64 JPEG text, read back into an item at the next start.

#include "FuzzSupport.h"

#include "imaging/storage/SxPropertySet.h"
#include "online/fetch/OnlineFetch.h"
#include "online/news/SxNewsObject.h"

VELIMORA_FUZZ_SEEDS (news_cache_file)
{
    SxNewsObject item ("https://news.example/news/3.plist");
    item.newsID = 3;
    item.imageURL = "https://news.example/3.jpg";
    item.navigateToURL = "https://news.example/3";
    item.picture = juce::Image (juce::Image::RGB, 24, 16, true);
    SxPropertySet set;
    item.saveToPropertySet (set);
    const auto written = set.createXml()->toString();
    return { written.toStdString(), written.substring (0, written.length() / 2).toStdString() };
}

VELIMORA_FUZZ_TARGET (news_cache_file)
{
    SxPropertySet set;
    if (! OnlineFetch::readPropertyList (data, size, set))
        return 0;
    SxNewsObject item ({});
    item.bundleIdentifier = "com.tolvane.lumendrix";
    for (const auto box : { juce::Point<int>(), juce::Point<int> (375, 127) })
    {
        item.picture = {};
        item.loadFromPropertySet (set, box);
        FuzzSupport::require (! item.picture.isValid() || (item.picture.getWidth() > 0 && item.picture.getHeight() > 0),
                              "a decoded picture has pixels");
    }
    return 0;
}
