/*
 * Builds two tables of named byte strings, host image payloads and result payloads, each entry
 * paired with the verdict a reader must give. An entry starts from a fixture or from blocks
 * written by hand, goes through a temporary file and comes back as bytes. Damage to a host image
 * can enter at three points: in the fields before writing, in the lengths given to the writer, or
 * in the finished bytes. The tables are built anew on each call and share no state, so a caller
 * may alter its copy.
 */
#pragma once

// Host image and result payloads, whole and damaged at every bound, with whether each must be accepted:
// the table of the payload tests and seeds of the payload fuzz targets.

#include "bridge/payloads/ImageLayout.h"
#include "support/JobFixtures.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace DamagedPayloads
{
    using namespace VelimoraPluginBridge;

    struct Case
    {
        std::string name;
        // A std::string carries its own length, so NUL bytes inside a payload survive copying.
        std::string bytes;
        bool valid;
    };

    // The bytes a writer leaves in a file.
    inline std::string writtenBytes (const std::function<bool (const std::string& path)>& write)
    {
        // The temporary file is deleted when this object goes out of scope, so the bytes have to
        // be read before the function returns.
        juce::TemporaryFile file;
        const auto path = file.getFile().getFullPathName().toStdString();
        // A write that reports failure yields an empty string, and its case stays in the table
        // without bytes.
        if (! write (path))
            return {};
        return JobFixtures::readFile (path);
    }

    /** Variations of JobFixtures::rgbImage(): every bound of the host image payload. */
    inline std::vector<Case> hostImages()
    {
        // The members act in a fixed order: change edits the fixture, the writer gets the two
        // lengths, patch edits the result. The trailing members have defaults, so a row states
        // only what it alters.
        struct Spec
        {
            const char* name;
            std::function<void (HostImagePayload&)> change;
            bool valid;
            // Lets the pixel block disagree with the header: -1 writes one byte less than the
            // fields call for.
            int64_t pixelDelta = 0;                          // added to the pixel block's length as written
            // Independent of haveMask and maskRowBytes, so a row can give a mask too short for its
            // header, or mask bytes without the flag.
            int64_t maskLength = 0;
            // The name block starts with a 4-byte length, so b[4] is its first character. A
            // cleared name is written as length 1 and a NUL; erasing b[4] and zeroing b[0] makes
            // that a block of length 0. b[4 + 15] is the NUL after a 15-character name, so that
            // row depends on the fixture's name keeping its length.
            std::function<void (std::string&)> patch = {};   // applied to the written bytes
        };
        const auto keep = [] (HostImagePayload&) {};
        // Sets mode and plane range together and refits the rows, so that a rejected row fails for
        // its mode or planes and not for a stale rowBytes.
        const auto planes = [] (int mode, int lo, int hi) {
            return [=] (HostImagePayload& p) {
                p.imageMode = mode; p.inLoPlane = lo; p.inHiPlane = hi;
                // Has to follow the assignments above, because the bytes per pixel depend on the
                // mode and the planes.
                p.rowBytes = p.width() * p.bytesPerPixel();
            };
        };
        // The fixture is 4 pixels wide and 3 high, so 4 mask bytes a row and 12 in all just cover
        // it. Rows of 3 with 12 bytes fail on width alone, rows of 4 with 11 bytes on length
        // alone.
        const auto withMask = [] (int32_t maskRowBytes) {
            return [=] (HostImagePayload& p) { p.haveMask = 1; p.maskRowBytes = maskRowBytes; };
        };
        // Several bounds have the last accepted value beside the first rejected one: 4095
        // characters and a NUL make 4096 bytes and pass, one more fails. Rows that move left and
        // right to a span of two pixels set rowBytes to 6, at 3 bytes a pixel. With rowBytes 1 <<
        // 30, two rows make 2^31 bytes and the delta takes off the same 2^31, which keeps the file
        // small.
        const Spec cases[] = {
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
        std::vector<Case> result;
        for (const auto& c : cases)
        {
            // Each row needs a fresh fixture, since change edits it in place.
            auto image = JobFixtures::rgbImage();
            c.change (image);
            // The pixel length is taken after the change, so it follows new planes or rowBytes.
            // The clamp to 0 keeps a large negative delta from giving a negative length.
            auto bytes = writtenBytes ([&] (const std::string& path) {
                return JobFixtures::writeHostImage (path, image, std::max<int64_t> (0, image.pixelBytes() + c.pixelDelta), c.maskLength);
            });
            // Calling an empty std::function throws, and rows without a patch hold one.
            if (c.patch)
                c.patch (bytes);
            result.push_back ({ c.name, std::move (bytes), c.valid });
        }
        return result;
    }

    /** The layout results are checked against in the tables below. */
    inline const ImageLayout resultLayout { 4, 3, 14, 3 };

    /** Result payloads for layout, whole and damaged. */
    inline std::vector<Case> results (const ImageLayout& layout)
    {
        struct ResultSpec
        {
            const char* name;
            std::function<bool (const std::string& path, const ImageLayout&)> write;
            bool valid;
        };
        // Turns a body that emits blocks by hand into a write function. The body is captured by
        // value because the returned function outlives this call. The layout argument is ignored;
        // the bodies take their size from whole.
        const auto raw = [] (std::function<void (PayloadWriter&)> body) {
            return [=] (const std::string& path, const ImageLayout&) {
                PayloadWriter writer (path);
                body (writer);
                return writer.close();
            };
        };
        const int64_t whole = layout.pixelBytes();
        // Writes a length and exactly that many bytes, so the block agrees with itself. With whole
        // - 1, only a comparison with the layout can reject it.
        const auto pixels = [&] (PayloadWriter& w, int64_t count) {
            w.length (count);
            w.bytes (std::string ((size_t) count, 'p').data(), (size_t) count);
        };
        // The hand-written bodies capture whole and pixels by reference, so these rows must not
        // outlive the function; the loop below runs them in time.
        const ResultSpec cases[] = {
            { "as written", [] (auto& path, auto& l) { return JobFixtures::writeResult (path, l); }, true },
            { "one byte extra", [] (auto& path, auto& l) { return JobFixtures::writeResult (path, l, "s", 1); }, false },
            { "settings of 0 bytes", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.length (0); pixels (w, whole); }), false },
            { "settings without NUL", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.dataBlock ("ab", 2); pixels (w, whole); }), false },
            { "name of 0 bytes", raw ([&] (PayloadWriter& w) { w.length (0); w.textBlock ("s"); pixels (w, whole); }), false },
            { "name without NUL", raw ([&] (PayloadWriter& w) { w.dataBlock ("n", 1); w.textBlock ("s"); pixels (w, whole); }), false },
            { "pixel length one short", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.textBlock ("s"); pixels (w, whole - 1); }), false },
            { "pixels one byte missing", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.textBlock ("s"); w.length (whole);
                                                                       // The length written before promises whole bytes and
                                                                       // one fewer follows, so the file ends inside the
                                                                       // block.
                                                                       w.bytes (std::string ((size_t) whole - 1, 'p').data(), (size_t) whole - 1); }), false },
            { "settings longer than the file", raw ([&] (PayloadWriter& w) { w.textBlock ("n"); w.length (1000); w.bytes ("s", 1); }), false },
        };
        std::vector<Case> result;
        for (const auto& c : cases)
            result.push_back ({ c.name, writtenBytes ([&] (const std::string& path) { return c.write (path, layout); }), c.valid });
        return result;
    }
}
