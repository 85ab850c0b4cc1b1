/*
 * Clears, fills and copies image memory and reorders channels, with no blending. Fills and channel
 * rotation run by row on the worker pool, while copies use memcpy on the calling thread.
 * Operations on packed colours first check for non-empty four-byte images and otherwise write
 * nothing; clear and copyPixelsFrom also handle other pixel sizes. Since memcpy needs memory that
 * does not overlap, source and destination must be separate buffers.
 */
#include "imaging/pixels/PixelFillAndCopy.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <cstring>

namespace
{
    inline bool isFourBytes (const SxSmartPtr& image) noexcept
    {
        return image.getBytesPerPixel() == 4 && ! image.isEmpty();
    }

    // Turns the bytes of each pixel by one place: on a little-endian machine 10 20 30 40 becomes
    // 20 30 40 10 for toRgba and 40 10 20 30 otherwise. The two undo each other, but no current
    // order is checked or recorded here, so repeating a call turns the bytes again.
    template <bool toRgba>
    void rotateChannels (SxSmartPtr& image) noexcept
    {
        if (! isFourBytes (image))
            return;
        forRows (wholeSpan (image.getWidth(), image.getHeight()), [&] (int y)
        {
            uint8_t* row = image.getRow (y);
            const int w = image.getWidth();
            for (int x = 0; x < w; ++x)
            {
                uint32_t v;
                std::memcpy (&v, row + (size_t) x * 4, 4);
                v = toRgba ? (v >> 8) | (v << 24) : (v << 8) | (v >> 24);
                std::memcpy (row + (size_t) x * 4, &v, 4);
            }
        });
    }
}

void SxSmartPtr::clear() noexcept
{
    if (pixels != nullptr)
        std::memset (pixels, 0, getPixelCount() * getBytesPerPixel());
}

void SxSmartPtr::fill (PackedColor value) noexcept
{
    if (! isFourBytes (*this))
        return;
    forRows (wholeSpan (width, height), [&] (int y)
    {
        uint8_t* row = getRow (y);
        for (int x = 0; x < width; ++x)
            std::memcpy (row + (size_t) x * 4, &value, 4);
    });
}

void SxSmartPtr::fillBox (SxBox& box, PackedColor value) noexcept
{
    // Clips the caller's own box, and does so before the format check, so the box can change even
    // when no pixel is written.
    clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));
    if (! isFourBytes (*this))
        return;
    const BoxSpan span = boxSpan (box).clippedTo (width, height);
    if (span.isEmpty())
        return;
    forRows (span, [&] (int y)
    {
        uint8_t* row = getRow (y);
        for (int x = span.left; x <= span.right; ++x)
            std::memcpy (row + (size_t) x * 4, &value, 4);
    });
}

void SxSmartPtr::fillBox (const SxBox& box, PackedColor value) noexcept
{
    // The copy keeps the caller's box unchanged and, being non-const, selects the other overload;
    // passing box itself would call this function again.
    SxBox copy = box;
    fillBox (copy, value);
}

void SxSmartPtr::copyPixelsFrom (const SxSmartPtr& source) noexcept
{
    const size_t bpp = getBytesPerPixel();
    if (pixels == nullptr || source.getData() == nullptr || source.getBytesPerPixel() != bpp)
        return;
    if (source.getWidth() == width && source.getHeight() == height)
    {
        std::memcpy (pixels, source.getData(), getPixelCount() * bpp);
        return;
    }
    // For different sizes just the top-left overlap is copied and the rest of the destination
    // stays. A 100 by 50 destination takes 80 columns and 50 rows from an 80 by 60 source.
    const int w = std::min (width, source.getWidth()), h = std::min (height, source.getHeight());
    for (int y = 0; y < h; ++y)
        std::memcpy (pixels + (size_t) y * (size_t) width * bpp,
                     source.getData() + (size_t) y * (size_t) source.getWidth() * bpp, (size_t) w * bpp);
}

void argbToRgba (SxSmartPtr& image) noexcept { rotateChannels<true> (image); }
void rgbaToArgb (SxSmartPtr& image) noexcept { rotateChannels<false> (image); }

