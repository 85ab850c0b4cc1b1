/*
 * Builds resource packs in memory, reads them back and checks names, bytes, pictures and the
 * refusal of damaged packs. A pack is an eight-byte index offset, the item bytes, then the index
 * with its length in front. The fixture hands its pack to the lookup functions through the main
 * app component, and the index they share is loaded by the first lookup after a clear. Each change
 * of pack therefore has to clear that index, which usePack does. The last tests cover the folder
 * writer and the pack file left by the build.
 */
#include "imaging/resources/ResourcePack.h"
#include "imaging/resources/ResourcePackWriter.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"
#include "platform/GenericAppComponent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        // The terminating zero is not counted, so "tip two" makes an item of 7 bytes.
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::MemoryBlock pngOf (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // 3 x 1: opaque (30, 60, 90), opaque (255, 255, 254), half-transparent (200, 100, 0).
    juce::Image smallPicture()
    {
        juce::Image image (juce::Image::ARGB, 3, 1, true);
        image.setPixelAt (0, 0, juce::Colour ((uint8_t) 30, (uint8_t) 60, (uint8_t) 90, (uint8_t) 255));
        image.setPixelAt (1, 0, juce::Colour ((uint8_t) 255, (uint8_t) 255, (uint8_t) 254, (uint8_t) 255));
        image.setPixelAt (2, 0, juce::Colour ((uint8_t) 200, (uint8_t) 100, (uint8_t) 0, (uint8_t) 128));
        return image;
    }

    // The last four bytes of a PNG are its end chunk's checksum.
    juce::MemoryBlock withBadEndChecksum (juce::MemoryBlock png)
    {
        // Flipping all bits of the last byte makes the checksum differ whatever it was.
        static_cast<uint8_t*> (png.getData())[png.getSize() - 1] ^= 0xFF;
        return png;
    }

    // A JPEG cut inside its header: a fatal error in libjpeg.
    juce::MemoryBlock jpegCutShort()
    {
        juce::MemoryOutputStream out;
        juce::Image image (juce::Image::RGB, 16, 16, true);
        juce::JPEGImageFormat().writeImageToStream (image, out);
        return juce::MemoryBlock (out.getData(), 40);
    }

    // The order of the calls matters: groups come out as Brushes, Textures, Presets, and tests
    // below reach them by position. Tip_1 is a reduced name in both Brushes and Presets, so a
    // lookup that ignored the group would show.
    ResourcePackWriter samplePack()
    {
        ResourcePackWriter w;
        w.addItem ("Brushes", "brushes/Tip_1.png", bytesOf ("tip one bytes"));
        w.addItem ("Brushes", "brushes/Tip_2.png", bytesOf ("tip two"));
        w.addItem ("Brushes", ".hidden", bytesOf ("dot file"));
        w.addItem ("Brushes", "a.b/c", bytesOf ("no extension below a dotted folder"));
        w.addItem ("Brushes", "noext", bytesOf ("plain"));
        w.addItem ("Textures", "paper/Grain.png", pngOf (smallPicture()));
        w.addItem ("Textures", "short", bytesOf ("\x89PNG"));
        w.addItem ("Textures", "empty", {});
        w.addItem ("Presets", "Tip_1.xml", bytesOf ("<preset/>"));
        w.addItem ("Textures", "badEnd.png", withBadEndChecksum (pngOf (smallPicture())));
        w.addItem ("Textures", "cut.jpg", jpegCutShort());
        return w;
    }

    juce::MemoryBlock packBytes (const ResourcePackWriter& writer, int version)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (writer.write (out, version));
        return out.getMemoryBlock();
    }

    // A pack whose index is given as is: header, payload, then the index.
    juce::MemoryBlock packWithIndex (const juce::MemoryBlock& payload, const SxPropertySet& index)
    {
        juce::MemoryOutputStream indexBytes;
        index.writeToStreamUncompressed (indexBytes);
        juce::MemoryOutputStream out;
        // The offset counts its own eight bytes: a payload of 64 bytes puts the index at 72, and
        // the first item has location 8, not 0.
        out.writeInt64 (8 + (juce::int64) payload.getSize());
        out.write (payload.getData(), payload.getSize());
        out.writeInt64 ((juce::int64) indexBytes.getDataSize());
        out.write (indexBytes.getData(), indexBytes.getDataSize());
        return out.getMemoryBlock();
    }

    // Gives one group's keys as a line of XML, the form in which packWithIndex callers store a
    // group as a string value of the outer index.
    juce::String groupXml (const juce::StringPairArray& keys)
    {
        SxPropertySet group;
        for (int i = 0; i < keys.size(); ++i)
            group.setString (keys.getAllKeys()[i], keys.getAllValues()[i]);
        return SxPropertySet::toOneLineXml (*group.createXml());
    }

    // A stream that does not know its length, as a pipe would not.
    class UnknownLengthStream : public juce::InputStream
    {
    public:
        // The last argument makes the inner stream keep its own copy of the bytes.
        explicit UnknownLengthStream (const juce::MemoryBlock& b) : inner (b.getData(), b.getSize(), true) {}
        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return inner.isExhausted(); }
        int read (void* d, int n) override { return inner.read (d, n); }
        juce::int64 getPosition() override { return inner.getPosition(); }
        bool setPosition (juce::int64 p) override { return inner.setPosition (p); }

    private:
        juce::MemoryInputStream inner;
    };

    // The main component of the tests: hands out a stream over the pack it holds.
    class PackComponent : public GenericAppComponent
    {
    public:
        juce::MemoryBlock pack;
        bool injectStream = true;
        juce::String packName = "VelimoraStudio";

        juce::String getResourcePackName() const override { return packName; }
        std::unique_ptr<juce::InputStream> createResourcePackStream() const override
        {
            if (! injectStream)
                return nullptr;
            // The stream copies the bytes, so it stays valid when usePack swaps in another pack.
            return std::make_unique<juce::MemoryInputStream> (pack.getData(), pack.getSize(), true);
        }
    };

    class ResourcePackTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The index is shared by the whole test program, so whatever an earlier test loaded is
            // dropped first.
            getResourcePackIndex().clear();
            setMainAppComponent (&app);
        }
        void TearDown() override
        {
            // The component is a member of this fixture and is about to be destroyed, so the
            // global pointer to it is reset here. Clearing the index then keeps this pack's
            // locations out of later tests.
            setMainAppComponent (nullptr);
            getResourcePackIndex().clear();
        }
        void usePack (const juce::MemoryBlock& pack)
        {
            // (the framework's copy assignment of an empty block passes null to memcpy)
            juce::MemoryBlock copy (pack);
            app.pack.swapWith (copy);
            // The loaded locations belong to the previous pack; with the index empty, the next
            // lookup reads the new one.
            getResourcePackIndex().clear();
        }

        // The item's bytes, or "<none>" when the item is not found.
        static juce::String itemText (const juce::String& group, const juce::String& item)
        {
            std::unique_ptr<uint8_t[]> data;
            // The -1 shows whether a failed read touched its output: on failure both the pointer
            // and the size must be as they were.
            int size = -1;
            if (! readResourceItem (group, item, data, size))
            {
                EXPECT_EQ (data, nullptr);
                EXPECT_EQ (size, -1);
                return "<none>";
            }
            // The item has no terminating zero, so its size sets the length of the text.
            return juce::String::fromUTF8 (reinterpret_cast<const char*> (data.get()), size);
        }

        PackComponent app;
    };
}

