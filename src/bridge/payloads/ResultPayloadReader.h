#pragma once

#include "bridge/payloads/ImageLayout.h"
#include "bridge/payloads/PayloadReader.h"

#include <string>

namespace VelimoraPluginBridge
{
    /** Reads a result payload (see ResultPayload) against the job's input layout, for the plug-in's
        copy into the host image and for the application's check before it commits the result.
        readHead checks the whole file's shape (every length against the bytes that remain, both NULs,
        the pixel length equal to height x rowBytes, nothing after the pixels); the rows then stream. */
    class ResultPayloadReader
    {
    public:
        ResultPayloadReader (PayloadReader& reader, const ImageLayout& layout);

        /** Reads the name and settings blocks and the pixel length. With settings given, the settings
            block's bytes (its NUL included) are kept there. */
        bool readHead (std::string* settings = nullptr);

        /** Reads the next row (layout.rowBytes bytes) after readHead; fails past the last row. */
        bool readRow (void* destination);
        /** Reads the next count rows (count x layout.rowBytes bytes) at once; fails past the last row. */
        bool readRows (void* destination, int32_t count);
        int32_t rowsRemaining() const noexcept { return rowsLeft; }

        bool ok() const noexcept { return reader.ok(); }

    private:
        PayloadReader& reader;
        ImageLayout layout;
        int32_t rowsLeft = 0;
    };
}
