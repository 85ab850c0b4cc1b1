/*
 * Exercises the imaging pixel buffers: how ids are handed out, what each constructor leaves
 * behind, how reference counts decide a buffer's lifetime, and how pixels are laid out, converted,
 * copied and filled. Colour pixels are compared as bytes in the order alpha, red, green, blue, so
 * alpha sits in the low byte of a packed colour. Two local helpers support this: one builds a
 * one-pixel framework image as conversion input, the other copies raw buffer bytes into a vector
 * so that a mismatch prints its values.
 */
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxImageRgbaFloat.h"
#include "imaging/geometry/SxGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace
{
    // Stores the channel values exactly as given, without multiplying by alpha, so for ARGB the
    // caller must pass premultiplied colour. RGB ignores a, and a single-channel image takes its
    // one byte from r.
    juce::Image onePixelImage (juce::Image::PixelFormat format, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        juce::Image image (format, 1, 1, true, juce::SoftwareImageType());
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        uint8_t* p = data.getPixelPointer (0, 0);
        if (format == juce::Image::ARGB)
            reinterpret_cast<juce::PixelARGB*> (p)->setARGB (a, r, g, b);
        else if (format == juce::Image::RGB)
            reinterpret_cast<juce::PixelRGB*> (p)->setARGB (255, r, g, b);
        else
            *p = r;
        return image;
    }

    // Copies the first count bytes from the start of the buffer; count must not exceed the
    // buffer's size, since nothing here checks it.
    std::vector<uint8_t> bytesOf (const SxSmartPtr& image, size_t count)
    {
        return { image.getData(), image.getData() + count };
    }
}

TEST (ImageBuffersIds, FirstImageOfTheRunIsOneAndEachConstructionTakesTheNext)
{
    // The first image of a process is 1: checked in a process of its own (the threadsafe death-test
    // style runs this test again in a fresh process), whatever ran before in this one.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::exit (SxImageRgbaBytes().getId() == "1" ? 0 : 1), ::testing::ExitedWithCode (0), "");

    // Peeking does not use up an id, so the three constructions below must get next, next + 1 and
    // next + 2. Another image built in between, even a temporary, would shift them.
    const int next = SxImageRgbaBytes::peekNextId();
    SxImageRgbaBytes empty;
    SxImageRgbaBytes sized (3, 2);
    SxImageRgbaBytes copy (sized);
    EXPECT_EQ (empty.getId(), juce::String (next));
    EXPECT_EQ (sized.getId(), juce::String (next + 1));
    EXPECT_EQ (copy.getId(), juce::String (next + 2));
}

TEST (ImageBuffersIds, ConcurrentConstructionGivesDistinctIds)
{
    constexpr int threads = 4, perThread = 500;
    std::vector<std::vector<juce::String>> ids (threads);
    std::vector<std::thread> workers;
    // The outer vector has its full size before the threads start and each worker appends only to
    // its own list, so the lists need no lock. Only the id counter is contended.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&ids, t] {
            for (int i = 0; i < perThread; ++i)
                ids[(size_t) t].push_back (SxImageRgbaBytes (1, 1).getId());
        });
    for (auto& w : workers)
        w.join();
    std::set<juce::String> all;
    for (auto& list : ids)
        all.insert (list.begin(), list.end());
    // A set drops duplicates, so a single id given out twice would leave fewer than 4 * 500 = 2000
    // entries.
    EXPECT_EQ (all.size(), (size_t) (threads * perThread));
}