TEST (ResourcePackFormat, ReduceNameDropsFoldersAndTheLastExtension)
{
    struct Case { const char* name; const char* reduced; };
    // Everything up to the last slash goes, then the part from the last dot, unless that dot comes
    // first: "archive.tar.gz" loses only ".gz", while ".rc" stays whole.
    const Case cases[] = {
        { "brushes/Tip_1.png", "Tip_1" }, { "a.b/c", "c" }, { ".hidden", ".hidden" }, { "noext", "noext" },
        { "x/y/archive.tar.gz", "archive.tar" }, { "folder/", "" }, { "", "" }, { "dir/.rc", ".rc" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (ResourcePackFormat::reduceName (c.name), juce::String (c.reduced));
    }
}

TEST_F (ResourcePackTest, BothVersionsReadBackEveryItem)
{
    const auto writer = samplePack();
    for (int version : { 0, 1 })
    {
        SCOPED_TRACE (version);
        const auto pack = packBytes (writer, version);
        usePack (pack);
        EXPECT_EQ (itemText ("Brushes", "brushes/Tip_1.png"), "tip one bytes");
        EXPECT_EQ (itemText ("Brushes", "a.b/c"), "no extension below a dotted folder");
        EXPECT_EQ (itemText ("Presets", "Tip_1.xml"), "<preset/>");
        // Asked only after a lookup, because usePack leaves the index empty until one loads it.
        EXPECT_EQ (getResourcePackIndex().getVersion(), version);

        // The stored bytes: plain in version 0, combined with the mask from version 1 on.
        int location = 0, size = 0;
        // A location counts from the start of the pack, offset field included, so it can be added
        // directly to the pack's data pointer.
        ASSERT_TRUE (getResourcePackIndex().findItem ("Brushes", "Tip_2", location, size));
        ASSERT_EQ (size, 7);
        const auto* stored = static_cast<const uint8_t*> (pack.getData()) + location;
        for (int i = 0; i < size; ++i)
            EXPECT_EQ (stored[i], (uint8_t) ("tip two"[i] ^ (version > 0 ? ResourcePackFormat::packMask : 0)));

        std::unique_ptr<uint8_t[]> data;
        int emptySize = -1;
        // An empty item is still found: the call returns true with size 0, whereas a missing one
        // returns false and leaves the size alone.
        EXPECT_TRUE (readResourceItem ("Textures", "empty", data, emptySize));
        EXPECT_EQ (emptySize, 0);
    }
}

TEST_F (ResourcePackTest, ItemsAreFoundByFullOrReducedNameOnly)
{
    usePack (packBytes (samplePack(), 1));
    struct Case { const char* group; const char* item; const char* expected; };
    // "Tip_1.png" fails because it is neither the full name with its folder nor the reduced one
    // without its extension. Case counts in both group and item names, and the version entry
    // cannot be read as a group with items.
    const Case cases[] = {
        { "Brushes", "brushes/Tip_1.png", "tip one bytes" },
        { "Brushes", "Tip_1", "tip one bytes" },
        { "Brushes", "Tip_1.png", "<none>" },
        { "Brushes", "tip_1", "<none>" },
        { "brushes", "Tip_1", "<none>" },
        { "Brushes", "c", "no extension below a dotted folder" },
        { "Brushes", ".hidden", "dot file" },
        { "Brushes", "noext", "plain" },
        { "Presets", "Tip_1", "<preset/>" },
        { "Missing", "Tip_1", "<none>" },
        { "binaryFileVersion", "1", "<none>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.group) + " / " + c.item);
        EXPECT_EQ (itemText (c.group, c.item), juce::String (c.expected));
    }
}

TEST_F (ResourcePackTest, NamesAndCountsFollowTheIndex)
{
    usePack (packBytes (samplePack(), 0));
    EXPECT_EQ (getResourceCount ("Brushes"), 5);
    EXPECT_EQ (getResourceCount ("Missing"), 0);
    // With false the names come reduced, with true as they were added, both in pack order.
    EXPECT_EQ (getResourceNames ("Brushes", false), juce::StringArray ({ "Tip_1", "Tip_2", ".hidden", "c", "noext" }));
    EXPECT_EQ (getResourceNames ("Brushes", true),
               juce::StringArray ({ "brushes/Tip_1.png", "brushes/Tip_2.png", ".hidden", "a.b/c", "noext" }));
    EXPECT_TRUE (getResourceNames ("Missing", true).isEmpty());

    // The version entry is a group of its own, holding its text and no items.
    const auto& groups = getResourcePackIndex().getGroups();
    ASSERT_EQ (groups.size(), 4u);
    EXPECT_EQ (groups[0].name, "binaryFileVersion");
    EXPECT_EQ (groups[0].text, "0");
    EXPECT_EQ (groups[0].count, 0);
    EXPECT_EQ (groups[1].name, "Brushes");
}

TEST_F (ResourcePackTest, DuplicateGroupNames)
{
    // A pack's index cannot hold one key twice, so the second "Brushes" group is added to the loaded index.
    usePack (packBytes (samplePack(), 1));
    // This count also loads the index; without a lookup first there would be no groups to copy
    // from or add to.
    ASSERT_EQ (getResourceCount ("Brushes"), 5);
    // A copy, so renaming it leaves the Presets group as it is.
    auto second = getResourcePackIndex().getGroups()[3]; // Presets: Tip_1.xml
    ASSERT_EQ (second.name, "Presets");
    second.name = "Brushes";
    getResourcePackIndex().addGroup (second);

    EXPECT_EQ (getResourceCount ("Brushes"), 5);                     // only the first group counts
    EXPECT_EQ (getResourceNames ("Brushes", false).size(), 6);       // names of both
    EXPECT_EQ (getResourceNames ("Brushes", true)[5], "Tip_1.xml");
    EXPECT_EQ (itemText ("Brushes", "Tip_1"), "tip one bytes");      // first match in index order
    EXPECT_EQ (itemText ("Brushes", "Tip_1.xml"), "<preset/>");       // only in the second group
}

TEST_F (ResourcePackTest, ImagesMasksAndData)
{
    usePack (packBytes (samplePack(), 1));

    EXPECT_FALSE (loadResourceImage ("Textures", "short").isValid());   // 4 bytes
    EXPECT_FALSE (loadResourceImage ("Textures", "empty").isValid());
    EXPECT_FALSE (loadResourceImage ("Brushes", "Tip_1").isValid());    // not a picture
    EXPECT_FALSE (loadResourceImage ("Textures", "Missing").isValid());
    EXPECT_FALSE (loadResourceRgba ("Brushes", "Tip_1"));
    EXPECT_FALSE (loadResourceAlpha ("Textures", "Missing"));
    // Damaged pictures are refused without leaving the decoder (the framework's loaders crash on both).
    EXPECT_FALSE (loadResourceImage ("Textures", "cut.jpg").isValid());
    EXPECT_FALSE (loadResourceRgba ("Textures", "cut"));
    const auto badEnd = loadResourceRgba ("Textures", "badEnd");
    // Either result will do for a bad end checksum, no image or one of full width, because the
    // pixel data ahead of it is intact.
    EXPECT_TRUE (! badEnd || badEnd->getWidth() == 3);

    const auto image = loadResourceImage ("Textures", "Grain");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 3);

    const auto rgba = loadResourceRgba ("Textures", "paper/Grain.png");
    ASSERT_TRUE (rgba);
    // packColor takes alpha first, then red, green and blue.
    EXPECT_EQ (rgba->getPixel (0, 0), packColor (255, 30, 60, 90));

    // Mean of the straight colour, alpha ignored: 60, 254 and about (200 + 100 + 0) / 3 (the half-transparent
    // pixel passes premultiplied forms twice on its way through the PNG, so its colour is near, not exact).
    const auto mask = loadResourceAlpha ("Textures", "Grain");
    ASSERT_TRUE (mask);
    ASSERT_EQ (mask->getWidth(), 3);
    // The mean is cut, not rounded: (30 + 60 + 90) / 3 is 60, and (255 + 255 + 254) / 3 = 254.67
    // gives 254.
    EXPECT_EQ (mask->at (0, 0), 60);
    EXPECT_EQ (mask->at (1, 0), 254);
    EXPECT_NEAR (mask->at (2, 0), 100, 3);

    // The block starts with other bytes to show that a missing item leaves them alone and a found
    // one replaces them rather than adding to them.
    juce::MemoryBlock block (bytesOf ("previous"));
    loadResourceData ("Textures", "Missing", block);
    EXPECT_EQ (block, bytesOf ("previous"));
    loadResourceData ("Presets", "Tip_1", block);
    EXPECT_EQ (block, bytesOf ("<preset/>"));
}

TEST_F (ResourcePackTest, MissingPackFindsNothingAndLoadsOnALaterLookup)
{
    // With no stream from the component and no file of this name, every lookup must come back
    // empty instead of failing.
    app.injectStream = false;
    app.packName = "NoSuchPack";
    EXPECT_EQ (getResourceCount ("Brushes"), 0);
    EXPECT_TRUE (getResourceNames ("Brushes", true).isEmpty());
    EXPECT_EQ (itemText ("Brushes", "Tip_1"), "<none>");
    EXPECT_TRUE (getResourcePackIndex().isEmpty());

    // A name that is a path never leaves the pack's folders.
    app.packName = "../VelimoraStudio";
    // The result is a stream of length 0, not a null pointer.
    EXPECT_EQ (openResourcePackStream()->getTotalLength(), 0);

    // No clear is needed here: the failed lookups left the index empty, so the next one tries to
    // load again.
    app.injectStream = true;
    app.pack = packBytes (samplePack(), 1);
    EXPECT_EQ (getResourceCount ("Brushes"), 5);
}

// The fault: offsets and sizes were trusted and a short read handed out uninitialised bytes.
TEST_F (ResourcePackTest, DamagedPackGivesNoItem)
{
    const auto good = packBytes (samplePack(), 1);
    const int total = (int) good.getSize();

    struct Case { juce::String name; juce::MemoryBlock pack; };
    std::vector<Case> cases;
    // Cuts at 0, 4 and 7 fall inside the eight-byte offset and 8 right behind it; the later ones
    // lose half the pack or a few bytes at its end.
    for (int cut : { 0, 4, 7, 8, 20, total / 2, total - 60, total - 9, total - 8, total - 1 })
        cases.push_back ({ "truncated at " + juce::String (cut), juce::MemoryBlock (good.getData(), (size_t) cut) });

    // Overwrites the low four bytes of a 64-bit little-endian field and leaves the upper four,
    // which are zero in so small a pack. 0xfffffff8 therefore reads as an offset of 4294967288,
    // not as -8.
    auto patched = [&] (int at, uint32_t value) {
        juce::MemoryBlock b (good);
        for (int i = 0; i < 4; ++i)
            b[at + i] = (char) ((value >> (8 * i)) & 0xff);
        return b;
    };
    // The first eight bytes say where the index starts, and the index length is stored at that
    // place, so the length cases below patch there. The memcpy relies on a little-endian machine.
    int64_t indexOffset = 0;
    std::memcpy (&indexOffset, good.getData(), 8);
    cases.push_back ({ "index offset past the end", patched (0, (uint32_t) total + 16) });
    // Four bytes before the end there is no room for the eight-byte index length.
    cases.push_back ({ "index offset in the last bytes", patched (0, (uint32_t) total - 4) });
    cases.push_back ({ "index offset 0xfffffff8", patched (0, 0xfffffff8u) });
    cases.push_back ({ "index length past the end", patched ((int) indexOffset, 0x7fffffffu) });
    cases.push_back ({ "index length 4 GB", patched ((int) indexOffset, 0xffffffffu) });

    // Indexes that point outside the 64-byte payload.
    juce::MemoryBlock payload (64, true);
    // Builds a pack with one item whose location and size are given as text, so values no writer
    // would produce can be tried. The payload covers bytes 8 to 71, which makes location 8 with
    // size 16 a good item.
    auto itemPack = [&] (const char* location, const char* size) {
        SxPropertySet index;
        index.setInt ("binaryFileVersion", 1);
        juce::StringPairArray keys;
        keys.set ("Count", "1");
        keys.set ("Name0", "Tip_1");
        keys.set ("Location0", location);
        keys.set ("Size0", size);
        index.setString ("Brushes", groupXml (keys));
        return packWithIndex (payload, index);
    };
    cases.push_back ({ "item past the end", itemPack ("100000", "16") });
    cases.push_back ({ "item size past the end", itemPack ("8", "1000000") });
    cases.push_back ({ "item size 2^31 - 1", itemPack ("8", "2147483647") });
    // The sum is 4294967294, which in 32-bit signed arithmetic would wrap to -2 and slip under a
    // check against the pack's length.
    cases.push_back ({ "item location + size overflows", itemPack ("2147483647", "2147483647") });
    cases.push_back ({ "negative size", itemPack ("8", "-5") });
    cases.push_back ({ "negative location", itemPack ("-8", "4") });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        usePack (c.pack);
        EXPECT_EQ (itemText ("Brushes", "Tip_1"), "<none>");
        EXPECT_FALSE (loadResourceImage ("Textures", "Grain").isValid());

        // The same with a stream that cannot tell its length.
        std::unique_ptr<uint8_t[]> data;
        int size = -1;
        // A local index, apart from the shared one. The result of loadFrom is not checked, since
        // an index can be readable while its item is out of range; what has to fail is reading the
        // item.
        ResourcePackIndex index;
        UnknownLengthStream stream (c.pack);
        index.loadFrom (stream);
        EXPECT_FALSE (index.readItem (stream, "Brushes", "Tip_1", data, size));
        EXPECT_EQ (size, -1);
    }

    // The untouched item pack reads, so the cases above fail for the damage alone.
    usePack (itemPack ("8", "16"));
    std::unique_ptr<uint8_t[]> data;
    int size = -1;
    EXPECT_TRUE (readResourceItem ("Brushes", "Tip_1", data, size));
    EXPECT_EQ (size, 16);
}

