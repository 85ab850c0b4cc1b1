/*
 * Reads and writes the settings container and makes and recovers its preview picture. Writing goes
 * from writeFile through write, which puts the settings block down first and fills in the
 * preview's offset and length afterwards. Reading picks a form from the first four bytes, with the
 * caller's fallback deciding what other bytes may mean, and gathers the result in one Contents
 * whose error text marks it incomplete. Previews have a path of their own that seeks to the
 * picture and leaves the settings unparsed. Some reading steps seek to absolute positions, so a
 * document must begin at position 0 of its stream.
 */
#include "imaging/storage/PropertySetFile.h"

#include "core/storage/FileReplacement.h"
#include "core/storage/OutsideXml.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/storage/ImageStoredForms.h"

#include <cstring>

namespace PropertySetFile
{
namespace
{
    std::function<void()>& writeInterruption()
    {
        static std::function<void()> hook;
        return hook;
    }

    bool readInt (juce::InputStream& stream, int& value)
    {
        char bytes[4];
        if (stream.read (bytes, 4) != 4)
            return false;
        value = (int) juce::ByteOrder::littleEndianInt (bytes);
        return true;
    }

    // The bytes up to the first zero byte (not included), at most limit of them; false when the stream
    // ends first or the text is longer.
    bool readZeroTerminated (juce::InputStream& stream, juce::int64 limit, juce::MemoryBlock& text)
    {
        juce::MemoryOutputStream out (text, false);
        char buffer[4096];
        for (;;)
        {
            // Kept because a 4096-byte read can run past the zero byte. With start 4 and the zero
            // at index 100, the position is set back to 105, where the data after the text begins.
            const auto start = stream.getPosition();
            const int got = stream.read (buffer, (int) sizeof (buffer));
            if (got <= 0)
                return false;
            if (auto* zero = static_cast<const char*> (std::memchr (buffer, 0, (size_t) got)))
            {
                const auto length = (size_t) (zero - buffer);
                out.write (buffer, length);
                // Flushing trims the block to the bytes written; until then it may be larger, and
                // the size check below would count the spare room.
                out.flush();
                stream.setPosition (start + (juce::int64) length + 1);
                return (juce::int64) text.getSize() <= limit;
            }
            out.write (buffer, (size_t) got);
            if ((juce::int64) out.getDataSize() > limit)
                return false;
        }
    }

    // readFromStream keeps the pairs it read before the damage, so a failure leaves a partly
    // filled set here; read clears it because error is set.
    void readBlock (juce::InputStream& stream, Contents& contents)
    {
        if (! contents.properties.readFromStream (stream))
            contents.error = "The file is damaged: its settings end early or cannot be read.";
    }

    void readLegacyProject (juce::InputStream& stream, Contents& contents)
    {
        contents.form = Form::legacyProject;
        stream.setPosition (4);
        juce::MemoryBlock text;
        if (! readZeroTerminated (stream, maxXmlBytes, text))
        {
            contents.error = "The file is not a project, or it is damaged.";
            return;
        }
        auto xml = OutsideXml::parse (static_cast<const char*> (text.getData()), text.getSize());
        if (xml == nullptr)
        {
            contents.error = "The file is not a project, or its settings are damaged.";
            return;
        }
        contents.properties.restoreFromXml (*xml);
        contents.legacyPhoto = SxRef<SxImageRgbaBytes>::adopt (readImageBlock (stream));
        if (! contents.legacyPhoto || contents.legacyPhoto->getWidth() <= 0 || contents.legacyPhoto->getHeight() <= 0)
        {
            contents.legacyPhoto = {};
            contents.error = "The project's photo is missing or damaged.";
        }
    }

