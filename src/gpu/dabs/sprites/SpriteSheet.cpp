/*
 * Builds a brush-tip atlas from an image and its index, and answers where each tip lies, how large
 * it should be drawn and which part of it is covered. The order of steps matters: a tip is
 * measured while the pixels are still alpha first, and only then is the image reordered for
 * upload. Letting go of an image that the sheet does not own turns its pixels back, so its holder
 * finds the order it handed over.
 */
#include "gpu/dabs/sprites/SpriteSheet.h"

#include "imaging/colour/ColourUtilities.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "core/storage/OutsideXml.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <limits>

SpriteSheet::~SpriteSheet()
{
    letGoOfImage();
}

// Goes by the ownership flag as it stands now, so a changed flag for the next image must be set
// after the old one has been let go.
void SpriteSheet::letGoOfImage()
{
    if (image == nullptr)
        return;
    if (ownsImage)
        image->release();
    else if (keepsRgbaOrder)
        rgbaToArgb (*image);
    image = nullptr;
}

void SpriteSheet::setImage (SxImageRgbaBytes* newImage, bool convertToRgba)
{
    // Setting the same image again must not release it, as it stays in use.
    if (newImage != image)
        letGoOfImage();
    image = newImage;
    if (convertToRgba && image != nullptr)
        argbToRgba (*image);
}

// Vertices and tips are appended, so i has to equal the number of tips already held, or the
// indices would point at another tip's corners.
void SpriteSheet::addTip (SpriteTip tip, int i)
{
    // Without an image the division is by 1 and the texture coordinates stay in pixels.
    const float w = image != nullptr ? (float) image->getWidth() : 1.0f;
    const float h = image != nullptr ? (float) image->getHeight() : 1.0f;
    const int tw = tip.pixelWidth(), th = tip.pixelHeight();
    const auto& b = tip.box;
    const float corners[16] = { 0.0f, 0.0f, b.minX / w, b.minY / h,
                                (float) tw, 0.0f, b.maxX / w, b.minY / h,
                                (float) tw, (float) th, b.maxX / w, b.maxY / h,
                                0.0f, (float) th, b.minX / w, b.maxY / h };
    tipVertices.insert (tipVertices.end(), corners, corners + 16);
    // Two triangles share the diagonal from corner 0 to corner 2; tip 2 gets 8, 9, 10, 10, 11, 8
    // and starts at index 12.
    for (int k : { 0, 1, 2, 2, 3, 0 })
        tipIndices.push_back (4 * i + k);
    tip.firstIndex = 6 * i;

    // Mean colour weighted by coverage; the rectangle is clipped to the image.
    tip.averageColor = 0;
    if (image != nullptr && ! image->isEmpty())
    {
        float pixels = 0.0f, coverage = 0.0f;
        int alphaSum = 0, redSum = 0, greenSum = 0, blueSum = 0;
        int coveredLeft = std::numeric_limits<int>::max(), coveredTop = coveredLeft, coveredRight = -1, coveredBottom = -1;
        const int x0 = (int) b.minX, y0 = (int) b.minY;
        for (int y = y0; (float) y < b.minY + (float) th; ++y)
            for (int x = x0; (float) x < b.minX + (float) tw; ++x)
            {
                // Counted before the checks, so places outside the image and transparent pixels
                // lower the mean alpha but not the mean colour. One pixel of alpha 255 and red 200
                // beside an empty one gives alpha 127 and red 200.
                pixels += 1.0f;
                if (x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight())
                    continue;
                const uint8_t* p = image->getRow (y) + 4 * x;
                if (p[PixelOffset::alpha] == 0)
                    continue;
                const float g = (float) p[PixelOffset::alpha] / 255.0f;
                coveredLeft = std::min (coveredLeft, x);
                coveredRight = std::max (coveredRight, x);
                coveredTop = std::min (coveredTop, y);
                coveredBottom = std::max (coveredBottom, y);
                alphaSum += p[PixelOffset::alpha];
                redSum = (int) ((float) redSum + g * p[PixelOffset::red]);
                greenSum = (int) ((float) greenSum + g * p[PixelOffset::green]);
                blueSum = (int) ((float) blueSum + g * p[PixelOffset::blue]);
                coverage += g;
            }
        // The right edge is still -1 when no pixel had alpha, and the tip then keeps the cover it
        // came with.
        if (coveredRight >= 0)
            setCover (tip, coveredLeft, coveredTop, coveredRight, coveredBottom);
        if (coverage > 0.0f)
            tip.averageColor = packColor ((uint8_t) (int) ((float) alphaSum / pixels),
                                          (uint8_t) (int) ((float) redSum / coverage),
                                          (uint8_t) (int) ((float) greenSum / coverage),
                                          (uint8_t) (int) ((float) blueSum / coverage));
    }
    const LabColor lab = rgbToLab (tip.averageColor);
    tip.averageLab[0] = lab.l;
    tip.averageLab[1] = lab.a;
    tip.averageLab[2] = lab.b;
    tips.push_back (std::move (tip));
}

