// Project and preset files are untrusted: damaged binary and XML forms must give a clear result
// quickly, never a crash, a hang or an allocation the input does not justify.

#include "imaging/storage/SxPropertySet.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;
    using Clock = std::chrono::steady_clock;

    // Copies the written bytes out, so the result stays usable after the stream is gone.
    Bytes toBytes (const juce::MemoryOutputStream& out)
    {
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    // JUCE's compressor writes the last deflate block and the checksum only when it is flushed or
    // destroyed, so memory is copied after the inner scope has ended; copied earlier, the stream
    // would look cut. flush() finishes the zlib stream, so nothing can be written after it.
    Bytes zlib (const Bytes& plain)
    {
        juce::MemoryOutputStream memory;
        {
            juce::GZIPCompressorOutputStream zipped (memory, 6);
            zipped.write (plain.data(), plain.size());
            zipped.flush();
        }
        return toBytes (memory);
    }

    // Builds the compressed form by hand: four magic bytes, then the zlib stream of the given
    // bytes. The argument may itself be such a form, so cprp (cprp (x)) gives the nested inputs
    // used to test depth and expansion.
    Bytes cprp (const Bytes& plain)
    {
        Bytes bytes { 'C', 'P', 'R', 'P' };
        const auto body = zlib (plain);
        bytes.insert (bytes.end(), body.begin(), body.end());
        return bytes;
    }

    Bytes sampleSetBytes (bool compressed)
    {
        SxPropertySet set;
        // Values grow by seven letters a pair, from empty for key0 to 133 letters for key19, so
        // cuts land in keys and in values of many lengths. The plain form comes to 1464 bytes.
        for (int i = 0; i < 20; ++i)
            set.setString ("key" + juce::String (i), juce::String::repeatedString ("v", i * 7));
        juce::MemoryOutputStream out;
        if (compressed)
            set.writeToStream (out);
        else
            set.writeToStreamUncompressed (out);
        return toBytes (out);
    }

    // Counts the calls a reader makes, to bound its work by the input rather than by a clock.
    class CountingStream : public juce::InputStream
    {
    public:
        // The false argument makes the inner stream read the caller's bytes in place, so the
        // vector must outlive this object. The overrides count first and then forward, and JUCE's
        // readByte and similar helpers end in read(), so they are counted too.
        explicit CountingStream (const Bytes& b) : inner (b.data(), b.size(), false) {}
        juce::int64 getTotalLength() override { ++calls; return inner.getTotalLength(); }
        bool isExhausted() override { ++calls; return inner.isExhausted(); }
        int read (void* d, int n) override { ++calls; return inner.read (d, n); }
        juce::int64 getPosition() override { ++calls; return inner.getPosition(); }
        bool setPosition (juce::int64 p) override { ++calls; return inner.setPosition (p); }
        int64_t calls = 0;

    private:
        juce::MemoryInputStream inner;
    };

    // readBytes fills these members by position, so their order must match its return statement.
    // The pairs are held by value and outlive the set they came from.
    struct ReadResult { bool complete; int pairs; int64_t calls; juce::StringPairArray read; };

    // Reads into a fresh set and reports its contents even when the read returns false, because
    // the tests check what a failed read leaves behind.
    ReadResult readBytes (const Bytes& bytes)
    {
        SxPropertySet set;
        CountingStream in (bytes);
        const bool complete = set.readFromStream (in);
        return { complete, set.getAllProperties().size(), in.calls, set.getAllProperties() };
    }

    // Where a hang (a loop over a damaged count, a search per entry) is the fault, a generous bound.
    constexpr auto hangBound = std::chrono::seconds (60);
}

