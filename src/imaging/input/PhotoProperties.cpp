/*
 * Collects a photo's resolution and a trimmed EXIF record from its file. The start of the file is
 * searched for a JFIF density, then for a PNG physical size; Exiv2 then reads the metadata and
 * supplies the resolution only if neither was found. The header readers write their outputs only
 * on success, so a failed search leaves the earlier values in place. Errors from the metadata step
 * end here: they clear the EXIF record but keep a resolution already found.
 */
#include "imaging/input/PhotoProperties.h"

#include "imaging/metadata/Exiv2Access.h"
#include "core/system/DevLog.h"


#include <cmath>
#include <cstring>

namespace
{
    // Bytes are widened to unsigned before shifting, so a high first byte cannot reach a sign bit.
    // 0x01 0x2C gives 300.
    uint32_t bigEndian16 (const uint8_t* p) noexcept { return (uint32_t) p[0] << 8 | p[1]; }
    uint32_t bigEndian32 (const uint8_t* p) noexcept
    {
        return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
    }

    // Gate for each resolution read here: zero, infinity and not-a-number are refused before they
    // reach the properties.
    bool positive (float value) noexcept { return std::isfinite (value) && value > 0.0f; }

    // Exif.Image tags that describe the picture rather than the layout of a TIFF file's pixel data.
    bool keepsImageTag (uint16_t tag) noexcept
    {
        switch (tag)
        {
            case 0x010e: // ImageDescription
            case 0x010f: // Make
            case 0x0110: // Model
            case 0x0112: // Orientation
            case 0x011a: // XResolution
            case 0x011b: // YResolution
            case 0x0128: // ResolutionUnit
            case 0x0131: // Software
            case 0x0132: // DateTime
            case 0x013b: // Artist
            case 0x8298: // Copyright
                return true;
            default:
                return false;
        }
    }

    // Entries of other groups, such as the thumbnail directory, are dropped.
    bool keepsExifEntry (const Exiv2::Exifdatum& datum)
    {
        const auto group = datum.groupName();
        if (group == "Image")
            return keepsImageTag (datum.tag());
        return group == "Photo" || group == "GPSInfo" || group == "Iop";
    }

    // A missing key, an empty value and a zero denominator all give 0, which the caller's positive
    // test then refuses. 720000 / 10000 gives 72.
    float exifRational (const Exiv2::ExifData& exif, const char* key)
    {
        const auto found = exif.findKey (Exiv2::ExifKey (key));
        if (found == exif.end() || found->count() == 0)
            return 0.0f;
        const auto value = found->toRational (0);
        if (value.second == 0)
            return 0.0f;
        return (float) value.first / (float) value.second;
    }

    void readExif (const juce::File& file, PhotoProperties& properties, bool resolutionKnown)
    {
        Exiv2Access::prepare();
        auto image = Exiv2Access::openFile (file);
        if (image.get() == nullptr)
            return;
        // May throw on damaged metadata; readFromFile catches it.
        image->readMetadata();
        const auto& all = image->exifData();
        if (all.empty())
            return;

        if (! resolutionKnown)
        {
            float x = exifRational (all, "Exif.Image.XResolution");
            float y = exifRational (all, "Exif.Image.YResolution");
            const auto unit = all.findKey (Exiv2::ExifKey ("Exif.Image.ResolutionUnit"));
            // Unit 3 means per centimetre, so 118 becomes 299.72 per inch. A missing unit leaves
            // the values as they are, read as per inch.
            if (unit != all.end() && unit->count() > 0 && unit->toLong (0) == 3)
            {
                x *= 2.54f;
                y *= 2.54f;
            }
            if (unit != all.end() && unit->count() > 0 && unit->toLong (0) == 1)
                x = y = 0.0f; // no absolute unit
            if (positive (x) && positive (y))
            {
                properties.dpiX = x;
                properties.dpiY = y;
            }
        }

        // In TIFF-based files (TIFF, DNG, camera raw) the first directory describes the file itself;
        // they have an EXIF record only with an EXIF or GPS directory.
        const bool tiffBased = image->mimeType().find ("tiff") != std::string::npos
                               || image->mimeType().find ("raw") != std::string::npos;
        Exiv2::ExifData kept;
        bool exifDirectory = false;
        for (const auto& datum : all)
            if (keepsExifEntry (datum))
            {
                kept.add (datum);
                // Set once an entry from outside the Image group is kept. A TIFF with only a
                // camera make thus gets no record, while a JPEG with the same single tag does.
                exifDirectory = exifDirectory || datum.groupName() != "Image";
            }
        if (kept.empty() || (tiffBased && ! exifDirectory))
            return;
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode (blob, Exiv2::littleEndian, kept);
        if (! blob.empty())
            properties.exif.replaceAll (blob.data(), blob.size());
    }
}

