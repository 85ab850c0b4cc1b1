/*
 * Exercises the browser's folder bar, group list, project saving and thumbnail list against real
 * folders on disk, checking the order on screen, the saved settings and the calls made to the
 * owner. Fixture works in two stages: its constructor makes the folders and settings, and build
 * hands them to the browser, so a test can write files and remembered values in between.
 * ListFixture adds three presets with pictures and services that record the modal panel, and
 * builds at once. Long presses, reordering and saving finish in the message loop, so their checks
 * wait for a state with a time limit.
 */
#include "core/services/AppServices.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetManagerCategory.h"
#include "panels/PresetSegmentController.h"
#include "panels/browser/PresetGroupButton.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/popover/SxPopoverComboBox.h"

#include "support/GuiTestSupport.h"
#include "support/PhotoFiles.h"
#include "support/ReviewPng.h"
#include "support/ScratchFolder.h"
#include "support/TestPaths.h"

// The style browser with preset groups, remembered folders and projects, and the thumbnail list's
// gestures (clicks, drags, the long press, hearts and deletes), driven through the window's peer.
namespace
{
    // Counts the notices as well as keeping names, so tests can show that the owner is left alone
    // when a choice changes nothing or a folder is merely restored.
    struct Calls : PresetManagerCallback
    {
        juce::StringArray loaded;
        int folderChanges = 0, listChanges = 0;
        void loadPresetFile (const juce::File& file) override { loaded.add (file.getFileName()); }
        void presetFolderChanged (int, int, bool) override { ++folderChanges; }
        void presetListChanged() override { ++listChanges; }
    };

    // Remembers one modal panel without owning it. A dismissal counts just for the panel now
    // recorded, so one for some other panel leaves the record as it is.
    struct ModalServices : AppServices
    {
        juce::Component* modal = nullptr;
        void showModalPanel (juce::Component* panel, int) override { modal = panel; }
        void dismissModalPanel (juce::Component* panel) override { if (panel == modal) modal = nullptr; }
    };

    // Runs messages for the full time, either to let pending work finish or to give something
    // unwanted the chance to happen before checking that it did not.
    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    using GuiTestSupport::runMessagesUntil;

    // The browser is declared last and so destroyed first, while the window, settings and callback
    // it was given still exist.
    struct Fixture
    {
        // A folder name may hold a slash: createDirectory also makes missing parents, so
        // "Oil/Thick" gives a group with a category in it.
        explicit Fixture (std::initializer_list<const char*> folders)
        {
            juce::PropertiesFile::Options options;
            options.applicationName = "browser";
            options.filenameSuffix = ".settings";
            options.folderName = scratch.getFolder().getFullPathName();
            settings = std::make_unique<juce::PropertiesFile> (scratch["browser.settings"], options);
            presets = scratch["EffectPresets"];
            for (auto* folder : folders)
                presets.getChildFile (folder).createDirectory();
        }

        // Call this once the test's files and settings are in place, as the panel is filled from
        // them here. The browser takes up the top 155 of the 300 high window.
        void build (bool photo = true)
        {
            hasPhoto = photo;
            browser.callback = &calls;
            browser.settings = settings.get();
            browser.effectPresetsFolder = presets;
            // Reads the member each time it is asked, so a test can take the photo away after the
            // build.
            browser.hasWorkingImage = [this] { return hasPhoto; };
            window.addAndMakeVisible (browser);
            browser.setBounds (0, 0, 900, 155);
            browser.buildPanel();
            pump (50);
        }

        juce::Point<int> centreOf (juce::Component* c) { return window.getLocalPoint (c, c->getLocalBounds().getCentre()); }
        // Gives leaf names alone, so folders of the same name in two groups look alike here. Tests
        // that care about the group compare whole paths.
        juce::StringArray barNames()
        {
            juce::StringArray out;
            for (auto& f : browser.getCategoryFolders())
                out.add (f.getFileName());
            return out;
        }
        // Sorts by the tiles' left edges, so it reports what is on screen and not the order of
        // getPresets. That suits a single row of tiles, and each preset must already have its
        // tile.
        juce::StringArray tileOrder()
        {
            // Tiles in their place along the row.
            juce::Array<juce::Button*> found;
            for (auto& f : browser.getPresetList()->getPresets())
                found.add (browser.getPresetList()->findTile (f.getFileName()));
            std::sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
            juce::StringArray out;
            for (auto* t : found)
                out.add (t->getButtonText());
            return out;
        }

