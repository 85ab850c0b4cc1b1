/*
 * Checks the head of a result against the expected layout, then hands out rows by count. Rows can
 * be read only after readHead has succeeded, since rowsLeft is 0 until then. Use readHead's own
 * result: a bad settings length or a missing NUL returns false while ok() can still be true.
 */
#include "bridge/payloads/ResultPayloadReader.h"

#include "bridge/payloads/PayloadLimits.h"

namespace VelimoraPluginBridge
{
    ResultPayloadReader::ResultPayloadReader (PayloadReader& r, const ImageLayout& l)
        : reader (r), layout (l)
    {
    }

    bool ResultPayloadReader::readHead (std::string* settings)
    {
        if (! reader.block (PayloadLimits::maxNameBlock, true))
            return false;

        const int64_t settingsLength = reader.number();
        if (! reader.ok() || settingsLength < 1 || settingsLength > PayloadLimits::maxSettingsBlock
            || settingsLength > reader.remaining())
            return false;
        char last = 1;
        // Both branches consume exactly settingsLength bytes and leave the block's final byte in
        // last; without a destination, only that byte is read.
        if (settings != nullptr)
        {
            settings->resize ((size_t) settingsLength);
            if (! reader.read (settings->data(), settingsLength))
                return false;
            last = settings->back();
        }
        else if (! reader.skip (settingsLength - 1) || ! reader.read (&last, 1))
        {
            return false;
        }
        if (last != 0)
            return false;

        const int64_t expected = layout.pixelBytes();
        const int64_t pixelLength = reader.number();
        // With 10 rows of 300 bytes, both the stored length and the bytes left must be 3000, which
        // rules out truncation and trailing data alike.
        if (! reader.ok() || expected < 0 || expected > PayloadReader::maxFileSize
            || pixelLength != expected || reader.remaining() != expected)
            return false;
        // A row size of 0 leaves no rows, so readRows fails instead of succeeding without data.
        rowsLeft = layout.rowBytes > 0 ? layout.height : 0;
        return true;
    }

    bool ResultPayloadReader::readRow (void* destination)
    {
        return readRows (destination, 1);
    }

    bool ResultPayloadReader::readRows (void* destination, int32_t count)
    {
        if (count < 1 || count > rowsLeft || ! reader.ok())
            return false;
        rowsLeft -= count;
        return reader.read (destination, (int64_t) count * layout.rowBytes);
    }
}
