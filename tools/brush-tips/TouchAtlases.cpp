#include "TouchAtlases.h"

#include "KnifeTips.h"
#include "TangentNormal.h"
#include "TipNoise.h"

#include "imaging/storage/SxPropertySet.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
    constexpr int atlasWidth = 1024;
    constexpr float pi = 3.14159265f;

    // One tip: coverage 0..1, height in pixels, colour mix 0..1 (1 = the dab's first colour).
    // A pressed tip (a knife or flat-brush mark) has its normals taken from the paint's own surface:
    // no wall where its outline meets the canvas, and no face steeper than pressedSlope.
    struct Touch
    {
        int width = 0, height = 0;
        std::vector<float> coverage, relief, mix;
        bool pressed = false;
        Touch (int w, int h) : width (w), height (h), coverage ((size_t) w * (size_t) h), relief (coverage.size()), mix (coverage.size()) {}
        size_t at (int x, int y) const { return (size_t) y * (size_t) width + (size_t) x; }
    };

    enum class Kind { round, oval, comma, blob, pressedBlob, petal, knife, flatStroke };

    struct AtlasRecipe
    {
        const char* group;
        const char* name;
        uint32_t seed;
        std::vector<Kind> kinds;   // cycled through
        int tips;
        int minSize, maxSize;      // the longer side, pixels
    };

    // A ragged outline: the radius at angle a varies by about +-amount.
    float ragged (float a, uint32_t seed, float amount)
    {
        return 1.0f + amount * (2.0f * TipNoise::fractal (2.0f + 1.6f * std::cos (a), 2.0f + 1.6f * std::sin (a), seed, 3) - 1.0f);
    }

    // A single touch of a small round brush: a flat body of paint, a slight rim of thicker paint pushed
    // to the edge, a faint dome, hardly any bristle marks; one colour.
    Touch paintSmallTouch (Kind kind, int size, TipRandom& random)
    {
        const uint32_t seed = (uint32_t) random.nextBits();
        const float aspect = kind == Kind::round ? random.range (0.92f, 1.0f) : random.range (0.62f, 0.78f);
        const int w = size, h = std::max (8, ((int) ((float) size * aspect) + 3) / 4 * 4);
        Touch t (w, h);
        const float cx = 0.5f * (float) w, cy = 0.5f * (float) h;
        // The touch keeps a margin in its cell: touches laid at the grid's spacing leave small gaps.
        const float headRadius = (kind == Kind::comma ? 0.34f : 0.4f) * (float) h;

        // The comma: a round head and a tail that curls off and thins to nothing.
        struct Disc { float x, y, r; };
        std::vector<Disc> discs;
        if (kind == Kind::comma)
        {
            const float curl = random.range (0.15f, 0.35f) * (random.next() < 0.5f ? -1.0f : 1.0f);
            const float hx = 0.32f * (float) w;
            for (int k = 0; k <= 24; ++k)
            {
                const float u = (float) k / 24.0f;
                discs.push_back ({ hx + u * (0.92f * (float) w - hx - 2.0f), cy + curl * (float) h * u * u,
                                   headRadius * std::pow (1.0f - u, 1.4f) + 0.8f });
            }
        }
        const float rx = kind == Kind::round ? headRadius : 0.4f * (float) w, ry = headRadius;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float px = (float) x + 0.5f - cx, py = (float) y + 0.5f - cy;
                // Depth inside the outline, in units of the head radius (0 at the edge, 1 at the middle).
                float inside = 0.0f, edgePx = -1.0e6f;
                if (kind == Kind::comma)
                {
                    for (const auto& d : discs)
                    {
                        const float dist = std::hypot ((float) x + 0.5f - d.x, (float) y + 0.5f - d.y);
                        const float r = d.r * ragged (std::atan2 (py, px), seed, 0.05f);
                        edgePx = std::max (edgePx, r - dist);
                        inside = std::max (inside, (r - dist) / headRadius);
                    }
                }
                else
                {
                    const float e = std::hypot (px / rx, py / ry);
                    const float r = ragged (std::atan2 (py, px), seed, 0.1f);
                    edgePx = (r - e) * ry;
                    inside = (r - e) / r;
                }
                const size_t i = t.at (x, y);
                t.coverage[i] = TipNoise::smoothstep (-0.8f, 1.2f, edgePx);
                if (t.coverage[i] <= 0.0f)
                    continue;
                const float q = TipNoise::clamp01 (inside);
                const float rim = 0.2f * std::exp (-std::pow ((q - 0.18f) / 0.1f, 2.0f));
                const float body = 0.55f + 0.18f * TipNoise::smoothstep (0.25f, 1.0f, q);
                const float grain = 0.1f * (TipNoise::fractal ((float) x * 0.09f, (float) y * 0.22f, seed + 7u, 3) - 0.5f);
                const float peak = 0.09f * headRadius;
                t.relief[i] = peak * TipNoise::smoothstep (0.0f, 0.2f, q) * (body + rim + grain);
                t.mix[i] = 0.93f + 0.07f * TipNoise::fractal ((float) x * 0.1f, (float) y * 0.1f, seed + 3u, 2);
            }
        return t;
    }

    // A thick round blob laid with a loaded round brush and twisted off: a dome of paint, a small lip at
    // its edge, the bristles' swirl in its top, two colours turned into each other along the swirl.
    // A pressed blob (squash below 1) is wider than high: the automatic grid spaces its cells by the
    // narrowest tip, so a few pressed blobs among round ones close the layer of paint.
    Touch paintBlob (int size, TipRandom& random, float squash)
    {
        const uint32_t seed = (uint32_t) random.nextBits();
        const int s = (size + 3) / 4 * 4;
        const int h = ((int) ((float) s * squash) + 3) / 4 * 4;
        Touch t (s, h);
        const float c = 0.5f * (float) s, radius = 0.47f * (float) s;
        const float twist = random.range (7.0f, 11.0f) * (random.next() < 0.5f ? -1.0f : 1.0f);
        const float grooves = (float) (5 + random.below (3));
        const float turn = random.range (0.0f, 2.0f * pi);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < s; ++x)
            {
                const float px = (float) x + 0.5f - c, py = ((float) y + 0.5f - 0.5f * (float) h) / squash;
                const float a = std::atan2 (py, px);
                const float r = radius * ragged (a, seed, 0.05f);
                const float dist = std::hypot (px, py);
                const size_t i = t.at (x, y);
                t.coverage[i] = TipNoise::smoothstep (-1.0f, 1.5f, r - dist);
                if (t.coverage[i] <= 0.0f)
                    continue;
                const float rho = TipNoise::clamp01 (dist / r);
                const float dome = std::pow (std::max (0.0f, 1.0f - rho * rho), 0.9f);
                const float lip = 0.04f * std::exp (-std::pow ((rho - 0.88f) / 0.06f, 2.0f));
                const float swirlPhase = grooves * a + twist * rho + turn + 5.0f * TipNoise::fractal ((float) x * 0.025f, (float) y * 0.025f, seed + 2u, 3);
                const float swirl = 0.018f * std::sin (swirlPhase) * TipNoise::smoothstep (0.08f, 0.45f, rho) * (1.0f - 0.6f * rho);
                const float grain = 0.04f * (TipNoise::fractal ((float) x * 0.12f, (float) y * 0.12f, seed + 5u, 3) - 0.5f);
                t.relief[i] = 1.1f * radius * (dome + lip + swirl + grain);
                t.mix[i] = TipNoise::clamp01 (0.7f + 0.2f * std::sin (0.5f * swirlPhase + 1.3f) * rho
                                              + 0.15f * (TipNoise::fractal ((float) x * 0.05f, (float) y * 0.05f, seed + 9u, 2) - 0.5f));
            }
        return t;
    }

    // A petal: a filbert brush lands round and full, swells, and lifts off to a point; the bristles
    // leave streaks along it and the paint is thickest where it landed.
    Touch paintPetal (int size, TipRandom& random)
    {
        const uint32_t seed = (uint32_t) random.nextBits();
        const int w = (size + 3) / 4 * 4;
        const int h = ((int) ((float) size * random.range (0.3f, 0.4f)) + 3) / 4 * 4;
        Touch t (w, h);
        const float bend = random.range (-0.5f, 0.5f);
        const float swell = random.range (0.3f, 0.4f);
        const float margin = 3.0f;
        const float length = (float) w - 2.0f * margin;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float u = ((float) x + 0.5f - margin) / length;
                const size_t i = t.at (x, y);
                if (u <= 0.0f || u >= 1.0f)
                    continue;
                const float profile = u < swell ? std::sqrt (std::max (0.0f, 1.0f - std::pow ((swell - u) / swell, 2.0f)))
                                                : std::pow (1.0f - (u - swell) / (1.0f - swell), 1.25f);
                const float half = (0.5f * (float) h - 2.0f) * profile
                                 * (1.0f + 0.05f * (2.0f * TipNoise::value (u * 9.0f, 0.0f, seed) - 1.0f));
                const float centre = 0.5f * (float) h + bend * 0.22f * (float) h * std::sin (pi * u);
                const float dy = (float) y + 0.5f - centre;
                t.coverage[i] = TipNoise::smoothstep (-0.8f, 1.2f, half - std::abs (dy));
                if (t.coverage[i] <= 0.0f)
                    continue;
                const float across = half > 0.0f ? TipNoise::clamp01 (1.0f - std::abs (dy) / half) : 0.0f;
                const float ridge = std::sqrt (across) * (1.15f - 0.55f * u);
                const float streaks = TipNoise::fractal (u * 6.0f, (float) y * 0.35f, seed + 11u, 3) - 0.5f;
                t.relief[i] = 0.16f * (float) h * (ridge + 0.35f * streaks * across);
                t.mix[i] = TipNoise::clamp01 (0.6f + 1.6f * (TipNoise::fractal (u * 3.0f, (float) y * 0.12f, seed + 13u, 3) - 0.5f)
                                              - 0.25f * u);
            }
        return t;
    }

    const std::vector<AtlasRecipe>& recipes()
    {
        static const std::vector<AtlasRecipe> list {
            { "Pointillism_Brushes", "Pointillism-1", 601, { Kind::round }, 48, 76, 104 },
            { "Pointillism_Brushes", "Pointillism-2", 602, { Kind::oval, Kind::oval, Kind::round }, 48, 84, 116 },
            { "Pointillism_Brushes", "Pointillism-3", 603, { Kind::comma, Kind::comma, Kind::round }, 40, 96, 128 },
            { "Velimora_2_Brushes", "CircularDabs-1", 604, { Kind::blob, Kind::blob, Kind::blob, Kind::blob, Kind::blob, Kind::pressedBlob }, 24, 150, 196 },
            { "Velimora_2_Brushes", "PetalStroke-1", 605, { Kind::petal }, 20, 210, 280 },
            { "Velimora_2_Brushes", "PaletteKnife-1", 606, { Kind::knife }, 16, 220, 300 },
            { "Velimora_2_Brushes", "Flat-1", 607, { Kind::flatStroke }, 16, 220, 300 },
        };
        return list;
    }

    Touch fromMark (MarkPlanes mark)
    {
        Touch t (mark.width, mark.height);
        t.coverage = std::move (mark.coverage);
        t.relief = std::move (mark.relief);
        t.mix = std::move (mark.mix);
        t.pressed = true;
        return t;
    }

    Touch paintTouch (Kind kind, int size, TipRandom& random)
    {
        if (kind == Kind::knife)
            return fromMark (paintKnifeMark (size, random));
        if (kind == Kind::flatStroke)
            return fromMark (paintFlatStroke (size, random));
        switch (kind)
        {
            case Kind::blob:  return paintBlob (size, random, 1.0f);
            case Kind::pressedBlob: return paintBlob (size, random, 0.6f);
            case Kind::petal: return paintPetal (size, random);
            default:          return paintSmallTouch (kind, size, random);
        }
    }

    struct Placed
    {
        juce::String name;
        int x = 0, y = 0;
        Touch touch;
    };

    // Tips in rows, in order; the used height rounded up to a multiple of 16.
    std::vector<Placed> paintAtlas (const AtlasRecipe& recipe, int& usedHeight)
    {
        TipRandom random (recipe.seed);
        std::vector<Placed> placed;
        int x = 0, y = 0, rowHeight = 0;
        for (int k = 0; k < recipe.tips; ++k)
        {
            const int size = (int) random.range ((float) recipe.minSize, (float) recipe.maxSize);
            auto touch = paintTouch (recipe.kinds[(size_t) k % recipe.kinds.size()], size, random);
            if (x + touch.width > atlasWidth)
            {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            placed.push_back ({ juce::String (recipe.name) + "_" + juce::String (k + 1), x, y, std::move (touch) });
            x += placed.back().touch.width;
            rowHeight = std::max (rowHeight, placed.back().touch.height);
        }
        usedHeight = (y + rowHeight + 15) / 16 * 16;
        return placed;
    }

    // A blade leaves planes and low ridges: a pressed tip's faces lean at most this far (rise over run).
    constexpr float pressedSlope = 1.0f;

    // Encoded tangent-space normal of the height by central differences. The height is relief times
    // coverage, so the outline is a wall as tall as the paint; a pressed tip reads the relief inside its
    // mark alone (a neighbour under half coverage counts as level with the centre), with its slope
    // limited to pressedSlope.
    void normalAt (const Touch& t, int x, int y, float* n)
    {
        const size_t centre = t.at (x, y);
        auto h = [&t, centre] (int xx, int yy)
        {
            const size_t i = t.at (std::clamp (xx, 0, t.width - 1), std::clamp (yy, 0, t.height - 1));
            if (t.pressed)
                return t.coverage[i] < 0.5f ? t.relief[centre] : t.relief[i];
            return t.relief[i] * t.coverage[i];
        };
        float nx = -0.5f * (h (x + 1, y) - h (x - 1, y));
        float ny = -0.5f * (h (x, y + 1) - h (x, y - 1));
        const float slope = std::sqrt (nx * nx + ny * ny);
        if (t.pressed && slope > pressedSlope)
        {
            nx *= pressedSlope / slope;
            ny *= pressedSlope / slope;
        }
        TangentNormal::encode (nx, ny, n);
    }

    uint8_t byteOf (float v) { return (uint8_t) std::lround (255.0f * TipNoise::clamp01 (v)); }

    bool writeRgbaPng (const juce::File& file, const std::vector<uint8_t>& rgba, int width, int height)
    {
        file.getParentDirectory().createDirectory();
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = (png_uint_32) width;
        image.height = (png_uint_32) height;
        image.format = PNG_FORMAT_RGBA;
        image.flags = PNG_IMAGE_FLAG_FAST;
        const bool ok = png_image_write_to_file (&image, file.getFullPathName().toRawUTF8(), 0, rgba.data(), 0, nullptr) != 0;
        png_image_free (&image);
        if (! ok)
            std::fprintf (stderr, "brush-tips: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return ok;
    }

    void writeIndex (const juce::File& file, const std::vector<Placed>& tips)
    {
        SxPropertySet set;
        set.setInt ("count", (int) tips.size());
        for (size_t i = 0; i < tips.size(); ++i)
        {
            const juce::String k = juce::String ((int) i + 1) + "_";
            set.setString (k + "name", tips[i].name);
            set.setFloat (k + "strokeWidthScale", 1.0f);
            set.setInt (k + "x", tips[i].x);
            set.setInt (k + "y", tips[i].y);
            set.setInt (k + "width", tips[i].touch.width);
            set.setInt (k + "height", tips[i].touch.height);
        }
        file.getParentDirectory().createDirectory();
        file.replaceWithText (SxPropertySet::toOneLineXml (*set.createXml()), false, false, "\n");
    }

    // The contact sheet: each atlas's tips at half size, two paints mixed as a dab mixes them, lit from
    // the upper left through the normal map, on a canvas-coloured ground.
    void drawContact (std::vector<uint8_t>& sheet, int sheetWidth, int oy, const std::vector<Placed>& tips, const float* paintA,
                      const float* paintB)
    {
        for (const auto& tip : tips)
        {
            const auto& t = tip.touch;
            for (int y = 0; y + 1 < t.height; y += 2)
                for (int x = 0; x + 1 < t.width; x += 2)
                {
                    const size_t i = t.at (x, y);
                    const float a = t.coverage[i];
                    if (a <= 0.0f)
                        continue;
                    float n[3];
                    normalAt (t, x, y, n);
                    const float nx = TangentNormal::decode (n[0]), ny = TangentNormal::decode (n[1]), nz = TangentNormal::decode (n[2]);
                    const float light = std::max (0.0f, -0.45f * nx - 0.45f * ny + 0.77f * nz);
                    const float sheen = std::pow (std::max (0.0f, -0.3f * nx - 0.3f * ny + 0.9f * nz), 24.0f);
                    uint8_t* q = sheet.data() + ((size_t) (oy + (tip.y + y) / 2) * (size_t) sheetWidth + (size_t) ((tip.x + x) / 2)) * 4;
                    for (int c = 0; c < 3; ++c)
                    {
                        const float paint = paintA[c] * t.mix[i] + paintB[c] * (1.0f - t.mix[i]);
                        const float lit = TipNoise::clamp01 (paint * (0.25f + 0.95f * light) + 0.35f * sheen);
                        q[c] = (uint8_t) std::lround ((float) q[c] * (1.0f - a) + 255.0f * lit * a);
                    }
                }
        }
    }
}

void writeTouchAtlases (const juce::File& out, const juce::File& contactSheet)
{
    const auto& list = recipes();
    struct Painted { std::vector<Placed> tips; int height; };
    std::vector<Painted> atlases (list.size());
    juce::ThreadPool pool (3);
    for (size_t a = 0; a < list.size(); ++a)
        pool.addJob ([&, a] { atlases[a].tips = paintAtlas (list[a], atlases[a].height); });
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (5);

    int sheetHeight = 0;
    for (const auto& a : atlases)
        sheetHeight += a.height / 2 + 8;
    std::vector<uint8_t> sheet ((size_t) (atlasWidth / 2) * (size_t) sheetHeight * 4);
    for (size_t i = 0; i < sheet.size(); i += 4)
    {
        sheet[i] = 226; sheet[i + 1] = 218; sheet[i + 2] = 200; sheet[i + 3] = 255;
    }
    const float paints[][3] = { { 0.12f, 0.3f, 0.68f }, { 0.92f, 0.7f, 0.1f }, { 0.82f, 0.2f, 0.12f }, { 0.2f, 0.55f, 0.3f },
                                { 0.95f, 0.82f, 0.55f }, { 0.6f, 0.25f, 0.55f } };
    int sheetY = 0;
    for (size_t a = 0; a < list.size(); ++a)
    {
        const auto& tips = atlases[a].tips;
        const int height = atlases[a].height;
        std::vector<uint8_t> colour ((size_t) atlasWidth * (size_t) height * 4, 0), normals (colour.size(), 0);
        for (const auto& tip : tips)
        {
            const auto& t = tip.touch;
            for (int y = 0; y < t.height; ++y)
                for (int x = 0; x < t.width; ++x)
                {
                    const size_t i = t.at (x, y);
                    const size_t o = ((size_t) (tip.y + y) * (size_t) atlasWidth + (size_t) (tip.x + x)) * 4;
                    float n[3];
                    normalAt (t, x, y, n);
                    const uint8_t alpha = byteOf (t.coverage[i]);
                    colour[o] = colour[o + 1] = colour[o + 2] = byteOf (t.mix[i]);
                    colour[o + 3] = alpha;
                    for (int c = 0; c < 3; ++c)
                        normals[o + (size_t) c] = byteOf (n[c]);
                    normals[o + 3] = alpha;
                }
        }
        const auto group = out.getChildFile (list[a].group);
        const juce::String name (list[a].name);
        writeRgbaPng (group.getChildFile (name + ".png"), colour, atlasWidth, height);
        writeRgbaPng (group.getChildFile (name + "_n.png"), normals, atlasWidth, height);
        writeIndex (group.getChildFile (name + "_Atlas.xml"), tips);
        drawContact (sheet, atlasWidth / 2, sheetY, tips, paints[a % 6], paints[(a + 1) % 6]);
        sheetY += height / 2 + 8;
    }
    if (contactSheet != juce::File())
        writeRgbaPng (contactSheet, sheet, atlasWidth / 2, sheetHeight);
}