        ScratchFolder scratch;
        std::unique_ptr<juce::PropertiesFile> settings;
        juce::File presets;
        Calls calls;
        bool hasPhoto = true;
        GuiTestSupport::TestWindow window { 900, 300 };
        PresetManagerCategory browser;
    };
}

// Both folders begin as plain categories. Once Impasto has sub-folders the top folders become
// groups, and Glaze, with none of its own, shows an empty bar while still being the current
// folder.
TEST (PresetBrowserGroups, ASubFolderMakesGroupsAtTheNextRefresh)
{
    Fixture f ({ "Impasto", "Glaze" });
    f.build();
    auto* groupButton = f.browser.getGroupButton();
    ASSERT_NE (groupButton, nullptr);
    EXPECT_FALSE (groupButton->isVisible());
    EXPECT_EQ (f.barNames(), juce::StringArray ({ "Glaze", "Impasto" }));

    f.presets.getChildFile ("Impasto/Thick").createDirectory();
    f.presets.getChildFile ("Impasto/Thick/Heavy.pre").replaceWithText ("x");
    f.presets.getChildFile ("Impasto/Thin").createDirectory();
    f.browser.buildPanel();
    EXPECT_TRUE (groupButton->isVisible());
    EXPECT_EQ (groupButton->getButtonText(), "Glaze");
    // The width is worked out from both group names and not just the one shown, so it stays the
    // same whichever group is chosen.
    EXPECT_EQ (groupButton->getWidth(), PresetGroupButton::widthForNames ({ "Glaze", "Impasto" }));
    EXPECT_TRUE (f.barNames().isEmpty());
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Glaze"));

    // The group list: rows 22 to 26 high; choosing the other group shows its first folder and
    // remembers it; choosing the current one does nothing.
    f.window.click (f.centreOf (groupButton));
    auto* popover = f.browser.getGroupPopover();
    ASSERT_NE (popover, nullptr);
    ASSERT_EQ (popover->getNumItems(), 2);
    const int rowHeight = popover->getRowButton (0)->getHeight();
    EXPECT_GE (rowHeight, 22);
    EXPECT_LE (rowHeight, 26);
    // Row 0 is Glaze, the current group. The choice is passed in directly, without a click on the
    // row.
    f.browser.itemSelected (popover, 0);
    EXPECT_EQ (f.calls.folderChanges, 0);
    f.window.click (f.centreOf (groupButton));
    // The list has been opened again, so the popover is fetched anew and the earlier pointer is
    // not reused.
    f.browser.itemSelected (f.browser.getGroupPopover(), 1);
    EXPECT_EQ (f.calls.folderChanges, 1);
    EXPECT_EQ (f.barNames(), juce::StringArray ({ "Thick", "Thin" }));
    EXPECT_EQ (f.browser.getPresetList()->getPresets().size(), 1);
    // The folder is saved as a path below the presets folder, with its group, so that it can be
    // found again among categories of the same name.
    EXPECT_EQ (f.settings->getValue ("LastPresetFolder"), "Impasto/Thick");
    pump (100);
}

TEST (PresetBrowserGroups, GroupButtonAndListSizes)
{
    EXPECT_EQ (PresetGroupButton::widthForNames ({}), 80);
    EXPECT_EQ (PresetGroupButton::widthForNames ({ "Oil" }), 80);
    const auto longName = juce::String::repeatedString ("W", 40);
    // Forty wide letters run past the limit: the text is held to 154, and 46 more makes 200. A
    // short name or an empty list gets the least width, 80.
    EXPECT_EQ (PresetGroupButton::widthForNames ({ "Oil", longName }), 154 + 46);

    struct Case { int top, windowHeight, count, expected; };
    // With 17 rows, 452 / 17 rounds down to 26, and less 3 that is 23. With 100 rows the share is
    // 4, so the lower limit of 22 takes over.
    const Case cases[] = {
        { 500, 700, 4, 26 },     // plenty of room: capped at 29 - 3
        { 500, 700, 17, 23 },    // (500 - 48) / 17 = 26
        { 500, 700, 100, 22 },   // crowded
        { 0, 100, 1, 22 },
    };
    for (auto& c : cases)
        EXPECT_EQ (PresetManagerCategory::groupItemHeight (c.top, 28, c.windowHeight, c.count), c.expected) << c.count;
    // Sweeps 1 to 199 rows at three button positions in a window 800 high, to show that the limits
    // of 22 and 26 hold between the worked cases too.
    for (int count = 1; count < 200; ++count)
        for (int top : { 0, 100, 700 })
        {
            const int h = PresetManagerCategory::groupItemHeight (top, 28, 800, count);
            EXPECT_TRUE (h >= 22 && h <= 26) << count << " " << top;
        }
    // The list has limits of its own, 110 and 240, wider than the button's 80 and 200.
    EXPECT_EQ (PresetManagerCategory::groupListWidth ({ "Oil" }), 110);
    EXPECT_EQ (PresetManagerCategory::groupListWidth ({ longName }), 240);
}

