#include "bridge/ResultPayloadReader.h"
#include "bridge/ValidateInput.h"
#include "support/JobFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{
    struct InputCase
    {
        const char* name;
        std::function<void (HostImagePayload&)> change;
        bool valid;
        int64_t pixelDelta = 0;       // added to the pixel block's length as written (bytes follow it)
        int64_t maskLength = 0;
        std::function<void (std::string&)> patch = {};   // applied to the written bytes
    };

    bool validateWritten (const ScratchFolder& scratch, const InputCase& c, ImageLayout& layout)
    {
        auto image = JobFixtures::rgbImage();
        c.change (image);
        const auto path = scratch["input.dat"].getFullPathName().toStdString();
        EXPECT_TRUE (JobFixtures::writeHostImage (path, image, std::max<int64_t> (0, image.pixelBytes() + c.pixelDelta), c.maskLength));
        if (c.patch)
        {
            auto bytes = JobFixtures::readFile (path);
            c.patch (bytes);
            JobFixtures::writeFile (path, bytes);
        }
        return validateInput (path, layout);
    }
}

TEST (PayloadValidation, EveryBoundOfTheHostImage)
{
    const auto keep = [] (HostImagePayload&) {};
    const auto planes = [] (int mode, int lo, int hi) {
        return [=] (HostImagePayload& p) {
            p.imageMode = mode; p.inLoPlane = lo; p.inHiPlane = hi;
            p.rowBytes = p.width() * p.bytesPerPixel();
        };
    };
    const auto withMask = [] (int32_t maskRowBytes) {
        return [=] (HostImagePayload& p) { p.haveMask = 1; p.maskRowBytes = maskRowBytes; };
    };
    const InputCase cases[] = {
        { "as written", keep, true },
        { "empty name (its NUL only)", [] (HostImagePayload& p) { p.name.clear(); }, true },
        { "name block of 0 bytes", [] (HostImagePayload& p) { p.name.clear(); }, false, 0, 0,
          [] (std::string& b) { b.erase (4, 1); b[0] = 0; } },
        { "name without NUL", keep, false, 0, 0, [] (std::string& b) { b[4 + 15] = '!'; } },
        { "name of 4096 bytes with its NUL", [] (HostImagePayload& p) { p.name.assign (4095, 'n'); }, true },
        { "name of 4097 bytes with its NUL", [] (HostImagePayload& p) { p.name.assign (4096, 'n'); }, false },
        { "settings of 0 bytes", [] (HostImagePayload& p) { p.settings.clear(); }, true },
        { "settings text", [] (HostImagePayload& p) { p.settings = "<actionData/>"; }, true },
        { "grey 8-bit, 1 plane", planes (1, 0, 0), true },
        { "grey 8-bit, 2 planes", planes (1, 0, 1), true },
        { "grey with 3 planes", planes (1, 0, 2), false },
        { "RGB with 2 planes", planes (3, 0, 1), false },
        { "RGB with 5 planes", planes (3, 0, 4), true },
        { "16-bit grey, 2 planes", planes (10, 0, 1), true },
        { "16-bit RGBA", planes (11, 0, 3), true },
        { "high plane 5", planes (3, 1, 5), false },
        { "low plane above high plane", planes (3, 3, 2), false },
        { "low plane -1", planes (3, -1, 2), false },
        { "mode 2", planes (2, 0, 2), false },
        { "mode 4", planes (4, 0, 2), false },
        { "mode 7", planes (7, 0, 2), false },
        { "mode 8", planes (8, 0, 2), false },
        { "mode 9", planes (9, 0, 2), false },
        { "mode 12", planes (12, 0, 2), false },
        { "right 32768", [] (HostImagePayload& p) { p.left = 32766; p.right = 32768; p.rowBytes = 6; }, false },
        { "right 32767", [] (HostImagePayload& p) { p.left = 32765; p.right = 32767; p.rowBytes = 6; }, true },
        { "left -1", [] (HostImagePayload& p) { p.left = -1; p.right = 1; p.rowBytes = 6; }, false },
        { "top -1", [] (HostImagePayload& p) { p.top = -1; p.bottom = 1; }, false },
        { "bottom 32768", [] (HostImagePayload& p) { p.top = 32767; p.bottom = 32768; }, false },
        { "right equal to left", [] (HostImagePayload& p) { p.left = p.right; }, false },
        { "bottom equal to top", [] (HostImagePayload& p) { p.top = p.bottom; }, false },
        { "rowBytes equal to width x bytesPerPixel", [] (HostImagePayload& p) { p.rowBytes = 12; }, true },
        { "rowBytes one short", [] (HostImagePayload& p) { p.rowBytes = 11; }, false },
        { "rowBytes x height above 2^31 - 1", [] (HostImagePayload& p) { p.bottom = 2; p.rowBytes = 1 << 30; }, false, -(2LL << 30) },
        { "ICC profile", [] (HostImagePayload& p) { p.icc = std::string (200, 'i'); }, true },
        { "mask rows as wide and as many as the image", withMask (4), true, 0, 12 },
        { "mask rows too narrow", withMask (3), false, 0, 12 },
        { "mask rows too few", withMask (4), false, 0, 11 },
        { "no mask flag, any mask length", keep, true, 0, 7 },
        { "pixel block one byte short", keep, false, -1 },
        { "pixel block one byte long", keep, false, 1 },
        { "one byte extra after the mask", keep, false, 0, 0, [] (std::string& b) { b += 'z'; } },
        { "one byte missing", keep, false, 0, 0, [] (std::string& b) { b.pop_back(); } },
        { "cut inside the header", keep, false, 0, 0, [] (std::string& b) { b.resize (40); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        ImageLayout layout;
        EXPECT_EQ (validateWritten (scratch, c, layout), c.valid);
    }
}

TEST (PayloadValidation, FillsTheLayout)
{
    ScratchFolder scratch;
    auto image = JobFixtures::rgbImage (5, 2);
    image.imageMode = 11;
    image.inHiPlane = 3;
    image.rowBytes = 5 * 8 + 4;
    const auto path = scratch["input.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeHostImage (path, image));
    ImageLayout layout;
    ASSERT_TRUE (validateInput (path, layout));
    EXPECT_EQ (layout.width, 5);
    EXPECT_EQ (layout.height, 2);
    EXPECT_EQ (layout.rowBytes, 44);
    EXPECT_EQ (layout.bytesPerPixel, 8);
}

TEST (PayloadValidation, OnlyRegularFilesOpen)
{
    ScratchFolder scratch;
    const auto path = scratch["input.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeHostImage (path, JobFixtures::rgbImage()));
    const auto link = scratch["link.dat"].getFullPathName().toStdString();
    ASSERT_EQ (::symlink (path.c_str(), link.c_str()), 0);
    const auto fifo = scratch["fifo.dat"].getFullPathName().toStdString();
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    ImageLayout layout;
    EXPECT_TRUE (validateInput (path, layout));
    EXPECT_FALSE (validateInput (link, layout));
    EXPECT_FALSE (validateInput (fifo, layout));
    EXPECT_FALSE (validateInput (scratch.getFolder().getFullPathName().toStdString(), layout));
    EXPECT_FALSE (validateInput (scratch["missing.dat"].getFullPathName().toStdString(), layout));
}

TEST (PayloadValidation, AThreeGigabyteFileIsRefusedAtOnce)
{
    ScratchFolder scratch;
    const auto path = scratch["input.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeHostImage (path, JobFixtures::rgbImage()));
    ASSERT_EQ (::truncate (path.c_str(), 3LL << 30), 0);   // sparse

    const auto start = std::chrono::steady_clock::now();
    ImageLayout layout;
    EXPECT_FALSE (validateInput (path, layout));
    PayloadReader reader (path);
    EXPECT_FALSE (reader.ok());
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST (PayloadReader, FailureLasts)
{
    ScratchFolder scratch;
    const auto path = scratch["bytes.dat"].getFullPathName().toStdString();
    const int32_t values[] = { 7, 3 };
    JobFixtures::writeFile (path, std::string (reinterpret_cast<const char*> (values), sizeof (values)) + "ab");

    PayloadReader reader (path);
    EXPECT_EQ (reader.number(), 7);
    EXPECT_FALSE (reader.skip (-1));
    EXPECT_EQ (reader.number(), -1);
    EXPECT_FALSE (reader.skip (0));

    PayloadReader second (path);
    EXPECT_TRUE (second.skip (4));
    EXPECT_FALSE (second.block (2, false));   // length 3 above the largest allowed
    PayloadReader third (path);
    EXPECT_TRUE (third.skip (4));
    EXPECT_FALSE (third.block (5, false));    // 3 bytes announced, 2 left
    EXPECT_EQ (third.remaining(), 2);
}

namespace
{
    struct ResultCase
    {
        const char* name;
        std::function<bool (const std::string& path, const ImageLayout&)> write;
        bool valid;
    };
}

TEST (ResultPayloadReader, TheResultMustFitTheInputLayoutExactly)
{
    const ImageLayout layout { 4, 3, 14, 3 };
    const auto raw = [] (std::function<void (PayloadWriter&)> body) {
        return [=] (const std::string& path, const ImageLayout&) {
            PayloadWriter writer (path);
            body (writer);
            return writer.close();
        };
    };
    const auto pixels = [&] (PayloadWriter& w, int64_t count) {
        w.length (count);
        w.bytes (std::string ((size_t) count, 'p').data(), (size_t) count);
    };
    const ResultCase cases[] = {
        { "as written", [] (auto& path, auto& l) { return JobFixtures::writeResult (path, l); }, true },
        { "one byte extra", [] (auto& path, auto& l) { return JobFixtures::writeResult (path, l, "s", 1); }, false },
        { "settings of 0 bytes", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.length (0); pixels (w, 42); }), false },
        { "settings without NUL", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.dataBlock ("ab", 2); pixels (w, 42); }), false },
        { "name of 0 bytes", raw ([&] (PayloadWriter& w) { w.length (0); w.textBlock ("s"); pixels (w, 42); }), false },
        { "name without NUL", raw ([&] (PayloadWriter& w) { w.dataBlock ("n", 1); w.textBlock ("s"); pixels (w, 42); }), false },
        { "pixel length one short", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.textBlock ("s"); pixels (w, 41); }), false },
        { "pixels one byte missing", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.textBlock ("s"); w.length (42);
                                                                   w.bytes (std::string (41, 'p').data(), 41); }), false },
        { "settings longer than the file", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.length (1000); w.bytes ("s", 1); }), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        const auto path = scratch["output.partial"].getFullPathName().toStdString();
        ASSERT_TRUE (c.write (path, layout));
        PayloadReader reader (path);
        ResultPayloadReader result (reader, layout);
        EXPECT_EQ (result.readHead(), c.valid);
    }
}

TEST (ResultPayloadReader, RowsStreamAfterTheHead)
{
    ScratchFolder scratch;
    const ImageLayout layout { 2, 3, 8, 4 };
    const auto path = scratch["output.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeResult (path, layout, "<actionData/>"));
    PayloadReader reader (path);
    ResultPayloadReader result (reader, layout);
    std::string settings;
    ASSERT_TRUE (result.readHead (&settings));
    EXPECT_EQ (settings, std::string ("<actionData/>") + '\0');
    std::vector<char> row (8);
    for (int y = 0; y < 3; ++y)
        ASSERT_TRUE (result.readRow (row.data()));
    EXPECT_EQ (row, std::vector<char> (8, 0x5a));
    EXPECT_FALSE (result.readRow (row.data()));
}
