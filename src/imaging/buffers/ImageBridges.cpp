/*
 * Carries pixels between the buffers' straight A, R, G, B and the framework's premultiplied B, G,
 * R, A, and to and from R, G, B, A rows. The three pixel data classes differ in who holds the
 * pixels: one makes its own converted copy, one views a buffer it does not own, and one takes a
 * buffer over and converts it in place. They share fillBitmapData, which points the framework
 * straight at those pixels. Whole-image conversions run over rows in parallel, each job writing
 * only its own rows.
 */
#include "imaging/buffers/ImageBridges.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/pixels/ParallelRows.h"

#include <cstring>

namespace
{
    constexpr int A = PixelOffset::alpha, R = PixelOffset::red, G = PixelOffset::green, B = PixelOffset::blue;

    // Framework byte order of a premultiplied pixel.
    constexpr int outB = FrameworkPixelOffset::blue, outG = FrameworkPixelOffset::green,
                  outR = FrameworkPixelOffset::red, outA = FrameworkPixelOffset::alpha;

    // Straight A, R, G, B to premultiplied B, G, R, A with trunc(c * (a / 255)) in single precision.
    // in and out may be the same row.
    static_assert (A == 0 && R == 1 && G == 2 && B == 3 && outB == 0 && outG == 1 && outR == 2 && outA == 3,
                   "an opaque pixel's bytes reverse");

    bool rowIsOpaque (const uint8_t* in, int width) noexcept
    {
        // ANDing the alphas leaves 255 only if each one is 255. A row of width 0 counts as opaque,
        // which is harmless as no pixel follows.
        uint8_t all = 255;
        for (int x = 0; x < width; ++x)
            all &= in[(size_t) x * 4 + A];
        return all == 255;
    }
}

void premultiplyRowForFramework (const uint8_t* in, uint8_t* out, int width) noexcept
{
    // Opaque colour stays as it is (c * 1.0f): only the byte order turns round.
    if (rowIsOpaque (in, width))
    {
        for (int x = 0; x < width; ++x, in += 4, out += 4)
        {
            uint32_t v;
            std::memcpy (&v, in, 4);
            // Reverses A, R, G, B into B, G, R, A. Load and store use the same byte order, so the
            // result does not depend on the machine's; memcpy puts no alignment demand on the
            // rows.
            v = __builtin_bswap32 (v);
            std::memcpy (out, &v, 4);
        }
        return;
    }
    for (int x = 0; x < width; ++x, in += 4, out += 4)
    {
        // All four bytes are read before the first is written, because in and out may be the same
        // pixel: writing blue first would overwrite alpha.
        const uint8_t a = in[A], r = in[R], g = in[G], b = in[B];
        const float f = (float) a / 255.0f;
        // With alpha 128, f is about 0.502 and a colour of 200 becomes trunc(100.39) = 100.
        out[outB] = (uint8_t) (int) ((float) b * f);
        out[outG] = (uint8_t) (int) ((float) g * f);
        out[outR] = (uint8_t) (int) ((float) r * f);
        out[outA] = a;
    }
}

namespace
{
    void premultiplyBuffer (const SxSmartPtr& source, uint8_t* out)
    {
        // A few operations a pixel: jobs of 256k pixels, so a picture of a panel's size runs inline
        // and spends no time handing rows to the pool.
        const int w = source.getWidth();
        parallelForRows (source.getHeight(), rowsForPixels (w, 1 << 18), [&] (int first, int end)
        {
            // Output rows are packed at w * 4 bytes. When out is the source's own memory, each row
            // lands on itself, so jobs do not disturb one another.
            for (int y = first; y < end; ++y)
                premultiplyRowForFramework (source.getRow (y), out + (size_t) y * (size_t) w * 4, w);
        });
    }

    void fillBitmapData (juce::Image::BitmapData& data, uint8_t* base, int x, int y, int pixelStride, int lineStride, int height)
    {
        // Start of pixel (x, y). With a line stride of 40, pixel (2, 1) starts at byte 48, and in
        // an image of 10 rows the size left from there is 400 - 48 = 352.
        const size_t offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
        data.data = base + offset;
        data.size = (size_t) lineStride * (size_t) height - offset;
        data.pixelFormat = juce::Image::ARGB;
        data.lineStride = lineStride;
        data.pixelStride = pixelStride;
    }
}

//==============================================================================
ImageRGBAPixelData::ImageRGBAPixelData (const SxImageRgbaBytes& image)
    : juce::ImagePixelData (juce::Image::ARGB, image.getWidth(), image.getHeight()),
      lineStride (image.getWidth() * 4)
{
    // The premultiplied copy writes every byte: only an image without pixels is cleared.
    const bool hasPixels = image.getData() != nullptr;
    // Room for at least one row is counted even when the height is 0. The copy constructor uses
    // the same formula, so its memcpy matches this block.
    copy.allocate ((size_t) std::max (height, 1) * (size_t) lineStride, ! hasPixels);
    if (hasPixels)
        premultiplyBuffer (image, copy.get());
}

ImageRGBAPixelData::ImageRGBAPixelData (const ImageRGBAPixelData& other)
    : juce::ImagePixelData (juce::Image::ARGB, other.width, other.height),
      lineStride (other.lineStride)
{
    const size_t size = (size_t) std::max (height, 1) * (size_t) lineStride;
    copy.allocate (size, false);
    // These pixels are premultiplied already, so a plain byte copy is right; converting again
    // would darken them.
    std::memcpy (copy.get(), other.copy.get(), size);
}

