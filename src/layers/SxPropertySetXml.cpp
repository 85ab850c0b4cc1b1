// The property-list XML form of SxPropertySet:
// <plist><dict><key>k</key><string>v</string>...</dict></plist>, every value a string element.

#include "layers/SxPropertySet.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"

namespace
{
    const juce::String imageCountKey ("propertyImageCount"), imageKey ("propertyImage"), imagePathKey ("propertyPath");
    const juce::String alphaCountKey ("propertyAlphaImageCount"), alphaKey ("propertyAlphaImage"),
                       alphaPathKey ("propertyAlphaPath");

    // Reads count images back from the entries and removes the exactly named image and path entries.
    // The loop is bounded by the entries present, and a missing or unreadable image is skipped, so a
    // damaged count cannot spin or leave holes in the list.
    template <typename Image, typename Add>
    void restoreImages (SxPropertySet& set, const juce::String& countKey, const juce::String& key,
                        const juce::String& pathKey, Add add)
    {
        const int count = juce::jmin (set.getIntValue (countKey, 0), set.getAllProperties().size());
        for (int i = 0; i < count; ++i)
        {
            const auto entry = key + juce::String (i), pathEntry = pathKey + juce::String (i);
            const auto path = set.getValue (pathEntry);
            if (auto image = SxRef<Image>::adopt (Image::loadFromPropertySet (set, entry, false)))
                add (image.get(), path);
            set.removeValue (entry);
            set.removeValue (pathEntry);
        }
    }
}

std::unique_ptr<juce::XmlElement> SxPropertySet::createXml() const
{
    SxPropertySet copy (*this);

    if (! images.empty())
    {
        copy.setInt (imageCountKey, (int) images.size());
        for (size_t i = 0; i < images.size(); ++i)
        {
            images[i]->saveToPropertySet (copy, imageKey + juce::String ((int) i), false);
            copy.setString (imagePathKey + juce::String ((int) i), imagePaths[(int) i]);
        }
    }
    if (! alphaImages.empty())
    {
        copy.setInt (alphaCountKey, (int) alphaImages.size());
        for (size_t i = 0; i < alphaImages.size(); ++i)
        {
            alphaImages[i]->saveToPropertySet (copy, alphaKey + juce::String ((int) i), false);
            copy.setString (alphaPathKey + juce::String ((int) i), alphaImagePaths[(int) i]);
        }
    }

    auto plist = std::make_unique<juce::XmlElement> ("plist");
    const juce::ScopedLock lock (getLock());
    auto* dict = plist->createNewChildElement ("dict");
    const auto& all = copy.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        dict->createNewChildElement ("key")->addTextElement (all.getAllKeys()[i]);
        dict->createNewChildElement ("string")->addTextElement (all.getAllValues()[i]);
    }
    return plist;
}

void SxPropertySet::restoreFromXml (const juce::XmlElement& element)
{
    const juce::ScopedLock lock (getLock());
    clear();

    // The first child holds the pairs (normally "dict"; its tag is not examined). Children pair up by
    // position: key text, then value text (empty when the last key has no value).
    if (const auto* dict = element.getFirstChildElement())
    {
        PairWriter writer (getAllProperties());
        for (const auto* keyElement = dict->getFirstChildElement(); keyElement != nullptr;)
        {
            const auto* valueElement = keyElement->getNextElement();
            writer.set (keyElement->getAllSubText(), valueElement != nullptr ? valueElement->getAllSubText() : juce::String());
            keyElement = valueElement != nullptr ? valueElement->getNextElement() : nullptr;
        }
    }

    restoreImages<SxImageRgbaBytes> (*this, imageCountKey, imageKey, imagePathKey,
                                     [this] (SxImageRgbaBytes* image, const juce::String& path) { addImage (image, path); });
    restoreImages<SxImageAlphaByte> (*this, alphaCountKey, alphaKey, alphaPathKey,
                                     [this] (SxImageAlphaByte* image, const juce::String& path) { addAlphaImage (image, path); });

    if (getAllProperties().size() > 0)
        propertyChanged();
}
