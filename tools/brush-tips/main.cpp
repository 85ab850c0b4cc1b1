// Generates the brush assets of the resource pack: brush-tip atlases with their index texts and
// quarter-size copies, normal-map atlases, relief (depth) atlases, fade patterns, canvas weaves, the
// wear textures, the artistic-finish textures with their thumbnails and the Brush Style thumbnails.
// Seeded: two runs write identical bytes.
//   brush-tips <output folder> [<contact sheet.png>]
// Every folder written under the output folder is one group of the pack.

#include "AbrasionTextures.h"
#include "ArtisticOverlay.h"
#include "CanvasWeave.h"
#include "FadePatterns.h"
#include "TangentNormal.h"
#include "TipNoise.h"
#include "TipPainter.h"
#include "TouchAtlases.h"

#include "imaging/storage/SxPropertySet.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
    // Paints a set of image assets from fixed seeds and writes them as PNG files with XML indexes
    // under the folder given on the command line. A table of specs drives the atlases: a few
    // threads take specs in turn, paint and pack the tips, derive colour and normal images from
    // the same planes, and draw the tips into a shared contact sheet. Fades, weaves, wear
    // textures, overlays and touch atlases follow on the main thread. The style thumbnails are cut
    // from the contact sheet, so they have to wait until the painting threads have joined.
    constexpr int atlasSide = 1024;

    // An 8-bit image stored row by row without padding, which is the layout writePng hands to
    // libpng. The constructor zeroes the bytes, so pixels left unpainted stay transparent black.
    // at() does no bounds check; callers must keep x and y inside the image.
    struct Rgba
    {
        int width = 0, height = 0;
        std::vector<uint8_t> bytes;   // straight R, G, B, A
        Rgba (int w, int h) : width (w), height (h), bytes ((size_t) w * (size_t) h * 4, 0) {}
        uint8_t* at (int x, int y) { return bytes.data() + ((size_t) y * (size_t) width + (size_t) x) * 4; }
    };

    bool writePng (const juce::File& file, const uint8_t* data, int width, int height, bool grey)
    {
        file.getParentDirectory().createDirectory();
        // The struct has to start zeroed and carry the version, or libpng's simplified API rejects
        // it.
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = (png_uint_32) width;
        image.height = (png_uint_32) height;
        image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
        image.flags = PNG_IMAGE_FLAG_FAST;
        // The first 0 says the samples are already 8 bits wide. The second lets libpng derive the
        // row stride from width and format, so data must be tightly packed: width bytes a row for
        // grey, 4 x width for RGBA.
        const bool ok = png_image_write_to_file (&image, file.getFullPathName().toRawUTF8(), 0, data, 0, nullptr) != 0;
        png_image_free (&image);
        if (! ok)
            std::fprintf (stderr, "brush-tips: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return ok;
    }

    // Box average over 4 x 4 pixels; colour weighted by coverage so edges keep their grey.
    Rgba quarter (Rgba& full)
    {
        // The integer division drops up to three rows or columns at the right and bottom, so
        // callers pass sides that are multiples of 4.
        Rgba small (full.width / 4, full.height / 4);
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
            {
                // sum gathers colour times alpha and, in its last entry, alpha alone; plain
                // gathers the unweighted colour for blocks without any coverage.
                float sum[4] = { 0, 0, 0, 0 }, plain[3] = { 0, 0, 0 };
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                    {
                        const uint8_t* p = full.at (4 * x + i, 4 * y + j);
                        for (int c = 0; c < 3; ++c)
                        {
                            sum[c] += (float) p[c] * (float) p[3];
                            plain[c] += (float) p[c];
                        }
                        sum[3] += (float) p[3];
                    }
                uint8_t* q = small.at (x, y);
                // One opaque pixel of grey 200 among 15 transparent black ones gives 200 x 255 /
                // 255 = 200, where a plain average would darken it to 13. Its alpha becomes 255 /
                // 16, rounded to 16. A block with zero alpha would divide by zero, so it takes the
                // plain average.
                for (int c = 0; c < 3; ++c)
                    q[c] = (uint8_t) std::lround (sum[3] > 0.0f ? sum[c] / sum[3] : plain[c] / 16.0f);
                q[3] = (uint8_t) std::lround (sum[3] / 16.0f);
            }
        return small;
    }

    // A tip and the top-left corner of its cell in the atlas, in full-size pixels. The cell's size
    // is taken from planes; the fade atlas fills in only that size and leaves the pixel planes
    // unset.
    struct PlacedTip
    {
        juce::String name;
        int x = 0, y = 0;
        TipPlanes planes;
    };

    // One row of the atlas table. The rows are initialised by position, so reordering fields or
    // inserting one before the end silently shifts the values of the existing rows; new fields
    // belong at the end with a default.
    struct AtlasSpec
    {
        const char* group;
        const char* image;
        const char* index;
        uint32_t seed;
        std::vector<TipShape> shapes;   // cycled through
        int tips;
        int minLength, maxLength;       // pixels along the stroke
        float minAspect, maxAspect;     // length / width
        float minDry, maxDry;
        float maxBend;
        bool hasSmallCopy;
        bool depth;                     // colour holds the normal (relief atlases)
        bool normalsInGroup = false;    // the normal map beside the atlas as "<image>_n"; the grey of the
                                        // colour atlas streaks along the stroke (how the dab mixes its colours)
        int streakEvery = 0;            // every n-th tip a thin dry streak of streakAspect (0: none)
        float streakAspect = 1.0f;
        const char* alsoAs = nullptr;   // the same atlas written under a second item name (same index)
    };

    // The colour mix of a loaded dab: broad streaks along the stroke that share the bristles' relief.
    float streakedMix (int x, int y, float relief, uint32_t seed)
    {
        // The noise is sampled about 14 times more slowly along x than along y (0.006 against
        // 0.085), which stretches its features into streaks along the stroke. Subtracting 0.5 lets
        // them push the mix both ways.
        const float streaks = TipNoise::fractal ((float) x * 0.006f, (float) y * 0.085f, seed, 3) - 0.5f;
        // Without a streak, relief 0.55 gives an even mix of 0.5 and relief 1 gives 0.5 + 0.6 x
        // 0.45 = 0.77. Strong streaks run past the ends and are clamped to 0 or 1.
        return TipNoise::clamp01 (0.5f + 1.9f * streaks + 0.6f * (relief - 0.55f));
    }

    // Paints the tips and packs them into rows of the atlas, in order; usedHeight receives the rows'
    // extent rounded up to a multiple of 16 (so the quarter copy has whole pixels).
    std::vector<PlacedTip> paintAtlasTips (const AtlasSpec& spec, int& usedHeight)
    {
        // One generator serves the whole atlas, so the order and number of draws below fix its
        // bytes. Adding, removing or moving a draw changes the tips that follow.
        TipRandom random (spec.seed);
        std::vector<PlacedTip> placed;
        int x = 0, y = 0, rowHeight = 0;
        for (int k = 0; k < spec.tips; ++k)
        {
            TipRecipe recipe;
            recipe.shape = spec.shapes[(size_t) k % spec.shapes.size()];
            const float length = random.range ((float) spec.minLength, (float) spec.maxLength);
            float aspect = random.range (spec.minAspect, spec.maxAspect);
            // With streakEvery 6 this picks k = 5, 11, 17 and 23. The test for zero comes first
            // because it also guards the modulo. The aspect has been drawn by then and is merely
            // replaced, whereas a streak takes maxDry below without drawing a dryness.
            const bool streak = spec.streakEvery > 0 && k % spec.streakEvery == spec.streakEvery - 1;
            if (streak)
                aspect = spec.streakAspect;
            // Both sides are rounded up to multiples of 4, so tip corners also land on multiples
            // of 4 and a 4 x 4 block of the quarter copy never mixes two tips. A length of 230
            // becomes 232.
            recipe.width = ((int) length + 3) / 4 * 4;
            // The 12 extra pixels leave room across the stroke: length 200 at aspect 2 gives 100 +
            // 12, already a multiple of 4, so 112.
            recipe.height = ((int) (length / aspect) + 12 + 3) / 4 * 4;
            recipe.seed = (uint32_t) random.nextBits();
            recipe.load = random.range (0.75f, 1.0f);
            recipe.dryness = streak ? spec.maxDry : random.range (spec.minDry, spec.maxDry);
            recipe.bend = random.range (-spec.maxBend, spec.maxBend);
            // Tips fill a row from left to right; one that would cross the right edge opens a new
            // row below the tallest tip of the current one.
            if (x + recipe.width > atlasSide)
            {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            // The first tip that no longer fits in height ends the atlas, even if a later, smaller
            // one would fit. An atlas may therefore hold fewer than spec.tips, but the names still
            // count up from 1 without gaps.
            if (y + recipe.height > atlasSide)
                break;
            PlacedTip tip;
            tip.name = juce::String (spec.image) + "_" + juce::String (k + 1);
            tip.x = x;
            tip.y = y;
            // The space is reserved from the recipe's size while the pixels are later copied by
            // the size of the planes, so the two must agree or neighbouring tips would overlap.
            tip.planes = paintTip (recipe);
            placed.push_back (std::move (tip));
            x += recipe.width;
            rowHeight = std::max (rowHeight, recipe.height);
        }
        // If the loop stopped just after opening a row, rowHeight is 0 and only finished rows
        // count. Rows ending at 980 give (980 + 15) / 16 * 16 = 992.
        usedHeight = std::min (atlasSide, (y + rowHeight + 15) / 16 * 16);
        return placed;
    }

    // Encoded tangent-space normal of a height plane by central differences.
    void normalAt (const TipPlanes& p, int x, int y, float strength, float* n)
    {
        // Height is relief times coverage, so it falls to zero where the paint ends and the rim of
        // the tip gets a slope. Clamping repeats the border pixels, which keeps lookups one step
        // outside the plane valid.
        auto h = [&p] (int xx, int yy)
        {
            xx = std::clamp (xx, 0, p.width - 1);
            yy = std::clamp (yy, 0, p.height - 1);
            const size_t i = (size_t) yy * (size_t) p.width + (size_t) xx;
            return p.relief[i] * p.coverage[i];
        };
        // The minus sign tilts the normal away from rising height. The difference spans two pixels
        // and is not halved; strength takes up the scale. Heights 0.4 on the left and 0.6 on the
        // right at strength 4 give nx = -0.8.
        float nx = -(h (x + 1, y) - h (x - 1, y)) * strength;
        float ny = -(h (x, y + 1) - h (x, y - 1)) * strength;
        TangentNormal::encode (nx, ny, n);
    }

    // The body of a loaded dab: its coverage blurred into a rounded mound, thickest where the brush
    // landed (left), in pixels of height.
    std::vector<float> dabBody (const TipPlanes& p, float peak)
    {
        const int w = p.width, h = p.height;
        // The blur scales with the tip's width across the stroke: a height of 112 gives radius 16,
        // a window of 33 pixels. The lower limit of 2 keeps some rounding on very thin tips.
        const int radius = std::max (2, h / 7);
        // a starts as a copy of the coverage and ends as the result; b is scratch. Each direction
        // reads one and writes the other, because blurring in place would feed averaged pixels
        // back into the sums.
        std::vector<float> a (p.coverage), b ((size_t) w * (size_t) h);
        // Two rounds of a horizontal and a vertical box blur give a smoother slope than one, whose
        // straight ramps would show as creases in the normals.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    float sum = 0.0f;
                    for (int i = -radius; i <= radius; ++i)
                        sum += a[(size_t) y * (size_t) w + (size_t) std::clamp (x + i, 0, w - 1)];
                    b[(size_t) y * (size_t) w + (size_t) x] = sum / (float) (2 * radius + 1);
                }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    float sum = 0.0f;
                    for (int i = -radius; i <= radius; ++i)
                        sum += b[(size_t) std::clamp (y + i, 0, h - 1) * (size_t) w + (size_t) x];
                    a[(size_t) y * (size_t) w + (size_t) x] = sum / (float) (2 * radius + 1);
                }
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // u runs from 0 at the left edge to 1 at the right; the max avoids dividing by
                // zero on a tip one pixel wide.
                const float u = (float) x / (float) std::max (1, w - 1);
                auto& v = a[(size_t) y * (size_t) w + (size_t) x];
                // The square root steepens the flanks and flattens the top: blurred coverage 0.25
                // already reaches half the height. The last factor falls from 1.15 to 0.80 along
                // the stroke, so a peak of 39.2 gives about 45 pixels on the left and 31 on the
                // right under full coverage.
                v = peak * std::sqrt (TipNoise::clamp01 (v)) * (1.15f - 0.35f * u);
            }
        return a;
    }

    // Normal of the body plus the bristle grooves (relief x coverage x grooves), as normalAt gives it.
    void loadedNormalAt (const TipPlanes& p, const std::vector<float>& body, int x, int y, float grooves, float* n)
    {
        auto h = [&] (int xx, int yy)
        {
            xx = std::clamp (xx, 0, p.width - 1);
            yy = std::clamp (yy, 0, p.height - 1);
            const size_t i = (size_t) yy * (size_t) p.width + (size_t) xx;
            // The body is already in pixels of height, so no strength factor follows; grooves is
            // the height in pixels that full relief under full coverage adds on top.
            return body[i] + grooves * p.relief[i] * p.coverage[i];
        };
        float nx = -(h (x + 1, y) - h (x - 1, y));
        float ny = -(h (x, y + 1) - h (x, y - 1));
        TangentNormal::encode (nx, ny, n);
    }

    // Writes the atlas index as one property set: a count, then the fields of each tip under a key
    // prefix that starts at 1, such as "1_x" and "1_width". Positions and sizes are full-size
    // pixels. No tips gives a count of 0 and no further keys.
    void writeIndex (const juce::File& file, const std::vector<PlacedTip>& tips)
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
            set.setInt (k + "width", tips[i].planes.width);
            set.setInt (k + "height", tips[i].planes.height);
        }
        file.getParentDirectory().createDirectory();
        // The two false flags select UTF-8 without a byte order mark, and the explicit newline
        // replaces JUCE's default of CR LF.
        file.replaceWithText (SxPropertySet::toOneLineXml (*set.createXml()), false, false, "\n");
    }

    // The table, built once on first use and shared read-only by the painting threads. A row's
    // position matters as well as its contents: it selects the contact sheet cell and paint
    // colour, and styleToSpec in main refers to rows by index. Append new rows, or adjust those
    // indices.
    const std::vector<AtlasSpec>& atlasSpecs()
    {
        using S = TipShape;
        static const std::vector<AtlasSpec> specs = {
            { "Brushes_02", "Brushes_05", "Brushes_05_Atlas", 501, { S::flat, S::flat, S::filbert }, 16, 220, 330, 2.4f, 3.6f, 0.3f, 0.7f, 0.25f, true, false },
            { "Brushes_02", "Brushes_06", "Brushes_06_Atlas", 502, { S::round, S::round, S::filbert }, 16, 200, 300, 2.6f, 4.0f, 0.3f, 0.8f, 0.3f, true, false },
            { "Brushes_02", "Brushes_Design", "Brushes_Design_Atlas", 503, { S::filbert, S::knife, S::round, S::fan }, 18, 160, 260, 1.8f, 3.0f, 0.2f, 0.8f, 0.35f, true, false },
            { "Brushes_02", "Velimo_Brush_New_Style_1", "Velimo_Brush_New_Style_1_Atlas", 504, { S::filbert }, 16, 240, 340, 3.0f, 4.4f, 0.3f, 0.7f, 0.3f, true, false },
            { "Brushes_02", "Velimo_Brush_New_Style_2", "Velimo_Brush_New_Style_2_Atlas", 505, { S::flat }, 15, 250, 340, 2.2f, 3.2f, 0.6f, 1.0f, 0.2f, true, false },
            { "Brushes_02", "Velimo_Brush_New_Style_Design", "Velimo_Brush_New_Style_Design_Atlas", 506, { S::fan, S::knife, S::flat }, 16, 180, 280, 1.8f, 2.8f, 0.4f, 0.9f, 0.3f, true, false },
            { "Brushes_02", "Velimo_Brush_Ver_2_1", "Velimo_Brush_Ver_2_1_Atlas", 507, { S::round, S::filbert }, 24, 130, 210, 1.9f, 2.8f, 0.3f, 0.7f, 0.25f, true, false },
            { "Brushes_02", "Velimo_Brush_Ver_2_2", "Velimo_Brush_Ver_2_2_Atlas", 508, { S::flat, S::flat, S::knife }, 24, 130, 210, 1.8f, 2.6f, 0.3f, 0.8f, 0.2f, true, false },
            { "Brushes_02", "Velimo_Brush_Ver_2_Impression_2", "Velimo_Brush_Ver_2_Impression_2_Atlas", 509, { S::round, S::filbert }, 36, 90, 150, 1.4f, 2.2f, 0.2f, 0.6f, 0.45f, true, false },
            { "Brushes_02", "Velimo_Brush_Ver_2_Impression", "Velimo_Brush_Ver_2_Impression_Atlas", 510, { S::flat, S::round }, 36, 90, 150, 1.4f, 2.2f, 0.2f, 0.6f, 0.3f, true, false },
            { "Brushes_02", "Brushes_Depth", "Brushes_Depth_Atlas", 511, { S::flat, S::round, S::filbert }, 16, 220, 330, 2.4f, 3.6f, 0.3f, 0.7f, 0.25f, true, true },
            { "Brushes_Abstract", "Abstract_01", "Abstract_01_atlas", 512, { S::knife, S::fan, S::knife, S::flat }, 12, 260, 420, 1.6f, 2.8f, 0.4f, 1.0f, 0.5f, false, false },
            { "Velimora_2_Brush_1", "Velimo_2_Brush_1", "Velimora_2_Brush_1_Atlas", 513, { S::round, S::flat, S::filbert }, 24, 130, 220, 1.8f, 2.8f, 0.3f, 0.7f, 0.3f, false, true,
              false, 0, 1.0f, "Velimora_2_Brush_1" },
            // Loaded dabs of the dab painter: short, rounded, streaked along the stroke.
            // Every sixth a thin streak where the brush ran dry: the thinnest tip sets the automatic
            // grid's spacing, so the loaded dabs overlap into a closed paint layer.
            { "Velimora_2_Brushes", "MultiColor-1", "MultiColor-1_Atlas", 514, { S::dab }, 24, 150, 230, 1.5f, 2.3f, 0.2f, 0.55f, 0.15f, false, false, true, 6, 6.0f },
            // Glazing strokes, relief form (the grey is the film's thickness): a smooth blender, a wide
            // soft brush, and straight fine flats for the detail glaze.
            { "Velimora_2_Brush_1", "Velimora_2_Brush_2", "Velimora_2_Brush_2_Atlas", 515, { S::filbert, S::round }, 20, 150, 240, 1.6f, 2.4f, 0.05f, 0.25f, 0.2f, false, true },
            { "Velimora_2_Brush_1", "Velimora_2_Brush_3", "Velimora_2_Brush_3_Atlas", 516, { S::round, S::filbert }, 16, 200, 300, 1.3f, 1.9f, 0.1f, 0.3f, 0.25f, false, true },
            { "Velimora_2_Brushes", "Velimora_2_Palette_Detail", "Velimora_2_Palette_Detail_Atlas", 517, { S::flat }, 36, 110, 180, 3.5f, 5.0f, 0.2f, 0.45f, 0.05f, false, true },
        };
        return specs;
    }

    // A painter's look at one atlas: the tips as paint of one colour on a canvas ground, lit from the
    // upper left through their relief.
    void drawContact (Rgba& sheet, int ox, int oy, const std::vector<PlacedTip>& tips, const float* paint)
    {
        for (const auto& tip : tips)
        {
            const auto& p = tip.planes;
            // Taking every second pixel draws the tips at half size, so a 1024-pixel atlas fits
            // its 512-pixel cell of the sheet. Tip corners are multiples of 4, so the halved
            // positions are exact.
            for (int y = 0; y < p.height; y += 2)
                for (int x = 0; x < p.width; x += 2)
                {
                    const size_t i = (size_t) y * (size_t) p.width + (size_t) x;
                    const float a = p.coverage[i];
                    if (a <= 0.0f)
                        continue;
                    float n[3];
                    // The strength is higher than the 4 used for the normal maps, so the relief
                    // reads more clearly at this reduced size. Loaded dabs are also lit from their
                    // relief alone here, without the dabBody mound.
                    normalAt (p, x, y, 6.0f, n);
                    // Normals leaning left and up have negative x and y and gain light. A flat
                    // spot with normal (0, 0, 1) gets 0.55, which the line below turns into 0.45 +
                    // 0.75 x 0.55 = 0.86 of the paint colour.
                    const float light = std::fmax (0.0f, (TangentNormal::decode (n[0]) + TangentNormal::decode (n[1])) * -0.6f + TangentNormal::decode (n[2]) * 0.55f);
                    uint8_t* q = sheet.at (ox + (tip.x + x) / 2, oy + (tip.y + y) / 2);
                    for (int c = 0; c < 3; ++c)
                    {
                        const float lit = TipNoise::clamp01 (paint[c] * (0.45f + 0.75f * light));
                        // Blends the paint over what is there by its coverage. Alpha is left
                        // alone, as the sheet was filled opaque.
                        q[c] = (uint8_t) std::lround ((float) q[c] * (1.0f - a) + 255.0f * lit * a);
                    }
                }
        }
    }

    void writeFadesAndCanvas (const juce::File& out)
    {
        const FadeKind kinds[] = { FadeKind::linear, FadeKind::radial, FadeKind::streaked, FadeKind::cloudy };
        struct Group { const char* name; uint32_t seed; bool colour; };
        std::vector<std::vector<uint8_t>> reds;
        for (const auto& group : { Group { "Brush_Fades", 700, true }, Group { "Brush_Fades_2", 800, false },
                                   Group { "Canvas_Fades", 900, false }, Group { "Brush_Fades_3", 1000, false } })
            for (int i = 0; i < 8; ++i)
            {
                FadeRecipe recipe;
                // Eight fades over four kinds give every group each kind twice, with different
                // seeds. The group seeds lie 100 apart, so no two fades share one.
                recipe.kind = kinds[i % 4];
                recipe.seed = group.seed + (uint32_t) i;
                auto grey = fadePattern (recipe);
                const auto file = out.getChildFile (group.name).getChildFile (juce::String (group.name) + "_" + juce::String (i + 1) + ".png");
                if (group.colour)
                {
                    // Red carries the fade; the colour image is opaque.
                    Rgba image (recipe.size, recipe.size);
                    for (size_t p = 0; p < grey.size(); ++p)
                    {
                        image.bytes[4 * p] = grey[p];
                        image.bytes[4 * p + 1] = image.bytes[4 * p + 2] = (uint8_t) (grey[p] / 2);
                        image.bytes[4 * p + 3] = 255;
                    }
                    writePng (file, image.bytes.data(), image.width, image.height, false);
                    // Kept for the fade atlas below. Only the first group is in colour, so reds
                    // ends up with eight patterns.
                    reds.push_back (grey);
                }
                else
                    writePng (file, grey.data(), recipe.size, recipe.size, true);
            }

        // A ready fade atlas: 16 cells of 250 in 4 x 4, red from the colour fades.
        Rgba atlas (1000, 1000);
        std::vector<PlacedTip> cells;
        for (int c = 0; c < 16; ++c)
        {
            // Cells 0 to 7 show the eight patterns in order and cells 8 to 15 repeat them. The
            // repeats are mirrored left to right below, so x = 0 reads column 249.
            const auto& red = reds[(size_t) c % reds.size()];
            const int cx = 250 * (c % 4), cy = 250 * (c / 4);
            for (int y = 0; y < 250; ++y)
                for (int x = 0; x < 250; ++x)
                {
                    uint8_t* q = atlas.at (cx + (c >= 8 ? 249 - x : x), cy + y);
                    // The lookup steps 250 values per row, so the fade patterns must be 250 pixels
                    // wide. Green and blue keep the zero they were created with.
                    q[0] = q[3] = red[(size_t) y * 250 + (size_t) x];
                    q[3] = 255;
                }
            PlacedTip cell;
            cell.name = "Fade_" + juce::String (c + 1);
            cell.x = cx;
            cell.y = cy;
            // writeIndex reads only the size from planes, so the pixel planes can stay unset.
            cell.planes.width = cell.planes.height = 250;
            cells.push_back (std::move (cell));
        }
        writePng (out.getChildFile ("Fade_Atlas").getChildFile ("Fade_Atlas.png"), atlas.bytes.data(), 1000, 1000, false);
        writeIndex (out.getChildFile ("Fade_Atlas").getChildFile ("Fade_Atlas_Atlas.xml"), cells);

        for (const auto& weave : packCanvasWeaves())
        {
            const auto grey = weaveCanvas (weave.recipe);
            writePng (out.getChildFile ("Canvas").getChildFile (juce::String (weave.name) + ".png"), grey.data(),
                      weave.recipe.size, weave.recipe.size, true);
        }

        // The grounds of the texture relief.
        for (const auto& weave : packReliefWeaves())
        {
            const auto grey = weaveCanvas (weave.recipe);
            writePng (out.getChildFile ("Generic_Shared_Content").getChildFile (juce::String (weave.name) + ".png"),
                      grey.data(), weave.recipe.size, weave.recipe.size, true);
        }

        // The wear textures behind the seeded wear masks.
        for (const auto& abrasion : packAbrasionTextures())
        {
            const auto grey = abrasionTexture (abrasion.recipe);
            writePng (out.getChildFile ("Abrasion").getChildFile (juce::String (abrasion.name) + ".png"), grey.data(),
                      abrasion.recipe.size, abrasion.recipe.size, true);
        }
    }
}