TEST (PresetBrowserGroups, TheRememberedFolderComesBack)
{
    Fixture f ({ "Oil/Thick", "Oil/Wet", "Water/Wet" });
    // The remembered path may begin with the presets folder's own name, although the browser saves
    // it without. Wet exists under both Oil and Water, so the group in the path has to be used as
    // well.
    f.settings->setValue ("LastPresetFolder", "EffectPresets/Oil/Wet");
    f.build();
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Oil/Wet"));
    EXPECT_EQ (f.browser.getCategoryBar()->getSelectedIndex(), 1);

    // A random preset's folder, by name: its group and category are shown and the owner told.
    f.browser.selectFolder ("Water/Wet");
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Water/Wet"));
    EXPECT_EQ (f.browser.getFolderTree().getCurrentGroup(), 1);
    // A count of one also shows that restoring the remembered folder during the build was not
    // reported as a change.
    EXPECT_EQ (f.calls.folderChanges, 1);
    // This path climbs out of the presets folder, so it is not accepted as a choice and the owner
    // is not told.
    f.browser.selectFolder ("../Water");
    EXPECT_EQ (f.calls.folderChanges, 1);
}

// Makes the same click twice, first disabled and then enabled. The second shows that the point
// really is on the entry, and the final count of one covers both clicks.
TEST (PresetBrowserGroups, ADisabledBrowserIgnoresTheBar)
{
    Fixture f ({ "Glaze", "Impasto" });
    f.presets.getChildFile ("Impasto/Thick.pre").replaceWithText ("x");
    f.build();
    f.browser.setEnabled (false);
    auto* entry = f.browser.getCategoryBar()->getSegment (1);
    f.window.click (f.centreOf (entry));
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Glaze"));
    f.browser.setEnabled (true);
    f.window.click (f.centreOf (entry));
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Impasto"));
    EXPECT_EQ (f.calls.folderChanges, 1);
    EXPECT_EQ (f.settings->getIntValue ("LastPresetCategory"), 1);
}

