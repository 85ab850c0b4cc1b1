/*
 * Compares the images from the kept lookups with those the plain loaders decode from the same
 * in-memory pack. One test overwrites the returned images and asks again, the other installs a
 * second pack under the same names.
 */
#include "imaging/resources/KeptResourceImages.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/resources/ResourcePack.h"

#include "support/InMemoryResourcePack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // A null on either side counts as different, so two failed loads cannot pass as a match. Sizes
    // are compared first, which keeps memcmp within both buffers.
    bool sameBytes (const SxSmartPtr* a, const SxSmartPtr* b)
    {
        return a != nullptr && b != nullptr && a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight()
            && a->getBytesPerPixel() == b->getBytesPerPixel()
            && std::memcmp (a->getData(), b->getData(), a->getPixelCount() * (size_t) a->getBytesPerPixel()) == 0;
    }
}

TEST (KeptResourceImages, GiveWhatTheLoadersGiveAsOwnCopies)
{
    InMemoryResourcePack pack;
    pack.addSolidPng ("Tips", "tip", 12, 7, juce::Colour (200, 90, 40));
    pack.addText ("Tips", "notAPicture", "plain text, no image");
    pack.install();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round == 0 ? "decoded" : "kept");
        auto rgba = keptResourceRgba ("Tips", "tip");
        auto alpha = keptResourceAlpha ("Tips", "tip");
        EXPECT_TRUE (sameBytes (rgba.get(), loadResourceRgba ("Tips", "tip").get()));
        EXPECT_TRUE (sameBytes (alpha.get(), loadResourceAlpha ("Tips", "tip").get()));
        // A caller may change its copy: the next lookup is untouched by it.
        rgba->fill (0);
        std::memset (alpha->getData(), 0, alpha->getPixelCount());
    }
    // Both failures give null: a name the pack lacks, and an item that exists but is not a
    // picture.
    EXPECT_EQ (keptResourceRgba ("Tips", "missing").get(), nullptr);
    EXPECT_EQ (keptResourceAlpha ("Tips", "notAPicture").get(), nullptr);
}

TEST (KeptResourceImages, AReplacedPackIsDecodedAgain)
{
    // Group, name and size stay the same and only the colour differs, so an image kept from the
    // first pack would show red 10 where 240 is expected.
    for (const auto colour : { juce::Colour (10, 20, 30), juce::Colour (240, 120, 60) })
    {
        InMemoryResourcePack pack;
        pack.addSolidPng ("Tips", "tip", 5, 5, colour);
        pack.install();
        const auto rgba = keptResourceRgba ("Tips", "tip");
        ASSERT_NE (rgba.get(), nullptr);
        EXPECT_TRUE (sameBytes (rgba.get(), loadResourceRgba ("Tips", "tip").get()));
        EXPECT_EQ (rgba->getRow (2)[4 * 2 + PixelOffset::red], colour.getRed());
    }
}
