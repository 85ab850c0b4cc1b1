/*
 * Checks that a project file carries the whole document: layers, photo, resolution and colours
 * survive a round trip, older forms still open, damaged files leave the current document alone,
 * and unsaved work is asked about before another project opens. The component runs in a test
 * window with its question and save panel answered from queues. Most checks open a different photo
 * between writing and reading, so that what is found afterwards must have come from the file. The
 * stored ImagePath tells which document is open, and the freshProject setting decides whether the
 * question is asked.
 */
#include "app/VelimoraAppComponent.h"
#include "imaging/storage/PropertySetFile.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"

#include "support/GuiTestSupport.h"
#include "support/PhotoFiles.h"
#include "support/TestPaths.h"

#include <cstring>
#include <deque>
#include <string>

namespace
{
    // The product with its questions and panels answered by the test.
    struct Product : VelimoraAppComponent
    {
        std::deque<int> answers;             // to "Save Project?"
        std::deque<juce::File> panelChoices; // from the save panel; none: cancelled
        int questions = 0, panels = 0, renderRequests = 0;
        juce::StringArray failures;

        void askToSaveChanges (std::function<void (int)> reply) override
        {
            ++questions;
            // An unplanned question is answered with Cancel, which keeps the current document.
            const int answer = answers.empty() ? saveAnswerCancel : answers.front();
            if (! answers.empty())
                answers.pop_front();
            // Runs before this function returns; a Yes may lead straight on to the save panel from
            // here.
            reply (answer);
        }
        void chooseProjectSaveFile (std::function<void (const juce::File&)> chosen) override
        {
            ++panels;
            // An empty File stands for a cancelled panel, so an empty queue and a queued
            // juce::File() come to the same.
            const auto file = panelChoices.empty() ? juce::File() : panelChoices.front();
            if (! panelChoices.empty())
                panelChoices.pop_front();
            chosen (file);
        }
        // Only the title is kept, as the tests tell one failure from another by it.
        void showProjectFailedMessage (const juce::String& title, const juce::String&) override { failures.add (title); }
        void requestRender() override { ++renderRequests; }
        void rebuildBuiltInPresets (bool) override {}
        PhotoSubjectResult detectSubject (const SxImageRgbaBytes&) override { return {}; }
    };

    // Opens no photo itself; each test does so with the size and resolution it wants to recognise
    // later.
    struct Started
    {
        // First member, so it exists before the component and is destroyed after it.
        ScopedTemporaryHome home;
        GuiTestSupport::TestWindow window { 1000, 700 };
        std::unique_ptr<Product> main;

        Started()
        {
            clearLayerPrototypes();
            main = std::make_unique<Product>();
            window.addAndMakeVisible (*main);
            main->setBounds (window.getLocalBounds());
            main->startUpSupport();
            main->previewRendersSuppressed = true;
        }
        ~Started()
        {
            // Destroyed ahead of the window and home folder, and before the prototypes are
            // cleared.
            main.reset();
            clearLayerPrototypes();
        }
        juce::File file (const juce::String& name) const { return home.getFolder().getChildFile (name); }
        // The component's live settings: tests read ImagePath here and also set freshProject to
        // steer the question.
        juce::PropertiesFile& settings() const { return *main->getSettingsFile(); }
        void openPhoto (const juce::String& name, int width, int height, float dpi)
        {
            PhotoFiles::writeJpeg (file (name), width, height, dpi);
            main->openImage (file (name), false);
            // Ends only this helper when it fails; the test itself continues.
            ASSERT_TRUE (main->hasWorkingImage());
        }
        // Lets the deferred save (timer 303) run.
        void settle (int ms = 400) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
    };

    juce::StringArray classNames (LayerManager& manager)
    {
        juce::StringArray names;
        for (auto* layer : manager.getLayers())
            names.add (layer->getClassName());
        return names;
    }