    void readXmlDocumentForm (juce::InputStream& stream, Contents& contents)
    {
        contents.form = Form::xmlDocument;
        // The four bytes already taken as a possible magic number belong to the XML text, so
        // reading starts over.
        stream.setPosition (0);
        const auto total = stream.getTotalLength();
        if (total > maxXmlBytes)
        {
            contents.error = "The file is too large to be a preset.";
            return;
        }
        juce::MemoryBlock bytes;
        stream.readIntoMemoryBlock (bytes, total >= 0 ? total : -1);
        auto xml = OutsideXml::parse (static_cast<const char*> (bytes.getData()), bytes.getSize());
        if (xml == nullptr)
        {
            contents.error = "The file is not a preset, or it is damaged.";
            return;
        }
        contents.properties.restoreFromXml (*xml);
    }
}

bool Contents::holdsSettings() const noexcept
{
    // The framework's pair list has no const accessor; it is only read here.
    return isComplete() && const_cast<SxPropertySet&> (properties).getAllProperties().size() > 0;
}

//==============================================================================================
SxRef<SxImageRgbaBytes> makePreview (const SxImageRgbaBytes* render)
{
    const auto side = (float) previewSide;
    auto painted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (previewSide, previewSide));
    painted->fill (packColor (255, 0, 0, 0));
    if (render != nullptr && render->getWidth() > 0 && render->getHeight() > 0)
    {
        const int w = render->getWidth(), h = render->getHeight();
        const double ratio = (double) w / (double) h;
        // Fill and centre-crop: the shorter side spans the square.
        int scaledWidth = previewSide, scaledHeight = previewSide;
        // Landscape: 1200 x 800 has ratio 1.5, and 400 / 1.5 is below 400, so the width becomes
        // 600 and the height stays 400. Portrait: 600 x 1200 has ratio 0.5, so the height becomes
        // 800. A square render takes the second branch and stays 400 x 400.
        if (side / ratio < side)
            scaledWidth = (int) (side * ratio);
        else
            scaledHeight = (int) (side / ratio);
        // The longer side gets a negative offset, which centres the overhang: a width of 600 gives
        // offsetX -100. Box corners name the first and last pixel, hence the - 1 below, so that
        // box runs from -100 to 499.
        const int offsetX = (previewSide - scaledWidth) / 2, offsetY = (previewSide - scaledHeight) / 2;
        const SxBox into ((float) offsetX, (float) offsetY, (float) (offsetX + scaledWidth - 1),
                          (float) (offsetY + scaledHeight - 1));
        const SxBox whole (0.0f, 0.0f, (float) (w - 1), (float) (h - 1));
        // Box average as a render of working size needs; a render smaller than the square is enlarged.
        resampleBox (*painted, *render, whole, into, resampleBoxOrBilinear);
    }
    auto preview = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (previewSide, previewSide));
    preview->fill (packColor (255, 127, 127, 127));
    compositeOver (*preview, *painted);
    return preview;
}

// An empty result can still be passed to write: it is stored with length 0, which readPreviewBytes
// answers with no picture.
juce::MemoryBlock makePreviewJpeg (const SxImageRgbaBytes* render)
{
    const auto preview = makePreview (render);
    juce::NamedValueSet resolution;
    resolution.set ("resX", previewDotsPerInch);
    resolution.set ("resY", previewDotsPerInch);
    ImageWriteSource source (*preview, resolution, false);
    JpegImageWriter writer;
    writer.setQuality (previewQuality);
    juce::MemoryOutputStream out;
    if (! writer.write (source, out))
        return {};
    return out.getMemoryBlock();
}

//==============================================================================================
bool write (juce::OutputStream& out, const SxPropertySet& set, const juce::MemoryBlock& previewJpeg, bool compressed)
{
    const auto start = out.getPosition();
    // The two zeros hold the places of the preview's offset and length until the block's size is
    // known.
    if (! out.writeInt (version3Magic) || ! out.writeInt (0) || ! out.writeInt (0))
        return false;
    if (compressed)
        set.writeToStream (out);
    else
        set.writeToStreamUncompressed (out);
    if (auto& hook = writeInterruption())
        hook();
    const auto offset = out.getPosition() - start;
    // Offset, length and their sum must fit a 32-bit integer. Subtracting in 64 bits keeps the
    // test itself from overflowing; a preview beyond the limit makes the right side negative and
    // fails.
    if (offset > std::numeric_limits<int>::max() - (juce::int64) previewJpeg.getSize())
        return false;
    if (! out.write (previewJpeg.getData(), previewJpeg.getSize()))
        return false;
    const auto end = out.getPosition();
    if (! out.setPosition (start + 4) || ! out.writeInt ((int) offset) || ! out.writeInt ((int) previewJpeg.getSize()))
        return false;
    // Back to the end, so that whatever the caller writes next follows the preview instead of
    // overwriting the block.
    out.setPosition (end);
    out.flush();
    return true;
}

