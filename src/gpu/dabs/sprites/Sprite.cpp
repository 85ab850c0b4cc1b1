/*
 * Turns a dab's fields into the four vertices of its quad, and writes and reads those fields as a
 * flat stream. Drawing needs setTip first, because writeVertices copies the tip coordinates cached
 * there, and trimVertices afterwards shrinks the finished corners to the cover cached with them.
 * The stream carries neither colour 3 nor the cached tip data, so a dab that was read back keeps
 * its earlier values for these until they are set again.
 */
#include "gpu/dabs/sprites/Sprite.h"

#include "gpu/dabs/BrushMatrices.h"
#include "gpu/dabs/sprites/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
    void writeColor (juce::OutputStream& stream, PackedColor c)
    {
        stream.writeInt ((int) ((c >> 8) & 0xff));
        stream.writeInt ((int) ((c >> 16) & 0xff));
        stream.writeInt ((int) ((c >> 24) & 0xff));
        stream.writeInt ((int) (c & 0xff));
    }

    // Each channel is read in its own statement because the order in which function arguments are
    // evaluated is unspecified in C++, and the stream order red, green, blue, alpha has to hold.
    PackedColor readColor (juce::InputStream& stream)
    {
        const auto r = (uint8_t) stream.readInt();
        const auto g = (uint8_t) stream.readInt();
        const auto b = (uint8_t) stream.readInt();
        const auto a = (uint8_t) stream.readInt();
        return packColor (a, r, g, b);
    }

    void toUnitColor (PackedColor c, float* out)
    {
        out[0] = (float) ((c >> 8) & 0xff) / 255.0f;
        out[1] = (float) ((c >> 16) & 0xff) / 255.0f;
        out[2] = (float) ((c >> 24) & 0xff) / 255.0f;
        out[3] = (float) (c & 0xff) / 255.0f;
    }
}

// The rotation centre is size / 2 + pivot, so with a non-zero pivot it does not scale in full
// proportion with the quad.
void Sprite::scale (float s)
{
    position.x *= s;
    position.y *= s;
    size.x *= s;
    size.y *= s;
}

void Sprite::setOptions (float a, float b, float c)
{
    options[0] = a;
    options[1] = b;
    options[2] = c;
}

// For an index outside the sheet the old tip coordinates stay while the cover becomes the whole
// rectangle.
void Sprite::setTip (const SpriteSheet& sheet, int index)
{
    tipIndex = index;
    sheet.getTipTexCoords (index, tipCoords);
    const float* cover = sheet.getTipCover (index);
    std::copy (cover, cover + 4, tipCover);
}

// The order and number of fields must match readFromStream and streamFieldCount: 9 floats of
// geometry, 8 colour integers, 2 strengths, 2 placement values, 3 options and 2 indices make 26.
void Sprite::writeToStream (juce::OutputStream& stream) const
{
    stream.writeFloat (pivot.x);
    stream.writeFloat (pivot.y);
    stream.writeFloat (position.x);
    stream.writeFloat (position.y);
    stream.writeFloat (rotation);
    stream.writeFloat (origin.x);
    stream.writeFloat (origin.y);
    stream.writeFloat (size.x);
    stream.writeFloat (size.y);
    writeColor (stream, color1);
    writeColor (stream, color2);
    stream.writeFloat (opacity);
    stream.writeFloat (canvasStrength);
    stream.writeFloat (placement.x);
    stream.writeFloat (placement.y);
    for (float option : options)
        stream.writeFloat (option);
    stream.writeInt (sheetIndex);
    stream.writeInt (tipIndex);
}

void Sprite::readFromStream (juce::InputStream& stream, int version)
{
    pivot.x = stream.readFloat();
    pivot.y = stream.readFloat();
    position.x = stream.readFloat();
    position.y = stream.readFloat();
    rotation = stream.readFloat();
    origin.x = stream.readFloat();
    origin.y = stream.readFloat();
    size.x = stream.readFloat();
    size.y = stream.readFloat();
    color1 = readColor (stream);
    color2 = readColor (stream);
    opacity = stream.readFloat();
    canvasStrength = stream.readFloat();
    placement.x = stream.readFloat();
    placement.y = stream.readFloat();
    for (float& option : options)
        option = stream.readFloat();
    // An older list has no bytes for these indices, so reading them regardless would eat into the
    // next dab.
    sheetIndex = version >= 257 ? stream.readInt() : 0;
    tipIndex = version >= 258 ? stream.readInt() : 0;
}

