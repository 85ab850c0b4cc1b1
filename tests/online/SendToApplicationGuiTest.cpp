/*
 * Runs the Send To controller from the search for applications to the launch command, with its
 * surroundings replaced. A stub main component supplies the picture, static hooks record launches
 * and failures, and a scratch home holds the picture folder and one desktop entry. The fixture
 * sets all this up and waits for the search, so each test starts with one application, whose id is
 * 100. The last test stands apart and covers the reading of the machine model.
 */
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "online/SxProShareSendToAppController.h"
#include "platform/GenericAppComponent.h"
#include "platform/system/Workspace.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedVariable.h"
#include "support/ScratchFolder.h"

namespace
{
    // The main component as Send To uses it: a render of a fixed size (or a failed one) and the photo's file.
    struct Main : GenericAppComponent
    {
        bool renderFails = false;
        int renders = 0, overlaysShown = 0, overlaysHidden = 0;
        // Each call makes a new image and keeps no pointer to it, so the object passes to the
        // caller.
        SxImageRgbaBytes* renderForSave (int) override
        {
            ++renders;
            if (renderFails)
                return nullptr;
            auto* image = new SxImageRgbaBytes (48, 30);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 48; ++x)
                {
                    auto* p = image->getRow (y) + x * 4;
                    // The products stay within a byte: at most 47 * 5 = 235 and 29 * 8 = 232. The
                    // alpha of 100 makes the picture partly transparent.
                    p[0] = 255, p[1] = (uint8_t) (x * 5), p[2] = (uint8_t) (y * 8), p[3] = 100;
                }
            return image;
        }
        // The base name "Photo" is what the written files are called; the folder plays no part in
        // where they go.
        juce::File getOpenedImageFile() const override { return juce::File ("/photos/Photo.jpg"); }
        // Shown and hidden are counted apart, so a test can see that each overlay put up is taken
        // down again.
        void showActivityOverlay (const juce::String&, bool, bool) override { ++overlaysShown; }
        void hideActivityOverlay() override { ++overlaysHidden; }
    };

    // Both hooks are static and capture this object, so they are cleared in the destructor; a
    // later send would otherwise call into a dead recorder.
    struct Recorded
    {
        std::vector<juce::StringArray> commands;
        juce::StringArray failures;
        Recorded()
        {
            // Returning true reports a successful launch although no program is started.
            Workspace::setLauncher ([this] (const juce::StringArray& command) { commands.push_back (command); return true; });
            SxProShareSendToAppController::setFailureHandler ([this] (const juce::String& title, const juce::String&) { failures.add (title); });
        }
        ~Recorded()
        {
            Workspace::setLauncher (nullptr);
            SxProShareSendToAppController::setFailureHandler (nullptr);
        }
    };

    // A home with user-dirs.dirs naming "Bilder" and one application of the maker.
    struct SendToFixture
    {
        // The order of the members matters: the scratch folder exists before the variables that
        // point into it, and the controller, declared last, is destroyed before the main component
        // it was given and before the hooks are cleared.
        ScratchFolder scratch;
        ScopedVariable home { "HOME", scratch.getFolder().getFullPathName().toStdString() };
        ScopedVariable config { "XDG_CONFIG_HOME", scratch["config"].getFullPathName().toStdString() };
        Main main;
        Recorded recorded;
        std::unique_ptr<SxProShareSendToAppController> controller;

        SendToFixture()
        {
            EXPECT_TRUE (scratch["config"].createDirectory());
            // $HOME is the scratch folder here, so pictures go to its "Bilder" folder, which does
            // not exist yet.
            EXPECT_TRUE (scratch["config/user-dirs.dirs"].replaceWithText ("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
            const auto entry = scratch["data/applications/com.tolv.TolvaneArtist.desktop"];
            EXPECT_TRUE (entry.getParentDirectory().createDirectory());
            // The quotes keep the program's path, which has a space, as one argument; %f is the
            // place of the written file.
            EXPECT_TRUE (entry.replaceWithText ("[Desktop Entry]\nType=Application\nName=Tolvane Artist\n"
                                                "Exec=\"/opt/Tolvane Artist/artist\" --open %f\n"));
            controller = std::make_unique<SxProShareSendToAppController> (&main, false);
            // The folders are set before the search starts, so that it looks in the scratch data
            // and not in the machine's own applications.
            controller->searchFolders = { scratch["data"], {} };
            controller->startSearch();
            // The search completes while messages are dispatched; 500 rounds of 10 ms bound the
            // wait to about five seconds.
            for (int i = 0; i < 500 && ! controller->isSearchComplete(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            EXPECT_TRUE (controller->isSearchComplete());
            EXPECT_EQ (controller->getApplicationFiles().size(), 1);
        }

        juce::File tolvaneFolder() const { return scratch["Bilder/Tolvane"]; }
    };
}

TEST (SendTo, WritesTheNextFreeNameAndOpensItWithTheEntrysProgram)
{
    SendToFixture fixture;
    // The first send makes the missing folders and writes Photo.png.
    ASSERT_FALSE (fixture.scratch["Bilder"].exists());
    fixture.controller->sendToApplication (100);
    ASSERT_TRUE (fixture.tolvaneFolder().getChildFile ("Photo.png").existsAsFile());
    ASSERT_EQ (fixture.recorded.commands.size(), 1u);
    // The command is the program, "--open" and the file, so the path stands at index 2.
    EXPECT_EQ (fixture.recorded.commands[0][2], fixture.tolvaneFolder().getChildFile ("Photo.png").getFullPathName());

    // Photo.png exists from the first send and Photo(1).png is now taken too, so the next free
    // name is Photo(2).png.
    ASSERT_TRUE (fixture.tolvaneFolder().getChildFile ("Photo(1).png").replaceWithText ("taken"));
    fixture.controller->sendToApplication (100);

    const auto written = fixture.tolvaneFolder().getChildFile ("Photo(2).png");
    ASSERT_TRUE (written.existsAsFile());
    // Reading the file back shows that a complete picture of the rendered size was written.
    auto decoded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (written.getFullPathName()));
    ASSERT_NE (decoded.get(), nullptr);
    EXPECT_EQ (decoded->getWidth(), 48);
    EXPECT_EQ (decoded->getHeight(), 30);
    // The three are Photo.png, Photo(1).png and Photo(2).png; a leftover partial file would make
    // four.
    EXPECT_EQ (fixture.tolvaneFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 3) << "no partial file left";

    ASSERT_EQ (fixture.recorded.commands.size(), 2u);
    juce::StringArray expected { "/opt/Tolvane Artist/artist", "--open" };
    expected.add (written.getFullPathName());
    EXPECT_EQ (fixture.recorded.commands[1], expected);
    EXPECT_TRUE (fixture.recorded.failures.isEmpty());
    EXPECT_EQ (fixture.main.overlaysShown, 2);
    EXPECT_EQ (fixture.main.overlaysHidden, 2);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST (SendTo, FailuresAreShownAndNothingIsOpened)
{
    SendToFixture fixture;

    // Ids outside the list do nothing at all.
    for (const int id : { 99, 101, 0, -1 })
        fixture.controller->sendToApplication (id);
    // The id is checked before the render: 99 and 101 lie just beside the single valid id 100.
    EXPECT_EQ (fixture.main.renders, 0);

    // A failed render: nothing written, nothing opened.
    fixture.main.renderFails = true;
    fixture.controller->sendToApplication (100);
    EXPECT_EQ (fixture.main.renders, 1);
    // The folders are made only after a render has succeeded, so a failed one leaves the home
    // untouched.
    EXPECT_FALSE (fixture.scratch["Bilder"].exists());
    EXPECT_TRUE (fixture.recorded.commands.empty());

    // The Pictures folder blocked by a file: the failure is shown, nothing opened.
    fixture.main.renderFails = false;
    // A plain file of that name stands where the folder should be, so the folder cannot be made.
    ASSERT_TRUE (fixture.scratch["Bilder"].replaceWithText ("not a folder"));
    fixture.controller->sendToApplication (100);
    // The list holds one title after two sends: the failed render before reported nothing through
    // this handler.
    EXPECT_EQ (fixture.recorded.failures, juce::StringArray ({ "The picture could not be saved" }));
    EXPECT_TRUE (fixture.recorded.commands.empty());
    // Likewise one hide after two sends: the failed render added none, the blocked folder added
    // one.
    EXPECT_EQ (fixture.main.overlaysHidden, 1);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // The folder is there but the file cannot be written (its partial file leads nowhere, which even
    // root cannot write): shown, nothing opened, no picture left.
    ASSERT_TRUE (fixture.scratch["Bilder"].deleteFile());
    ASSERT_TRUE (fixture.tolvaneFolder().createDirectory());
    // The link carries the exact name of the sender's partial file. If that naming changes, the
    // link no longer blocks the write and this step has to change with it.
    ASSERT_TRUE (juce::File ("/nonexistent-folder/partial").createSymbolicLink (fixture.tolvaneFolder().getChildFile (".Photo.png.partial"), true));
    fixture.controller->sendToApplication (100);
    EXPECT_EQ (fixture.recorded.failures.size(), 2);
    EXPECT_TRUE (fixture.recorded.commands.empty());
    EXPECT_FALSE (fixture.tolvaneFolder().getChildFile ("Photo.png").exists());
    EXPECT_EQ (fixture.main.overlaysHidden, 2);
}

TEST (SendTo, MachineModelFromTheDmiTextOrApple)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch["product_name"].replaceWithText ("ThinkPad X1 Carbon Gen 9\n"));
    EXPECT_EQ (getMachineModel (scratch["product_name"]), "ThinkPad X1 Carbon Gen 9");

    // 0xFF occurs nowhere in valid UTF-8, and 0xC3 opens a two-byte character that the end of the
    // file cuts off.
    juce::MemoryBlock damaged ("Box\xFF\xC3", 5);
    ASSERT_TRUE (scratch["damaged"].replaceWithData (damaged.getData(), damaged.getSize()));
    const auto model = getMachineModel (scratch["damaged"]);
    EXPECT_TRUE (model.startsWith ("Box"));
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (model.toRawUTF8(), (int) std::strlen (model.toRawUTF8())));

    // A file of nothing but white space counts as no model, the same as a missing file.
    ASSERT_TRUE (scratch["empty"].replaceWithText ("  \n"));
    EXPECT_EQ (getMachineModel (scratch["empty"]), "Apple");
    EXPECT_EQ (getMachineModel (scratch["missing"]), "Apple");
}