    // A file that cannot be read gives an empty block, and two of those compare equal, so check
    // the write before comparing bytes.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // A project that names the photo "project-photo" by its size.
    juce::File writeProjectOf (Started& started, const juce::String& name, int width)
    {
        // The photo stays open as the current document, so a test that reads the project back
        // opens another one first.
        started.openPhoto (name + ".jpg", width, 40, 150.0f);
        const auto file = started.file (name + ".tvpp");
        EXPECT_TRUE (started.main->writeProject (file));
        return file;
    }
}

TEST (ProjectFiles, WrittenReadAndWrittenAgainIsByteIdenticalAndKeepsTheDocument)
{
    Started started;
    auto& main = *started.main;
    started.openPhoto ("photo.jpg", 120, 80, 300.0f);
    auto& manager = *main.getLayerManager();
    const auto macchia = createLayerByClassName ("Macchia");
    main.addLayer (macchia.get(), true);
    const auto names = classNames (manager);
    ASSERT_EQ (3, names.size());
    // Two different colours, so that their order is compared as well as their values.
    main.getColorHistory().addColor (packColor (255, 10, 200, 30));
    main.getColorHistory().addColor (packColor (255, 90, 20, 130));
    const auto colours = main.getColorHistory().getColors();
    // A copy of the 120 x 80 pixels at 4 bytes each, 38400 bytes, taken because the next photo
    // takes the place of this one.
    const juce::MemoryBlock photoPixels (main.getFullSizePhoto()->getData(), (size_t) 120 * 80 * 4);

    const auto first = started.file ("first.tvpp");
    ASSERT_TRUE (main.writeProject (first));
    const auto contents = PropertySetFile::readFile (first, PropertySetFile::Fallback::none);
    ASSERT_TRUE (contents.isComplete());
    EXPECT_TRUE (contents.properties.containsKey ("ORIG_IMAGE_data"));
    // The resolution is kept as text, without decimals for a whole number.
    EXPECT_EQ (juce::String ("300"), contents.properties.getValue ("doc_WidthDPI"));

    // Another photo and other colours, then the project again.
    started.openPhoto ("other.jpg", 50, 70, 72.0f);
    // Emptied so that the colours found after reading can only be the file's.
    main.getColorHistory().reset();
    ASSERT_TRUE (main.readProject (first));
    EXPECT_EQ (names, classNames (manager));
    EXPECT_EQ (colours, main.getColorHistory().getColors());
    ASSERT_EQ (120, main.getFullSizePhoto()->getWidth());
    EXPECT_EQ (0, std::memcmp (photoPixels.getData(), main.getFullSizePhoto()->getData(), photoPixels.getSize()));
    // The other photo had 72, so 300 shows that the resolution was taken from the project.
    EXPECT_EQ (300.0f, main.getPhotos().dpiX);
    EXPECT_EQ (first.getFullPathName(), started.settings().getValue ("ImagePath"));
    EXPECT_TRUE (main.isDocumentAProjectFile());

    // The settings block comes back byte for byte. The live stack's numbers had more digits than the
    // file keeps, so the preview settles after one round: from then on the whole file is identical.
    const auto second = started.file ("second.tvpp");
    ASSERT_TRUE (main.writeProject (second));
    const auto blockOf = [] (const juce::File& file)
    {
        const auto bytes = bytesOf (file);
        // The integer at byte 4 says where the preview starts, which is where the settings end.
        const auto end = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4);
        // The settings start at byte 12: an end of 500 gives the 488 bytes from 12 to 499. The
        // limits turn an end below 12 into an empty block and one past the file into the rest of
        // it; the file must hold at least 12 bytes.
        return juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + 12, juce::jlimit ((size_t) 12, bytes.getSize(), end) - 12);
    };
    EXPECT_EQ (blockOf (first), blockOf (second));

    // The second file is read before the third is written, so both come from numbers already
    // rounded by a file.
    ASSERT_TRUE (main.readProject (second));
    const auto third = started.file ("third.tvpp");
    ASSERT_TRUE (main.writeProject (third));
    EXPECT_EQ (bytesOf (second), bytesOf (third));
}

