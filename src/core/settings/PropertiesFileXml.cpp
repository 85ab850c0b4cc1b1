#include "core/settings/PropertiesFileXml.h"

#include "core/storage/OutsideText.h"
#include "core/storage/OutsideXml.h"

#include <cstring>

namespace
{
    const char* const fileTag = "PROPERTIES";
    const char* const valueTag = "VALUE";
    const char* const nameAttribute = "name";
    const char* const valueAttribute = "val";

    // Whether an element somewhere below follows text inside its parent.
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

    // Whether every tag and attribute name is made of the characters the framework's parser takes
    // for a name; it stops at any other and misreads the rest.
    bool namesAreFrameworkIdentifiers (const juce::XmlElement& element)
    {
        auto plain = [] (const juce::String& name)
        {
            return name.isNotEmpty() && name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-:.");
        };
        if (! plain (element.getTagName()))
            return false;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (! plain (element.getAttributeName (i)))
                return false;
        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (! child->isTextElement() && ! namesAreFrameworkIdentifiers (*child))
                return false;
        return true;
    }

    // The text as its characters: the parser's output is well-formed UTF-8, so its byte escapes only
    // stand for real characters U+10FF80..U+10FFFF, which become themselves again (read back, a value
    // holding them would otherwise grow fourfold on every save).
    juce::String realText (const juce::String& text)
    {
        const auto bytes = OutsideText::storedBytesOf (text);
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    }

    void restoreRealText (juce::XmlElement& element)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            element.setAttribute (juce::Identifier (element.getAttributeName (i)), realText (element.getAttributeValue (i)));
        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (child->isTextElement())
                child->setText (realText (child->getText()));
            else
                restoreRealText (*child);
        }
    }

    std::unique_ptr<juce::XmlElement> parseRealText (const char* data, size_t size)
    {
        auto doc = OutsideXml::parse (data, size);
        if (doc != nullptr)
            restoreRealText (*doc);
        return doc;
    }
}

std::unique_ptr<juce::XmlElement> PropertiesFileXml::parseValue (const juce::String& value)
{
    const char* raw = value.toRawUTF8();
    return parseRealText (raw, std::strlen (raw));
}

juce::String PropertiesFileXml::valueText (const juce::XmlElement& element)
{
    // The framework's single-line writer writes its null line end after an element that follows text
    // (a crash); such values are written with empty line ends.
    auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    if (elementFollowsText (element))
        format.newLineChars = "";
    return element.toString (format);
}

bool PropertiesFileXml::load (const juce::File& file, juce::PropertySet& set)
{
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return false;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() > maxFileBytes)
        return false;
    const auto doc = parseRealText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (doc == nullptr || ! doc->hasTagName (fileTag))
        return false;
    for (auto* e : doc->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;
        if (auto* child = e->getFirstChildElement())
            set.setValue (name, valueText (*child));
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
        // The framework's reader writes a child back on one line, which crashes on an element after text.
        auto child = parseValue (all.getAllValues()[i]);
        if (child != nullptr && ! elementFollowsText (*child) && namesAreFrameworkIdentifiers (*child))
            e->addChildElement (child.release());
        else
            e->setAttribute (valueAttribute, all.getAllValues()[i]);
    }
    return doc.writeTo (file, {});
}