TEST (SxPropertySetDamagedInput, TruncatedStreamsKeepWhatArrived)
{
    for (const bool compressed : { false, true })
    {
        const auto whole = sampleSetBytes (compressed);
        int previousPairs = 0;
        // Starts with an empty stream and stops short of the whole one, which is checked after the
        // loop. In the plain form the last cut is at 1461: it drops the final zero byte and two
        // letters, so key19 arrives with 131 of its 133 letters.
        for (size_t cut = 0; cut < whole.size(); cut += 3)
        {
            SCOPED_TRACE ((compressed ? "compressed cut at " : "plain cut at ") + std::to_string (cut));
            const auto result = readBytes (Bytes (whole.begin(), whole.begin() + (long) cut));
            // A compressed stream cut only inside its checksum still inflates every pair.
            if (result.complete)
            {
                EXPECT_EQ (result.pairs, 20);
            }
            // The plain form has no spare bytes at its end: each cut loses at least the last
            // value's zero byte, so none may count as complete.
            EXPECT_TRUE (compressed || ! result.complete);
            // The pair cut by the end keeps the start of its key, or its key and the start of its value.
            for (int i = 0; i < result.pairs; ++i)
            {
                const auto key = result.read.getAllKeys()[i];
                // Comparing by index also checks the order: the pair at position i has to come
                // from key i, whole or cut.
                EXPECT_TRUE (juce::String ("key" + juce::String (i)).startsWith (key)) << key;
                EXPECT_TRUE (juce::String::repeatedString ("v", i * 7).startsWith (result.read.getAllValues()[i]));
            }
            if (! compressed)
            {
                EXPECT_GE (result.pairs, previousPairs); // a longer prefix never loses pairs
                previousPairs = result.pairs;
            }
        }
        const auto result = readBytes (whole);
        EXPECT_TRUE (result.complete);
        EXPECT_EQ (result.pairs, 20);
    }
}

