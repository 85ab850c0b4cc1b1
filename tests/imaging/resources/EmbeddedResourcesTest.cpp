#include "imaging/resources/EmbeddedResources.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>

TEST (EmbeddedResources, IconIsA1024SquareRgbaPng)
{
    int size = -1;
    const uint8_t* data = findEmbeddedResource ("icon_png", size);
    ASSERT_NE (data, nullptr);
    ASSERT_GT (size, 8);
    const uint8_t signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    EXPECT_EQ (std::memcmp (data, signature, 8), 0);

    // IHDR: width and height (big-endian) at 16 and 20, bit depth 8 and colour type 6 (RGBA) at 24 and 25.
    auto be32 = [data] (int at) { return (data[at] << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3]; };
    EXPECT_EQ (be32 (16), 1024);
    EXPECT_EQ (be32 (20), 1024);
    EXPECT_EQ (data[24], 8);
    EXPECT_EQ (data[25], 6);

    const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1024);
    EXPECT_TRUE (image.hasAlphaChannel());
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);        // transparent corner
    EXPECT_EQ (image.getPixelAt (512, 512).getAlpha(), 255);  // opaque middle
}

TEST (EmbeddedResources, OtherNamesFindNothing)
{
    struct Case { const char* name; };
    const Case cases[] = { { "icon" }, { "" }, { nullptr }, { "icon_pn" }, { "ICON_PNG" }, { "icon_png " } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name == nullptr ? "(null)" : c.name);
        int size = 77;
        EXPECT_EQ (findEmbeddedResource (c.name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, NameHashWrapsWithSignedBytes)
{
    // Hand-computed: "ab" = 97 * 31 + 98; a byte of 0xff counts as -1.
    EXPECT_EQ (embeddedResourceHash (""), 0u);
    EXPECT_EQ (embeddedResourceHash ("ab"), 3105u);
    EXPECT_EQ (embeddedResourceHash ("\xff"), 0xffffffffu);
    EXPECT_EQ (embeddedResourceHash ("a\xff"), 97u * 31u - 1u);
    // 7 characters of 'z' (122) overflow 32 bits: reference computed in 64 bits and reduced.
    uint64_t h = 0;
    for (int i = 0; i < 7; ++i)
        h = (h * 31 + 122) % 4294967296ull;
    EXPECT_EQ (embeddedResourceHash ("zzzzzzz"), (uint32_t) h);
}

TEST (EmbeddedResources, NameWithTheIconsHashFindsTheIcon)
{
    // "icon_png" and "icon_poH" share a hash: 'n' * 31 + 'g' == 'o' * 31 + 'H' (3513 either way).
    ASSERT_EQ (embeddedResourceHash ("icon_poH"), embeddedResourceHash ("icon_png"));
    int a = 0, b = 0;
    EXPECT_EQ (findEmbeddedResource ("icon_poH", a), findEmbeddedResource ("icon_png", b));
    EXPECT_EQ (a, b);
}
