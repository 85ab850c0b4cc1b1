#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <array>

// The combined knife atlas: two brush atlases of the pack, each halved and laid side by side (4 pixels
// apart) with their normal atlases, and one tip index naming every tip with its part's stroke-width scale.

/** One atlas of the combined sheet as read from the pack. */
struct KnifeAtlasPart
{
    juce::String name;                  // the atlas item; tips are named "<name>_<i>"
    float strokeWidthScale = 1.0f;      // given to every tip of the part
    SxRef<SxImageRgbaBytes> colour;
    SxRef<SxImageRgbaBytes> normal;
    juce::MemoryBlock index;            // the raw bytes of "<name>_Atlas"
};

/** The built sheet; all empty when a part is unusable. */
struct KnifeAtlas
{
    SxRef<SxImageRgbaBytes> colour;
    SxRef<SxImageRgbaBytes> normal;
    juce::String index;                 // plist XML, UTF-8 declaration, line wrap 60

    bool isValid() const noexcept { return colour.get() != nullptr; }
};

namespace KnifeAtlasLayout
{
    constexpr int gap = 4;
    // The normal atlas's background in memory order A, R, G, B: a flat normal with zero alpha.
    constexpr uint8_t normalBackground[4] = { 0, 128, 128, 255 };
    // Thumbnail renders load tip indexes at this scale; the rectangles are written divided by it.
    constexpr float thumbnailIndexScale = 0.25f;
}

/** Builds the sheet from two parts: each halved (bilinear, never below 1 pixel) in place, placed at x 0
    and at (part 0's halved width + 4), the rectangles of each part's index scaled to match and divided by
    0.25 for a thumbnail. Invalid when a part misses an image, its images differ in size, its index is not
    XML with a child element, or its "count" is below 1. The index bytes are read with the XML reader made
    for outside bytes. */
KnifeAtlas buildKnifeAtlas (std::array<KnifeAtlasPart, 2>& parts, bool thumbnail);

/** The combined sheet of two atlas items of a pack group, rebuilt only when the items' bytes or the
    thumbnail flag change; the images handed out are the caller's own copies. Invalid as above. */
KnifeAtlas loadKnifeAtlas (const juce::String& group, const std::array<juce::String, 2>& names,
                           const std::array<float, 2>& strokeWidthScales, bool thumbnail);

/** How many times loadKnifeAtlas has built a sheet in this process (for tests). */
int knifeAtlasBuildCount() noexcept;
