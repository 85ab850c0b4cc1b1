/*
 * Builds and draws the small brush picture of a stroke layer. A call to build cuts one tip out of
 * the sheet and keeps it in two versions, plain and inverted. The static helpers hold no state:
 * manyDabCount gives a count, scatter turns a count into positions and angles, and drawDab puts
 * one picture at one of them.
 */
#include "effects/stroke/painting/BrushPreview.h"

#include "imaging/pixels/PixelFillAndCopy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    constexpr float pi = 3.14159265358979323846f;
    constexpr int candidatesPerDab = 6;
    constexpr int mostDabs = 60;

    // Marsaglia's xorshift32 with shifts 13, 17 and 5.
    struct XorShift32
    {
        // The start must not be 0, because shifts and xors would then give 0 for ever.
        uint32_t s = 2463534242u;
        float next() noexcept
        {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            return (float) (s & 0xFFFFFFu) / 16777216.0f;
        }
    };
}

int BrushPreview::manyDabCount (float m, float d)
{
    // The ratio is floored at 1 before the factor 3, so finite sizes give at least 4 dabs. For m =
    // 100 and d = 50 it is 7854 / 2500 = 3.14, times 3 is 9.42, which gives 10.
    const float area = std::max ((m / 2.0f) * (m / 2.0f) * pi / std::max (d * d, 1.0f), 1.0f) * 3.0f;
    if (! std::isfinite (area))
        return 1;
    return (int) std::min (std::trunc (area) + 1.0f, (float) mostDabs);
}

std::vector<BrushPreview::Dab> BrushPreview::scatter (int count, float spread, float minimumDistance, float cx, float cy)
{
    std::vector<Dab> taken;
    XorShift32 random;
    for (int i = 0; i < count; ++i)
    {
        for (int c = 0; c < candidatesPerDab; ++c)
        {
            // Drawn for the first dab too, although its radius is 0, so that each candidate uses
            // up three numbers. The radius is linear in the draw, which packs dabs more densely
            // near the centre.
            const float u1 = random.next();
            const float radius = i == 0 ? 0.0f : u1 * spread;
            const float direction = random.next() * 2.0f * pi;
            const float angle = random.next() * 2.0f * pi;
            const Dab candidate { cx + radius * std::cos (direction), cy + radius * std::sin (direction), angle };
            const bool clear = i == 0 || std::none_of (taken.begin(), taken.end(), [&] (const Dab& t)
            {
                return std::hypot (t.x - candidate.x, t.y - candidate.y) < minimumDistance;
            });
            if (clear)
            {
                taken.push_back (candidate);
                break;
            }
        }
    }
    return taken;
}

bool BrushPreview::build (int brushStyle, SxImageRgbaBytes* atlas, const juce::String& indexText)
{
    sheet = std::make_unique<SpriteSheet>();
    sheet->loadIndex (atlas, indexText, 1.0f);
    // Set before the tip check, so isBuiltFor also answers true for an atlas without tips.
    style = brushStyle;
    tipImage = {};
    invertedTipImage = {};
    middleTip = sheet->getNumTips() / 2;
    if (sheet->getNumTips() == 0)
        return false;

    // The sheet keeps its pixels in upload order; the picture wants A, R, G, B. Framework images made
    // from a buffer keep a reference to it, so each picture gets a buffer of its own.
    auto tip = SxRef<SxImageRgbaBytes>::adopt (sheet->extractTipImage (middleTip));
    if (sheet->keepsRgbaOrder)
        rgbaToArgb (*tip);
    tip->toImage (tipImage);
    // Cloned after the reordering, so the channel offsets below fit the bytes; alpha is left as it
    // is.
    auto inverted = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*tip));
    for (int y = 0; y < inverted->getHeight(); ++y)
    {
        uint8_t* p = inverted->getRow (y);
        for (int x = 0; x < inverted->getWidth(); ++x, p += 4)
            for (int c : { PixelOffset::red, PixelOffset::green, PixelOffset::blue })
                p[c] = (uint8_t) (255 - p[c]);
    }
    inverted->toImage (invertedTipImage);
    return true;
}

void BrushPreview::drawDab (juce::Graphics& g, const juce::Image& picture, float width, float height, float angle,
                            float x, float y)
{
    if (! picture.isValid())
        return;
    const float tw = (float) picture.getWidth(), th = (float) picture.getHeight();
    // Scaling comes before the turn, so width and height run along the picture's own axes.
    const auto transform = juce::AffineTransform::translation (-tw / 2.0f, -th / 2.0f)
                               .scaled (width / tw, height / th)
                               .rotated (angle)
                               .translated (x, y);
    g.drawImageTransformed (picture, transform, false);
}
