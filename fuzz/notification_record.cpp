// A notification record: the server's feed record or a remind record saved in "RemindNotifications",
// with its picture as base-64 text.

#include "FuzzSupport.h"

#include "imaging/storage/Base64Block.h"
#include "imaging/storage/SxPropertySet.h"
#include "online/fetch/ContentTokens.h"
#include "online/fetch/OnlineFetch.h"
#include "online/notify/SxTolvNotification.h"

// Feeds arbitrary bytes through the property-list reader into a notification record, then runs the
// blacklist test and checks the record's id. One seed is written through a property set, the other
// by hand with an id that climbs a folder.
VELIMORA_FUZZ_SEEDS (notification_record)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, 8, 8, true), png);
    SxPropertySet set;
    set.setValue ("notificationID", "spring");
    set.setValue ("image", Base64Block::encode (png.getData(), png.getDataSize()));
    set.setValue ("blacklist", "a,,b");
    set.setValue ("notificationURL", "https://offers.example/feed");
    set.setValue ("navigateToURL", "https://offers.example/spring");
    return { set.createXml()->toString().toStdString(),
             "<plist><dict><key>notificationID</key><string>../x</string><key>image</key><string>99999999999.AAAA</string></dict></plist>" };
}

VELIMORA_FUZZ_TARGET (notification_record)
{
    SxPropertySet set;
    if (! OnlineFetch::readPropertyList (data, size, set))
        return 0;
    SxTolvNotification record ({});
    record.bundleIdentifier = "com.tolvane.lumendrix";
    record.loadFromPropertySet (set);
    // The loaded blacklist is one text, so it is split here before isBlacklisted is asked; the
    // seed's "a,,b" brings an empty middle entry.
    record.blacklistTokens = ContentTokens::split (record.blacklist);
    (void) record.isBlacklisted();
    // Ids with ".." may load, but isSafeFileId must then refuse them: "../x" passes only that way.
    FuzzSupport::require (! OnlineFetch::isSafeFileId (record.notificationID) || ! record.notificationID.contains (".."),
                          "a safe id never climbs");
    return 0;
}
