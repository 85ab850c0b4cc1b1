/*
 * Builds an element tree from expat's callbacks. parse points the parser at a Builder on its stack
 * and feeds it the whole input in one call; onStart and onEnd push and pop the open elements, and
 * onText gathers characters until the next tag flushes them. A refusal by a callback and an error
 * found by expat both end in a null result.
 */
#include "core/storage/OutsideXml.h"

#include "core/storage/OutsideText.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <vector>

namespace
{
    struct Builder
    {
        XML_Parser parser = nullptr;
        std::unique_ptr<juce::XmlElement> root;
        // The path from the root to the innermost open element. These pointers do not own: root
        // owns the tree through its children.
        std::vector<juce::XmlElement*> open;
        juce::MemoryOutputStream text; // character data since the last tag
        bool failed = false;

        void stop()
        {
            failed = true;
            // XML_FALSE makes the stop final. Expat may still deliver a callback or two
            // afterwards, such as the end of an empty element; failed makes parse discard whatever
            // they change.
            XML_StopParser (parser, XML_FALSE);
        }

        // Expat may hand over one stretch of text in several pieces, for instance around "&amp;",
        // so it is joined here before the blank test. Comments do not flush, so "ab<!--x-->cd"
        // becomes one text element "abcd".
        void flushText()
        {
            if (text.getDataSize() == 0)
                return;
            // Text of white space only (the indentation between elements) is dropped, as the framework does.
            const auto* p = (const char*) text.getData();
            bool blank = true;
            for (size_t i = 0; i < text.getDataSize() && blank; ++i)
                blank = p[i] == ' ' || p[i] == '\t' || p[i] == '\n' || p[i] == '\r';
            if (! blank && ! open.empty())
                open.back()->addTextElement (OutsideText::fromBytes ((const char*) text.getData(), text.getDataSize()));
            text.reset();
        }
    };

    juce::String utf8 (const XML_Char* s)
    {
        return OutsideText::fromBytes (s, std::strlen (s));
    }

    void XMLCALL onStart (void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = *static_cast<Builder*> (data);
        // Both refusals come before the element is allocated, so nothing leaks. With maxDepth
        // elements open, the next start tag stops the parse.
        if ((int) b.open.size() >= OutsideXml::maxDepth || (b.root != nullptr && b.open.empty()))
            return b.stop();
        // Text before this tag belongs to the parent and must be added ahead of the new child to
        // keep document order.
        b.flushText();
        auto* element = new juce::XmlElement (utf8 (name));
        for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
            element->setAttribute (juce::Identifier (utf8 (attributes[i])), utf8 (attributes[i + 1]));
        if (b.open.empty())
            b.root.reset (element);
        else
            b.open.back()->addChildElement (element);
        b.open.push_back (element);
    }

    void XMLCALL onEnd (void* data, const XML_Char*)
    {
        auto& b = *static_cast<Builder*> (data);
        b.flushText();
        if (! b.open.empty())
            b.open.pop_back();
    }

    void XMLCALL onText (void* data, const XML_Char* s, int length)
    {
        auto& b = *static_cast<Builder*> (data);
        if (! b.open.empty())
            b.text.write (s, (size_t) length);
    }

    void XMLCALL onDoctype (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Builder*> (data)->stop();
    }
}

namespace OutsideXml
{
    std::unique_ptr<juce::XmlElement> parse (const char* data, size_t size)
    {
        // XML_Parse takes its length as an int, so a larger size would not survive the cast below.
        if (data == nullptr || size == 0 || size > (size_t) INT_MAX)
            return {};
        Builder b;
        // Naming the encoding here overrides the one in the XML declaration.
        b.parser = XML_ParserCreate ("UTF-8");
        if (b.parser == nullptr)
            return {};
        XML_SetUserData (b.parser, &b);
        XML_SetElementHandler (b.parser, onStart, onEnd);
        XML_SetCharacterDataHandler (b.parser, onText);
        XML_SetStartDoctypeDeclHandler (b.parser, onDoctype);
        // XML_TRUE marks this as the last piece of input, so an unclosed element is an error and
        // not a wait for more.
        const auto status = XML_Parse (b.parser, data, (int) size, XML_TRUE);
        XML_ParserFree (b.parser);
        if (status != XML_STATUS_OK || b.failed || ! b.open.empty())
            return {};
        return std::move (b.root);
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        // Expat has to judge the original bytes, not the private-use characters that stand for
        // them in the text.
        const auto bytes = OutsideText::storedBytesOf (text);
        return parse (bytes.data(), bytes.size());
    }
}