void Sprite::writeVertices (float offsetX, float offsetY, DabVertex* corners) const
{
    const float tx = position.x + offsetX, ty = position.y + offsetY;
    const float px = size.x / 2.0f + pivot.x, py = size.y / 2.0f + pivot.y;

    // Builds move to t + p, rotate, move back by p. For position (100, 50), size 10 x 20 and no
    // pivot or origin, p is (5, 10); at half a turn corner (0, 0) becomes (-5, -10), then (5, 10),
    // and lands at (110, 70).
    float m[16], step[16];
    BrushMatrices::makeTranslation (m, tx + px, ty + py, 0.0f);
    if (std::abs (rotation) > 0.00001f)
    {
        BrushMatrices::makeRotationZ (step, rotation);
        BrushMatrices::multiplyMatrices (m, m, step);
    }
    BrushMatrices::makeTranslation (step, -px, -py, 0.0f);
    BrushMatrices::multiplyMatrices (m, m, step);

    const float xs[4] = { origin.x, origin.x + size.x, origin.x + size.x, origin.x };
    const float ys[4] = { origin.y, origin.y, origin.y + size.y, origin.y + size.y };

    // Starts from zeros, so the fade coordinates, which a plain dab does not hold, leave here as
    // 0.
    DabVertex v {};
    toUnitColor (color1, v.color);
    toUnitColor (color2, v.color2);
    toUnitColor (color3, v.color3);
    v.opacity = opacity;
    v.options[0] = options[0];
    v.options[1] = options[1];
    v.options[2] = options[2];
    v.dabPosition[0] = position.x;
    v.dabPosition[1] = position.y;
    v.canvasStrength = canvasStrength;

    // The corner order has to be that of tipCoords, or the tip would appear twisted on the quad.
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = v;
        float x = xs[i], y = ys[i];
        BrushMatrices::transformPoint (m, x, y);
        corners[i].position[0] = x;
        corners[i].position[1] = y;
        corners[i].texCoord[0] = tipCoords[2 * i];
        corners[i].texCoord[1] = tipCoords[2 * i + 1];
    }
}

void Sprite::trimVertices (DabVertex* corners, int atlasWidth, int atlasHeight) const
{
    const float width = std::abs (size.x), height = std::abs (size.y);
    const float texelsX = std::abs (tipCoords[2] - tipCoords[0]) * (float) atlasWidth;
    const float texelsY = std::abs (tipCoords[7] - tipCoords[1]) * (float) atlasHeight;
    // A quad without area would divide by zero below, and a dab whose tip was never set has less
    // than one texel; both keep their full quad.
    if (width <= 0.0f || height <= 0.0f || texelsX < 1.0f || texelsY < 1.0f)
        return;
    // Texels per target pixel, as a sampler may reckon it for a turned quad. Above one the sampler
    // blends two reduced levels; a level of texels s wide spreads the tip at most 1.5 s further.
    const float texelsPerPixel = 1.4143f * std::max (texelsX / width, texelsY / height);
    // The cover already includes the reach of bilinear sampling, so an unreduced tip gets only
    // half a texel more. For 256 texels on 64 pixels the ratio is about 5.66, the coarser level
    // has texels 8 wide, and the pad is 16 texels or 0.0625 of the quad.
    float pad = 0.5f;
    if (texelsPerPixel > 1.0f)
        pad = 2.0f * std::exp2 (std::floor (std::log2 (texelsPerPixel)) + 1.0f);
    const float padX = pad / texelsX, padY = pad / texelsY;
    const float left = std::max (0.0f, tipCover[0] - padX), top = std::max (0.0f, tipCover[1] - padY);
    const float right = std::min (1.0f, tipCover[2] + padX), bottom = std::min (1.0f, tipCover[3] + padY);
    if ((left <= 0.0f && top <= 0.0f && right >= 1.0f && bottom >= 1.0f) || left >= right || top >= bottom)
        return;

    // The new corners in the quad's own fractions: top-left, top-right, bottom-right, bottom-left. The
    // quad is a parallelogram, so the blend of its corners is what the rasterizer interpolates there.
    static_assert (std::is_trivially_copyable_v<DabVertex> && sizeof (DabVertex) % sizeof (float) == 0,
                   "a corner is read as floats");
    constexpr size_t count = sizeof (DabVertex) / sizeof (float);
    const float at[4][2] = { { left, top }, { right, top }, { right, bottom }, { left, bottom } };
    // All four corners are copied first, since each new corner blends the old values of all four.
    float before[4][count];
    for (int i = 0; i < 4; ++i)
        std::memcpy (before[i], &corners[i], sizeof (DabVertex));
    for (int i = 0; i < 4; ++i)
    {
        const float u = at[i][0], v = at[i][1];
        const float w0 = (1.0f - u) * (1.0f - v), w1 = u * (1.0f - v), w2 = u * v, w3 = (1.0f - u) * v;
        float after[count];
        for (size_t k = 0; k < count; ++k)
        {
            const float a = before[0][k], b = before[1][k], c = before[2][k], d = before[3][k];
            // Equal values are passed through untouched because the rounded weights may not add up
            // to exactly 1, and a value such as a tag must arrive bit for bit.
            after[k] = (a == b && b == c && c == d) ? a : w0 * a + w1 * b + w2 * c + w3 * d;
        }
        std::memcpy (&corners[i], after, sizeof (DabVertex));
    }
}