TEST (ImageBuffersConstruction, TableOfConstructors)
{
    struct Case
    {
        const char* name;
        std::function<SxImageRgbaBytes*()> make;
        int width, height;
        bool ownsData, hasPixels;
    };
    SxImageRgbaBytes source (5, 4);
    // Marks the last pixel of the 5 by 4 source, so the check on the copy further down also shows
    // that copying reaches the end of the buffer.
    source.setPixel (packColor (9, 8, 7, 6), 4, 3);
    const Case cases[] = {
        { "empty", [] { return new SxImageRgbaBytes(); }, 0, 0, false, false },
        { "sized", [] { return new SxImageRgbaBytes (3, 2); }, 3, 2, true, true },
        { "copy", [&] { return new SxImageRgbaBytes (source); }, 5, 4, true, true },
        { "clone", [&] { return SxImageRgbaBytes::clone (source); }, 5, 4, true, true },
        { "framework", [] { return new SxImageRgbaBytes (juce::Image (juce::Image::ARGB, 7, 3, true)); }, 7, 3, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new image starts with a count of one. adopt takes that count over without adding to
        // it, which is why the count below is 1 and the image is freed at the end of each round.
        auto image = SxRef<SxImageRgbaBytes>::adopt (c.make());
        EXPECT_EQ (image->getWidth(), c.width);
        EXPECT_EQ (image->getHeight(), c.height);
        EXPECT_EQ (image->ownsPixels(), c.ownsData);
        EXPECT_FALSE (image->isOnDisk());
        EXPECT_EQ (image->getReferenceCount(), 1);
        EXPECT_EQ (image->getData() != nullptr, c.hasPixels);
    }

    SxImageRgbaBytes zeroed (3, 2);
    EXPECT_EQ (bytesOf (zeroed, 24), std::vector<uint8_t> (24, 0));
    SxImageRgbaBytes copy (source);
    EXPECT_NE (copy.getData(), source.getData());
    EXPECT_EQ (copy.getPixel (4, 3), packColor (9, 8, 7, 6));
}

TEST (ImageBuffersConstruction, ImpossibleSizesThrowInsteadOfAllocating)
{
    EXPECT_THROW (SxImageRgbaBytes (-1, 5), std::bad_alloc);
    EXPECT_THROW (SxImageAlphaByte (5, -1), std::bad_alloc);
    // 2^30 * 2^30 pixels of four floats make 2^60 * 16 = 2^64 bytes, which wraps to 0 in 64-bit
    // arithmetic. The size has to be rejected before a wrapped product reaches the allocator.
    EXPECT_THROW (SxImageRgbaFloat (1 << 30, 1 << 30), std::bad_alloc);
}

TEST (ImageBuffersReferenceCounting, ReleaseDestroysOnlyAtZero)
{
    // Reports its own destruction through a flag that lives in the test, so the flag can still be
    // read once the object is gone.
    struct Probe : SxImageAlphaByte
    {
        Probe (bool& flag) : SxImageAlphaByte (2, 2), destroyed (flag) {}
        ~Probe() override { destroyed = true; }
        bool& destroyed;
    };
    bool destroyed = false;
    auto* probe = new Probe (destroyed);
    probe->retain();
    EXPECT_EQ (probe->getReferenceCount(), 2);
    probe->release();
    EXPECT_EQ (probe->getReferenceCount(), 1);
    EXPECT_FALSE (destroyed);
    {
        // Unlike adopt, retain adds a reference of its own and gives it back at the end of the
        // scope, so the count goes from 1 to 2 and back without destroying the probe.
        auto held = SxRef<Probe>::retain (probe);
        EXPECT_EQ (probe->getReferenceCount(), 2);
    }
    EXPECT_FALSE (destroyed);
    probe->release();
    EXPECT_TRUE (destroyed);
}

TEST (ImageBuffersAccessors, PackedPixelByteOrderAndBounds)
{
    SxImageRgbaBytes image (4, 3);
    image.setPixel (packColor (255, 17, 34, 51), 1, 2);
    const uint8_t* p = image.getRow (2) + 4;
    EXPECT_EQ (std::vector<uint8_t> (p, p + 4), (std::vector<uint8_t> { 255, 17, 34, 51 }));
    EXPECT_EQ (image.getPixel (1, 2), 255u | (17u << 8) | (34u << 16) | (51u << 24));

    // The image is 4 by 3, so x = 4 and y = 3 are the first positions outside. Each must read as 0
    // and not spill into a neighbouring row.
    for (auto [x, y] : { std::pair { -1, 0 }, { 4, 0 }, { 0, 3 }, { 0, -1 } })
        EXPECT_EQ (image.getPixel (x, y), 0u) << x << "," << y;
    EXPECT_EQ (image.getBounds(), juce::Rectangle<float> (0, 0, 4, 3));
}

TEST (ImageBuffersConversion, FrameworkPixelFormats)
{
    struct Case
    {
        const char* name;
        juce::Image::PixelFormat format;
        uint8_t a, r, g, b;
        std::vector<uint8_t> expectedArgb;
        // Matches the truncated mean of the stored, still premultiplied channels: red 64 at alpha
        // 128 gives 64 / 3 = 21, although the colour bytes are unpremultiplied to 64 * 255 / 128 =
        // 127.
        uint8_t expectedGrey;
    };
    const Case cases[] = {
        { "opaque argb", juce::Image::ARGB, 255, 10, 20, 30, { 255, 10, 20, 30 }, 20 },
        { "premultiplied red 64 at alpha 128", juce::Image::ARGB, 128, 64, 0, 0, { 128, 127, 0, 0 }, 21 },
        { "clear argb", juce::Image::ARGB, 0, 0, 0, 0, { 0, 0, 0, 0 }, 0 },
        { "rgb", juce::Image::RGB, 255, 90, 60, 30, { 255, 90, 60, 30 }, 60 },
        { "single channel 200", juce::Image::SingleChannel, 0, 200, 0, 0, { 255, 200, 200, 200 }, 200 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto frameworkImage = onePixelImage (c.format, c.a, c.r, c.g, c.b);
        SxImageRgbaBytes colour (frameworkImage);
        EXPECT_EQ (bytesOf (colour, 4), c.expectedArgb);
        SxImageAlphaByte grey (frameworkImage);
        EXPECT_EQ (grey.at (0, 0), c.expectedGrey);
    }
}

TEST (ImageBuffersConversion, DecodedRowsArrivePremultipliedWhereTransparent)
{
    // straight R, G, B, A rows: opaque, half transparent, clear with colour
    const uint8_t rows[] = { 200, 100, 50, 255,   200, 100, 50, 128,   200, 100, 50, 0,   0, 0, 0, 0 };
    // One row of three pixels with a 16-byte stride, so the fourth group of bytes is padding and
    // must not be read as a pixel. At alpha 128, red becomes 200 * 128 / 255 = 100.
    SxImageRgbaBytes image (SxImageRgbaBytes::DecodedRgbaRows { rows, 3, 1, sizeof (rows), true });
    EXPECT_EQ (bytesOf (image, 12), (std::vector<uint8_t> { 255, 200, 100, 50,   128, 100, 50, 25,   0, 0, 0, 0 }));

    // The same bytes read as two rows of one pixel, 8 bytes apart. Row 1 starts at the third
    // group, whose alpha 0 is ignored because the last field is false, so the pixel comes out
    // opaque.
    SxImageRgbaBytes opaque (SxImageRgbaBytes::DecodedRgbaRows { rows, 1, 2, 8, false });
    EXPECT_EQ (opaque.getPixel (0, 1), packColor (255, 200, 100, 50));
}

TEST (ImageBuffersOperations, FloatBoxCopyAndAlphaFillBox)
{
    SxImageRgbaFloat source (4, 4), target (4, 4);
    source.setPixel (2, 1, 1.0f, 2.0f, 3.0f, 4.0f);
    source.setPixel (3, 2, 5.0f, 6.0f, 7.0f, 8.0f);
    // Box corners are truncated and inclusive: columns 2 to 3 and rows 1 to 2 land with their top
    // left at (0, 1). Source (2, 1) therefore goes to (0, 1), and (3, 2) to (1, 2).
    target.copyBoxFrom (source, SxBox (2.7f, 1.2f, 3.9f, 2.0f), 0.0f, 1.0f);
    EXPECT_EQ (target.getRow (1)[0], 1.0f);
    EXPECT_EQ (target.getRow (2)[4 + 3], 8.0f);

    SxImageAlphaByte mask (5, 4);
    mask.fillBox (SxBox (1.5f, 1.0f, 3.0f, 2.9f), 9);
    int filled = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            filled += mask.at (x, y) == 9 ? 1 : 0;
    EXPECT_EQ (filled, 6); // columns 1..3 of rows 1..2
    // The left edge 3 lies past the right edge 2, so the box covers no column and nothing is
    // filled.
    mask.fillBox (SxBox (3, 0, 2, 0), 7);
    EXPECT_EQ (mask.at (2, 0), 0);
}
