/*
 * Pins down how a property set turns its entries into text, bytes and XML, and back again. Values
 * are held as text under ordered keys, and small helpers write a set to bytes or list its pairs,
 * so whole sets can be compared including their order. The binary forms carry text entries only
 * and merge into the set that reads them, whereas XML also carries images and replaces what was
 * there. Nested sets, copying and the sharing of images by reference count are tested on sets in
 * memory.
 */
#include "imaging/storage/SxPropertySet.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    Bytes plainBytes (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writeToStreamUncompressed (out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    Bytes compressedBytes (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writeToStream (out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    // Lists the pairs in stored order, so comparing two lists checks the order of the keys as well
    // as their values.
    std::vector<std::pair<juce::String, juce::String>> pairsOf (SxPropertySet& set)
    {
        std::vector<std::pair<juce::String, juce::String>> pairs;
        auto& all = set.getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            pairs.emplace_back (all.getAllKeys()[i], all.getAllValues()[i]);
        return pairs;
    }

    // Reads on top of what the set already holds, which the merge test relies on. The bytes are
    // not copied and need to live only for the call.
    bool readBytes (SxPropertySet& set, const Bytes& bytes)
    {
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        return set.readFromStream (in);
    }

    // Mixes the awkward cases for a round trip: a non-ASCII letter as two UTF-8 bytes, a fraction,
    // a negative number and an empty value.
    SxPropertySet sampleSet()
    {
        SxPropertySet set;
        set.setString ("layerName", "Oil \xc3\xa9tude");
        set.setFloat ("layerOpacity", 0.62f);
        set.setInt ("compositeMode", -3);
        set.setBool ("visible", true);
        set.setString ("empty", "");
        return set;
    }
}

TEST (SxPropertySetText, FloatTextIsSixSignificantDigitsInTheCLocale)
{
    // Six significant digits turn 0.4286234 into 0.428623. Exponent form starts when the exponent
    // reaches 6, as in 1e+06, or drops below -4, as in 1e-05, and trailing zeros are dropped.
    struct Case { const char* name; float value; const char* text; };
    const Case cases[] = {
        { "plain", 0.62f, "0.62" },
        { "rounded", 0.4286234f, "0.428623" },
        { "tenth", 0.1f, "0.1" },
        { "million", 1000000.0f, "1e+06" },
        { "small", 0.00001f, "1e-05" },
        { "seven digits", 1234567.0f, "1.23457e+06" },
        { "negative", -2.5f, "-2.5" },
        { "zero", 0.0f, "0" },
        { "integer", 10.0f, "10" },
    };

    // A locale with a decimal comma (when installed) must not change the stored text.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    // If this locale is not installed, the call changes nothing and the cases run under the
    // current one.
    std::setlocale (LC_NUMERIC, "de_DE.UTF-8");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        set.setFloat ("k", c.value);
        EXPECT_EQ (set.getValue ("k"), juce::String (c.text));
    }
    // The locale belongs to the whole process, so leaving it changed would affect later tests. The
    // loop uses EXPECT, not ASSERT, so a failed case still gets here.
    std::setlocale (LC_NUMERIC, saved.c_str());
}

TEST (SxPropertySetText, GettersReadTheStoredTextLikeTheFramework)
{
    SxPropertySet set;
    set.setFloat ("big", 1234567.0f);
    set.setFloat ("fraction", 0.62f);
    set.setBool ("on", true);
    set.setBool ("off", false);
    set.setString ("wordTrue", "true");
    set.setInt ("negative", -3);

    EXPECT_EQ (set.getIntValue ("big"), 1);          // "1.23457e+06" read like atoi
    EXPECT_EQ (set.getIntValue ("fraction"), 0);
    EXPECT_EQ (set.getValue ("on"), "1");
    EXPECT_EQ (set.getValue ("off"), "0");
    // The text is read as a number, and "true" has no leading digits, so it counts as 0. The
    // default of true is not used, because the key exists.
    EXPECT_FALSE (set.getBoolValue ("wordTrue", true));
    EXPECT_EQ (set.getValue ("negative"), "-3");
    EXPECT_FLOAT_EQ (set.getFloatValue ("fraction"), 0.62f);
    EXPECT_FLOAT_EQ (set.getFloatValue ("missing", 7.5f), 7.5f);
    EXPECT_EQ (set.getIntValue ("missing", 42), 42);
}

