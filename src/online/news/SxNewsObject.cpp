/*
 * Holds one news item, from its address to a clickable picture. On the worker, fetchDescription
 * fills the fields and fetchPicture then loads the image; from the cache, loadFromPropertySet does
 * both. prepareImageButton follows on the message thread and needs a picture. shouldShow guards
 * the picture steps, so an item barred for this edition costs no picture work.
 */
#include "online/news/SxNewsObject.h"

#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"
#include "imaging/storage/Base64Block.h"
#include "imaging/storage/SxPropertySet.h"
#include "online/SxNewsControllerCallback.h"
#include "online/fetch/ContentTokens.h"
#include "online/fetch/OnlineFetch.h"
#include "online/fetch/OnlineServer.h"
#include "widgets/buttons/SxImageButton.h"

SxNewsObject::SxNewsObject (const juce::String& itemAddress) : address (itemAddress) {}

SxNewsObject::~SxNewsObject() = default;

bool SxNewsObject::isBlacklisted() const
{
    return ContentTokens::anyMatches (ContentTokens::split (blacklistString), bundleIdentifier);
}

bool SxNewsObject::isWhitelisted() const
{
    const auto tokens = ContentTokens::split (whitelistString);
    // No whitelist means every edition is allowed; the blacklist still wins, because shouldShow
    // needs both tests to pass.
    return tokens.isEmpty() || ContentTokens::anyMatches (tokens, bundleIdentifier);
}

bool SxNewsObject::shouldShow() const
{
    return ! isBlacklisted() && isWhitelisted() && address.isNotEmpty() && imageURL.isNotEmpty();
}

void SxNewsObject::fetchDescription()
{
    if (address.isEmpty())
        return;
    SxPropertySet set;
    // On failure the fields stay as they were; a new item then has an empty imageURL, so
    // shouldShow refuses it.
    if (! OnlineFetch::fetchPropertyList (address, set))
        return;
    newsID = set.getIntValue ("newsID", 0);
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});
    blacklistString = set.getValue ("blacklistString", {});
    whitelistString = set.getValue ("whitelistString", {});
}

void SxNewsObject::fetchPicture()
{
    if (shouldShow() && ! picture.isValid())
        picture = OnlineFetch::fetchPicture (imageURL);
}

void SxNewsObject::prepareImageButton()
{
    if (! hasPicture())
        return;
    imageButton = std::make_unique<SxImageButton> ("mainImageButton");
    // The same picture serves the normal, over and down states, so the look does not change under
    // the mouse.
    imageButton->setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    imageButton->addListener (this);
}

void SxNewsObject::loadFromPropertySet (const SxPropertySet& set, juce::Point<int> pictureBox)
{
    newsID = set.getIntValue ("newsID", 0);
    blacklistString = set.getValue ("blacklistString", {});
    whitelistString = set.getValue ("whitelistString", {});
    address = set.getValue ("newsURL", {});
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});
    // Comes after the fields are set, because shouldShow reads them; the caller must have set
    // bundleIdentifier beforehand.
    if (shouldShow() && set.containsKey ("image") && newsID > 0)
        picture = OnlineFetch::decodePictureText (set.getValue ("image", {}), pictureBox.x, pictureBox.y);
}

void SxNewsObject::saveToPropertySet (SxPropertySet& set) const
{
    set.setValue ("newsID", newsID);
    set.setValue ("blacklistString", blacklistString);
    set.setValue ("whitelistString", whitelistString);
    set.setValue ("newsURL", address);
    set.setValue ("imageURL", imageURL);
    set.setValue ("navigateToURL", navigateToURL);
    if (picture.getWidth() > 0 && picture.getHeight() > 0)
    {
        juce::MemoryOutputStream jpeg;
        JpegImageWriter writer;
        writer.setQuality (0.8f);
        if (writer.write (ImageWriteSource (picture), jpeg))
            set.setValue ("image", Base64Block::encode (jpeg.getData(), jpeg.getDataSize()));
    }
}

void SxNewsObject::buttonClicked (juce::Button*)
{
    if (callback != nullptr && OnlineServer::isSafeAddress (navigateToURL))
        callback->openNewsURL (navigateToURL);
}

juce::String SxNewsObject::idTextOf (const juce::String& itemAddress)
{
    const auto name = itemAddress.fromLastOccurrenceOf ("/", false, false);
    // An address ending in /news/12.v2.news gives 12.v2: only the last extension goes.
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

int SxNewsObject::numberOf (const juce::String& idText)
{
    int number = 0;
    // The limit stops after nine significant digits, so the result is at most 999999999 and fits
    // an int: 12a gives 12, 1234567890 gives 123456789.
    for (int i = 0; i < idText.length() && juce::CharacterFunctions::isDigit (idText[i]) && number < 100000000; ++i)
        number = number * 10 + (idText[i] - '0');
    return number;
}
