/*
 * Gets bytes from a server or a local file and turns them into lines, property sets or pictures.
 * Downloads go through fetch, which checks the address, the status and the size before a parser or
 * decoder sees the bytes; local property lists have their size checked before loading. Failure
 * comes back as false or a null image, so callers have to test the result. The time-out is the
 * only shared state, and it is atomic because requests may run on different threads.
 */
#include "online/fetch/OnlineFetch.h"

#include "core/storage/OutsideText.h"
#include "core/storage/OutsideXml.h"
#include "framework-adaptations/OnlineRequest.h"
#include "imaging/buffers/ImageBridges.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/storage/Base64Block.h"
#include "imaging/storage/SxPropertySet.h"
#include "online/fetch/OnlineServer.h"

#include <atomic>

namespace
{
    std::atomic<int> timeoutMs { 10000 };
}

namespace OnlineFetch
{
    int getTimeoutMs() { return timeoutMs.load(); }
    // Zero and negative values become 1, so a request is handed a positive wait.
    void setTimeoutMs (int milliseconds) { timeoutMs = juce::jmax (1, milliseconds); }

    bool fetch (const juce::String& address, size_t maxBytes, juce::MemoryBlock& block)
    {
        block.reset();
        if (! OnlineServer::isSafeAddress (address))
            return false;
        int status = 0;
        auto stream = OnlineRequest (juce::URL (address)).withResponseLimit (maxBytes).createInputStream (false, {}, getTimeoutMs(), nullptr, &status);
        if (stream == nullptr || status < 200 || status > 299)
            return false;
        // One byte more than allowed is asked for. A body of exactly maxBytes is kept, while a
        // longer one shows itself by the extra byte; without it, a cut-off body would pass for a
        // whole one.
        stream->readIntoMemoryBlock (block, (ssize_t) maxBytes + 1);
        if (block.getSize() > maxBytes)
        {
            block.reset();
            return false;
        }
        return true;
    }

    juce::StringArray splitLines (const void* data, size_t size)
    {
        juce::StringArray lines;
        const auto* bytes = static_cast<const char*> (data);
        size_t start = 0;
        // The index runs one past the last byte, so a final line without a line ending is added
        // too.
        for (size_t i = 0; i <= size; ++i)
        {
            if (i < size && bytes[i] != '\n' && bytes[i] != '\r')
                continue;
            if (i > start)
                lines.add (OutsideText::fromBytes (bytes + start, i - start));
            // Steps over the LF of a CR LF pair. In "a", CR, LF, "b" the CR is at 1, so i moves to
            // 2 and the next line starts at 3.
            if (i + 1 < size && bytes[i] == '\r' && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        return lines;
    }

    bool readPropertyList (const void* data, size_t size, SxPropertySet& into)
    {
        const auto xml = OutsideXml::parse (static_cast<const char*> (data), size);
        // The set is touched only after the text has parsed, so a broken document leaves it as it
        // was.
        if (xml == nullptr)
            return false;
        into.restoreFromXml (*xml);
        return true;
    }

    bool fetchPropertyList (const juce::String& address, SxPropertySet& into)
    {
        juce::MemoryBlock block;
        return fetch (address, maxTextBytes, block) && readPropertyList (block.getData(), block.getSize(), into);
    }

    bool readPropertyListFile (const juce::File& file, SxPropertySet& into)
    {
        // Checked before loading, so an oversized file is not read into memory.
        if (! file.existsAsFile() || file.getSize() > (juce::int64) maxCachedFileBytes)
            return false;
        juce::MemoryBlock block;
        return file.loadFileAsData (block) && readPropertyList (block.getData(), block.getSize(), into);
    }

    juce::Image decodePicture (const void* data, size_t size, int boxWidth, int boxHeight)
    {
        if (data == nullptr || size == 0)
            return {};
        auto decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageDataToFit (data, size, boxWidth, boxHeight));
        if (! decoded || decoded->getWidth() <= 0 || decoded->getHeight() <= 0)
            return {};
        // The decoded buffer becomes the picture's pixels: no second copy.
        return juce::Image (new ImageRGBAPixelDataTaken (std::move (decoded)));
    }

    juce::Image fetchPicture (const juce::String& address)
    {
        juce::MemoryBlock block;
        if (! fetch (address, maxPictureBytes, block))
            return {};
        return decodePicture (block.getData(), block.getSize());
    }

    juce::Image decodePictureText (const juce::String& text, int boxWidth, int boxHeight)
    {
        juce::MemoryBlock block;
        if (! Base64Block::decode (text, block))
            return {};
        return decodePicture (block.getData(), block.getSize(), boxWidth, boxHeight);
    }

    bool writePropertyList (const SxPropertySet& set, const juce::File& file)
    {
        const auto xml = set.createXml();
        if (xml == nullptr)
            return false;
        // The result is not looked at here: if the folder cannot be made, writeTo fails and
        // returns false.
        file.getParentDirectory().createDirectory();
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        return xml->writeTo (file, format);
    }

    bool isSafeFileId (const juce::String& id)
    {
        // Two dots are refused anywhere in the id, so "a..b" fails while "a.b" passes.
        return id.isNotEmpty() && ! id.containsAnyOf ("/\\") && ! id.contains ("..");
    }
}