TEST (SxPropertySetText, ReplacingAKeyKeepsItsPlaceAndEmptyKeysAreIgnored)
{
    SxPropertySet set;
    set.setInt ("a", 1);
    set.setInt ("b", 2);
    // Replaces the value of the first entry without moving it behind "b".
    set.setInt ("a", 3);
    set.setString ("", "x");
    set.setInt ("B", 4); // keys are case-sensitive

    const auto pairs = pairsOf (set);
    // Stops the test here if the size is wrong, since the lines below index the vector.
    ASSERT_EQ (pairs.size(), 3u);
    EXPECT_EQ (pairs[0].first, "a");
    EXPECT_EQ (pairs[0].second, "3");
    EXPECT_EQ (pairs[1].first, "b");
    EXPECT_EQ (pairs[2].first, "B");
}

TEST (SxPropertySetStream, EmptySetIsFourZeroBytes)
{
    EXPECT_EQ (plainBytes (SxPropertySet()), (Bytes { 0, 0, 0, 0 }));
}

TEST (SxPropertySetStream, PlainFormBytesAreCountThenZeroTerminatedPairs)
{
    SxPropertySet set;
    set.setInt ("a", 1);
    set.setString ("bc", "");
    // The count is a little-endian 32-bit integer. An empty value is just its zero byte, so "bc"
    // is followed by two zeros: one ends the key, the other is the value.
    EXPECT_EQ (plainBytes (set), (Bytes { 2, 0, 0, 0, 'a', 0, '1', 0, 'b', 'c', 0, 0 }));
}

TEST (SxPropertySetStream, PlainAndCompressedRoundTripsKeepKeyOrder)
{
    auto source = sampleSet();
    const auto expected = pairsOf (source);

    for (const bool compressed : { false, true })
    {
        SCOPED_TRACE (compressed ? "compressed" : "plain");
        const auto bytes = compressed ? compressedBytes (source) : plainBytes (source);
        if (compressed)
        {
            // Guards the reads of bytes 4 and 5 below.
            ASSERT_GE (bytes.size(), 6u);
            EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 4), (Bytes { 'C', 'P', 'R', 'P' }));
            EXPECT_EQ (bytes[4], 0x78); // zlib header
            // A zlib header read as a big-endian 16-bit number must be a multiple of 31; 0x78
            // 0x9C, for example, is 30876 = 31 * 996.
            EXPECT_EQ ((bytes[4] * 256 + bytes[5]) % 31, 0);
        }
        SxPropertySet read;
        EXPECT_TRUE (readBytes (read, bytes));
        EXPECT_EQ (pairsOf (read), expected);
    }
}

TEST (SxPropertySetStream, CompressedBodyInflatesToThePlainForm)
{
    auto source = sampleSet();
    const auto bytes = compressedBytes (source);
    // Skips the four magic bytes, which are not part of the zlib stream.
    juce::MemoryInputStream body (bytes.data() + 4, bytes.size() - 4, false);
    // The false argument leaves body owned by this function; it is declared first and therefore
    // outlives the decompressor that reads from it.
    juce::GZIPDecompressorInputStream inflated (&body, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock plain;
    inflated.readIntoMemoryBlock (plain);
    EXPECT_EQ (Bytes ((const uint8_t*) plain.getData(), (const uint8_t*) plain.getData() + plain.getSize()),
               plainBytes (source));
}

TEST (SxPropertySetStream, ReadingSkipsEmptyKeysAndMergesIntoExistingPairs)
{
    SxPropertySet set;
    set.setInt ("z", 9);
    set.setInt ("a", 0);
    // count 2: "a" = "1", "" = "x"
    EXPECT_TRUE (readBytes (set, { 2, 0, 0, 0, 'a', 0, '1', 0, 0, 'x', 0 }));
    const auto pairs = pairsOf (set);
    ASSERT_EQ (pairs.size(), 2u);
    // Keys absent from the stream keep their value and place, and "a" is updated where it stood.
    // The pair with the empty key is dropped but still counts towards the two announced.
    EXPECT_EQ (pairs[0], std::make_pair (juce::String ("z"), juce::String ("9")));
    EXPECT_EQ (pairs[1], std::make_pair (juce::String ("a"), juce::String ("1")));
}

TEST (SxPropertySetStream, PlainReadLeavesTheStreamAfterTheSet)
{
    auto bytes = plainBytes (sampleSet());
    // Stands for data that follows the set in the same stream. The plain reader has to stop right
    // after the last value's zero byte, or the caller would lose this byte.
    bytes.push_back (0xAB);
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    SxPropertySet set;
    EXPECT_TRUE (set.readFromStream (in));
    EXPECT_EQ (in.getPosition(), (juce::int64) bytes.size() - 1);
    EXPECT_EQ ((uint8_t) in.readByte(), 0xAB);
}

TEST (SxPropertySetStream, BinaryFormsKeepOnlyTextEntries)
{
    auto set = sampleSet();
    SxRef<SxImageRgbaBytes> image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2, 2));
    set.addImage (image.get(), "photo");
    set.setSubSet (sampleSet(), "undo");
    // The image and the nested set leave no trace in the bytes, not even in the count. A caller
    // who needs the images has to use the XML form.
    EXPECT_EQ (plainBytes (set), plainBytes (sampleSet()));
}

