/*
 * Tests the container file that holds a property set and a preview picture, from its byte layout
 * to its behaviour when writing fails. Helpers build a sample set, coloured renders and files in
 * the older forms, then pass them through the reader in memory or through real files in a scratch
 * folder. Reading must give either the whole set or an error with no settings. Writing must leave
 * the previous file whole until the new one is complete, which is tested with a folder in the way,
 * a read-only folder and a process that dies midway.
 */
#include "imaging/storage/PropertySetFile.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/input/PhotoProperties.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace
{
    // Turns a set into key and value pairs, so two sets compare by content and an empty set has
    // size 0.
    juce::StringPairArray pairsOf (const SxPropertySet& set)
    {
        return SxPropertySet (set).getAllProperties();
    }

    // Each call builds an equal set, so a test can compare against a new one instead of keeping
    // the first. The accented letter takes two bytes in UTF-8, which exposes a length counted in
    // characters where bytes are meant.
    SxPropertySet sampleSet()
    {
        SxPropertySet set;
        set.setString ("LayerCount", "2");
        set.setString ("ClassName0", "CanvasEffectV2");
        set.setFloat ("doc_WidthDPI", 300.0f);
        set.setString ("note", juce::String (juce::CharPointer_UTF8 ("caf\xC3\xA9")));
        return set;
    }

    // Writes a bigger set over target and dies once the block reached the file: no clean-up, no rename.
    void writeBiggerAndDieMidway (const juce::File& target)
    {
        // _exit ends the process without running destructors or exit handlers, like a kill. Code 9
        // tells this path apart from the 0 below, which is reached only if the hook did not run.
        PropertySetFile::setWriteInterruptionForTests ([] { ::_exit (9); });
        SxPropertySet bigger = sampleSet();
        // The extra 100000 characters make the new file clearly different in size, so any part of
        // it reaching the target would show.
        bigger.setString ("more", juce::String::repeatedString ("x", 100000));
        juce::String error;
        PropertySetFile::writeFile (target, bigger, PropertySetFile::makePreviewJpeg (nullptr), false, error);
        ::_exit (0);
    }

    juce::MemoryBlock containerBytes (const SxPropertySet& set, const juce::MemoryBlock& preview)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (PropertySetFile::write (out, set, preview, false));
        return out.getMemoryBlock();
    }

    // Reads byte by byte in little-endian order, so the offset need not be aligned. The result is
    // signed, like the header fields.
    int intAt (const juce::MemoryBlock& bytes, size_t offset)
    {
        return (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + offset);
    }

    PropertySetFile::Contents readBytes (const juce::MemoryBlock& bytes, PropertySetFile::Fallback fallback)
    {
        juce::MemoryInputStream in (bytes, false);
        return PropertySetFile::read (in, fallback);
    }

    // A render whose outer columns (or rows) differ from its middle square: red | green | blue.
    SxRef<SxImageRgbaBytes> bandedRender (int width, int height)
    {
        // The bands take up what a centred square leaves over. At 300 x 200 the edge is 50:
        // columns 0 to 49 are red, 50 to 249 green and 250 to 299 blue. A portrait image gets the
        // same bands in its rows.
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        const bool wide = width >= height;
        const int edge = std::abs (width - height) / 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int along = wide ? x : y, length = wide ? width : height;
                const PackedColor colour = along < edge ? packColor (255, 230, 20, 20)
                                         : along >= length - edge ? packColor (255, 20, 20, 230)
                                                                  : packColor (255, 20, 200, 20);
                image->setPixel (colour, x, y);
            }
        return image;
    }

    // Legacy project: int32, XML text, zero byte, "IMAG", int32 length, zlib (flag, int16 w, int16 h, pixels).
    juce::MemoryBlock legacyProject (const SxPropertySet& set, int width, int height)
    {
        juce::MemoryOutputStream out;
        out.writeInt (7);
        // writeString adds the zero byte that ends the XML; the photo follows directly behind it.
        out.writeString (set.createXml()->toString (juce::XmlElement::TextFormat().singleLine()));
        juce::MemoryOutputStream block;
        {
            // The compressor must be finished before the size of the block is written, hence the
            // inner scope.
            juce::GZIPCompressorOutputStream zipped (block, 9);
            zipped.writeByte (0);
            zipped.writeShort ((short) width);
            zipped.writeShort ((short) height);
            for (int i = 0; i < width * height; ++i)
                zipped.writeInt ((int) packColor (255, 10, 20, 30));
        }
        out.write ("IMAG", 4);
        out.writeInt ((int) block.getDataSize());
        out << block.getMemoryBlock();
        return out.getMemoryBlock();
    }
}

