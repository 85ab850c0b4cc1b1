/*
 * Reads the host's image file into a photo, an optional alpha and the host record, and writes the
 * result and done files. Reading takes two passes: the first checks the layout of the whole file,
 * the second reads the fields strictly in file order and compares them with that layout. Every
 * length is checked before it sizes a buffer or a read, and a mismatch is reported as
 * inconsistent.
 */
#include "app/host/HostExchangeFile.h"

#include "app/host/HostPixelLayout.h"
#include "bridge/payloads/PayloadLimits.h"
#include "bridge/payloads/PayloadReader.h"
#include "bridge/payloads/PayloadWriter.h"
#include "bridge/payloads/ResultPayload.h"
#include "bridge/payloads/ValidateInput.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using namespace VelimoraPluginBridge;

    // Rows read and decoded at a time: about 16 MB of pixel block.
    constexpr int64_t chunkBytes = 16 << 20;

    // Reads the two leading fields and leaves the reader at the start of the action block, which
    // read() skips.
    bool readNameAndAction (PayloadReader& reader, HostExchangeFile::Header& header)
    {
        const int32_t nameLength = reader.number();
        if (! reader.ok() || nameLength < 1 || nameLength > PayloadLimits::maxNameBlock)
            return false;
        std::string name ((size_t) nameLength, '\0');
        if (! reader.read (name.data(), nameLength))
            return false;
        // Going through c_str() cuts the name at its first zero byte, so a block of "Pop" and
        // three zeros gives "Pop".
        header.name.assign (name.c_str());
        header.recordedActionLength = reader.number();
        return reader.ok() && header.recordedActionLength >= 0;
    }

    // Missing, or the layout of a whole, valid file (a later change between the two passes of a read
    // shows as inconsistent there).
    HostExchangeFile::Outcome check (const std::string& path, ImageLayout& layout)
    {
        // Missing also covers a path that is not a regular file or lacks read or write permission.
        if (! HostExchangeFile::opensForReadingAndWriting (path))
            return HostExchangeFile::Outcome::missing;
        PayloadReader reader (path);
        return reader.ok() && validateInput (reader, layout) ? HostExchangeFile::Outcome::read : HostExchangeFile::Outcome::inconsistent;
    }
}

bool HostExchangeFile::opensForReadingAndWriting (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (path.c_str(), R_OK | W_OK) == 0;
}

HostExchangeFile::Outcome HostExchangeFile::readHeader (const std::string& path, Header& header)
{
    ImageLayout layout;
    if (const auto outcome = check (path, layout); outcome != Outcome::read)
        return outcome;
    // A new reader starts again at the beginning, since the check has already moved through the
    // file.
    PayloadReader reader (path);
    return readNameAndAction (reader, header) ? Outcome::read : Outcome::inconsistent;
}