ImageRGBAPixelData::~ImageRGBAPixelData() = default;

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelData::createLowLevelContext()
{
    // The Image holds a counted reference to this object, so the object must be on the heap and
    // managed by such pointers.
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (juce::ImagePixelData::Ptr (this)));
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    return new ImageRGBAPixelData (*this);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelData::initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode)
{
    // The access mode can be ignored: the framework works on the pixels themselves, so nothing has
    // to be loaded first or written back afterwards.
    fillBitmapData (data, copy.get(), x, y, pixelStride, lineStride, height);
}

//==============================================================================
ImageRGBAPixelDataNoCopy::ImageRGBAPixelDataNoCopy (SxSmartPtr& target)
    : juce::ImagePixelData (juce::Image::ARGB, target.getWidth(), target.getHeight()),
      lineStride (target.getWidth() * 4),
      buffer (target)
{
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelDataNoCopy::createLowLevelContext()
{
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (juce::ImagePixelData::Ptr (this)));
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataNoCopy::clone()
{
    // The clone views the same buffer, so drawing on either one shows in both. The buffer must
    // outlive them both.
    return new ImageRGBAPixelDataNoCopy (buffer);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelDataNoCopy::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelDataNoCopy::initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode)
{
    fillBitmapData (data, buffer.getData(), x, y, pixelStride, lineStride, height);
}

//==============================================================================
ImageRGBAPixelDataTaken::ImageRGBAPixelDataTaken (SxRef<SxImageRgbaBytes> taken)
    : ImageRGBAPixelDataTaken (std::move (taken), AlreadyPremultiplied())
{
    // The delegated constructor has already moved the reference into buffer, so taken must not be
    // used here. A null reference or a buffer without pixels is left as it is.
    if (buffer && buffer->getData() != nullptr)
        premultiplyBuffer (*buffer, buffer->getData());
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataTaken::alreadyPremultiplied (SxRef<SxImageRgbaBytes> taken)
{
    // Skips the conversion, since a second one would scale the colours twice: 200 at alpha 128
    // would go to 100 and then to 50.
    return new ImageRGBAPixelDataTaken (std::move (taken), AlreadyPremultiplied());
}

// The base class reads the size from taken before buffer, initialised last, moves it away. A null
// reference gives a 0 x 0 image.
ImageRGBAPixelDataTaken::ImageRGBAPixelDataTaken (SxRef<SxImageRgbaBytes> taken, AlreadyPremultiplied)
    : juce::ImagePixelData (juce::Image::ARGB, taken ? taken->getWidth() : 0, taken ? taken->getHeight() : 0),
      lineStride (width * 4),
      buffer (std::move (taken))
{
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelDataTaken::createLowLevelContext()
{
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (juce::ImagePixelData::Ptr (this)));
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataTaken::clone()
{
    if (! buffer)
        return new ImageRGBAPixelDataTaken (buffer, AlreadyPremultiplied());
    // The copied pixels are in the framework's layout like the original's, hence the tag that
    // prevents another conversion. adopt hands the new buffer's first reference to the SxRef.
    return new ImageRGBAPixelDataTaken (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*buffer)), AlreadyPremultiplied());
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelDataTaken::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelDataTaken::initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode)
{
    fillBitmapData (data, buffer ? buffer->getData() : nullptr, x, y, pixelStride, lineStride, height);
}

//==============================================================================
void premultiplyForFramework (const SxSmartPtr& source, uint8_t* out)
{
    premultiplyBuffer (source, out);
}

//==============================================================================
void convertRowToRgba (const uint8_t* argbRow, int width, uint8_t* rgbaOut) noexcept
{
    for (int x = 0; x < width; ++x, argbRow += 4, rgbaOut += 4)
    {
        uint32_t v;
        std::memcpy (&v, argbRow, 4);
        // A rotation by one byte. On a little-endian machine the first byte in memory is the
        // lowest, so alpha moves from first to last: 255, 10, 20, 30 becomes 10, 20, 30, 255.
        v = (v >> 8) | (v << 24);
        std::memcpy (rgbaOut, &v, 4);
    }
}

void convertRowFromRgba (const uint8_t* rgbaRow, int width, uint8_t* argbOut) noexcept
{
    for (int x = 0; x < width; ++x, rgbaRow += 4, argbOut += 4)
    {
        uint32_t v;
        std::memcpy (&v, rgbaRow, 4);
        // The opposite rotation, bringing alpha from last to first; applying both functions in
        // turn restores the row.
        v = (v << 8) | (v >> 24);
        std::memcpy (argbOut, &v, 4);
    }
}

std::vector<uint8_t> exportRgbaRows (const SxSmartPtr& image)
{
    // An image with another pixel size, or an empty one, yields an empty vector, which callers can
    // test for.
    if (image.getBytesPerPixel() != 4 || image.isEmpty())
        return {};
    // Sized in full before the jobs start, so the storage does not move while they write to
    // separate rows of it.
    std::vector<uint8_t> rows (image.getPixelCount() * 4);
    const int w = image.getWidth();
    parallelForRows (image.getHeight(), rowsForPixels (w), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
            convertRowToRgba (image.getRow (y), w, rows.data() + (size_t) y * (size_t) w * 4);
    });
    return rows;
}