//==============================================================================================
TEST (PropertySetFileLayout, HeaderPointsAtAWholePreviewJpegThatEndsTheFile)
{
    const auto set = sampleSet();
    const auto render = bandedRender (300, 200);
    const auto preview = PropertySetFile::makePreviewJpeg (render.get());
    ASSERT_GT (preview.getSize(), 100u);
    const auto bytes = containerBytes (set, preview);

    juce::MemoryOutputStream block;
    // Written a second time on its own to learn the size of the settings block, from which the
    // expected preview offset follows.
    set.writeToStreamUncompressed (block);
    EXPECT_EQ (0, std::memcmp (bytes.getData(), "VER3", 4));
    EXPECT_EQ (12 + (int) block.getDataSize(), intAt (bytes, 4));
    EXPECT_EQ ((int) preview.getSize(), intAt (bytes, 8));
    // Offset plus length equals the file size, so nothing comes after the preview.
    EXPECT_EQ (bytes.getSize(), (size_t) intAt (bytes, 4) + preview.getSize());

    juce::MemoryInputStream in (bytes, false);
    const auto picture = PropertySetFile::readPreviewBytes (in);
    ASSERT_EQ (picture, preview);
    auto decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (picture.getData(), picture.getSize()));
    ASSERT_TRUE (decoded);
    EXPECT_EQ (400, decoded->getWidth());
    EXPECT_EQ (400, decoded->getHeight());
    const auto jpeg = (const uint8_t*) picture.getData();
    // FF D9 is the marker that ends a JPEG, so the picture is complete and not cut.
    EXPECT_EQ (0xFF, jpeg[picture.getSize() - 2]);
    EXPECT_EQ (0xD9, jpeg[picture.getSize() - 1]);
}

TEST (PropertySetFileLayout, PreviewIsAJpegAt72DotsPerInch)
{
    ScratchFolder scratch;
    // Without a render there is still a valid JPEG, which is enough to check the resolution.
    const auto preview = PropertySetFile::makePreviewJpeg (nullptr);
    ASSERT_TRUE (scratch["p.jpg"].replaceWithData (preview.getData(), preview.getSize()));
    const auto properties = PhotoProperties::readFromFile (scratch["p.jpg"]);
    EXPECT_FLOAT_EQ (72.0f, properties.dpiX);
    EXPECT_FLOAT_EQ (72.0f, properties.dpiY);
}

// A 3000 x 2000 render has bands of 500 columns on each side. The 2000 x 2000 middle is scaled
// down by 5 to 400 x 400, so the preview should be green right to its edges.
TEST (PropertySetFilePreview, LandscapeAndPortraitRendersShowTheirMiddleSquare)
{
    for (auto size : { juce::Point<int> (3000, 2000), juce::Point<int> (2000, 3000) })
    {
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
        const auto preview = PropertySetFile::makePreview (bandedRender (size.x, size.y).get());
        ASSERT_EQ (400, preview->getWidth());
        // Samples only the outermost rows and columns, where a crop that is off centre would first
        // let a red or blue band in.
        for (int i = 0; i < 400; i += 3)
            for (auto p : { juce::Point<int> (i, 0), juce::Point<int> (i, 399), juce::Point<int> (0, i), juce::Point<int> (399, i) })
            {
                // In a packed colour alpha is the lowest byte, followed by red, green and blue.
                // The bounds leave room around the middle colour 20, 200, 20 for rounding in the
                // scaling.
                const auto c = preview->getPixel (p.x, p.y);
                ASSERT_EQ (255u, c & 0xff);
                ASSERT_LT ((c >> 8) & 0xff, 60u) << p.x << "," << p.y;    // no red band
                ASSERT_GT ((c >> 16) & 0xff, 150u) << p.x << "," << p.y;  // the green middle
                ASSERT_LT ((c >> 24) & 0xff, 60u) << p.x << "," << p.y;   // no blue band
            }
    }
}

// The 30 x 20 render is cropped to 20 x 20 and enlarged 20 times, so even the far corner shows its
// colour. A clear render gives grey 127, while no render at all gives opaque black.
TEST (PropertySetFilePreview, TransparentPartsShowGreyAndSmallRendersFillTheSquare)
{
    auto clear = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (500, 500));
    auto small = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (30, 20));
    small->fill (packColor (255, 200, 10, 10));
    EXPECT_EQ (packColor (255, 127, 127, 127), PropertySetFile::makePreview (clear.get())->getPixel (200, 200));
    EXPECT_EQ (packColor (255, 127, 127, 127), PropertySetFile::makePreview (clear.get())->getPixel (0, 399));
    EXPECT_EQ (packColor (255, 200, 10, 10), PropertySetFile::makePreview (small.get())->getPixel (200, 200));
    EXPECT_EQ (packColor (255, 200, 10, 10), PropertySetFile::makePreview (small.get())->getPixel (399, 399));
    EXPECT_EQ (packColor (255, 0, 0, 0), PropertySetFile::makePreview (nullptr)->getPixel (10, 10));
}