// Walks the JPEG segments from just after the start marker. At the top of each pass, at points to
// a marker, and the loop condition guarantees that the marker and its length field are readable.
bool PhotoProperties::readJfifDensity (const uint8_t* data, size_t size, float& dpiX, float& dpiY) noexcept
{
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (data[at] != 0xFF)
            return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) { ++at; continue; }                   // fill byte
        if (marker == 0xDA || marker == 0xD9) return false;       // image data or end: no JFIF header before
        const size_t length = bigEndian16 (data + at + 2);
        // A length below 2 would make payloadSize wrap round, since the count includes its own two
        // bytes.
        if (length < 2 || at + 2 + length > size)
            return false;
        const uint8_t* payload = data + at + 4;
        const size_t payloadSize = length - 2;
        // Compares the closing zero byte too. The 12 bytes reach to the end of the vertical
        // density: name 0 to 4, version 5 and 6, units 7, densities 8 to 11.
        if (marker == 0xE0 && payloadSize >= 12 && std::memcmp (payload, "JFIF\0", 5) == 0)
        {
            const uint8_t units = payload[7];
            float x = (float) bigEndian16 (payload + 8);
            float y = (float) bigEndian16 (payload + 10);
            // Unit 2 is dots per centimetre, unit 1 dots per inch. Unit 0 gives only a pixel
            // aspect ratio and is refused below.
            if (units == 2)
            {
                x *= 2.54f;
                y *= 2.54f;
            }
            if ((units != 1 && units != 2) || ! positive (x) || ! positive (y))
                return false;
            dpiX = x;
            dpiY = y;
            return true;
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 is followed by
        // one at 20.
        at += 2 + length;
    }
    return false;
}

bool PhotoProperties::readPngPhysicalSize (const uint8_t* data, size_t size, float& dpiX, float& dpiY) noexcept
{
    static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (data == nullptr || size < 8 || std::memcmp (data, signature, 8) != 0)
        return false;
    size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, 12 bytes besides
    // the data.
    while (at + 12 <= size)
    {
        const size_t length = bigEndian32 (data + at);
        const uint8_t* type = data + at + 4;
        // Compared by subtraction, which the loop condition keeps from going below zero, so a huge
        // length cannot overflow the sum.
        if (length > size - at - 12)
            return false;
        // PNG places pHYs before the image data, so there is no point in searching further.
        if (std::memcmp (type, "IDAT", 4) == 0 || std::memcmp (type, "IEND", 4) == 0)
            return false;
        if (std::memcmp (type, "pHYs", 4) == 0)
        {
            if (length != 9)
                return false;
            const uint8_t* payload = data + at + 8;
            // Only unit 1, the metre, gives an absolute size. 11811 pixels per metre times 0.0254
            // is 299.9994 per inch.
            if (payload[8] != 1)
                return false;
            const float x = (float) ((double) bigEndian32 (payload) * 0.0254);
            const float y = (float) ((double) bigEndian32 (payload + 4) * 0.0254);
            if (! positive (x) || ! positive (y))
                return false;
            dpiX = x;
            dpiY = y;
            return true;
        }
        at += 12 + length;
    }
    return false;
}

PhotoProperties PhotoProperties::readFromFile (const juce::File& file)
{
    PhotoProperties properties;
    if (! file.existsAsFile())
        return properties;

    bool resolutionKnown = false;
    {
        // Both format fields lie before the image data; 1 MB covers any sane header.
        juce::FileInputStream stream (file);
        if (stream.openedOk())
        {
            juce::MemoryBlock head;
            stream.readIntoMemoryBlock (head, 1 << 20);
            const auto* bytes = static_cast<const uint8_t*> (head.getData());
            // Each reader checks its own file signature, so at most one can succeed; other formats
            // leave the flag false and rely on the metadata.
            resolutionKnown = readJfifDensity (bytes, head.getSize(), properties.dpiX, properties.dpiY)
                              || readPngPhysicalSize (bytes, head.getSize(), properties.dpiX, properties.dpiY);
        }
    }

    try
    {
        readExif (file, properties, resolutionKnown);
    }
    catch (const std::exception& e)
    {
        DevLog::write ("ImageDecode", "no metadata from " + file.getFileName() + ": " + e.what());
        properties.exif.reset();
    }
    catch (...)
    {
        properties.exif.reset();
    }
    return properties;
}