TEST_F (ResourcePackTest, HugeItemCountIsBoundedByTheEntriesPresent)
{
    SxPropertySet index;
    juce::StringPairArray keys;
    // The group has four keys and one complete item, so a count taken at face value would mean two
    // thousand million entries. The bound of 4 below is the number of keys.
    keys.set ("Count", "2147483647");
    keys.set ("Name0", "Tip_1");
    keys.set ("Location0", "8");
    keys.set ("Size0", "4");
    index.setString ("Brushes", groupXml (keys));
    // The four payload bytes sit right behind the offset field, which is why Location0 is 8 and
    // Size0 is 4.
    usePack (packWithIndex (bytesOf ("abcd"), index));
    EXPECT_LE (getResourceCount ("Brushes"), 4);
    EXPECT_EQ (itemText ("Brushes", "Tip_1"), "abcd");   // version 0: plain
}

TEST (ResourcePackWriter, FolderWalkMakesGroupsOfFoldersInNameOrder)
{
    juce::TemporaryFile temp;
    const auto root = temp.getFile();
    // A failed ASSERT inside the lambda returns from the lambda only; the test goes on and then
    // fails at the checks on the groups.
    auto put = [&] (const char* path, const char* text) {
        auto f = root.getChildFile (path);
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        ASSERT_TRUE (f.replaceWithText (text));
    };
    // Only Brushes/Tip_1.png and the three visible files under Textures should be packed: a file
    // directly in the root has no group, and names starting with a dot are left out, folders with
    // their contents too.
    put ("README.md", "not packed");
    put ("Textures/b.png", "B");
    put ("Textures/a.png", "A");
    put ("Textures/deep/er/z.jpg", "Z");
    put ("Textures/.cache", "hidden");
    put (".git/config", "hidden folder");
    put ("Brushes/.hidden/x", "inside a hidden folder");
    put ("Brushes/Tip_1.png", "T");

    ResourcePackWriter writer;
    ASSERT_TRUE (writer.addFolder (root));
    EXPECT_FALSE (ResourcePackWriter().addFolder (root.getChildFile ("missing")));

    // The output folder lies inside the root but is created after the walk, so it does not turn
    // into a group.
    const auto packFile = root.getChildFile ("out/VelimoraStudio.bin");
    ASSERT_TRUE (packFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (writer.writeToFile (packFile, 1));

    juce::FileInputStream in (packFile);
    ResourcePackIndex index;
    ASSERT_TRUE (index.loadFrom (in));
    EXPECT_EQ (index.getVersion(), 1);
    const auto& groups = index.getGroups();
    // The version entry comes first, then the two folders. Brushes precedes Textures although its
    // files were written last, so the order comes from the names.
    ASSERT_EQ (groups.size(), 3u);
    EXPECT_EQ (groups[1].name, "Brushes");
    EXPECT_EQ (groups[1].itemNames, juce::StringArray ({ "Tip_1.png" }));
    EXPECT_EQ (groups[2].name, "Textures");
    // Nested folders stay part of the item name instead of making groups of their own.
    EXPECT_EQ (groups[2].itemNames, juce::StringArray ({ "a.png", "b.png", "deep/er/z.jpg" }));

    std::unique_ptr<uint8_t[]> data;
    int size = 0;
    // The reduced name drops both the folders and the extension of "deep/er/z.jpg".
    ASSERT_TRUE (index.readItem (in, "Textures", "z", data, size));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) data.get(), size), "Z");
}