TEST (SxPropertySetDamagedInput, TableOfDamagedStreams)
{
    const Bytes onePair { 1, 0, 0, 0, 'a', 0, '1', 0 };
    Bytes corruptBody = cprp (onePair);
    // Damage begins at index 6, after the four magic bytes and the two-byte zlib header, so the
    // body is still taken for a zlib stream and the fault shows up only while inflating.
    for (size_t i = 6; i < corruptBody.size(); ++i)
        corruptBody[i] ^= 0x5A;

    struct Case { const char* name; Bytes bytes; bool complete; int pairs; };
    // Counts are little-endian 32-bit integers. FF FF FF FF is -1, which asks for no pairs and so
    // completes. 'CPRQ' is not the magic and becomes the count 0x51525043, about 1.36 billion, so
    // one pair is read and the end comes too early. A skipped empty key still uses up one of the
    // counted pairs. One nested compressed form is opened; a second level of nesting gives
    // nothing.
    const Case cases[] = {
        { "empty stream", {}, false, 0 },
        { "cut inside the count", { 1, 0 }, false, 0 },
        { "count 2^31-1 with one pair", { 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, '1', 0 }, false, 1 },
        { "negative count", { 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, '1', 0 }, true, 0 },
        { "key without its value", { 1, 0, 0, 0, 'a', 0 }, false, 1 },
        { "value without its zero byte", { 1, 0, 0, 0, 'a', 0, '1' }, false, 1 },
        { "empty key skipped", { 2, 0, 0, 0, 'a', 0, '1', 0, 0, 'x', 0 }, true, 1 },
        { "wrong magic read as a count", { 'C', 'P', 'R', 'Q', 'a', 0, '1', 0 }, false, 1 },
        { "magic alone", { 'C', 'P', 'R', 'P' }, false, 0 },
        { "magic with a broken body", corruptBody, false, 0 },
        { "compressed plain form", cprp (onePair), true, 1 },
        { "compressed form nested in itself", cprp (cprp (onePair)), true, 1 },
        { "nested three deep", cprp (cprp (cprp (onePair))), false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // For the eight-byte stream that claims 2^31-1 pairs, the limit below allows 16 + 4 * 8 =
        // 48 source calls, so a loop driven by the count would fail at once.
        const auto result = readBytes (c.bytes);
        EXPECT_EQ (result.complete, c.complete);
        EXPECT_EQ (result.pairs, c.pairs);
        // The work follows the bytes, not a damaged count: a few source calls per byte at most.
        EXPECT_LE (result.calls, 16 + 4 * (int64_t) c.bytes.size());
    }
}

TEST (SxPropertySetDamagedInput, PairCutByTheEndKeepsWhatArrived)
{
    struct Case { const char* name; Bytes bytes; juce::StringArray keys, values; };
    // A key that arrived without its value is kept with an empty one, while a pair with an empty
    // key is dropped even when it is the cut one.
    const Case cases[] = {
        { "second value cut", { 2, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, 'x', 'y' }, { "a", "b" }, { "1", "xy" } },
        { "key then the end", { 1, 0, 0, 0, 'a', 0 }, { "a" }, { "" } },
        { "key cut", { 1, 0, 0, 0, 'a', 'b' }, { "ab" }, { "" } },
        { "empty key cut in its value", { 1, 0, 0, 0, 0, 'x' }, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const bool compressed : { false, true })
        {
            // The cut is made before compressing, so the zlib stream itself is intact. The read
            // must still report false, because it is the inflated plain form that ends early.
            const auto result = readBytes (compressed ? cprp (c.bytes) : c.bytes);
            EXPECT_FALSE (result.complete);
            EXPECT_EQ (result.read.getAllKeys(), c.keys);
            EXPECT_EQ (result.read.getAllValues(), c.values);
        }
    }
}

TEST (SxPropertySetDamagedInput, SecondInflationGivesNoMoreThanOneLevelCould)
{
    // 20 MB of one letter, compressed twice, is a few hundred bytes.
    juce::MemoryOutputStream plain;
    // writeInt is little-endian and writeString appends a zero byte, so these three calls produce
    // the plain form directly.
    plain.writeInt (1);
    plain.writeString ("k");
    plain.writeString (juce::String::repeatedString ("v", 20 << 20));
    const auto bytes = cprp (cprp (toBytes (plain)));
    // Keeps the bound at the end meaningful: below 2000 bytes, 1032 times the size is under 2.1
    // million, far less than the 20971520 letters stored, so a reader that inflated everything
    // would fail.
    ASSERT_LT (bytes.size(), 2000u);

    const auto result = readBytes (bytes);
    EXPECT_FALSE (result.complete);
    ASSERT_EQ (result.pairs, 1);
    const auto length = result.read.getAllValues()[0].length();
    EXPECT_GT (length, 0);
    // Deflate can expand its input by about 1032 times at most, so this is what a single level
    // could have produced from the same bytes.
    EXPECT_LE (length, 1032 * (int) bytes.size());
}

TEST (SxPropertySetDamagedInput, ManyDistinctKeysLoadInLinearTime)
{
    // 300000 distinct keys: searching the key list for every pair would take minutes.
    constexpr int count = 300000;
    juce::MemoryOutputStream out;
    out.writeInt (count);
    for (int i = 0; i < count; ++i)
    {
        out.writeString ("k" + juce::String (i));
        out.writeString ("");
    }
    const auto bytes = toBytes (out);

    const auto start = Clock::now();
    SxPropertySet set;
    // Present before the read, so the reader also has to find keys it did not add itself. The
    // stream's k7 replaces this value, and the total stays at 300000 instead of rising to 300001.
    set.setString ("k7", "before");
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    EXPECT_TRUE (set.readFromStream (in));
    EXPECT_LT (Clock::now() - start, hangBound);
    EXPECT_EQ (set.getAllProperties().size(), count);
    EXPECT_EQ (set.getAllProperties().getAllKeys()[0], "k7"); // merged in place
    // An empty stored value differs from an absent key: the fallback "missing" would come back
    // only if the key were not there.
    EXPECT_EQ (set.getValue ("k7", "missing"), "");
    EXPECT_EQ (set.getValue ("k299999", "missing"), "");
}

TEST (SxPropertySetDamagedInput, LongValueReadsWhole)
{
    SxPropertySet source;
    const auto longText = juce::String::repeatedString ("0123456789", 100000); // 1 MB, several growth steps
    source.setString ("image_data", longText);
    juce::MemoryOutputStream out;
    source.writeToStream (out);
    SxPropertySet read;
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    EXPECT_TRUE (read.readFromStream (in));
    EXPECT_EQ (read.getValue ("image_data"), longText);
}

TEST (SxPropertySetDamagedInput, ImageCountLargerThanTheImagesPresent)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2, 1));
    // Marks one byte, so the restored image can be told from a blank one.
    image->getData()[1] = 77;
    SxPropertySet source;
    source.addImage (image.get(), "photo");
    auto xml = source.createXml();

    // Claim 2^31-1 images and insert a gap: index 0 is missing, index 1 is the real one.
    auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
    // The replacements match text across neighbouring tags, so they depend on the single-line
    // format, which puts no white space between them. Data and path are renamed together to stay a
    // pair under index 1.
    text = text.replace ("<key>propertyImageCount</key><string>1</string>",
                         "<key>propertyImageCount</key><string>2147483647</string>")
               .replace ("propertyImage0_data", "propertyImage1_data")
               .replace ("propertyPath0", "propertyPath1");
    auto damaged = juce::parseXML (text);
    ASSERT_NE (damaged, nullptr);

    const auto start = Clock::now();
    SxPropertySet set;
    set.restoreFromXml (*damaged);
    EXPECT_LT (Clock::now() - start, hangBound);
    // Indexes in the XML do not carry over: the image stored under 1 becomes image 0 of the set,
    // because the gap adds no empty entry.
    ASSERT_EQ (set.getNumImages(), 1);
    EXPECT_EQ (set.getImagePath (0), "photo");
    EXPECT_EQ (set.getImage (0)->getData()[1], 77);
}