//==============================================================================================
TEST (PropertySetFileRead, CurrentOlderAndLegacyFormsGiveTheSameSettings)
{
    const auto set = sampleSet();
    juce::MemoryOutputStream version2;
    version2.writeInt (PropertySetFile::version2Magic);
    set.writeToStream (version2);  // the compressed block reads as well
    juce::MemoryOutputStream xmlDocument;
    xmlDocument << set.createXml()->toString();

    struct Case { const char* name; juce::MemoryBlock bytes; PropertySetFile::Fallback fallback; PropertySetFile::Form form; };
    const Case cases[] = {
        { "VER3", containerBytes (set, PropertySetFile::makePreviewJpeg (nullptr)), PropertySetFile::Fallback::none, PropertySetFile::Form::version3 },
        { "VER2", version2.getMemoryBlock(), PropertySetFile::Fallback::none, PropertySetFile::Form::version2 },
        { "legacy", legacyProject (set, 3, 2), PropertySetFile::Fallback::legacyProject, PropertySetFile::Form::legacyProject },
        { "XML preset", xmlDocument.getMemoryBlock(), PropertySetFile::Fallback::xmlDocument, PropertySetFile::Form::xmlDocument },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto contents = readBytes (c.bytes, c.fallback);
        EXPECT_TRUE (contents.isComplete()) << contents.error;
        EXPECT_EQ (c.form, contents.form);
        EXPECT_EQ (pairsOf (set), pairsOf (contents.properties));
    }
    const auto legacy = readBytes (legacyProject (set, 3, 2), PropertySetFile::Fallback::legacyProject);
    ASSERT_TRUE (legacy.legacyPhoto);
    EXPECT_EQ (3, legacy.legacyPhoto->getWidth());
    // The last pixel of the 3 x 2 photo, which is only right if both sizes and all the pixels
    // before it were read correctly.
    EXPECT_EQ (packColor (255, 10, 20, 30), legacy.legacyPhoto->getPixel (2, 1));
}