TEST (ResourcePackBuild, TheBuiltPackReads)
{
    // Tests run in the build folder, where the build leaves the current pack.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("VelimoraStudio.bin");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    juce::FileInputStream in (file);
    ResourcePackIndex index;
    ASSERT_TRUE (index.loadFrom (in));
    EXPECT_EQ (index.getVersion(), 1);
    // Reads each item in turn, so a wrong location or size anywhere in the built pack shows up
    // under its group and name.
    for (const auto& g : index.getGroups())
        for (int i = 0; i < g.count; ++i)
        {
            SCOPED_TRACE (g.name + " / " + g.itemNames[i]);
            std::unique_ptr<uint8_t[]> data;
            int size = -1;
            EXPECT_TRUE (index.readItem (in, g.name, g.itemNames[i], data, size));
            EXPECT_EQ (size, g.sizes[i]);
        }
}

TEST (ResourcePackBuild, WithoutAnOverrideThePackBesideTheExecutableIsRead)
{
    // The build keeps a copy of the pack next to this test program, as it does for the application.
    setMainAppComponent (nullptr);
    const auto file = findResourcePackFile ("VelimoraStudio");
    EXPECT_EQ (file.getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
    ASSERT_TRUE (file.existsAsFile());
    // With no component set, the stream must come from the file found above, which the equal
    // lengths confirm.
    const auto stream = openResourcePackStream();
    EXPECT_EQ (stream->getTotalLength(), file.getSize());

    getResourcePackIndex().clear();
    loadResourcePackIndex();
    EXPECT_FALSE (getResourcePackIndex().isEmpty());
    EXPECT_EQ (getResourcePackIndex().getVersion(), 1);
    // The index now describes the built pack, so it is emptied before another test can look items
    // up in it.
    getResourcePackIndex().clear();
}
