/*
 * Builds a grey shading map that gives brush strokes a raised look. build picks an atlas by brush
 * style and turns the settings into a grid; buildWithSheet scatters grey dabs over it, renders
 * them, reduces the picture to one channel and lights that as a height map. Without an atlas, tips
 * or area the result is a flat map instead. The dabs use up values of the image random sequence,
 * so the number and order of the draws are part of the result.
 */
#include "effects/stroke/BristleRelief.h"

#include "effects/stroke/StrokeGrid.h"
#include "effects/stroke/VelimoraSettings.h"
#include "gpu/dabs/SpriteRenderer.h"
#include "gpu/dabs/sprites/OwnedDabs.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    constexpr float halfPi = 1.57079632679489661923f;
    constexpr float lightAzimuth = -45.0f, lightElevation = 55.0f;
    constexpr uint8_t neutralShade = 127;

    const BristleRelief::Atlas depthAtlas { "Brushes_Depth", "Brushes_Depth_Atlas", 1.0f, 1.0f, 1.0f };
    // Indexed by brush style, 0 to 10, so the order of the rows matters. Styles 0 to 5 and 8 copy
    // depthAtlas, which therefore has to be defined above.
    const BristleRelief::Atlas styleAtlases[] = {
        depthAtlas, depthAtlas, depthAtlas, depthAtlas, depthAtlas, depthAtlas,
        { "Velimo_Brush_Ver_2_1", "Velimo_Brush_Ver_2_1_Atlas", 1.25f, 0.5f, 0.5f },
        { "Velimo_Brush_Ver_2_2", "Velimo_Brush_Ver_2_2_Atlas", 1.25f, 0.5f, 0.5f },
        depthAtlas,
        { "Velimo_Brush_Ver_2_Impression_2", "Velimo_Brush_Ver_2_Impression_2_Atlas", 3.25f, 0.2f, 0.65f },
        { "Velimo_Brush_Ver_2_Impression", "Velimo_Brush_Ver_2_Impression_Atlas", 3.25f, 0.2f, 0.65f },
    };

    // A preview takes its picture from the small pack but the index from the full-size one, which
    // is why loadIndex gets a scale of 0.25.
    std::unique_ptr<SpriteSheet> loadReliefSheet (const BristleRelief::Atlas& atlas, bool preview)
    {
        auto sheet = std::make_unique<SpriteSheet>();
        const auto index = loadResourceText ("Brushes_02", atlas.index);
        auto image = loadResourceRgba (preview ? "Brushes_02_Small" : "Brushes_02", atlas.image);
        // The sheet goes back unloaded when either part is missing; buildWithSheet answers a sheet
        // without tips with the flat map.
        if (image.get() == nullptr || index.isEmpty())
            return sheet;
        // The sheet takes one reference of its own.
        sheet->loadIndex (image.detach(), index, preview ? 0.25f : 1.0f);
        return sheet;
    }

    // The grid of grey depth dabs; draws r1 and r2 per cell, then (centre on the image) tip, size
    // variation and grey.
    void makeDabs (OwnedDabs& dabs, const BristleRelief::Inputs& in, const SpriteSheet& sheet,
                   const BristleRelief::Grid& grid, const VelimoraSettings& settings)
    {
        const float d = grid.dabSize;
        // Written as a negated test so that NaN is turned away along with zero and negative sizes.
        if (! (d > 0.0f) || ! std::isfinite (d))
            return;
        // At least 1, as the tip size is a divisor below.
        const float t = std::max (1.0f, sheet.getSmallestTipSize ({ d, d }));
        const float density = grid.density * (in.preview ? 0.65f : 1.0f);
        // At density 1, a width of 1000 and t = 35 give 1000 / 35 * 1.65 = 47.1, so 47 + 2 = 49
        // columns.
        const double columns = std::trunc ((double) (density * (float) in.width / t * 1.65f)) + 2.0;
        const double rows = std::trunc ((double) (density * (float) in.height / t * 1.65f)) + 2.0;
        if (! (columns >= 1.0 && rows >= 1.0) || columns > 1.0e6 || rows > 1.0e6)
            return;
        const float cw = (float) in.width / (float) columns, ch = (float) in.height / (float) rows;
        const int tipCount = sheet.getNumTips();
        // Only a head start: above 16777216 cells the list grows as needed rather than claiming
        // the memory at once.
        if (columns * rows <= (double) (1 << 24))
            dabs.list.reserve ((size_t) (columns * rows));

        for (int i = 0; i < (int) rows; ++i)
            for (int j = 0; j < (int) columns; ++j)
            {
                // Both values are drawn before the test for the image's edge, so a cell outside
                // still uses up two.
                const float r1 = nextImageRandom();
                const float r2 = nextImageRandom();
                // Moves the centre up to half a dab either way from the cell's corner. With j = 2,
                // cw = 20.4, d = 35 and r1 = 0.25, that is 40 + 8.75 - 17.5 = 31.25, cut to 31.
                const float px = std::trunc (std::trunc ((float) j * cw) + r1 * d - 0.5f * d);
                const float py = std::trunc (std::trunc ((float) i * ch) + r2 * d - 0.5f * d);
                if (px < 0.0f || py < 0.0f || px >= (float) in.width || py >= (float) in.height)
                    continue;
                auto dab = std::make_unique<Sprite>();
                dab->setCanvasStrength (0.0f);
                // The minimum keeps the index on the last tip should the draw reach 1. There is at
                // least one tip, as buildWithSheet checks first.
                const int tip = std::min (tipCount - 1, (int) (nextImageRandom() * (float) tipCount));
                const SxVertex fitted = sheet.fitTipSize (tip, { d, d });
                const float s = 1.0f + nextImageRandom() * 0.2f * settings.mVariation;
                dab->setTip (sheet, tip);
                dab->setSize (fitted.x * s, fitted.y * s);
                // Uses the size just set to turn the centre into a top left corner, so it has to
                // follow setSize.
                dab->setPosition (px - dab->size.x * 0.5f, py - dab->size.y * 0.5f);
                dab->setOpacity (0.4f);
                // Stays in the middle greys: draws of 0, 0.5 and 1 give 63, 127 and 191.
                const auto g = (uint8_t) ((0.25f + 0.5f * nextImageRandom()) * 255.0f);
                dab->setColors (packColor (255, g, g, g), 0, 0);
                const float angle = in.orientation != nullptr ? lookupFieldAt (*in.orientation, px, py, in.width, in.height) : 0.0f;
                dab->setRotation (angle + halfPi);
                // Dabs under one pixel are freed here by the unique_ptr; for the others, release
                // passes the pointer to the list.
                if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                    dabs.list.push_back (dab.release());
            }
        // The cells were added row by row; shuffling keeps the grid's order out of the list.
        StrokeGrid::shuffle (dabs.list);
    }

    // (R + G + B) / 3 of every pixel of a grey draw, which comes back in the GL's byte order (red first).
    void greyMean (SxImageAlphaByte& grey, const SxImageRgbaBytes& drawn)
    {
        const int w = drawn.getWidth();
        parallelForRows (drawn.getHeight(), rowsForPixels (w), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const uint8_t* p = drawn.getRow (y);
                uint8_t* out = grey.getRow (y);
                // The sum is at most 765, so a third of it fits a byte; the division drops the
                // remainder.
                for (int x = 0; x < w; ++x, p += 4)
                    out[x] = (uint8_t) (((int) p[0] + p[1] + p[2]) / 3);
            }
        });
    }
}