TEST (ProjectFiles, OlderFormsOpenAndTheLegacyFormKeepsTheResolution)
{
    Started started;
    auto& main = *started.main;
    const auto project = writeProjectOf (started, "p", 90);
    const auto contents = PropertySetFile::readFile (project, PropertySetFile::Fallback::none);

    juce::MemoryOutputStream version2;
    // This form is the magic and then the uncompressed set, with no preview offset between them.
    version2.writeInt (PropertySetFile::version2Magic);
    contents.properties.writeToStreamUncompressed (version2);
    ASSERT_TRUE (started.file ("v2.tvpp").replaceWithData (version2.getData(), version2.getDataSize()));

    // Legacy: int, the set as XML, a zero byte, then the photo block.
    auto photo = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (contents.properties, "ORIG_IMAGE", false));
    ASSERT_TRUE (photo);
    SxPropertySet stack = contents.properties;
    // The legacy form carries the photo after the XML, so its data leaves the set; the other keys
    // stay.
    stack.removeValue ("ORIG_IMAGE_data");
    juce::MemoryOutputStream legacy;
    legacy.writeInt (0);
    // writeString ends the text with a zero, which is the zero byte that separates the XML from
    // the photo.
    legacy.writeString (stack.createXml()->toString (juce::XmlElement::TextFormat().singleLine()));
    SxPropertySet holder;
    // Saving under another prefix gives the photo's block as text in "x_data", which is decoded to
    // raw bytes below.
    photo->saveToPropertySet (holder, "x", false);
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (holder.getValue ("x_data")));
    legacy.write ("IMAG", 4);
    // The length has to be written separately, as streaming a block writes its bytes alone.
    legacy.writeInt ((int) block.getSize());
    legacy << block;
    ASSERT_TRUE (started.file ("old.tvpp").replaceWithData (legacy.getData(), legacy.getDataSize()));

    // Narrower and denser than the project, 30 against 90 wide and 240 against 150 dpi, so both
    // values tell whose they are. It is opened again before the second read for the same reason.
    started.openPhoto ("dense.jpg", 30, 30, 240.0f);
    ASSERT_TRUE (main.readProject (started.file ("v2.tvpp")));
    EXPECT_EQ (90, main.getFullSizePhoto()->getWidth());
    EXPECT_EQ (150.0f, main.getPhotos().dpiX);

    started.openPhoto ("dense.jpg", 30, 30, 240.0f);
    ASSERT_TRUE (main.readProject (started.file ("old.tvpp")));
    EXPECT_EQ (90, main.getFullSizePhoto()->getWidth());
    // The open photo's 240 stays, although only the photo's data was taken out of the set in this
    // file.
    EXPECT_EQ (240.0f, main.getPhotos().dpiX);
    EXPECT_EQ (juce::StringArray ({ "StaticImageLayer", "CanvasEffectV2" }), classNames (*main.getLayerManager()));
    EXPECT_TRUE (main.failures.isEmpty());
}