TEST (SxPropertySetNested, FirstSubSetWinsAndUnknownKeyGivesEmptySet)
{
    SxPropertySet first, second, owner;
    first.setInt ("v", 1);
    second.setInt ("v", 2);
    owner.setSubSet (first, "k");
    // A second set under a key already taken is ignored, not swapped in, so the value read back
    // stays 1.
    owner.setSubSet (second, "k");
    EXPECT_EQ (owner.getNumSubSets(), 1);
    EXPECT_EQ (owner.getSubSet ("k").getIntValue ("v"), 1);

    auto none = owner.getSubSet ("other");
    EXPECT_EQ (none.getAllProperties().size(), 0);
    EXPECT_EQ (none.getNumSubSets(), 0);
}

TEST (SxPropertySetCopy, CopiesShareImagesAndDeepCopySubSets)
{
    SxRef<SxImageRgbaBytes> image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2, 2));
    SxRef<SxImageAlphaByte> mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (2, 2));
    {
        SxPropertySet set;
        set.setInt ("a", 1);
        set.addImage (image.get(), "p");
        set.addImage (image.get(), "p"); // same path: ignored
        set.addAlphaImage (mask.get(), "m");
        SxPropertySet inner;
        inner.setInt ("x", 5);
        set.setSubSet (inner, "inner");
        // One reference is held by the local variable and one by the set; the repeated addImage
        // under the same path must not add a third.
        EXPECT_EQ (image->getReferenceCount(), 2);

        SxPropertySet copy (set);
        // Copying the set adds a reference to the same image instead of duplicating its pixels.
        EXPECT_EQ (image->getReferenceCount(), 3);
        EXPECT_EQ (mask->getReferenceCount(), 3);
        EXPECT_EQ (copy.getImageForPath ("p"), image.get());
        EXPECT_EQ (copy.getSubSet ("inner").getIntValue ("x"), 5);
        EXPECT_EQ (copy.getIntValue ("a"), 1);

        SxPropertySet assigned;
        assigned.addImage (image.get(), "q");
        EXPECT_EQ (image->getReferenceCount(), 4);
        assigned = copy;
        // The total stays at 4 because one reference was given up and one taken.
        EXPECT_EQ (image->getReferenceCount(), 4); // released "q", shared "p"
        EXPECT_EQ (assigned.getNumImages(), 1);
        EXPECT_EQ (assigned.getImagePath (0), "p");
        // Self-assignment must not release the images before taking them over again; the count and
        // the contents have to stay as they were.
        assigned = assigned;
        EXPECT_EQ (image->getReferenceCount(), 4);
    }
    // With the three sets destroyed, only the local variables still hold the objects, so no
    // reference was leaked or released twice.
    EXPECT_EQ (image->getReferenceCount(), 1);
    EXPECT_EQ (mask->getReferenceCount(), 1);
}