TEST (PresetBrowserGroups, ProjectsAreSavedAndOpenedThere)
{
    Fixture f ({ "Glaze" });
    juce::File written, opened;
    juce::StringArray overlays;
    f.browser.setProjectsEnabled (true);
    f.browser.projectExtension = [] { return juce::String ("tvpp"); };
    // Writes a real file, because the list makes the Garden tile from what is in the Projects
    // folder after the save.
    f.browser.writeProject = [&] (const juce::File& file) { written = file; return file.replaceWithText ("project"); };
    f.browser.openProject = [&] (const juce::File& file) { opened = file; };
    f.browser.showActivityOverlay = [&] (const juce::String& text) { overlays.add (text); };
    f.browser.hideActivityOverlay = [&] { overlays.add ("hidden"); };
    f.build (false);
    // Projects comes first in the bar though the fixture did not create it, which moves Glaze to
    // index 1.
    EXPECT_EQ (f.barNames(), juce::StringArray ({ "Projects", "Glaze" }));
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Glaze"));   // a first start shows presets
    f.window.click (f.centreOf (f.browser.getCategoryBar()->getSegment (0)));
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Projects"));

    f.browser.namingDialogFinished ("Garden", nullptr);
    EXPECT_EQ (overlays, juce::StringArray ({ "Saving Project..." }));
    // The first overlay appears within the call. The file is written later from the message loop,
    // and the second entry, "hidden", marks the end of the save.
    ASSERT_TRUE (runMessagesUntil ([&] { return overlays.size() == 2; }));
    EXPECT_EQ (written, f.presets.getChildFile ("Projects/Garden.tvpp"));
    ASSERT_NE (f.browser.getPresetList()->findTile ("Garden.tvpp"), nullptr);

    // The same name again asks first; Cancel leaves the file and shows no overlay.
    f.browser.namingDialogFinished ("Garden", nullptr);
    auto& modal = *juce::ModalComponentManager::getInstance();
    ASSERT_TRUE (runMessagesUntil ([&] { return modal.getNumModalComponents() > 0; }));
    EXPECT_EQ (modal.getModalComponent (0)->getName(), "Replace Project?");
    modal.cancelAllModalComponents();
    // Leaves time for a save that went on despite Cancel to show itself. A second write would put
    // the same text in the file, so the overlay count still being 2 is the telling check.
    pump (300);
    EXPECT_EQ (overlays.size(), 2);
    EXPECT_EQ (written.loadFileAsString(), "project");

    // A click on the project's tile opens it, with no photo loaded.
    f.window.click (f.centreOf (f.browser.getPresetList()->findTile ("Garden.tvpp")));
    EXPECT_TRUE (overlays.contains ("Laoding Project..."));
    // The overlay is up as soon as the click returns, but the project opens later, so this has to
    // wait.
    ASSERT_TRUE (runMessagesUntil ([&] { return opened != juce::File(); }));
    EXPECT_EQ (opened, written);
    // A project goes to openProject and must not reach the owner's loadPresetFile as well.
    EXPECT_TRUE (f.calls.loaded.isEmpty());
}

//==============================================================================================
// The thumbnail list's gestures

namespace
{
    // The base is constructed first, so presets is already set when folder is initialised from it.
    // The destructor's body uninstalls the services before that member goes, and the browser in
    // the base is destroyed after both.
    struct ListFixture : Fixture
    {
        // Favourites have to be in the settings before build, which orders the tiles by them. Each
        // entry is a preset's name without its extension, followed by a semicolon.
        explicit ListFixture (const char* favourites = "") : Fixture ({ "Oil" })
        {
            AppServices::install (&services);
            settings->setValue ("presetFavString", favourites);
            for (auto* name : { "Preset 10", "Preset 2", "Wet" })
            {
                folder.getChildFile (juce::String (name) + ".pre").replaceWithText ("x");
                // These pictures are 40 wide, which is how the preview tests tell them from a
                // rendered image 12 wide.
                PhotoFiles::writePng (folder.getChildFile (juce::String (name) + ".jpg"), 40, 40);
            }
            build();
        }
        ~ListFixture() { AppServices::uninstall (&services); }

        PresetImageListCategory& list() { return *browser.getPresetList(); }
        juce::Point<int> tileAt (const char* name) { return centreOf (list().findTile (name)); }

        // Holds the button down until edit mode appears and only then lets go. A failed assertion
        // leaves just this helper, so the calling test carries on with the button still down.
        void longPress (juce::Point<int> at)
        {
            window.press (at);
            ASSERT_TRUE (runMessagesUntil ([&] { return list().isEditModeShown(); }, 4000));
            window.release (at);
            pump (20);
        }

        ModalServices services;
        juce::File folder = presets.getChildFile ("Oil");
    };
}

TEST (PresetImageListGestures, AShortDragClicksALongerOneDoesNot)
{
    ListFixture f;
    // Numbers within names are compared by value, so 2 comes before 10.
    EXPECT_EQ (f.tileOrder(), juce::StringArray ({ "Preset 2", "Preset 10", "Wet" }));
    const auto at = f.tileAt ("Preset 2.pre");
    f.window.press (at);
    // A drag of 8 is the longest that still counts as a click; the next one, of 9, is the shortest
    // that does not.
    f.window.drag (at + juce::Point<int> (0, 8));
    f.window.release (at + juce::Point<int> (0, 8));
    EXPECT_EQ (f.calls.loaded, juce::StringArray ({ "Preset 2.pre" }));
    f.window.press (at);
    f.window.drag (at + juce::Point<int> (0, 9));
    f.window.release (at + juce::Point<int> (0, 9));
    EXPECT_EQ (f.calls.loaded.size(), 1);
}

