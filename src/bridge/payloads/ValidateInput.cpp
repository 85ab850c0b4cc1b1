/*
 * Walks a host image payload from start to end, checking each length and integer against its
 * limits and the layout derived from them. The path overload only opens a reader and passes it on.
 * The reader must stand at the start of the payload, because the blocks are consumed in file
 * order.
 */
#include "bridge/payloads/ValidateInput.h"

#include "bridge/payloads/PayloadLimits.h"

namespace VelimoraPluginBridge
{
    namespace
    {
        bool isCoordinate (int32_t value) noexcept { return value >= 0 && value <= PayloadLimits::maxCoordinate; }

        bool planesFitMode (int32_t mode, int32_t planes) noexcept
        {
            // Modes 1 and 10 take one or two planes, modes 3 and 11 three to five; other modes are
            // refused.
            switch (mode)
            {
                case 1: case 10: return planes >= 1 && planes <= 2;
                case 3: case 11: return planes >= 3 && planes <= 5;
                default: return false;
            }
        }
    }

    bool validateInput (const std::string& path, ImageLayout& layout)
    {
        PayloadReader reader (path);
        return validateInput (reader, layout);
    }

    bool validateInput (PayloadReader& reader, ImageLayout& layout)
    {
        // These results can be ignored because a reader failure is lasting: number() then gives
        // -1, and the ok() test below rejects the file.
        reader.block (PayloadLimits::maxNameBlock, true);
        reader.block (PayloadLimits::maxSettingsBlock, false);
        int32_t header[14];
        for (auto& value : header)
            value = reader.number();
        const auto [inHiPlane, inLoPlane, left, top, right, bottom, imageMode, rowBytes, haveMask,
                    maskLeft, maskTop, maskRight, maskBottom, maskRowBytes] = header;
        (void) maskLeft; (void) maskTop; (void) maskRight; (void) maskBottom;

        if (! reader.ok() || inLoPlane < 0 || inHiPlane < inLoPlane || inHiPlane > PayloadLimits::maxPlaneIndex)
            return false;
        // Both indices are already within 0 and maxPlaneIndex, so the inclusive count cannot
        // overflow: planes 0 to 3 make 4.
        const int32_t planes = inHiPlane - inLoPlane + 1;
        if (! planesFitMode (imageMode, planes))
            return false;
        if (! isCoordinate (left) || ! isCoordinate (top) || ! isCoordinate (right) || ! isCoordinate (bottom))
            return false;

        // Coordinates are non-negative by now, so the subtraction cannot overflow; an empty or
        // reversed rectangle gives a value below 1.
        layout.width = right - left;
        layout.height = bottom - top;
        if (layout.width < 1 || layout.height < 1)
            return false;
        layout.rowBytes = rowBytes;
        layout.bytesPerPixel = planes * (imageMode >= 10 ? 2 : 1);
        // Computed in 64 bits to avoid overflow. With 4 planes and width 100, mode 3 needs a
        // stride of at least 400 and mode 11 at least 800; a larger stride is allowed as padding.
        if ((int64_t) rowBytes < (int64_t) layout.width * layout.bytesPerPixel
            || (int64_t) rowBytes * layout.height > PayloadReader::maxFileSize)
            return false;

        if (! reader.block (PayloadLimits::maxIccBlock, false))
            return false;
        const int64_t pixelLength = reader.number();
        if (! reader.ok() || pixelLength != layout.pixelBytes() || ! reader.skip (pixelLength))
            return false;
        const int64_t maskLength = reader.number();
        if (! reader.ok())
            return false;
        // The mask block may be longer than its rows need, but not shorter.
        if (haveMask != 0
            && (maskRowBytes < layout.width || maskLength < (int64_t) layout.height * maskRowBytes))
            return false;
        // Applies without a mask too: a negative length fails in skip, and the block must end
        // exactly at the end of the file.
        return reader.skip (maskLength) && reader.remaining() == 0;
    }
}