TEST (SxPropertySetDamagedInput, XmlWithHugeOrNegativeImageCounts)
{
    // Covers a negative count, one beyond the int range, one with an exponent and one with no
    // digits.
    for (const char* count : { "-5", "99999999999", "1e9", "junk" })
    {
        SCOPED_TRACE (count);
        // The data entry for index 0 gives a count that lets the loop run something to decode; its
        // damaged text must not produce an image.
        auto xml = juce::parseXML (juce::String ("<plist><dict><key>propertyImageCount</key><string>") + count
                                   + "</string><key>propertyAlphaImageCount</key><string>" + count
                                   + "</string><key>propertyImage0_data</key><string>12.ABC</string></dict></plist>");
        SxPropertySet set;
        const auto start = Clock::now();
        set.restoreFromXml (*xml);
        EXPECT_LT (Clock::now() - start, hangBound);
        EXPECT_EQ (set.getNumImages(), 0);
        EXPECT_EQ (set.getNumAlphaImages(), 0);
    }
}

TEST (SxPropertySetDamagedInput, ManyImageEntriesRestoreInLinearTime)
{
    // 100000 image and path entries under a count of 2^31-1: every lookup searching the whole set would
    // take minutes. The data texts are damaged, so no image is made, and the path entries all go.
    juce::MemoryOutputStream text;
    text << "<plist><dict><key>propertyImageCount</key><string>2147483647</string>";
    for (int i = 0; i < 100000; ++i)
        text << "<key>propertyImage" << i << "_data</key><string>-1.A</string><key>propertyPath" << i
             << "</key><string>p</string>";
    // Index 0 is written as "0", so a name ending in "00" belongs to no image and has to survive
    // the removal of the path entries.
    text << "<key>propertyPath00</key><string>kept</string></dict></plist>";
    auto xml = juce::parseXML (text.toString());
    ASSERT_NE (xml, nullptr);

    const auto start = Clock::now();
    SxPropertySet set;
    set.restoreFromXml (*xml);
    EXPECT_LT (Clock::now() - start, hangBound);
    EXPECT_EQ (set.getNumImages(), 0);
    // The count entry, the 100000 data entries and propertyPath00 remain; the 100000 numbered path
    // entries are gone although no image was made from their data.
    EXPECT_EQ (set.getAllProperties().size(), 1 + 100000 + 1);
    EXPECT_FALSE (set.containsKey ("propertyPath99999"));
    EXPECT_TRUE (set.containsKey ("propertyPath00")); // not the name of any index
}