TEST (PresetImageListGestures, ALongPressShowsEditModeAndAHeartMovesThePresetFirst)
{
    ListFixture f;
    const auto at = f.tileAt ("Wet.pre");
    f.longPress (at);
    EXPECT_TRUE (f.calls.loaded.isEmpty());   // the release of the long press chooses nothing
    EXPECT_EQ (f.services.modal, &f.list());
    // Hearts and delete controls are found by the preset's index in getPresets, so the index is
    // looked up from the file.
    const int wet = f.list().getPresets().indexOf (f.folder.getChildFile ("Wet.pre"));
    auto* heart = f.list().getHeart (wet);
    ASSERT_NE (heart, nullptr);
    // The heart fades in, so the click waits until it is fully opaque.
    ASSERT_TRUE (runMessagesUntil ([&] { return heart->getAlpha() == 1.0f; }));
    f.window.click (f.centreOf (heart));
    EXPECT_TRUE (f.list().isEditModeShown());
    EXPECT_EQ (f.settings->getValue ("presetFavString"), "Wet;");

    // A plain click in the list leaves edit mode; the order changes 350 ms later.
    f.window.click (f.window.getLocalPoint (&f.list(), juce::Point<int> (3, 3)));
    EXPECT_FALSE (f.list().isEditModeShown());
    EXPECT_EQ (f.services.modal, nullptr);
    // Read before any messages are run, so a list that reordered itself too early would fail here.
    EXPECT_EQ (f.tileOrder()[0], "Preset 2");
    ASSERT_TRUE (runMessagesUntil ([&] { return f.tileOrder()[0] == "Wet"; }));
    EXPECT_EQ (f.tileOrder(), juce::StringArray ({ "Wet", "Preset 2", "Preset 10" }));
    EXPECT_TRUE (f.calls.loaded.isEmpty());
}

TEST (PresetImageListGestures, DeletesRemoveTheFileItsPictureAndTheFavourite)
{
    ListFixture f ("Wet;Preset 2;");
    EXPECT_EQ (f.tileOrder(), juce::StringArray ({ "Preset 2", "Wet", "Preset 10" }));   // favourites first, in folder order
    f.presets.getChildFile ("Other").createDirectory();
    // A picture of the same name in another folder, there to show that deleting Wet looks only
    // beside the preset itself.
    PhotoFiles::writePng (f.presets.getChildFile ("Other/Wet.jpg"), 10, 10);
    f.list().rebuild();
    f.longPress (f.tileAt ("Wet.pre"));

    for (auto* name : { "Wet", "Preset 2", "Preset 10" })
    {
        // Looked up afresh on each pass, because a delete rebuilds the list and can move the
        // remaining presets to other indexes.
        const int index = f.list().getPresets().indexOf (f.folder.getChildFile (juce::String (name) + ".pre"));
        auto* remove = f.list().getDeleteControl (index);
        ASSERT_NE (remove, nullptr) << name;
        // One long press serves all three deletes. Wet and Preset 2 must also leave the
        // favourites, while Preset 10 was not among them.
        f.window.click (f.centreOf (remove));
        EXPECT_FALSE (f.folder.getChildFile (juce::String (name) + ".pre").exists()) << name;
        EXPECT_FALSE (f.folder.getChildFile (juce::String (name) + ".jpg").exists()) << name;
        EXPECT_FALSE (f.list().getFavourites().contains (name));
        if (f.list().getPresets().size() > 0)
        {
            EXPECT_TRUE (f.list().isEditModeShown());   // edit mode survives the rebuild
        }
    }
    EXPECT_EQ (f.calls.listChanges, 3);
    EXPECT_TRUE (f.presets.getChildFile ("Other/Wet.jpg").exists());
    EXPECT_EQ (f.services.modal, nullptr);   // the last delete leaves the modal state
}

TEST (PresetImageListGestures, WithoutAPhotoALongPressDoesNothing)
{
    ListFixture f;
    // Set after the build, so the list has to ask about the photo when the press happens and not
    // rely on an earlier answer.
    f.hasPhoto = false;
    const auto at = f.tileAt ("Wet.pre");
    f.window.press (at);
    // This has to stay longer than the list's long-press delay, or the test would pass without
    // proving anything.
    pump (1300);
    EXPECT_FALSE (f.list().isEditModeShown());
    f.window.release (at);
    EXPECT_TRUE (f.calls.loaded.isEmpty());
}