TEST (SxPropertySetXml, OneLineTextOfASetAndOfTheEmptySet)
{
    SxPropertySet set;
    set.setFloat ("layerOpacity", 0.62f);
    set.setString ("name", "a<b & \"c\"");
    auto xml = set.createXml();
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<plist><dict><key>layerOpacity</key><string>0.62</string>"
               "<key>name</key><string>a&lt;b &amp; &quot;c&quot;</string></dict></plist>");

    SxPropertySet owner;
    // Passing an element stores its text, header included, on one line: a space follows the header
    // where a line break could be.
    owner.setValue ("EffectDictionary1", xml.get());
    EXPECT_EQ (owner.getValue ("EffectDictionary1"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>layerOpacity</key><string>0.62</string>"
               "<key>name</key><string>a&lt;b &amp; &quot;c&quot;</string></dict></plist>");

    // Even with no entries the dict element is written.
    EXPECT_EQ (SxPropertySet().createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<plist><dict/></plist>");
}

TEST (SxPropertySetXml, RoundTripKeepsOrderAndRestoreReplacesEntries)
{
    auto source = sampleSet();
    source.setInt ("layerName", 7); // replaced in place: stays first
    // Uses the default layout with line breaks, so the round trip also shows that white space
    // between elements does not become entries.
    const auto text = source.createXml()->toString();

    SxPropertySet read;
    // Must be gone afterwards: restoring from XML clears the set first, unlike reading a stream,
    // which merges.
    read.setInt ("stale", 1);
    auto parsed = juce::parseXML (text);
    ASSERT_NE (parsed, nullptr);
    read.restoreFromXml (*parsed);
    EXPECT_EQ (pairsOf (read), pairsOf (source));
    EXPECT_EQ (pairsOf (read).front().first, "layerName");
}

TEST (SxPropertySetXml, RestorePairsChildrenByPosition)
{
    // Tags are not examined; an odd child count gives the last key the empty value.
    auto xml = juce::parseXML ("<plist><dict><key>a</key><integer>1</integer><x>b</x><y>2</y><key/><string>e</string><key>last</key></dict></plist>");
    SxPropertySet set;
    // The seven children form three pairs, a=1, b=2 and an empty key with "e", and then "last"
    // stands alone without a value.
    set.restoreFromXml (*xml);
    const auto pairs = pairsOf (set);
    ASSERT_EQ (pairs.size(), 4u);
    EXPECT_EQ (pairs[0], std::make_pair (juce::String ("a"), juce::String ("1")));
    EXPECT_EQ (pairs[1], std::make_pair (juce::String ("b"), juce::String ("2")));
    EXPECT_EQ (pairs[2], std::make_pair (juce::String(), juce::String ("e"))); // an empty key is kept here
    EXPECT_EQ (pairs[3], std::make_pair (juce::String ("last"), juce::String()));

    SxPropertySet untouched;
    untouched.setInt ("k", 1);
    untouched.restoreFromXml (juce::XmlElement ("plist")); // no child element: nothing to read
    // The earlier entry is removed even though the element offers nothing to put in its place.
    EXPECT_EQ (untouched.getAllProperties().size(), 0);
}

TEST (SxPropertySetXml, ImagesTravelAsEntriesAndComeBackAsImages)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2, 1));
    const uint8_t pixels[] = { 255, 1, 2, 3, 128, 4, 5, 6 };
    // Two pixels of four bytes each fill the 2 by 1 image exactly, so the copy stays within its
    // buffer.
    std::memcpy (image->getData(), pixels, sizeof (pixels));
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (1, 2));
    mask->getData()[1] = 200;

    SxPropertySet source;
    source.setInt ("a", 1);
    source.addImage (image.get(), "photo.jpg");
    source.addAlphaImage (mask.get(), "mask");
    auto xml = source.createXml();
    EXPECT_EQ (source.getAllProperties().size(), 1); // the set itself gains no entries

    // Children alternate between key and value, so a step of two from 0 collects just the keys, in
    // the order they were written.
    const auto keysWritten = [&] {
        juce::StringArray keys;
        const auto* dict = xml->getFirstChildElement();
        for (int i = 0; i < dict->getNumChildElements(); i += 2)
            keys.add (dict->getChildElement (i)->getAllSubText());
        return keys;
    }();
    // Each kind of image writes its count first, then the data and path for each index.
    EXPECT_EQ (keysWritten, juce::StringArray ({ "a", "propertyImageCount", "propertyImage0_data", "propertyPath0",
                                                 "propertyAlphaImageCount", "propertyAlphaImage0_data", "propertyAlphaPath0" }));

    SxPropertySet read;
    read.restoreFromXml (*juce::parseXML (xml->toString()));
    ASSERT_EQ (read.getNumImages(), 1);
    ASSERT_EQ (read.getNumAlphaImages(), 1);
    EXPECT_EQ (read.getImagePath (0), "photo.jpg");
    // Only the restored set holds this image, so it is a new object and not the one shared with
    // the source set.
    EXPECT_EQ (read.getImage (0)->getReferenceCount(), 1);
    // Compares all eight bytes, so the half-transparent second pixel has to come back unchanged as
    // well.
    EXPECT_EQ (std::memcmp (read.getImage (0)->getData(), pixels, sizeof (pixels)), 0);
    EXPECT_EQ (read.getAlphaImageForPath ("mask")->getData()[1], 200);

    // The count and "_data" entries stay; the path entries go.
    EXPECT_EQ (read.getAllProperties().getAllKeys(),
               juce::StringArray ({ "a", "propertyImageCount", "propertyImage0_data", "propertyAlphaImageCount", "propertyAlphaImage0_data" }));
}