bool writeFile (const juce::File& target, const SxPropertySet& set, const juce::MemoryBlock& previewJpeg,
                bool compressed, juce::String& error)
{
    return FileReplacement::replace (target, [&] (juce::OutputStream& out)
    {
        return write (out, set, previewJpeg, compressed);
    }, error);
}

void setWriteInterruptionForTests (std::function<void()> hook)
{
    writeInterruption() = std::move (hook);
}

//==============================================================================================
Contents read (juce::InputStream& stream, Fallback fallback)
{
    Contents contents;
    int magic = 0;
    // Fewer than four bytes fail here, yet the XML fallback still runs and gives its own message;
    // a legacy project needs the four bytes.
    const bool hasMagic = readInt (stream, magic);
    if (hasMagic && magic == version3Magic)
    {
        contents.form = Form::version3;
        int ignored = 0;
        // The preview's offset and length are passed over, since the block follows the header
        // directly and readPreviewBytes fetches the picture.
        if (! readInt (stream, ignored) || ! readInt (stream, ignored))
            contents.error = "The file is damaged: it ends inside its header.";
        else
            readBlock (stream, contents);
    }
    else if (hasMagic && magic == version2Magic)
    {
        contents.form = Form::version2;
        readBlock (stream, contents);
    }
    else if (fallback == Fallback::legacyProject && hasMagic)
        readLegacyProject (stream, contents);
    else if (fallback == Fallback::xmlDocument)
        readXmlDocumentForm (stream, contents);
    else
        contents.error = hasMagic ? "The file is not in a form this application reads."
                                  : "The file is empty or too short.";
    // Whichever branch failed, no half-read settings reach the caller; form still tells which
    // reader was tried.
    if (! contents.isComplete())
        contents.properties.clear();
    return contents;
}

Contents readFile (const juce::File& file, Fallback fallback)
{
    juce::FileInputStream stream (file);
    // Opening a directory can succeed on some platforms, so that case is tested separately.
    if (! stream.openedOk() || file.isDirectory())
    {
        Contents contents;
        contents.error = "The file \"" + file.getFileName() + "\" cannot be opened.";
        return contents;
    }
    return read (stream, fallback);
}

SxPropertySet readXmlDocument (const void* data, size_t size)
{
    SxPropertySet set;
    // Oversized input gives the same empty set as bytes that are not XML; a caller that must tell
    // failure from an empty preset needs read, which sets error.
    if (size > (size_t) maxXmlBytes)
        return set;
    if (auto xml = OutsideXml::parse (static_cast<const char*> (data), size))
        set.restoreFromXml (*xml);
    return set;
}

juce::MemoryBlock readPreviewBytes (juce::InputStream& stream)
{
    int magic = 0, offset = 0, length = 0;
    if (! readInt (stream, magic) || magic != version3Magic || ! readInt (stream, offset) || ! readInt (stream, length))
        return {};
    const auto total = stream.getTotalLength();
    // The sum is taken in 64 bits because two large 32-bit values could overflow. Offset 512 with
    // length 20000 needs a stream of at least 20512 bytes; one of unknown length is refused, as
    // the range cannot be checked.
    if (offset < headerSize || length <= 0 || length > maxPreviewBytes || total < 0
        || (juce::int64) offset + (juce::int64) length > total)
        return {};
    if (! stream.setPosition (offset))
        return {};
    juce::MemoryBlock bytes;
    if (stream.readIntoMemoryBlock (bytes, length) != (size_t) length)
        return {};
    return bytes;
}

SxRef<SxImageRgbaBytes> readPreview (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};
    const auto bytes = readPreviewBytes (stream);
    if (bytes.isEmpty())
        return {};
    auto image = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
    if (! image || image->getWidth() <= 0 || image->getHeight() <= 0)
        return {};
    return image;
}
}