void SpriteSheet::setCover (SpriteTip& tip, int left, int top, int right, int bottom)
{
    // Texel i is read by samples in (i - 0.5, i + 1.5) of the texture's pixel coordinates; a texel and
    // a half more on every side holds what a bilinear resize of the atlas spreads (under one texel).
    constexpr float margin = 1.5f;
    const auto& b = tip.box;
    const float spanX = b.maxX - b.minX, spanY = b.maxY - b.minY;
    // A box one pixel wide or high has a span of 0 and cannot be divided into fractions, so its
    // cover stays as it was.
    if (spanX <= 0.0f || spanY <= 0.0f)
        return;
    const auto fraction = [] (float at, float from, float span) { return std::clamp ((at - from) / span, 0.0f, 1.0f); };
    // For a box from 100 to 164 with covered pixels 120 to 150, left is (118 - 100) / 64 = 0.28
    // and right is (153 - 100) / 64 = 0.83.
    tip.cover[0] = fraction ((float) left - 0.5f - margin, b.minX, spanX);
    tip.cover[1] = fraction ((float) top - 0.5f - margin, b.minY, spanY);
    tip.cover[2] = fraction ((float) right + 1.5f + margin, b.minX, spanX);
    tip.cover[3] = fraction ((float) bottom + 1.5f + margin, b.minY, spanY);
}

void SpriteSheet::loadIndex (SxImageRgbaBytes* newImage, const juce::String& indexText, float s)
{
    if (newImage != image)
        letGoOfImage();
    // Stored without reordering, since addTip below needs both the image's size and its
    // alpha-first pixels.
    image = newImage;
    tips.clear();
    tipVertices.clear();
    tipIndices.clear();

    if (auto xml = OutsideXml::parse (indexText))
    {
        SxPropertySet set;
        set.restoreFromXml (*xml);
        // Each entry has at least a name, so a count beyond the entries present is damage.
        const int present = set.getAllProperties().size();
        const double stored = set.getDoubleValue ("count", 0.0);
        // Bounded as a double before the cast, because a huge count would not fit an int. A count
        // of 3.7 gives 3, and zero or a negative count gives none.
        const int n = stored > 0.0 ? (int) std::min ((double) present, std::trunc (stored)) : 0;
        for (int k = 1; k <= n; ++k)
        {
            const juce::String prefix = juce::String (k) + "_";
            SpriteTip tip;
            tip.name = set.getValue (prefix + "name", {});
            tip.strokeWidthScale = (float) set.getDoubleValue (prefix + "strokeWidthScale", 1.0);
            const auto x = (float) (set.getDoubleValue (prefix + "x", 0.0) * s);
            const auto y = (float) (set.getDoubleValue (prefix + "y", 0.0) * s);
            const auto w = (float) (set.getDoubleValue (prefix + "width", 0.0) * s);
            const auto h = (float) (set.getDoubleValue (prefix + "height", 0.0) * s);
            // The box names its last pixel, not the one after it: x 100 and width 64 at a scale of
            // 0.25 become 25 and 16, so the box runs from 25 to 40.
            tip.box = SxBox (x, y, x + w - 1.0f, y + h - 1.0f);
            addTip (std::move (tip), k - 1);
        }
    }
    if (keepsRgbaOrder && image != nullptr)
        argbToRgba (*image);
}

// Only the request's side along the tip's longer side counts, and the stroke width scale touches
// the width alone. With scale 1 a 50 x 100 tip asked for (40, 60) gives (30, 60); with scale 0.5 a
// 100 x 50 tip gives (20, 20).
SxVertex SpriteSheet::fitTipSize (int i, const SxVertex& r) const
{
    if (i < 0 || i >= getNumTips())
        return { r.x, r.y, 1.0f };
    const auto& tip = tips[(size_t) i];
    const float aspect = (float) tip.pixelWidth() / (float) tip.pixelHeight();
    if (aspect < 1.0f)
        return { aspect * r.y * tip.strokeWidthScale, r.y, 1.0f };
    return { r.x * tip.strokeWidthScale, r.x / aspect, 1.0f };
}

float SpriteSheet::getSmallestTipSize (const SxVertex& requested) const
{
    // The starting value is also a ceiling: larger sizes are reported as 50000.
    float smallest = 50000.0f;
    for (int i = 0; i < getNumTips(); ++i)
    {
        const auto fitted = fitTipSize (i, requested);
        smallest = std::min (smallest, std::min (fitted.x, fitted.y));
    }
    return smallest;
}

// The pointer leads into the tip list, so it must be copied before tips are added or reloaded, as
// Sprite::setTip does.
const float* SpriteSheet::getTipCover (int i) const
{
    static const float whole[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    if (i < 0 || i >= getNumTips() || image == nullptr)
        return whole;
    return tips[(size_t) i].cover;
}

// Without an image there is no size to divide by, and out stays unchanged then too.
void SpriteSheet::getTipTexCoords (int i, float* out) const
{
    if (i < 0 || i >= getNumTips() || image == nullptr)
        return;
    const float w = (float) image->getWidth(), h = (float) image->getHeight();
    const auto& b = tips[(size_t) i].box;
    const float coords[8] = { b.minX / w, b.minY / h, b.maxX / w, b.minY / h,
                              b.maxX / w, b.maxY / h, b.minX / w, b.maxY / h };
    std::copy (coords, coords + 8, out);
}

SxImageRgbaBytes* SpriteSheet::extractTipImage (int i) const
{
    // The index is not checked here, so the caller must pass one below getNumTips.
    const auto& tip = tips[(size_t) i];
    auto* result = new SxImageRgbaBytes (std::max (1, tip.pixelWidth()), std::max (1, tip.pixelHeight()));
    if (image != nullptr)
        copyRect (*result, *image, tip.box, SxVertex (0.0f, 0.0f));
    return result;
}

void SpriteSheet::resizeImage (int newWidth, int newHeight)
{
    if (image == nullptr)
        return;
    image->resize (newWidth, newHeight, 1);
}
