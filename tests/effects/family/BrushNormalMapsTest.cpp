/*
 * Loads each generated normal map, decodes its opaque pixels and counts those that break a rule.
 * The counts are judged once an image is fully scanned, so a bad map gives a few messages with
 * totals and not one for each pixel.
 */
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

// The generated normal maps ("<tip>_n") hold unit normals facing out of the canvas, encoded as the dab
// renderers decode them: every channel 2v - 1.
TEST (BrushNormalMaps, EveryCoveredPixelDecodesToAUnitNormalFacingOut)
{
    const auto assets = TestPaths::buildFolder().getChildFile ("generated/brush-assets");
    const auto maps = assets.findChildFiles (juce::File::findFiles, true, "*_n.png");
    // Without a minimum, an empty or missing folder would pass with nothing checked.
    ASSERT_GE (maps.size(), 8) << assets.getFullPathName();
    for (const auto& file : maps)
    {
        SCOPED_TRACE (file.getFileName());
        auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
        ASSERT_TRUE (image.get() != nullptr && ! image->isEmpty());
        size_t covered = 0, tilted = 0, wrongLength = 0, inward = 0;
        for (int y = 0; y < image->getHeight(); ++y)
        {
            const uint8_t* p = image->getRow (y);
            for (int x = 0; x < image->getWidth(); ++x, p += 4)
            {
                // Opaque pixels only: partly covered ones carry premultiplied channels.
                if (p[0] != 255)
                    continue;
                // Alpha is byte 0, so x, y and z are bytes 1 to 3. Byte 0 decodes to -1 and 255 to
                // 1; 128 gives about 0.004, as no byte decodes to exactly 0.
                const double nx = p[1] / 127.5 - 1.0, ny = p[2] / 127.5 - 1.0, nz = p[3] / 127.5 - 1.0;
                const double length = std::sqrt (nx * nx + ny * ny + nz * nz);
                ++covered;
                // For a unit normal, z below 0.9 is a tilt of more than about 26 degrees. A flat
                // map would pass the length and direction checks, and only this count shows it.
                tilted += nz < 0.9 ? 1 : 0;
                // Rounding to bytes moves a channel by at most 0.5 / 127.5, about 0.004, and the
                // length by less than 0.007, well inside 0.03.
                wrongLength += std::abs (length - 1.0) > 0.03 ? 1 : 0;
                inward += nz < 0.0 ? 1 : 0;
            }
        }
        ASSERT_GT (covered, 1000u);
        EXPECT_GT (tilted, 0u) << "no slopes at all";
        EXPECT_EQ (wrongLength, 0u) << "of " << covered;
        EXPECT_EQ (inward, 0u) << "of " << covered;
    }
}