namespace
{
    // "Artistic_01" ... with quarter-size thumbnails of the same names.
    void writeOverlays (const juce::File& out)
    {
        for (int i = 0; i < 6; ++i)
        {
            OverlayRecipe recipe;
            recipe.seed = 1200u + (uint32_t) i;
            // Warmth rises evenly from 0 to 1 over the six images, while contrast cycles through
            // 0.35, 0.45 and 0.55.
            recipe.warmth = (float) i / 5.0f;
            recipe.contrast = 0.35f + 0.1f * (float) (i % 3);
            Rgba image (recipe.size, recipe.size);
            // Replaces the zeroed buffer, so the overlay must return size x size x 4 bytes or the
            // PNG writer and quarter would read past its end.
            image.bytes = artisticOverlay (recipe);
            const juce::String name = "Artistic_" + juce::String (i + 1).paddedLeft ('0', 2) + ".png";
            writePng (out.getChildFile ("Artistic_Overlay").getChildFile (name), image.bytes.data(), image.width, image.height, false);
            auto small = quarter (image);
            writePng (out.getChildFile ("Thumbnail_Artistic_Overlay").getChildFile (name), small.bytes.data(),
                      small.width, small.height, false);
        }
    }
}

// Runs the stages in order and returns 2 when the output folder is missing. The painting threads
// share the contact sheet and the atlas counter by reference, so both must outlive the joins.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: brush-tips <output folder> [<contact sheet.png>]\n");
        return 2;
    }
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    out.createDirectory();

    const auto& specs = atlasSpecs();
    // Four cells of 512 pixels per row, with the row count rounded up: 17 specs give 5 rows, a
    // sheet of 2048 x 2560. It is painted even when no sheet file was asked for, because the
    // thumbnails come from it.
    Rgba contact (4 * atlasSide / 2, (int) ((specs.size() + 3) / 4) * atlasSide / 2);
    for (size_t i = 0; i < contact.bytes.size(); i += 4)
    {
        contact.bytes[i] = 226; contact.bytes[i + 1] = 218; contact.bytes[i + 2] = 200; contact.bytes[i + 3] = 255;
    }
    const float paints[][3] = { { 0.16f, 0.32f, 0.62f }, { 0.72f, 0.22f, 0.12f }, { 0.16f, 0.45f, 0.25f },
                                { 0.85f, 0.62f, 0.12f }, { 0.35f, 0.2f, 0.45f } };

    // Each atlas is painted on its own (its seed fixes it), a few at a time; the contact sheet regions
    // do not overlap, so the bytes do not depend on the order.
    std::atomic<size_t> nextAtlas { 0 };
    auto paintAtlases = [&]
    {
      // The atomic increment hands each index to exactly one thread, and a thread stops once its
      // index is past the table. The functions called in the body run on several threads at once,
      // so they must not change shared state; output file names must also differ between specs.
      for (size_t s = nextAtlas++; s < specs.size(); s = nextAtlas++)
      {
        const auto& spec = specs[s];
        int usedHeight = atlasSide;
        const auto tips = paintAtlasTips (spec, usedHeight);
        Rgba atlas (atlasSide, usedHeight), normals (atlasSide, usedHeight);
        for (size_t k = 0; k < tips.size(); ++k)
        {
            const auto& tip = tips[k];
            const auto& p = tip.planes;
            // The factor 131 exceeds the tip count of any spec in the table, so no two tips share
            // a mix seed, even in atlases with neighbouring seeds.
            const uint32_t mixSeed = spec.seed * 131u + (uint32_t) k;
            // Loaded dabs stand off the canvas: a mound about a third of their width high.
            const auto body = spec.normalsInGroup ? dabBody (p, 0.35f * (float) p.height) : std::vector<float>();
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                {
                    const size_t i = (size_t) y * (size_t) p.width + (size_t) x;
                    float n[3];
                    // Loaded dabs take their normals from mound plus grooves, the other tips from
                    // relief alone. body is empty for those, so loadedNormalAt must not be reached
                    // without normalsInGroup.
                    if (spec.normalsInGroup)
                        loadedNormalAt (p, body, x, y, 5.0f, n);
                    else
                        normalAt (p, x, y, 4.0f, n);
                    const auto alpha = (uint8_t) std::lround (255.0f * p.coverage[i]);
                    const auto grey = (uint8_t) std::lround (255.0f * p.relief[i]);
                    uint8_t* q = atlas.at (tip.x + x, tip.y + y);
                    uint8_t* m = normals.at (tip.x + x, tip.y + y);
                    for (int c = 0; c < 3; ++c)
                        m[c] = (uint8_t) std::lround (255.0f * n[c]);
                    // The normal map carries the same alpha as the colour atlas, so both cut out
                    // the same tip shape.
                    m[3] = alpha;
                    // depth is tested first, so it would win over the streaked mix if a spec set
                    // both flags.
                    if (spec.depth)
                    {
                        // Relief atlases: the normal in red and green, the height in blue.
                        q[0] = m[0];
                        q[1] = m[1];
                        q[2] = grey;
                    }
                    else if (spec.normalsInGroup)
                        q[0] = q[1] = q[2] = (uint8_t) std::lround (255.0f * streakedMix (x, y, p.relief[i], mixSeed));
                    else
                        q[0] = q[1] = q[2] = grey;
                    q[3] = alpha;
                }
        }
        const auto group = out.getChildFile (spec.group);
        writePng (group.getChildFile (juce::String (spec.image) + ".png"), atlas.bytes.data(), atlas.width, atlas.height, false);
        writeIndex (group.getChildFile (juce::String (spec.index) + ".xml"), tips);
        if (spec.alsoAs != nullptr)
            writePng (group.getChildFile (juce::String (spec.alsoAs) + ".png"), atlas.bytes.data(), atlas.width, atlas.height, false);
        if (spec.normalsInGroup)
            writePng (group.getChildFile (juce::String (spec.image) + "_n.png"), normals.bytes.data(), normals.width,
                      normals.height, false);
        else
            writePng (out.getChildFile ("Brushes_Normals").getChildFile (juce::String (spec.image) + "_Normal.png"),
                      normals.bytes.data(), normals.width, normals.height, false);
        // The small copy gets no index of its own. Since tip corners and sizes are multiples of 4,
        // dividing the full-size values by 4 gives its exact cells: x = 232 becomes 58.
        if (spec.hasSmallCopy)
        {
            auto small = quarter (atlas);
            writePng (out.getChildFile (juce::String (spec.group) + "_Small").getChildFile (juce::String (spec.image) + ".png"),
                      small.bytes.data(), small.width, small.height, false);
        }
        // The cell follows from the row in the table: s = 5 lands in column 1, row 1, at (512,
        // 512). Tips lie inside their atlas, so at half size they stay inside the cell.
        drawContact (contact, (int) (s % 4) * atlasSide / 2, (int) (s / 4) * atlasSide / 2, tips, paints[s % 5]);
      }
    };
    std::vector<std::thread> painters;
    for (int i = 0; i < 3; ++i)
        painters.emplace_back (paintAtlases);
    // The main thread paints too, which makes four workers with the three started above.
    paintAtlases();
    // Joining must come before the sheet is read below, and before the vector goes away:
    // destroying a thread that is still joinable ends the program.
    for (auto& painter : painters)
        painter.join();
    writeFadesAndCanvas (out);
    writeOverlays (out);
    // The touch tips get a sheet of their own under a fixed name beside the requested one. Without
    // a second argument an empty File is passed.
    writeTouchAtlases (out, argc >= 3 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).getSiblingFile ("touch-tips-contact-sheet.png")
                                      : juce::File());

    // The Brush Style thumbnails, in the list's order: each atlas's patch of the contact sheet at a quarter.
    const int styleToSpec[] = { 0, 1, 2, 3, 4, 5, 6, 7, 11, 8, 9 };
    for (int style = 0; style < 11; ++style)
    {
        // Entry 8 points to spec 11, so its patch starts at column 3, row 2 of the sheet, at
        // (1536, 1024). The loop bound must match the length of styleToSpec, and every entry must
        // be a valid row of the table.
        const int s = styleToSpec[style];
        Rgba patch (atlasSide / 2, atlasSide / 2);
        // Copied row by row because a row of the sheet is 2048 pixels wide and a patch row only
        // 512.
        for (int y = 0; y < patch.height; ++y)
            std::copy_n (contact.at ((s % 4) * atlasSide / 2, (s / 4) * atlasSide / 2 + y), (size_t) patch.width * 4, patch.at (0, y));
        // Brings the 512-pixel patch down to 128. The patch is opaque, so the coverage weighting
        // in quarter amounts to a plain average here.
        auto thumbnail = quarter (patch);
        writePng (out.getChildFile ("Thumbnail_BrushStrokes").getChildFile ("BrushStroke_" + juce::String (style).paddedLeft ('0', 2) + ".png"),
                  thumbnail.bytes.data(), thumbnail.width, thumbnail.height, false);
    }

    if (argc >= 3)
    {
        const auto sheet = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        writePng (sheet, contact.bytes.data(), contact.width, contact.height, false);
    }
    return 0;
}
