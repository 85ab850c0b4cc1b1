#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML from outside bytes, parsed with expat (made for hostile input) into a framework element tree.
// The framework's own parser loops forever or reads past the end on some damaged texts, so outside XML
// never reaches it. Document type declarations (and with them entities) are refused, as is nesting
// deeper than maxDepth; the declaration, comments, processing instructions and text of white space
// only are skipped. Text and
// attribute values come out as valid UTF-8. Null when the text is not well-formed XML.
namespace OutsideXml
{
    constexpr int maxDepth = 256;

    std::unique_ptr<juce::XmlElement> parse (const char* data, size_t size);
    // The stored bytes of the text (see OutsideText).
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
}
