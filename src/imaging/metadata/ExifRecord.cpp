/*
 * Converts between image files, raw EXIF bytes and the byte block that an ExifRecord keeps. The
 * reading functions decode through exiv2 and encode the result again, so the block has one form
 * whatever the source was. getTag and writeInto decode that block afresh on each call, so no
 * parsed exiv2 object outlives a call. Exiv2Access::prepare runs before exiv2 is used, and a
 * standard exception ends as an empty record, empty text or false instead of reaching the caller.
 */
#include "imaging/metadata/ExifRecord.h"

#include "core/system/DevLog.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "imaging/metadata/Exiv2Access.h"

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace
{
    // An empty tag set gives an empty block, which is what isEmpty tests for. The source's byte
    // order is kept; where exiv2 reports none, the block is written little-endian.
    juce::MemoryBlock encode (const Exiv2::ExifData& data, Exiv2::ByteOrder order)
    {
        if (data.empty())
            return {};
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode (blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order, data);
        return { blob.data(), blob.size() };
    }

    Exiv2::URational toRational (float dpi)
    {
        // Hundredths of a dot per inch; a value that is no positive number gives 72.
        const double hundredths = std::round ((double) dpi * 100.0);
        // The negated comparison also catches NaN, and the upper bound keeps the cast to 32 bits
        // in range.
        if (! (hundredths >= 1.0) || hundredths > 4294967295.0)
            return { 72, 1 };
        const auto n = (uint32_t) hundredths;
        // Whole values get the denominator 1: 300 dpi gives 30000 hundredths and so 300/1, while
        // 72.5 dpi gives 7250/100.
        return n % 100 == 0 ? Exiv2::URational (n / 100, 1) : Exiv2::URational (n, 100);
    }

    // The zeros are part of the prefix, so it is compared by its length of 6; a string function
    // would stop after four characters.
    const char* const exifPrefix = "Exif\0\0";
}

ExifRecord ExifRecord::readFromFile (const juce::File& file)
{
    Exiv2Access::prepare();
    ExifRecord record;
    if (! file.existsAsFile())
        return record;
    try
    {
        auto image = Exiv2Access::openFile (file);
        if (image.get() == nullptr)
            return record;
        image->readMetadata();
        record.block = encode (image->exifData(), image->byteOrder());
    }
    catch (const std::exception& e)
    {
        DevLog::write ("Exif", "no EXIF read from " + file.getFileName() + ": " + e.what());
        record.block.reset();
    }
    return record;
}

ExifRecord ExifRecord::readFromFileData (const void* data, size_t size)
{
    Exiv2Access::prepare();
    ExifRecord record;
    // exiv2 takes the size as a long, so a larger one is refused before the cast.
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<long>::max())
        return record;
    try
    {
        auto image = Exiv2::ImageFactory::open (static_cast<const Exiv2::byte*> (data), (long) size);
        if (image.get() == nullptr)
            return record;
        image->readMetadata();
        record.block = encode (image->exifData(), image->byteOrder());
    }
    catch (const std::exception& e)
    {
        DevLog::write ("Exif", juce::String ("no EXIF read: ") + e.what());
        record.block.reset();
    }
    return record;
}

ExifRecord ExifRecord::fromBlock (const void* data, size_t size)
{
    Exiv2Access::prepare();
    ExifRecord record;
    auto* bytes = static_cast<const Exiv2::byte*> (data);
    // The decoder expects the byte-order mark first, so a JPEG-style prefix is skipped.
    if (bytes != nullptr && size >= 6 && std::memcmp (bytes, exifPrefix, 6) == 0)
    {
        bytes += 6;
        size -= 6;
    }
    if (bytes == nullptr || size == 0 || size > 0xffffffffu)
        return record;
    try
    {
        Exiv2::ExifData parsed;
        // decode returns the byte order it found, which lets encode keep it.
        const auto order = Exiv2::ExifParser::decode (parsed, bytes, (uint32_t) size);
        record.block = encode (parsed, order);
    }
    catch (const std::exception& e)
    {
        DevLog::write ("Exif", juce::String ("EXIF block refused: ") + e.what());
        record.block.reset();
    }
    return record;
}

juce::String ExifRecord::getTag (const char* key) const
{
    if (isEmpty())
        return {};
    Exiv2Access::prepare();
    try
    {
        Exiv2::ExifData parsed;
        Exiv2::ExifParser::decode (parsed, static_cast<const Exiv2::byte*> (block.getData()), (uint32_t) block.getSize());
        // A malformed key makes ExifKey throw, so it ends in the catch and reads like an absent
        // tag.
        const auto found = parsed.findKey (Exiv2::ExifKey (key));
        if (found == parsed.end())
            return {};
        return juce::String (found->toString());
    }
    catch (const std::exception&)
    {
        return {};
    }
}

bool ExifRecord::writeInto (const juce::File& file, float dpiX, float dpiY, int width, int height) const
{
    if (isEmpty())
        return true;
    Exiv2Access::prepare();
    try
    {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode (data, static_cast<const Exiv2::byte*> (block.getData()), (uint32_t) block.getSize());

        data["Exif.Image.XResolution"] = toRational (dpiX);
        data["Exif.Image.YResolution"] = toRational (dpiY);
        data["Exif.Image.ResolutionUnit"] = uint16_t (2);
        const std::pair<const char*, int> sizes[] = { { "Exif.Photo.PixelXDimension", width },
                                                      { "Exif.Photo.PixelYDimension", height } };
        // These two are changed where the photo has them, not added. setValue parses the text into
        // the type the tag already has, be it short or long.
        for (const auto& [key, value] : sizes)
        {
            const auto found = data.findKey (Exiv2::ExifKey (key));
            if (found != data.end())
                found->setValue (std::to_string (value));
        }

        auto image = Exiv2Access::openFile (file);
        if (image.get() == nullptr)
            return false;
        // Reading first loads the file's other metadata, such as XMP, so that writeMetadata writes
        // it back along with the replaced EXIF data.
        image->readMetadata();
        image->setExifData (data);
        image->writeMetadata();
        return true;
    }
    catch (const std::exception& e)
    {
        DevLog::write ("Exif", "EXIF not written into " + file.getFileName() + ": " + e.what());
        return false;
    }
}

#pragma GCC diagnostic pop
