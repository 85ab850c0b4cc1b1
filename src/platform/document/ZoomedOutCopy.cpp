/*
 * Makes and refreshes one reduced copy of a source image by averaging its pixels by area. get()
 * rebuilds the copy when it is stale or when source or size differ, while sourceChanged() averages
 * again only the span under a changed box. Both go through averageInto(), which writes into the
 * pixels the copy already has. The upToDate flag and the remembered source identity link them: a
 * change reported while the flag is off needs no work, because the next get() averages everything.
 */
#include "platform/document/ZoomedOutCopy.h"

#include "imaging/buffers/BorrowedPixels.h"
#include "imaging/buffers/BoxSpan.h"
#include "imaging/sampling/Resampling.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // Averages source by area into the span of target, every target pixel mapped as in a copy of the
    // whole source at the target's size, so a part comes out exactly as in the whole. False when either
    // image's pixels are not plain 4-byte rows.
    bool averageInto (const juce::Image& source, juce::Image& target, const BoxSpan& span)
    {
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (target, juce::Image::BitmapData::readWrite);
        // BorrowedPixels is given a pointer and a size but no row length, so rows with padding at
        // their end would be read and written askew.
        if (in.pixelStride != 4 || in.lineStride != in.width * 4 || out.pixelStride != 4 || out.lineStride != out.width * 4)
            return false;

        BorrowedPixels from (in.data, in.width, in.height);
        // Boxes name the first and last pixel, so a width of 100 runs from 0 to 99.
        const SxBox sourceBox (0.0f, 0.0f, (float) (in.width - 1), (float) (in.height - 1));
        const float right = (float) (out.width - 1), bottom = (float) (out.height - 1);
        if (span.left == 0 && span.top == 0 && span.width() == out.width && span.height() == out.height)
        {
            BorrowedPixels to (out.data, out.width, out.height);
            resampleBox (to, from, sourceBox, SxBox (0.0f, 0.0f, right, bottom), resampleBoxAverage);
        }
        else
        {
            // The part alone, with the whole copy's box moved so the part's corner is at (0, 0).
            std::vector<uint8_t> part ((size_t) span.width() * (size_t) span.height() * 4);
            BorrowedPixels to (part.data(), span.width(), span.height());
            const float left = (float) span.left, top = (float) span.top;
            // With a copy 250 wide and span.left at 24, the target box runs from -24 to 225: the
            // same scale as the whole copy, shifted so that column 24 lands in column 0 of the
            // part.
            resampleBox (to, from, sourceBox, SxBox (-left, -top, right - left, bottom - top), resampleBoxAverage);
            const size_t rowBytes = (size_t) span.width() * 4;
            for (int y = 0; y < span.height(); ++y)
                std::memcpy (out.getPixelPointer (span.left, span.top + y), part.data() + rowBytes * (size_t) y, rowBytes);
        }
        return true;
    }
}

const juce::Image& ZoomedOutCopy::get (const juce::Image& source, int width, int height)
{
    // The method returns a reference, so the invalid image has to outlive the call.
    static const juce::Image none;
    // Neither side may grow and at least one must shrink. For a 100 x 50 source, 100 x 25 is
    // accepted, while 100 x 50 and 120 x 10 are refused.
    const bool smaller = width > 0 && height > 0 && width <= source.getWidth() && height <= source.getHeight()
                         && (width < source.getWidth() || height < source.getHeight());
    if (! smaller || source.getFormat() != juce::Image::ARGB)
        return none;
    if (upToDate && isCopyOf (source) && copy.getWidth() == width && copy.getHeight() == height)
        return copy;

    // An image of the right size is used again. A new one is not cleared, since the whole span is
    // written next.
    if (! copy.isValid() || copy.getWidth() != width || copy.getHeight() != height)
        copy = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    if (! averageInto (source, copy, wholeSpan (width, height)))
    {
        release();
        return none;
    }
    // Sent after the pixels are written, so that listeners on the pixel data, such as cached
    // textures, don't keep the old content.
    copy.getPixelData()->sendDataChangeMessage();
    // Kept to compare addresses only; it is never dereferenced here.
    sourcePixels = source.getPixelData();
    sourceWidth = source.getWidth();
    sourceHeight = source.getHeight();
    upToDate = true;
    return copy;
}

void ZoomedOutCopy::sourceChanged (const juce::Image& source, const SxBox& box)
{
    if (! upToDate || ! isCopyOf (source))
        return;
    if (isEmptyBox (box))
    {
        upToDate = false;
        return;
    }

    SxBox changed = box;
    clipRectToBounds (changed, SxBox (0.0f, 0.0f, (float) (sourceWidth - 1), (float) (sourceHeight - 1)));
    // Copy pixels reach a little past the source pixels they start and end in; one more each side.
    const double perX = (double) sourceWidth / copy.getWidth(), perY = (double) sourceHeight / copy.getHeight();
    // With a source 1000 wide and a copy 250 wide, perX is 4. A change in columns 100 to 103 gives
    // floor(25) - 1 = 24 and floor(26) + 1 = 27, around copy column 25, which covers those pixels.
    const BoxSpan span = BoxSpan { (int) std::floor (changed.minX / perX) - 1, (int) std::floor (changed.minY / perY) - 1,
                                   (int) std::floor ((changed.maxX + 1.0) / perX) + 1,
                                   (int) std::floor ((changed.maxY + 1.0) / perY) + 1 }
                             .clippedTo (copy.getWidth(), copy.getHeight());
    if (span.isEmpty())
        return;
    if (! averageInto (source, copy, span))
    {
        // The copy no longer matches its source, so the next get() has to average it whole.
        upToDate = false;
        return;
    }
    copy.getPixelData()->sendDataChangeMessage();
}

void ZoomedOutCopy::release()
{
    copy = juce::Image();
    sourcePixels = nullptr;
    sourceWidth = sourceHeight = 0;
    upToDate = false;
}

// Compares the identity and size of the pixel data, not its content. Edits made in place go
// unnoticed here and have to be reported through sourceChanged() or invalidate().
bool ZoomedOutCopy::isCopyOf (const juce::Image& source) const noexcept
{
    return copy.isValid() && source.getPixelData() == sourcePixels && source.getWidth() == sourceWidth
           && source.getHeight() == sourceHeight;
}
