#include "platform/PropertiesFileXml.h"

#include "imaging/storage/OutsideXml.h"

namespace
{
    const char* const fileTag = "PROPERTIES";
    const char* const valueTag = "VALUE";
    const char* const nameAttribute = "name";
    const char* const valueAttribute = "val";

    // Whether an element somewhere below follows text inside its parent. The framework's single-line
    // writer then writes its null line end (a crash); such values are written with empty line ends.
    bool elementFollowsText (const juce::XmlElement& element)
    {
        bool text = false;
        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (child->isTextElement())
                text = true;
            else if (text || elementFollowsText (*child))
                return true;
        }
        return false;
    }

    // A value stored as XML, as the framework's properties file reads it: on one line, without header.
    juce::String singleLineText (const juce::XmlElement& element)
    {
        auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
        if (elementFollowsText (element))
            format.newLineChars = "";
        return element.toString (format);
    }
}

bool PropertiesFileXml::load (const juce::File& file, juce::PropertySet& set)
{
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return false;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() > maxFileBytes)
        return false;
    const auto doc = OutsideXml::parse (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (doc == nullptr || ! doc->hasTagName (fileTag))
        return false;
    for (auto* e : doc->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;
        if (auto* child = e->getFirstChildElement())
            set.setValue (name, singleLineText (*child));
        else
            set.setValue (name, e->getStringAttribute (valueAttribute));
    }
    return true;
}

bool PropertiesFileXml::save (const juce::File& file, const juce::PropertySet& set)
{
    juce::XmlElement doc (fileTag);
    // The framework offers the pairs only through a non-const accessor; they are only read here.
    const auto& all = const_cast<juce::PropertySet&> (set).getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, all.getAllKeys()[i]);
        if (auto child = OutsideXml::parse (all.getAllValues()[i]))
            e->addChildElement (child.release());
        else
            e->setAttribute (valueAttribute, all.getAllValues()[i]);
    }
    return doc.writeTo (file, {});
}
