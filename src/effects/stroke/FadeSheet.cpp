/*
 * Builds a texture sheet by mixing randomly picked resource images into a grid of cells. compose
 * loads every group first and gives up before the first draw if one is empty, then picks, resizes,
 * merges channels and copies cell by cell. The picks come from the shared image generator, so the
 * caller's seed and the order of the picks decide the sheet.
 */
#include "effects/stroke/FadeSheet.h"

#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/Resampling.h"

#include <vector>

namespace
{
    template <typename Image>
    std::vector<SxRef<Image>> loadGroup (const char* group, SxRef<Image> (*load) (const juce::String&, const juce::String&))
    {
        std::vector<SxRef<Image>> images;
        // Names that fail to load or give an empty image are skipped, so the count that pick
        // scales by covers usable images alone.
        for (const auto& name : getResourceNames (group, false))
            if (auto image = load (group, name); image.get() != nullptr && ! image->isEmpty())
                images.push_back (std::move (image));
        return images;
    }

    // Needs a non-empty list. With 5 images a draw of 0.5 gives trunc(2.5) = item 2; the limit
    // keeps a draw at the very top of the range inside the list. The reference is to the shared
    // image, so changes made to it last into later cells.
    template <typename Image>
    Image& pick (std::vector<SxRef<Image>>& images)
    {
        const int count = (int) images.size();
        const int index = juce::jlimit (0, count - 1, (int) (nextImageRandom() * (float) count));
        return *images[(size_t) index];
    }
}

std::unique_ptr<SpriteSheet> FadeSheet::compose (const char* colourGroup, const char* greenGroup, const char* blueGroup)
{
    auto colours = loadGroup<SxImageRgbaBytes> (colourGroup, &loadResourceRgba);
    auto greens = loadGroup<SxImageAlphaByte> (greenGroup, &loadResourceAlpha);
    const bool withBlue = blueGroup != nullptr;
    auto blues = withBlue ? loadGroup<SxImageAlphaByte> (blueGroup, &loadResourceAlpha) : std::vector<SxRef<SxImageAlphaByte>>();
    if (colours.empty() || greens.empty() || (withBlue && blues.empty()))
        return nullptr;

    auto* image = new SxImageRgbaBytes (sheetSize, sheetSize);
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->setImage (image, false);

    for (int c = 0; c < cellsPerSide * cellsPerSide; ++c)
    {
        auto& a = pick (colours);
        auto& b = pick (greens);
        auto* d = withBlue ? &pick (blues) : nullptr;
        // Picked images are resized in place, so one picked again is already cell-sized.
        if (a.getWidth() != cellSize || a.getHeight() != cellSize)
            a.resize (cellSize, cellSize, resampleBilinear);
        if (b.getWidth() != cellSize || b.getHeight() != cellSize)
            resizeAlphaImage (b, cellSize, cellSize, resampleBilinear);
        if (d != nullptr && (d->getWidth() != cellSize || d->getHeight() != cellSize))
            resizeAlphaImage (*d, cellSize, cellSize, resampleBilinear);
        // Overwrites the green left by an earlier pick of the same image. The channel numbers
        // count in alpha, red, green, blue order, which holds until the conversion at the end.
        a.setChannelFromAlpha (b, 2);
        if (d != nullptr)
            a.setChannelFromAlpha (*d, 3);

        SpriteTip tip;
        // Box edges are inclusive: cell 5 lies in column 1, row 1 and spans 250 to 499 on both
        // axes. Source and target boxes have equal extents, so the cell is copied without scaling.
        const float left = (float) (cellSize * (c % cellsPerSide));
        const float top = (float) (cellSize * (c / cellsPerSide));
        tip.box = SxBox { left, top, left + (float) (cellSize - 1), top + (float) (cellSize - 1) };
        resampleBox (*image, a, SxBox { 0.0f, 0.0f, (float) (cellSize - 1), (float) (cellSize - 1) }, tip.box, resampleBilinear);
        sheet->addTip (tip, c);
    }

    // Must follow the last cell, because the channel merges above rely on the old byte order.
    argbToRgba (*image);
    return sheet;
}
