// The property-list XML form of SxPropertySet:
// <plist><dict><key>k</key><string>v</string>...</dict></plist>, every value a string element.

#include "layers/SxPropertySet.h"

std::unique_ptr<juce::XmlElement> SxPropertySet::createXml() const
{
    SxPropertySet copy (*this);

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

    if (getAllProperties().size() > 0)
        propertyChanged();
}