TEST (PropertySetFileRead, DamagedFilesGiveAMessageAndNoSettings)
{
    const auto set = sampleSet();
    const auto good = containerBytes (set, PropertySetFile::makePreviewJpeg (nullptr));
    const auto goodLegacy = legacyProject (set, 3, 2);
    juce::MemoryOutputStream block;
    set.writeToStreamUncompressed (block);
    // The settings end here and the preview begins, as the header takes 12 bytes.
    const auto blockEnd = (size_t) 12 + block.getDataSize();

    auto cut = [] (const juce::MemoryBlock& bytes, size_t size) { return juce::MemoryBlock (bytes.getData(), size); };
    // Takes the bytes by value, so the patch goes into a copy and the good file can be used for
    // the next case.
    auto withIntAt = [] (juce::MemoryBlock bytes, size_t offset, int value)
    {
        juce::ByteOrder::littleEndianInt (static_cast<char*> (bytes.getData()) + offset);
        auto v = juce::ByteOrder::swapIfBigEndian ((juce::uint32) value);
        std::memcpy (static_cast<char*> (bytes.getData()) + offset, &v, 4);
        return bytes;
    };
    juce::MemoryOutputStream badXml;
    badXml.writeInt (1);
    // The string element is left open, so this is no well-formed XML although the zero byte that
    // ends the text is there.
    badXml << "<plist><dict><key>a</key><string>b</dict>";
    badXml.writeByte (0);
    juce::MemoryOutputStream noZero;
    noZero.writeInt (1);
    noZero << "<plist><dict/></plist>";
    // Must be formatted as in legacyProject and counted in UTF-8 bytes, because the cuts below are
    // file positions: 4 for the leading int, the XML, then 1 for its zero byte.
    const auto xmlLength = set.createXml()->toString (juce::XmlElement::TextFormat().singleLine()).getNumBytesAsUTF8();

    struct Case { const char* name; juce::MemoryBlock bytes; PropertySetFile::Fallback fallback; };
    // The cuts at 3, 6, 10 and 14 bytes fall in the magic (0 to 3), the offset (4 to 7), the
    // length (8 to 11) and the entry count (12 to 15). The huge count claims 2147483647 entries
    // with only a few present. The legacy photo is cut once before its tag, and once 3 bytes into
    // its data, behind the 8 bytes of tag and length.
    const Case cases[] = {
        { "empty", {}, PropertySetFile::Fallback::legacyProject },
        { "cut in the magic", cut (good, 3), PropertySetFile::Fallback::legacyProject },
        { "cut in the offset", cut (good, 6), PropertySetFile::Fallback::legacyProject },
        { "cut in the length", cut (good, 10), PropertySetFile::Fallback::legacyProject },
        { "cut in the count", cut (good, 14), PropertySetFile::Fallback::legacyProject },
        { "cut in a key", cut (good, 20), PropertySetFile::Fallback::legacyProject },
        { "cut before the last zero", cut (good, blockEnd - 1), PropertySetFile::Fallback::legacyProject },
        { "huge count", withIntAt (cut (good, blockEnd), 12, 0x7fffffff), PropertySetFile::Fallback::legacyProject },
        { "legacy, bad XML", badXml.getMemoryBlock(), PropertySetFile::Fallback::legacyProject },
        { "legacy, no end to its XML", noZero.getMemoryBlock(), PropertySetFile::Fallback::legacyProject },
        { "legacy, no photo", cut (goodLegacy, 4 + xmlLength + 1), PropertySetFile::Fallback::legacyProject },
        { "legacy, photo without its pixels", cut (goodLegacy, 4 + xmlLength + 1 + 8 + 3), PropertySetFile::Fallback::legacyProject },
        { "not XML, read as a preset", cut (goodLegacy, 40), PropertySetFile::Fallback::xmlDocument },
        { "unknown magic without fallback", goodLegacy, PropertySetFile::Fallback::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto contents = readBytes (c.bytes, c.fallback);
        EXPECT_FALSE (contents.isComplete());
        // Settings read before the damage must not be handed out either; half a set could pass for
        // a whole one.
        EXPECT_EQ (0, pairsOf (contents.properties).size());
        EXPECT_FALSE (contents.legacyPhoto);
    }
    // A photo length past the end reads what the file holds, never more.
    const auto longer = readBytes (withIntAt (goodLegacy, 4 + xmlLength + 1 + 4, 0x7ffffff0), PropertySetFile::Fallback::legacyProject);
    ASSERT_TRUE (longer.legacyPhoto);
    EXPECT_EQ (3, longer.legacyPhoto->getWidth());
}

// The offset and length come from the file, so they are checked against its size before any bytes
// are taken. A refused header gives an empty block.
TEST (PropertySetFileRead, PreviewReaderRefusesOffsetsAndLengthsOutsideTheFile)
{
    const auto good = containerBytes (sampleSet(), PropertySetFile::makePreviewJpeg (nullptr));
    const int offset = intAt (good, 4), length = intAt (good, 8);
    // Moving back to position 4 overwrites the two header ints in place; the bytes after them and
    // the total size stay as they were.
    auto with = [&good] (int newOffset, int newLength)
    {
        juce::MemoryOutputStream out;
        out << good;
        out.setPosition (4);
        out.writeInt (newOffset);
        out.writeInt (newLength);
        return out.getMemoryBlock();
    };
    struct Case { const char* name; juce::MemoryBlock bytes; };
    // The preview ends the file, so a length just one byte too long already reaches past the end,
    // and so does the right length once the last byte is cut off. An offset of 4 would lie inside
    // the 12-byte header.
    const Case cases[] = {
        { "offset past the end", with ((int) good.getSize() + 1, length) },
        { "offset inside the header", with (4, length) },
        { "negative offset", with (-100, length) },
        { "length past the end", with (offset, length + 1) },
        { "huge length", with (offset, 0x7fffffff) },
        { "zero length", with (offset, 0) },
        { "VER2", [&] { auto b = good; std::memcpy (b.getData(), "VER2", 4); return b; }() },
        { "cut", juce::MemoryBlock (good.getData(), good.getSize() - 1) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryInputStream in (c.bytes, false);
        EXPECT_TRUE (PropertySetFile::readPreviewBytes (in).isEmpty());
    }
}

//==============================================================================================
TEST (PropertySetFileWrite, WrittenReadAndWrittenAgainGivesTheSameBytes)
{
    ScratchFolder scratch;
    const auto preview = PropertySetFile::makePreviewJpeg (bandedRender (60, 40).get());
    juce::String error;
    // The folders "a/b" do not exist yet; writing the file has to create them.
    ASSERT_TRUE (PropertySetFile::writeFile (scratch["a/b/one.pre"], sampleSet(), preview, false, error)) << error;
    const auto first = PropertySetFile::readFile (scratch["a/b/one.pre"], PropertySetFile::Fallback::none);
    ASSERT_TRUE (first.isComplete());
    ASSERT_TRUE (PropertySetFile::writeFile (scratch["two.pre"], first.properties, preview, false, error));
    juce::MemoryBlock a, b;
    scratch["a/b/one.pre"].loadFileAsData (a);
    scratch["two.pre"].loadFileAsData (b);
    EXPECT_EQ (a, b);
    // One entry in the folder: the file itself, with no temporary file left beside it.
    EXPECT_EQ (1, scratch["a/b"].getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
}

TEST (PropertySetFileWrite, AFolderInTheWayIsNeverTouched)
{
    ScratchFolder scratch;
    // The folder has the name of the file to be written and is not empty, so replacing it would
    // destroy its contents.
    ASSERT_TRUE (scratch["Calm.pre/inside.txt"].create().wasOk());
    juce::String error;
    EXPECT_FALSE (PropertySetFile::writeFile (scratch["Calm.pre"], sampleSet(), {}, false, error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_TRUE (scratch["Calm.pre/inside.txt"].existsAsFile());
    EXPECT_EQ (1, scratch.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
}

TEST (PropertySetFileWrite, AnUnwritableFolderKeepsThePreviousFile)
{
    // Permission bits do not stop root, so the write would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    ScratchFolder scratch;
    juce::String error;
    ASSERT_TRUE (PropertySetFile::writeFile (scratch["p.tvpp"], sampleSet(), {}, false, error));
    juce::MemoryBlock before;
    scratch["p.tvpp"].loadFileAsData (before);
    // Applies to the folder and not to the files in it. The old file could still be opened for
    // writing, so its unchanged bytes show that it was not overwritten in place.
    scratch.getFolder().setReadOnly (true);
    SxPropertySet other;
    other.setString ("x", "y");
    EXPECT_FALSE (PropertySetFile::writeFile (scratch["p.tvpp"], other, {}, false, error));
    // Made writable again so that the folder can be emptied later. The check above is an EXPECT
    // and not an ASSERT, so this line runs even if that check fails.
    scratch.getFolder().setReadOnly (false);
    EXPECT_TRUE (error.isNotEmpty());
    juce::MemoryBlock after;
    scratch["p.tvpp"].loadFileAsData (after);
    EXPECT_EQ (before, after);
}

TEST (PropertySetFileWrite, AWriterKilledMidwayLeavesThePreviousFileReadable)
{
    // The writer runs in a fresh process of this binary, handed the target through the environment: a
    // fork of this process could hang in the worker pool its other tests started.
    constexpr const char* targetVariable = "VELIMORA_TEST_KILLED_WRITER_TARGET";
    const char* handed = std::getenv (targetVariable);
    // Filled only in the parent. The child works on the parent's folder and must not create one of
    // its own.
    std::optional<ScratchFolder> scratch;
    juce::File target;
    juce::MemoryBlock before;
    if (handed != nullptr)
    {
        target = juce::File (juce::String (handed));
    }
    else
    {
        scratch.emplace();
        target = (*scratch)["Project.tvpp"];
        juce::String error;
        ASSERT_TRUE (PropertySetFile::writeFile (target, sampleSet(), PropertySetFile::makePreviewJpeg (nullptr), false, error));
        target.loadFileAsData (before);
        ::setenv (targetVariable, target.getFullPathName().toRawUTF8(), 1);
    }
    // In this style the child starts the binary anew and runs the test from its top up to the
    // statement below. The variable must be set before that, as it is how the child finds the
    // target.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (writeBiggerAndDieMidway (target), ::testing::ExitedWithCode (9), "");
    ::unsetenv (targetVariable);

    // Only the parent gets here, since the child ends inside the statement above. That is why
    // scratch can be used below without a check.
    juce::MemoryBlock after;
    target.loadFileAsData (after);
    EXPECT_EQ (before, after);
    const auto contents = PropertySetFile::readFile (target, PropertySetFile::Fallback::none);
    EXPECT_TRUE (contents.isComplete());
    // Equal bytes already show the file is untouched; reading it also shows that the half-written
    // neighbour does not disturb the reader.
    EXPECT_EQ (pairsOf (sampleSet()), pairsOf (contents.properties));
    // The half-written file is a hidden one beside the target, never the target's name.
    for (const auto& entry : scratch->getFolder().findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_TRUE (entry == target || entry.getFileName().startsWith (".Project.tvpp")) << entry.getFileName();
}