HostExchangeFile::Outcome HostExchangeFile::read (const std::string& path, bool inPluginJob, Image& image)
{
    // Cleared first, so after a failure photo and hostAlpha are empty. The header and record may
    // be partly filled, so callers must look at the outcome.
    image = Image();
    ImageLayout layout;
    if (const auto outcome = check (path, layout); outcome != Outcome::read)
        return outcome;

    PayloadReader reader (path);
    if (! readNameAndAction (reader, image.header) || ! reader.skip (image.header.recordedActionLength))
        return Outcome::inconsistent;
    // The fourteen numbers are read in file order before any is assigned; the indices below depend
    // on that order.
    int32_t values[14];
    for (auto& value : values)
        value = reader.number();
    auto& record = image.record;
    record.highestPlane = (int16_t) values[0];
    record.lowestPlane = (int16_t) values[1];
    record.left = (int16_t) values[2];
    record.top = (int16_t) values[3];
    record.right = (int16_t) values[4];
    record.bottom = (int16_t) values[5];
    record.imageMode = (int16_t) values[6];
    record.rowBytes = values[7];
    record.maskFlag = values[8] != 0 ? 1 : 0;
    record.maskLeft = (int16_t) values[9];
    record.maskTop = (int16_t) values[10];
    record.maskRight = (int16_t) values[11];
    record.maskBottom = (int16_t) values[12];
    record.maskRowBytes = values[13];
    // The edges were narrowed to 16 bits, where 40000 would become -25536, so the size is compared
    // with the checked layout before anything is allocated from it.
    if (! reader.ok() || record.width() != layout.width || record.height() != layout.height || record.rowBytes != layout.rowBytes)
        return Outcome::inconsistent;

    const int32_t iccLength = reader.number();
    // Bounded by both the fixed limit and the bytes left, so a wrong length cannot cause a huge
    // allocation.
    if (! reader.ok() || iccLength < 0 || iccLength > PayloadLimits::maxIccBlock || iccLength > reader.remaining())
        return Outcome::inconsistent;
    record.iccProfile.resize ((size_t) iccLength);
    if (! reader.read (record.iccProfile.data(), iccLength))
        return Outcome::inconsistent;

    const int64_t pixelLength = reader.number();
    if (! reader.ok() || pixelLength != record.pixelBytes() || pixelLength > reader.remaining())
        return Outcome::inconsistent;

    const int width = record.width(), height = record.height();
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    const bool fifthPlane = HostPixelLayout::hasFifthPlane (record, inPluginJob);
    SxRef<SxImageAlphaByte> alpha;
    // The alpha can come from a fifth plane in the pixel block or from the separate mask. If both
    // are present, the mask rows are copied later and replace the plane.
    if (fifthPlane || record.maskFlag != 0)
        alpha = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));

    // With 4000 bytes per row this gives 16777216 / 4000 = 4194 rows, so an image of 5000 rows is
    // read as 4194 and then 806. At least one row is taken, so the loop advances even when a row
    // exceeds the chunk size.
    const int rowsPerChunk = (int) std::max<int64_t> (1, chunkBytes / std::max<int32_t> (1, record.rowBytes));
    std::vector<uint8_t> chunk ((size_t) std::min<int64_t> ((int64_t) rowsPerChunk * record.rowBytes, pixelLength));
    for (int y = 0; y < height; y += rowsPerChunk)
    {
        const int rows = std::min (rowsPerChunk, height - y);
        if (! reader.read (chunk.data(), (int64_t) rows * record.rowBytes))
            return Outcome::inconsistent;
        HostPixelLayout::decode (record, chunk.data(), inPluginJob, *photo, alpha.get(), y, rows);
    }
    chunk = {};

    // The mask length is present in the file even when maskFlag is 0.
    const int64_t maskLength = reader.number();
    if (! reader.ok() || maskLength < 0 || maskLength > reader.remaining())
        return Outcome::inconsistent;
    if (record.maskFlag != 0)
    {
        // Rows may be padded: with a width of 101 and 104 bytes per row, the last 3 bytes of each
        // are read but not copied.
        if (record.maskRowBytes < width || (int64_t) height * record.maskRowBytes > maskLength)
            return Outcome::inconsistent;
        std::vector<uint8_t> row ((size_t) record.maskRowBytes);
        for (int y = 0; y < height; ++y)
        {
            if (! reader.read (row.data(), record.maskRowBytes))
                return Outcome::inconsistent;
            std::memcpy (alpha->getRow (y), row.data(), (size_t) width);
        }
    }
    if (alpha)
    {
        uint8_t* bytes = alpha->getRow (0);
        const size_t count = (size_t) width * (size_t) height;
        // Inverts the alpha once for either source: 255 is stored as 0 and 200 as 55. Later users
        // of hostAlpha work with these inverted values.
        for (size_t i = 0; i < count; ++i)
            bytes[i] = (uint8_t) (255 - bytes[i]);
    }

    // Handed over only when every read has succeeded.
    image.photo = photo;
    image.hostAlpha = alpha;
    return Outcome::read;
}

bool HostExchangeFile::writeResult (const std::string& path, const std::string& name, const std::string& settings,
                                    const HostLayoutBuffer& hostLayoutPixels)
{
    PayloadWriter writer (path);
    // The head announces the pixel length, so exactly that many bytes must follow; an empty buffer
    // is announced as 0.
    ResultPayload::writeHead (writer, name, settings, (int64_t) hostLayoutPixels.size());
    if (! hostLayoutPixels.empty())
        writer.bytes (hostLayoutPixels.data(), hostLayoutPixels.size());
    return writer.close();
}

bool HostExchangeFile::writeDoneFile (const std::string& path)
{
    ::unlink (path.c_str());
    // The old file has been unlinked, so the number goes into a new one, and close() tells whether
    // writing succeeded.
    PayloadWriter writer (path);
    writer.number (32);
    return writer.close();
}
