// The property-list XML form of SxPropertySet:
// <plist><dict><key>k</key><string>v</string>...</dict></plist>, every value a string element.

#include "imaging/storage/SxPropertySet.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace
{
    const juce::String imageCountKey ("propertyImageCount"), imageKey ("propertyImage"), imagePathKey ("propertyPath");
    const juce::String alphaCountKey ("propertyAlphaImageCount"), alphaKey ("propertyAlphaImage"),
                       alphaPathKey ("propertyAlphaPath");

    // The index i of a key that is prefix + i + suffix (decimal, no sign, no leading zero), else -1.
    int indexInKey (const juce::String& k, const juce::String& prefix, const char* suffix)
    {
        if (! k.startsWith (prefix) || ! k.endsWith (suffix))
            return -1;
        const auto digits = k.substring (prefix.length(), k.length() - (int) std::strlen (suffix));
        if (digits.isEmpty() || digits.length() > 10 || ! digits.containsOnly ("0123456789")
            || (digits.length() > 1 && digits[0] == '0'))
            return -1;
        const auto value = digits.getLargeIntValue();
        return value <= std::numeric_limits<int>::max() ? (int) value : -1;
    }

    // Reads the images of indices 0 .. count - 1 back from the entries and removes the exactly named
    // image and path entries. Only indices that have an entry are visited and every key is looked up
    // once, so a damaged count (2^31) or a huge set cannot spin; a missing or unreadable image is
    // skipped rather than leaving a hole in the list.
    template <typename Image, typename Add>
    void restoreImages (SxPropertySet& set, const juce::String& countKey, const juce::String& key,
                        const juce::String& pathKey, Add add)
    {
        const int count = set.getIntValue (countKey, 0);
        if (count <= 0)
            return;

        auto& all = set.getAllProperties();
        const auto& keys = all.getAllKeys();
        const auto& values = all.getAllValues();

        struct Entries { int data = -1, exact = -1, path = -1; };
        std::map<int, Entries> byIndex; // ascending, as the count loop would visit them
        for (int k = 0; k < keys.size(); ++k)
        {
            int i;
            if ((i = indexInKey (keys[k], key, "_data")) >= 0 && i < count)
                byIndex[i].data = k;
            else if ((i = indexInKey (keys[k], key, "")) >= 0 && i < count)
                byIndex[i].exact = k;
            else if ((i = indexInKey (keys[k], pathKey, "")) >= 0 && i < count)
                byIndex[i].path = k;
        }
        if (byIndex.empty())
            return;

        std::vector<bool> removed ((size_t) keys.size(), false);
        for (const auto& [i, e] : byIndex)
        {
            if (e.data >= 0)
            {
                const auto entry = key + juce::String (i);
                SxPropertySet one; // the image's entry alone, so reading it needs no search
                one.setString (entry + "_data", values[e.data]);
                if (auto image = SxRef<Image>::adopt (Image::loadFromPropertySet (one, entry, false)))
                    add (image.get(), e.path >= 0 ? values[e.path] : juce::String());
            }
            if (e.exact >= 0)
                removed[(size_t) e.exact] = true;
            if (e.path >= 0)
                removed[(size_t) e.path] = true;
        }

        juce::StringPairArray kept (false);
        {
            SxPropertySet::PairWriter writer (kept);
            for (int k = 0; k < keys.size(); ++k)
                if (! removed[(size_t) k])
                    writer.set (keys[k], values[k]);
        }
        all = kept;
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
