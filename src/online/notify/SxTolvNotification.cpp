/*
 * Takes one picture message from its address or a saved remind record to a clickable image.
 * fetchRecord has to run before fetchPicture, which relies on the id, blacklist tokens and picture
 * address it stored; prepareImageButton follows once the picture is valid. A click passes the link
 * to callback and then ends the message through owner.
 */
#include "online/notify/SxTolvNotification.h"

#include "imaging/storage/SxPropertySet.h"
#include "online/SxAdvertisementCallback.h"
#include "online/fetch/ContentTokens.h"
#include "online/fetch/OnlineFetch.h"
#include "online/fetch/OnlineServer.h"
#include "online/notify/SxAdvertisementClass.h"
#include "widgets/buttons/SxImageButton.h"

SxTolvNotification::SxTolvNotification (const juce::String& recordAddress) : address (recordAddress) {}

SxTolvNotification::~SxTolvNotification() = default;

bool SxTolvNotification::isBlacklisted() const
{
    return ContentTokens::anyMatches (blacklistTokens, bundleIdentifier);
}

void SxTolvNotification::fetchRecord()
{
    if (address.isEmpty())
        return;
    SxPropertySet set;
    if (! OnlineFetch::fetchPropertyList (address, set))
        return;
    notificationID = set.getValue ("notificationID", {});
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});
    blacklist = set.getValue ("blacklist", {});
    // Split here, since isBlacklisted matches against the tokens and not the text.
    blacklistTokens = ContentTokens::split (blacklist);
}

void SxTolvNotification::fetchPicture (bool dismissed)
{
    // A message that will not show costs no picture request.
    if (isBlacklisted() || dismissed || ! OnlineFetch::isSafeFileId (notificationID))
        return;
    // A picture decoded earlier is kept, which saves the request.
    if (! picture.isValid() && imageURL.isNotEmpty())
        picture = OnlineFetch::fetchPicture (imageURL);
}

void SxTolvNotification::prepareImageButton()
{
    if (! picture.isValid() || isBlacklisted())
        return;
    imageButton = std::make_unique<SxImageButton> ("mainImageButton");
    imageButton->setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    imageButton->addListener (this);
}

void SxTolvNotification::loadFromPropertySet (const SxPropertySet& set)
{
    notificationID = set.getValue ("notificationID", {});
    if (notificationID.isNotEmpty() && set.containsKey ("image"))
        picture = OnlineFetch::decodePictureText (set.getValue ("image", {}));
    blacklist = set.getValue ("blacklist", {});
    address = set.getValue ("notificationURL", {});
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});
    productID = set.getValue ("productID", {});
}

void SxTolvNotification::buttonClicked (juce::Button*)
{
    if (callback != nullptr && OnlineServer::isSafeAddress (navigateToURL))
        callback->openNotificationURL (navigateToURL);
    // Runs even when the link was refused above. It stays last because owner holds its current
    // record in a unique_ptr, so closing may destroy this object.
    if (owner != nullptr)
        owner->closeNotification();
}