TEST (ProjectFiles, DamagedProjectsKeepTheCurrentDocumentWithAMessage)
{
    Started started;
    auto& main = *started.main;
    const auto good = bytesOf (writeProjectOf (started, "good", 60));
    started.openPhoto ("current.jpg", 33, 22, 96.0f);
    // Kept as pointers and compared by identity: a failed read must leave the very same objects,
    // not rebuild equal ones.
    auto* currentPhoto = main.getFullSizePhoto();
    auto* currentLayer = main.getLayerManager()->getLayer (1);

    // The size is limited to the file's own, so a cut never reads past the block.
    auto cut = [&good] (size_t size) { return juce::MemoryBlock (good.getData(), juce::jmin (size, good.getSize())); };
    // Overwrites the four bytes at the offset, which must lie inside the file. It is used for the
    // preview offset at 4 and the count at 12.
    auto patched = [&good] (size_t offset, int value)
    {
        auto bytes = good;
        std::memcpy (static_cast<char*> (bytes.getData()) + offset, &value, 4);
        return bytes;
    };
    // A well-formed file without a photo, so being readable is not enough to open as a project.
    SxPropertySet noPhoto;
    noPhoto.setString ("LayerCount", "0");
    juce::MemoryOutputStream withoutPhoto;
    PropertySetFile::write (withoutPhoto, noPhoto, {}, false);

    // Where the photo's text begins: after the zero that ends its key.
    size_t photoAt = 0;
    {
        const auto* bytes = static_cast<const char*> (good.getData());
        // Built with an explicit size because the bytes contain zeros, at which a plain C string
        // would end.
        const std::string all (bytes, good.getSize());
        // The trailing zero makes the whole key match, so "ORIG_IMAGE" is not found inside
        // "ORIG_IMAGE_data".
        const auto key = all.find (std::string ("ORIG_IMAGE") + '\0');
        const auto keyData = all.find (std::string ("ORIG_IMAGE_data") + '\0');
        const auto found = keyData != std::string::npos ? keyData : key;
        ASSERT_NE (found, std::string::npos);
        // With the longer key at 1000, its 15 characters put the zero at 1015 and the photo's text
        // at 1016.
        photoAt = all.find ('\0', found) + 1;
    }
    auto photoOverwritten = [&good, photoAt]
    {
        auto bytes = good;
        // Leaves the first 8 characters and the overall length alone, so the file still divides
        // into the same parts and only the photo's text is wrong.
        std::memset (static_cast<char*> (bytes.getData()) + photoAt + 8, 'A', 64);
        return bytes;
    };
    struct Case { const char* name; juce::MemoryBlock bytes; };
    // The cuts follow the layout: 3 falls in the magic at 0 to 3, 7 in the offset at 4 to 7, and
    // 14 in the count at 12 to 15. The later ones fall in the settings and in the photo's text.
    const Case cases[] = {
        { "empty", {} },
        { "cut in the magic", cut (3) },
        { "header cut", cut (7) },
        { "cut in the count", cut (14) },
        { "block cut", cut (200) },
        { "cut in the photo", cut (photoAt + 40) },
        { "photo bytes damaged", photoOverwritten() },
        { "huge count", patched (12, 0x7fffffff) },
        { "bad legacy XML", [] { juce::MemoryOutputStream o; o.writeInt (1); o << "<plist><dict>"; o.writeByte (0); return o.getMemoryBlock(); }() },
        { "no photo", withoutPhoto.getMemoryBlock() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = started.file ("damaged.tvpp");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        // Cleared for each case, as exactly one message is expected from each.
        main.failures.clear();
        EXPECT_FALSE (main.readProject (file));
        EXPECT_EQ (juce::StringArray ("Could Not Open Project"), main.failures);
        EXPECT_EQ (currentPhoto, main.getFullSizePhoto());
        EXPECT_EQ (currentLayer, main.getLayerManager()->getLayer (1));
        EXPECT_EQ (started.file ("current.jpg").getFullPathName(), started.settings().getValue ("ImagePath"));
    }
    // A preview offset past the end costs only the picture: the document itself reads whole.
    const auto file = started.file ("bad-offset.tvpp");
    const auto badOffset = patched (4, (int) good.getSize() + 100);
    ASSERT_TRUE (file.replaceWithData (badOffset.getData(), badOffset.getSize()));
    main.failures.clear();
    EXPECT_TRUE (main.readProject (file));
    EXPECT_TRUE (main.failures.isEmpty());
    // The width changes from 33 to 60, so the project really was opened.
    EXPECT_EQ (60, main.getFullSizePhoto()->getWidth());
    EXPECT_FALSE (PropertySetFile::readPreview (file));
}

TEST (ProjectFiles, TheUnsavedChangesQuestion)
{
    Started started;
    auto& main = *started.main;
    const auto wanted = writeProjectOf (started, "wanted", 70);
    const auto saved = started.file ("saved.tvpp");

    // One row is a starting document, the replies given to it and what must be true afterwards. In
    // "Yes through the panel" the one question gets Yes, the panel gives saved.tvpp, that file is
    // written and then the wanted project opens.
    struct Case
    {
        const char* name;
        bool fromProject;                  // the document came from a project file
        std::vector<int> answers;
        std::vector<juce::File> panel;     // none: the panel is cancelled
        bool opensWanted, writesSaved, freshAfter;
        int panels;
    };
    const Case cases[] = {
        { "fresh: opens at once", false, {}, {}, true, false, true, 0 },
        { "Yes in place", true, { Product::saveAnswerYes }, {}, true, false, true, 0 },
        { "Yes through the panel", false, { Product::saveAnswerYes }, { saved }, true, true, true, 1 },
        { "No", false, { Product::saveAnswerNo }, {}, true, false, true, 0 },
        { "Cancel", false, { Product::saveAnswerCancel }, {}, false, false, false, 0 },
        { "Cancel after Yes", false, { Product::saveAnswerYes }, { juce::File() }, false, false, false, 1 },
        { "failed save", false, { Product::saveAnswerYes }, { started.file ("folder.tvpp") }, false, false, false, 1 },
    };
    // A folder stands where the "failed save" case tries to write its file, so that save cannot
    // succeed.
    ASSERT_TRUE (started.file ("folder.tvpp").createDirectory().wasOk());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removed so that its existence afterwards speaks for this case alone.
        saved.deleteFile();
        const auto inPlace = started.file ("current.tvpp");
        if (c.fromProject)
        {
            ASSERT_TRUE (main.writeProject (inPlace));
            // Reading it back makes the document one that came from a project file, so Yes can
            // save without a panel.
            ASSERT_TRUE (main.readProject (inPlace));
            // Set far back so that a save in place shows as a changed time. Months count from 0
            // here, so this is 1 February, and the check below must use the same values.
            inPlace.setLastModificationTime (juce::Time (2001, 1, 1, 0, 0));
        }
        else
            started.openPhoto ("photo.jpg", 40, 30, 72.0f);
        // The case without answers is the one that must not ask.
        const bool fresh = c.answers.empty();
        // Set after the document is in place, so that opening it cannot change the value the
        // prompt meets.
        started.settings().setValue ("freshProject", fresh);
        main.questions = main.panels = 0;
        main.failures.clear();
        main.answers.assign (c.answers.begin(), c.answers.end());
        main.panelChoices.assign (c.panel.begin(), c.panel.end());

        main.openProjectWithPrompt (wanted);
        started.settle();

        EXPECT_EQ (fresh ? 0 : 1, main.questions);
        EXPECT_EQ (c.panels, main.panels);
        EXPECT_EQ (c.opensWanted, started.settings().getValue ("ImagePath") == wanted.getFullPathName());
        EXPECT_EQ (c.writesSaved, saved.existsAsFile());
        // The default of true applies only if the key is missing, so the cases expecting false
        // need it stored.
        EXPECT_EQ (c.freshAfter, started.settings().getBoolValue ("freshProject", true));
        if (c.fromProject)
        {
            EXPECT_NE (juce::Time (2001, 1, 1, 0, 0), inPlace.getLastModificationTime());
        }
        // Tied to the case by its name, so renaming that row means changing this text too.
        EXPECT_EQ (juce::String (c.name) == "failed save", main.failures.contains ("Project Not Saved"));
        // The failed save must not have put a file in the folder's place.
        EXPECT_TRUE (started.file ("folder.tvpp").isDirectory());
    }
}