void copyRect (SxSmartPtr& destination, const SxSmartPtr& source, const SxBox& box, const SxVertex& position) noexcept
{
    if (! isFourBytes (destination) || ! isFourBytes (source))
        return;
    using BoxSpanDetail::truncIndex;
    const int px = truncIndex (position.x, 0), py = truncIndex (position.y, 0);
    // dx and dy lead from source to destination coordinates. A box from 10 to 19 placed at 5 gives
    // dx -5, so destination columns 5 to 14 read source columns 10 to 19.
    const int dx = truncIndex ((float) px - box.minX, 0), dy = truncIndex ((float) py - box.minY, 0);
    const int dw = destination.getWidth(), dh = destination.getHeight();
    const int sw = source.getWidth(), sh = source.getHeight();

    const int right = std::min ({ truncIndex ((float) dx + box.maxX, -1), dw - 1, dx + sw - 1 });
    const int bottom = std::min ({ truncIndex ((float) dy + box.maxY, -1), dh - 1, dy + sh - 1 });
    // Including dx keeps left - dx, the first source column, from going below 0.
    const int left = std::max ({ px, 0, dx });
    const int top = std::max ({ py, 0, dy });

    // With equal sizes, left at 0 and right at the last column force dx to 0, and likewise dy, so
    // one block copy gives the same result.
    if (sw == dw && sh == dh && left == 0 && top == 0 && right == dw - 1 && bottom == dh - 1 && px == 0 && py == 0)
    {
        std::memcpy (destination.getData(), source.getData(), destination.getPixelCount() * 4);
        return;
    }
    // Must come before the byte count, where a negative width would turn into a huge size_t.
    if (top > bottom || left > right)
        return;
    const size_t bytes = (size_t) (right - left + 1) * 4;
    for (int y = top; y <= bottom; ++y)
        std::memcpy (destination.getRow (y) + (size_t) left * 4, source.getRow (y - dy) + (size_t) (left - dx) * 4, bytes);
}

void copyRectUnclipped (SxSmartPtr& destination, const SxSmartPtr& source, const SxBox& box, const SxVertex& position) noexcept
{
    if (! isFourBytes (destination) || ! isFourBytes (source))
        return;
    using BoxSpanDetail::truncIndex;
    const BoxSpan rows = boxSpan (box);
    // Truncation follows the multiplication, so a width of 10.5 gives 42 bytes, not 40.
    const int rowBytes = truncIndex ((box.maxX - box.minX + 1.0f) * 4.0f, 0);
    const int sourceColumn = truncIndex (box.minX, 0);
    const int targetColumn = truncIndex (position.x, 0);
    if (rowBytes <= 0)
        return;

    // Callers keep everything inside both buffers; anything that is not is skipped, never written.
    const long sourceRowBytes = (long) source.getWidth() * 4, targetRowBytes = (long) destination.getWidth() * 4;
    jassert (sourceColumn >= 0 && targetColumn >= 0 && (long) sourceColumn * 4 + rowBytes <= sourceRowBytes
             && (long) targetColumn * 4 + rowBytes <= targetRowBytes);
    if (sourceColumn < 0 || targetColumn < 0)
        return;
    // Cuts the row at the right edge of either buffer; the result is zero or negative when a start
    // column lies beyond that edge.
    const long bytes = std::min ({ (long) rowBytes, sourceRowBytes - (long) sourceColumn * 4, targetRowBytes - (long) targetColumn * 4 });
    if (bytes <= 0)
        return;

    for (int y = rows.top; y <= rows.bottom; ++y)
    {
        // Source row 12 of a box starting at 10, placed at 5, goes to row 7. A row outside either
        // image is skipped and the others are still copied.
        const int targetRow = truncIndex ((float) y - box.minY + position.y, -1);
        if (y < 0 || y >= source.getHeight() || targetRow < 0 || targetRow >= destination.getHeight())
        {
            jassertfalse;
            continue;
        }
        std::memcpy (destination.getRow (targetRow) + (size_t) targetColumn * 4,
                     source.getRow (y) + (size_t) sourceColumn * 4, (size_t) bytes);
    }
}