// The result points into the static table, so the caller must not free it; null means that the
// style has no row there.
const BristleRelief::Atlas* BristleRelief::atlasFor (int brushStyle) noexcept
{
    if (brushStyle < 0 || brushStyle >= (int) std::size (styleAtlases))
        return nullptr;
    return &styleAtlases[brushStyle];
}

// The neutral answer for every case without relief. An empty image is returned as it is, with
// nothing to fill.
SxRef<SxImageAlphaByte> BristleRelief::flatMap (int width, int height)
{
    auto map = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    if (! map->isEmpty())
        std::memset (map->getData(), neutralShade, map->getPixelCount());
    return map;
}

SxRef<SxImageAlphaByte> BristleRelief::build (const Inputs& in, const VelimoraSettings& settings)
{
    const auto* atlas = atlasFor (settings.brushStyle);
    if (atlas == nullptr || in.width <= 0 || in.height <= 0)
        return flatMap (in.width, in.height);
    auto sheet = loadReliefSheet (*atlas, in.preview);
    Grid grid;
    // With atlas size and scale at 1, an mBrushSize of 0.5 gives 0.5 * 20 + 35 = 45.
    grid.dabSize = atlas->size * in.scale * (settings.mBrushSize * 20.0f + 35.0f);
    grid.density = atlas->density;
    // The + 1 leaves some relief at a bristleDepth of 0; a depth of 1 makes it six times as
    // strong.
    grid.strength = atlas->shade * (settings.bristleDepth * 5.0f + 1.0f);
    return buildWithSheet (in, settings, *sheet, grid);
}

SxRef<SxImageAlphaByte> BristleRelief::buildWithSheet (const Inputs& in, const VelimoraSettings& settings,
                                                       SpriteSheet& sheet, const Grid& grid)
{
    if (sheet.getNumTips() == 0 || in.width <= 0 || in.height <= 0)
        return flatMap (in.width, in.height);

    OwnedDabs dabs;
    makeDabs (dabs, in, sheet, grid, settings);

    SxImageRgbaBytes relief (in.width, in.height);
    {
        // The block ends the renderer and its sheet list before the picture is used. dabs is
        // declared outside, so the sprites outlive the renderer that draws them.
        SpriteSheetList sheets;
        sheets.push_back (&sheet);
        sheets.equalizeSheetSizes();
        SpriteRenderer renderer (sheets);
        // Grey dabs: the depth tips' own height pictures, so the bristle grooves of every tip stand out.
        renderer.renderTiled (relief, dabs.list, false, nullptr, true, true, false);
    }

    SxImageAlphaByte grey (in.width, in.height);
    greyMean (grey, relief);
    auto map = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (in.width, in.height));
    shadeHeightMap (*map, grey, SxBox(), 1.0f, lightAzimuth, lightElevation, grid.strength);
    return map;
}