TEST (PresetImageListGestures, ARenderedPreviewWinsUntilCleared)
{
    ListFixture f;
    const auto path = f.folder.getChildFile ("WET.pre").getFullPathName();   // paths compare ignoring case
    juce::Image rendered (juce::Image::ARGB, 12, 12, true);
    f.browser.storeRenderedPreview (path, rendered);
    // The width tells where the image came from: 12 for the rendered one, 40 for the file.
    auto widthShown = [&f] { return dynamic_cast<juce::ImageButton*> (f.list().findTile ("Wet.pre"))->getNormalImage().getWidth(); };
    EXPECT_EQ (widthShown(), 12);
    f.list().rebuild();
    // The rendered image showed without a rebuild and is still there after one, so it has to be
    // kept apart from the tiles, which a rebuild replaces.
    EXPECT_EQ (widthShown(), 12);
    f.browser.clearPresetList();
    f.list().rebuild();
    EXPECT_EQ (widthShown(), 40);   // the picture beside the preset
}

TEST (PresetImageListGestures, APresetWrittenAnewForgetsOnlyItsRenderedPreview)
{
    ListFixture f;
    juce::Image rendered (juce::Image::ARGB, 12, 12, true);
    // Both spellings must lead to one entry. If they were kept apart, forgetting the path once
    // would leave the other behind and the tile would still be 12 wide.
    for (auto name : { "Wet.pre", "WET.pre" })
        f.browser.storeRenderedPreview (f.folder.getChildFile (name).getFullPathName(), rendered);
    f.browser.storeRenderedPreview (f.folder.getChildFile ("Preset 2.pre").getFullPathName(), rendered);
    f.browser.forgetRenderedPreview (f.folder.getChildFile ("wet.PRE").getFullPathName());
    f.list().rebuild();
    auto widthShown = [&f] (const char* tile) { return dynamic_cast<juce::ImageButton*> (f.list().findTile (tile))->getNormalImage().getWidth(); };
    EXPECT_EQ (widthShown ("Wet.pre"), 40);   // the picture beside the preset again
    EXPECT_EQ (widthShown ("Preset 2.pre"), 12);
}

// Makes two pictures for a person to look at, one of the groups with a favourite and one of edit
// mode. The checks cover just what is needed to get there.
TEST (PresetBrowserGroups, ReviewPictures)
{
    Fixture f ({ "Impression/Soft", "Impression/Bright", "Oil Paint/Thick", "Watercolour" });
    const auto folder = f.presets.getChildFile ("Impression/Soft");
    const char* photos[] = { "fruits.jpg", "baboon.jpg", "building.jpg", "butterfly.jpg", "aloeL.jpg" };
    const char* names[] = { "Harbour", "Morning Light", "Old Town", "Wings", "Garden 2" };
    for (int i = 0; i < 5; ++i)
    {
        folder.getChildFile (juce::String (names[i]) + ".pre").replaceWithText ("x");
        TestPaths::fixturePhoto (photos[i]).copyFileTo (folder.getChildFile (juce::String (names[i]) + ".jpg"));
    }
    f.settings->setValue ("presetFavString", "Wings;");
    f.settings->setValue ("LastPresetFolder", "Impression/Soft");
    f.build();
    ASSERT_EQ (f.browser.getPresetList()->getPresets().size(), 5);
    pump (400);
    EXPECT_TRUE (writeReviewPng (f.window.createComponentSnapshot (f.browser.getBounds()), "browser-groups.png"));

    ModalServices services;
    // Needed for the second picture alone, since entering edit mode hands the list to
    // showModalPanel.
    AppServices::install (&services);
    const auto at = f.centreOf (f.browser.getPresetList()->findTile ("Old Town.pre"));
    f.window.press (at);
    // An expectation and not an assertion: returning early would skip the uninstall below and
    // leave the installed pointer aimed at a local that is gone.
    EXPECT_TRUE (runMessagesUntil ([&] { return f.browser.getPresetList()->isEditModeShown(); }, 4000));
    f.window.release (at);
    pump (500);
    EXPECT_TRUE (writeReviewPng (f.window.createComponentSnapshot (f.browser.getBounds()), "browser-edit-mode.png"));
    AppServices::uninstall (&services);
}
