/*
 * Drives the main component, in its generic and its product form, and the application object
 * through start-up, commands, menus, buttons, timers and keys, with hooks overridden to record
 * calls instead of opening panels or files. Tests that call startUpSupport create a temporary home
 * first, so that the settings files land there; start-up also provides the layer manager and
 * document view that later calls use. States are set by hand through photo, controlsEnabled,
 * hostKind and renderInProgressFlag. Where a test needs several starts, braces end one component's
 * life before the next begins, which lets the next read what was saved.
 */
#include "app/GenericAppComponentLayers.h"
#include "app/TolvMainWindow.h"
#include "app/VelimoraApp.h"
#include "app/VelimoraAppComponent.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "platform/AppCommands.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxTool.h"
#include "widgets/activity/SxActivityContainer.h"

#include "support/GuiTestSupport.h"
#include "support/ScopedVariable.h"
#include "support/TestPaths.h"

namespace
{
    // The product's main component with the start-up answers the tests watch.
    struct Product : VelimoraAppComponent
    {
        // Takes one entry for each rebuild request, so a comparison covers both the number of
        // calls and the flag passed.
        std::vector<bool> rebuildFlags;
        juce::String parent;
        // Answers both photo queries, so a test can switch a photo on without decoding one.
        bool photo = false;
        juce::StringArray opened;
        void rebuildBuiltInPresets (bool flag) override { rebuildFlags.push_back (flag); }
        juce::String getParentProcessIdentifier() const override { return parent; }
        bool hasWorkingImage() const override { return photo; }
        bool isPhotoLoaded() const override { return photo; }
        void openImage (const juce::File& file, bool) override { opened.add ("image " + file.getFileName()); }
        void openProjectWithPrompt (const juce::File& file) override { opened.add ("project " + file.getFileName()); }
        // No exchange files here: the host kind alone is under test.
        void openExchangeFolder() override {}
        void reloadExchangeImage() override {}
    };

    struct Generic : GenericAppComponentLayers
    {
        std::vector<bool> rebuildFlags;
        void rebuildBuiltInPresets (bool flag) override { rebuildFlags.push_back (flag); }
        // Names a parent that detection would turn into host kind 4, so the 0 expected after
        // start-up proves that the generic frame never looked.
        juce::String getParentProcessIdentifier() const override { return "com.adobe.lightroom6"; }
    };

    // Flattens one menu to its texts, with a separator as "-", so that a single list comparison
    // covers wording, order and merged separators. The iterator stays on the top level and does
    // not enter submenus.
    juce::StringArray menuTexts (GenericAppComponent& main, int index)
    {
        juce::StringArray texts;
        const auto menu = main.getMenuForIndex (index, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().isSeparator ? juce::String ("-") : it.getItem().text);
        return texts;
    }

    juce::ApplicationCommandInfo infoOf (GenericAppComponent& main, int id)
    {
        juce::ApplicationCommandInfo info (id);
        main.getCommandInfo (id, info);
        return info;
    }
}

TEST (MainComponent, FirstAndSecondStartWriteTheVersionAndRebuildPresetsOnce)
{
    ScopedTemporaryHome home;
    const auto folder = home.getFolder().getChildFile (".config/Tolv Velimora Studio");
    {
        Product main;
        main.startUpSupport();
        // Without a settings file the last version reads as 0 and the presets are rebuilt with
        // true. Start-up then stores the current version, which the next start compares against.
        EXPECT_EQ (main.rebuildFlags, std::vector<bool> ({ true }));
        EXPECT_EQ (main.lastVersionNumber, 0);
        EXPECT_EQ (main.currentVersionNumber, 65540);
        EXPECT_TRUE (main.useImageLocation);
        ASSERT_NE (main.getSettingsFile(), nullptr);
        EXPECT_EQ (main.getSettingsFile()->getFile(), folder.getChildFile ("Tolv Velimora Studio.plist"));
        EXPECT_EQ (main.getDefaultLayerSettingsFile()->getFile(),
                   folder.getChildFile ("Tolv Velimora Studio_DefaultLayerSettings.plist"));
        EXPECT_EQ (main.getSettingsFile()->getIntValue ("lastVersionNumber"), 65540);
        EXPECT_NE (main.getLayerManager(), nullptr);
        EXPECT_EQ (main.getLayerManager()->getCallback(), static_cast<LayerManagerCallback*> (&main));
        ASSERT_NE (main.getDocumentView(), nullptr);
        EXPECT_EQ (main.getDocumentView()->getParentComponent(), &main);
        // Both values are changed from their start-up state and saved to disk, so finding them
        // again in the second block proves that each of the two files is read back.
        main.getSettingsFile()->setValue ("useImageLocation", false);
        main.getDefaultLayerSettingsFile()->setValue ("startupLayerSettings", "x");
        ASSERT_TRUE (main.getSettingsFile()->save());
        ASSERT_TRUE (main.getDefaultLayerSettingsFile()->save());
    }
    // The main file is XML, the defaults file the framework's binary form.
    EXPECT_TRUE (folder.getChildFile ("Tolv Velimora Studio.plist").loadFileAsString().contains ("lastVersionNumber"));
    EXPECT_FALSE (folder.getChildFile ("Tolv Velimora Studio_DefaultLayerSettings.plist").loadFileAsString().startsWith ("<?xml"));
    {
        Product main;
        main.startUpSupport();
        // The stored 65540 now equals the current version: the rebuild hook is still called once,
        // but with false.
        EXPECT_EQ (main.rebuildFlags, std::vector<bool> ({ false }));
        EXPECT_EQ (main.lastVersionNumber, 65540);
        EXPECT_FALSE (main.useImageLocation);
        EXPECT_EQ (main.getDefaultLayerSettingsFile()->getValue ("startupLayerSettings"), "x");
    }
    {
        // The generic frame keeps its own folder and never rebuilds presets (no layer stack).
        Generic main;
        main.startUpSupport();
        EXPECT_TRUE (main.rebuildFlags.empty());
        EXPECT_EQ (main.getSettingsFile()->getFile(),
                   home.getFolder().getChildFile (".config/Lumendrix/Lumendrix.plist"));
        // The generic frame does not detect hosts.
        EXPECT_EQ (main.hostKind, 0);
    }
}

// Damaged settings files (the framework's readers hang, read past the end or overflow on them) give a
// running start with defaults; an unreadable file is kept beside as ".damaged", a good one stays.
TEST (MainComponent, DamagedSettingsFilesStartWithDefaults)
{
    struct Case
    {
        const char* name;
        std::string settings;
        std::string layerSettings;
        // Tells whether the layer settings file is beyond reading and must be kept under a
        // ".damaged" name. The same copy of the main settings file is not checked.
        bool unreadable;
    };
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // In the rows below the lengths also decide what is cut: 27 is 20 letters, a zero and 6
    // characters, leaving out the closing zero that the last row includes.
    const std::string binaryHead ("PROP\x01\x00\x00\x00", 8);
    const std::vector<Case> cases {
        { "instruction after an element", "<PROPERTIES><VALUE name=\"lastVersionNumber\" val=\"7\"/><?x?>b</PROPERTIES>",
          "<a><?x?>b</a>", true },
        { "cut character reference", "<PROPERTIES><VALUE name=\"useImageLocation\" val=\"0\"/>&#x",
          binaryHead + std::string ("startupLayerSettings\0<a>&#x", 27), true },
        { "huge numbers", "<PROPERTIES><VALUE name=\"lastVersionNumber\" val=\"-99999999999999\"/></PROPERTIES>",
          binaryHead + std::string ("startupLayerSettings\0\xf4\x8f", 23), true },
        { "invalid UTF-8", std::string ("PROP\x01\x00\x00\x00k\x80\0v\xC1\xA4\0", 15),
          binaryHead + std::string ("startupLayerSettings\0<a/>\0", 26), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each row gets a home of its own, otherwise a ".damaged" file left by one row could pass
        // for the result of the next.
        ScopedTemporaryHome home;
        const auto folder = home.getFolder().getChildFile (".config/Tolv Velimora Studio");
        ASSERT_TRUE (folder.createDirectory());
        const auto settings = folder.getChildFile ("Tolv Velimora Studio.plist");
        const auto layerSettings = folder.getChildFile ("Tolv Velimora Studio_DefaultLayerSettings.plist");
        // Both files have to be in place before startUpSupport, which is what reads them.
        ASSERT_TRUE (settings.replaceWithData (c.settings.data(), c.settings.size()));
        ASSERT_TRUE (layerSettings.replaceWithData (c.layerSettings.data(), c.layerSettings.size()));

        Product main;
        main.startUpSupport();
        ASSERT_NE (main.getSettingsFile(), nullptr);
        EXPECT_EQ (main.getSettingsFile()->getIntValue ("lastVersionNumber"), 65540);
        EXPECT_EQ (main.getSettingsFile()->getFile(), settings);
        EXPECT_TRUE (main.useImageLocation);
        // Leaves open how much of a damaged file is used: the first row may give its stored 7 or
        // the default 0, but a number out of range must not come through as a large version.
        EXPECT_LE (main.lastVersionNumber, 7);
        ASSERT_NE (main.getDefaultLayerSettingsFile(), nullptr);
        // Damage must not leave the settings objects unusable, so both have to be able to write
        // their files again.
        EXPECT_TRUE (main.getSettingsFile()->save());
        EXPECT_TRUE (main.getDefaultLayerSettingsFile()->save());
        EXPECT_EQ (layerSettings.getSiblingFile (layerSettings.getFileName() + ".damaged").existsAsFile(), c.unreadable);
    }
}

TEST (MainComponent, HostDetectionRunsOnlyOutsideAPluginJob)
{
    ScopedTemporaryHome home;
    {
        Product main;
        // The parent name and the launch command line must be set before startUpSupport, because
        // detection runs inside it.
        main.parent = "com.adobe.lightroom6";
        main.startUpSupport();
        EXPECT_EQ (main.hostKind, 4);
    }
    {
        Product main;
        main.setLaunchCommandLine ("Photoshop /tmp/container");
        main.startUpSupport();
        EXPECT_EQ (main.hostKind, 2);
        // Detection also changes the stored command line: the host word is cut off and the rest
        // keeps its leading space, so what follows must cope with it.
        EXPECT_EQ (main.getLaunchCommandLine(), " /tmp/container");
    }
    {
        // Parent and command line would both match a host here. With plugin job files in use,
        // neither is looked at: the kind stays 0 and the command line keeps its first word.
        struct Job : Product { bool usePluginJobFiles() override { return true; } } main;
        main.parent = "com.adobe.lightroom6";
        main.setLaunchCommandLine ("Photoshop");
        main.startUpSupport();
        EXPECT_EQ (main.hostKind, 0);
        EXPECT_EQ (main.getLaunchCommandLine(), "Photoshop");
    }
}

TEST (MainComponent, HookAnswersGenericAndProduct)
{
    GenericAppComponentLayers generic;
    // Has to be constructed after the generic component, as the last check expects the newest one
    // to be the process-wide one.
    VelimoraAppComponent product;
    struct Row { juce::String hook; juce::String generic; juce::String product; };
    auto answers = [] (GenericAppComponent& c)
    {
        // All answers become strings in one fixed order, flags as 0 or 1, so a single comparison
        // covers every hook. A hook added here needs its value at the same place in both lists
        // below.
        return juce::StringArray {
            c.getAppFolderName(), c.getResourcePackName(), c.getProjectExtension(), c.getRandomizeButtonText(),
            juce::String (c.getPresetRefreshVersion()), juce::String (c.getResetBelowVersion()),
            juce::String (c.getMaxLayerCount()), juce::String (c.getWorkingImageBounds().getRight()),
            juce::String ((int) c.usesLayerStack()), juce::String ((int) c.shouldDetectHost()),
            juce::String ((int) c.canSaveLayersAsDefaults()), juce::String ((int) c.offersPluginInstaller()),
            juce::String ((int) c.offersProjectCommands()), juce::String ((int) c.rendersPresetPreviews()),
            c.getCategoryNames().joinIntoString ("|"), c.getCompanyName() };
    };
    EXPECT_EQ (answers (generic), juce::StringArray ({ "Lumendrix", "Lumendrix", "tlp", "", "-1", "-1", "10", "1300",
                                                        "0", "0", "0", "0", "0", "0", "", "Tolvane" }));
    EXPECT_EQ (answers (product), juce::StringArray ({ "Tolv Velimora Studio", "VelimoraStudio", "tvpp", "Randomize Painting",
                                                        "66816", "-1", "10", "2500", "1", "1", "1", "1", "0", "0",
                                                        "Impression|Realism|Alla Prima|Wet-on-Wet|Broken Color|Impasto|Pointillism|User Presets",
                                                        "Tolvane" }));
    // The last constructed main component is the process-wide one.
    EXPECT_EQ (getMainAppComponent(), &product);
}

TEST (MainComponent, RenderScaleAndQuietRender)
{
    struct WithPhoto : GenericAppComponentLayers
    {
        std::unique_ptr<SxImageRgbaBytes> working, full;
        SxImageRgbaBytes* getWorkingSizePhoto() override { return working.get(); }
        SxImageRgbaBytes* getFullSizePhoto() override { return full.get(); }
    } main;
    // Without photos there is nothing to compare, and the scale falls back to 1.
    EXPECT_FLOAT_EQ (main.getRenderScale(), 1.0f);
    main.working = std::make_unique<SxImageRgbaBytes> (2048, 1000);
    main.full = std::make_unique<SxImageRgbaBytes> (4096, 2000);
    // The scale is full size over working size: 4096 / 2048 = 2, and the heights 2000 and 1000
    // agree.
    EXPECT_FLOAT_EQ (main.getRenderScale(), 2.0f);
    // A layer's source is the working-size photo, its working image the full-size photo.
    LayerCallback& callback = main;
    EXPECT_EQ (callback.getSourceImage(), main.working.get());
    EXPECT_EQ (callback.getWorkingImage(), main.full.get());

    EXPECT_TRUE (main.shouldShowRenderOverlay());
    main.quietNextRender = true;
    // Asking uses the flag up: the first query answers false and clears it, the second answers
    // true again. Code that asks twice for one render would therefore lose the quiet one.
    EXPECT_FALSE (main.shouldShowRenderOverlay());
    EXPECT_TRUE (main.shouldShowRenderOverlay());
}

TEST (MainComponent, ActivityOverlayAttachesOnlyWhenCreatedShown)
{
    ScopedTemporaryHome home;
    Product main;
    main.startUpSupport();
    auto* view = main.getDocumentView();
    ASSERT_NE (view, nullptr);

    main.hideActivityOverlay();    // none: nothing happens
    EXPECT_EQ (main.getActivityOverlay(), nullptr);

    // The last argument decides about attaching, and with false the overlay exists without a
    // parent. The title can still be changed, but nothing is seen in the view.
    main.showActivityOverlay ("Rendering...", true, false);
    ASSERT_NE (main.getActivityOverlay(), nullptr);
    EXPECT_EQ (main.getActivityOverlay()->getParentComponent(), nullptr);
    // An overlay that already exists only takes the new title; the true passed here does not
    // attach it afterwards. It has to be hidden and created again for that.
    main.showActivityOverlay ("Saving...", false, true);
    EXPECT_EQ (main.getActivityOverlay()->getParentComponent(), nullptr);
    EXPECT_EQ (main.getActivityOverlay()->titleLabel->getText(), "Saving...");
    main.hideActivityOverlay();
    EXPECT_EQ (main.getActivityOverlay(), nullptr);

    // The view already has a child of its own, so the count is compared before and after instead
    // of with 0.
    const int viewChildren = view->getNumChildComponents();   // the standalone placeholder
    main.setSize (1100, 750);   // the view follows its expression: 800 x 600
    ASSERT_EQ (view->getBounds(), juce::Rectangle<int> (30, 34, 800, 600));
    main.showActivityOverlay ("Loading Preset", true, true);
    ASSERT_NE (main.getActivityOverlay(), nullptr);
    EXPECT_EQ (main.getActivityOverlay()->getParentComponent(), view);
    // The position is in the view's own coordinates: the middle of 800 x 600 is 400, 300, whatever
    // the view's offset of 30, 34.
    EXPECT_EQ (main.getActivityOverlay()->getBounds().getCentre(), juce::Point<int> (400, 300));
    EXPECT_EQ (main.getActivityOverlay()->titleLabel->getText(), "Loading Preset");
    main.hideActivityOverlay();
    EXPECT_EQ (view->getNumChildComponents(), viewChildren);
}

TEST (MainComponent, CommandsEnabledPerHostModeControlsAndPhoto)
{
    ScopedTemporaryHome home;
    Product main;
    main.startUpSupport();

    juce::Array<juce::CommandID> ids;
    main.getAllCommands (ids);
    ASSERT_EQ (ids.size(), 32);
    EXPECT_EQ (ids.getFirst(), 8209);
    EXPECT_EQ (ids.getLast(), 69889);

    // Rows: id, then enabled for (standalone, controls off, no photo), (standalone, controls on, photo),
    // (host 2, controls on, photo), (standalone, controls off, photo).
    struct Row { int id; bool off; bool on; bool host; bool offWithPhoto; };
    // Three patterns recur: 8192 and 8194 follow the controls, 20480 and 16640 need standalone
    // mode, and 20481 needs both. 8209 and 69889 are special: they are on without a photo, but go
    // off when a photo is there and the controls are still off, as the last column shows.
    const Row rows[] = {
        { 8209, true, true, false, false }, { 20480, true, true, false, true }, { 8192, false, true, true, false },
        { 8193, false, true, true, false }, { 20481, false, true, false, false }, { 20482, true, true, false, true },
        { 8208, true, true, true, true }, { 8194, false, true, true, false }, { 8201, false, true, true, false },
        { 12293, true, true, true, true }, { 16392, true, true, true, true }, { 16388, false, true, true, false },
        { 16389, true, true, true, true }, { 16640, true, true, false, true }, { 16642, false, true, true, false },
        { 69889, true, true, true, false },
    };
    auto enabled = [&] (int id) { return (infoOf (main, id).flags & juce::ApplicationCommandInfo::isDisabled) == 0; };
    for (auto& r : rows)
    {
        // The four states build on each other: each step changes only the fields it names, so the
        // order of these lines is part of the test.
        main.hostKind = 0; main.photo = false; main.controlsEnabled = false;
        EXPECT_EQ (enabled (r.id), r.off) << r.id;
        main.photo = true; main.controlsEnabled = true;
        EXPECT_EQ (enabled (r.id), r.on) << r.id;
        // Photo and controls stay on from the step before, so a difference from the previous
        // answer comes from the host kind alone.
        main.hostKind = 2;
        EXPECT_EQ (enabled (r.id), r.host) << r.id;
        main.hostKind = 0; main.controlsEnabled = false;
        EXPECT_EQ (enabled (r.id), r.offWithPhoto) << r.id;
    }

    main.hostKind = 4;
    // The name is worked out at each query, so a changed host kind shows without rebuilding the
    // command table.
    EXPECT_EQ (infoOf (main, 8193).shortName, "Apply to Photo...");
    main.hostKind = 0;
    EXPECT_EQ (infoOf (main, 8193).shortName, "Save Photo...");
    EXPECT_EQ (infoOf (main, 16392).shortName, "About Tolv Velimora Studio");
    EXPECT_EQ (infoOf (main, 8199).categoryName, "General");
    EXPECT_NE (infoOf (main, 12293).flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor, 0);
    ASSERT_EQ (infoOf (main, 8210).defaultKeypresses.size(), 1);
    EXPECT_EQ (infoOf (main, 8210).defaultKeypresses[0], juce::KeyPress ('p', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (infoOf (main, 8208).defaultKeypresses.isEmpty());
}

TEST (MainComponent, CommandsCallTheirHooks)
{
    ScopedTemporaryHome home;
    struct Recording : Product
    {
        juce::StringArray calls;
        void openImageChooser() override { calls.add ("chooser"); }
        void saveOrApplyImage() override { calls.add ("save"); }
        void undo() override { calls.add ("undo"); }
        void redo() override { calls.add ("redo"); }
        void zoomIn() override { calls.add ("zoom in"); }
        void showAboutBox() override { calls.add ("about"); }
        void scheduleFirstRunTour (bool requested) override { calls.add ("tour " + juce::String ((int) requested)); }
        void openPluginInstaller() override { calls.add ("installer"); }
        void saveLayersAsDefaults() override { calls.add ("defaults"); }
        void revealPresetFolder() override { calls.add ("reveal"); }
    } main;
    main.startUpSupport();
    // The same key goes into both files because resetting the defaults has to clear it from the
    // main settings file as well; the last two checks look at both.
    main.getDefaultLayerSettingsFile()->setValue ("startupLayerSettings", "layers");
    main.getSettingsFile()->setValue ("startupLayerSettings", "old");

    // Calling perform directly goes past JUCE's own check of the disabled flag, so the commands
    // run here without a photo. Thirteen ids give eleven recorded calls: some commands reach no
    // recorded hook, and the reset shows in the settings files instead.
    for (int id : { 8209, 8193, 8194, 8195, 12289, 16392, 16388, 16391, 16640, 16641, 16390, 8196, 16642 })
        EXPECT_TRUE (main.perform (juce::ApplicationCommandTarget::InvocationInfo (id))) << id;
    // An id that is not handled must return false, which tells JUCE to look for another target.
    EXPECT_FALSE (main.perform (juce::ApplicationCommandTarget::InvocationInfo (4711)));
    EXPECT_EQ (main.calls, juce::StringArray ({ "chooser", "save", "undo", "redo", "zoom in", "about", "tour 1", "tour 1",
                                                 "installer", "defaults", "reveal" }));
    EXPECT_FALSE (main.getSettingsFile()->containsKey ("startupLayerSettings"));
    EXPECT_FALSE (main.getDefaultLayerSettingsFile()->containsKey ("startupLayerSettings"));
}

TEST (MainComponent, MenusHoldTheListedItems)
{
    ScopedTemporaryHome home;
    Product product;
    product.startUpSupport();
    EXPECT_EQ (product.getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Window", "Help" }));
    // No project commands: the two separators around them are one.
    EXPECT_EQ (menuTexts (product, 0), juce::StringArray ({ "Get Photo...", "Save Photo...", "-", "Save Preset", "-",
                                                             "GIMP Plugin...", "-", "Preferences", "-", "Print" }));
    EXPECT_EQ (menuTexts (product, 1), juce::StringArray ({ "Undo", "Redo", "-", "Select All" }));
    EXPECT_EQ (menuTexts (product, 2), juce::StringArray ({ "Zoom In", "Zoom Out", "Fit In Window", "Actual Size" }));
    EXPECT_EQ (menuTexts (product, 3), juce::StringArray ({ "Reveal Preset Folder", "-", "Define Current Settings as Defaults",
                                                             "Reset Default Settings", "-", "Tolvane Info", "Product Tips",
                                                             "Tolvane Products", "-", "About Tolv Velimora Studio" }));
    // An index past the last menu gives an empty menu, not a failure.
    EXPECT_TRUE (menuTexts (product, 4).isEmpty());

    // With an update server the Help menu offers the check.
    product.updatesEnabled = true;
    EXPECT_TRUE (menuTexts (product, 3).contains ("Check for Updates"));

    Generic generic;
    generic.startUpSupport();
    // The generic frame has no Select All, so its Edit menu ends in the separator.
    EXPECT_EQ (menuTexts (generic, 1), juce::StringArray ({ "Undo", "Redo", "-" }));
    EXPECT_EQ (menuTexts (generic, 3), juce::StringArray ({ "Tolvane Info", "Tolvane Products", "-", "About Lumendrix" }));
}

TEST (MainComponent, DeferredActionsStopUnlessTheirRowSaysOtherwise)
{
    ScopedTemporaryHome home;
    struct Timers : Product
    {
        juce::StringArray calls;
        void reloadExchangeImage() override { calls.add ("reload"); }
        void startRandomizeHints() override { calls.add ("hints"); }
    } main;
    main.startUpSupport();
    for (int id : { 101, 300, 3005, 8200, 8300, 8400, 4711 })
    {
        // The long interval keeps the real timer from firing during the test; the callback is
        // called by hand instead. Each id, even the unknown 4711, has to stop its own timer, since
        // a JUCE timer repeats until stopped and the action would run again and again.
        main.startTimer (id, 100000);
        main.timerCallback (id);
        EXPECT_FALSE (main.isTimerRunning (id)) << id;
    }
    // Of the seven ids, just two reach a hook recorded here, in the order of the list above.
    EXPECT_EQ (main.calls, juce::StringArray ({ "reload", "hints" }));

    // Without a photo a preset request is only remembered, the second replacing the first (the timed
    // load with its "Loading Preset" overlay is tested with a photo in the preset tests).
    main.getDocumentView()->setBounds (0, 0, 800, 600);
    main.loadPresetFile (juce::File ("/presets/a.pre"));
    main.loadPresetFile (juce::File ("/presets/b.prel"));
    EXPECT_EQ (main.getPresetToLoad(), juce::File ("/presets/b.prel"));
    EXPECT_FALSE (main.isTimerRunning (300));
    EXPECT_EQ (main.getActivityOverlay(), nullptr);
    // A stray firing without a photo must end quietly: the timer stops and no overlay is left on
    // the view.
    main.timerCallback (300);
    EXPECT_FALSE (main.isTimerRunning (300));
    EXPECT_EQ (main.getActivityOverlay(), nullptr);

    main.restartPresetPreviews();
    // Both calls restart the same timer 3005, so the later one sets the delay: 1000 ms after a
    // restart request, 500 after a change in the folder.
    EXPECT_EQ (main.getTimerInterval (3005), 1000);
    main.presetFolderChanged();
    EXPECT_EQ (main.getTimerInterval (3005), 500);

    // With previews on, 3005 waits for the idle state.
    struct Previews : Product
    {
        int started = 0;
        bool rendersPresetPreviews() const override { return true; }
        void startPreviewThread() override { ++started; }
    } previews;
    // With neither photo nor controls the callback does not start the thread but sets the timer to
    // 100 ms, so the 2000 becomes a short poll. Once both are there, the next firing starts the
    // thread once and stops the timer.
    previews.startTimer (3005, 2000);
    previews.timerCallback (3005);
    EXPECT_TRUE (previews.isTimerRunning (3005));
    EXPECT_EQ (previews.getTimerInterval (3005), 100);
    previews.photo = true;
    previews.controlsEnabled = true;
    previews.timerCallback (3005);
    EXPECT_EQ (previews.started, 1);
    EXPECT_FALSE (previews.isTimerRunning (3005));
}

TEST (MainComponent, ControlsFollowThePhotoAndModalPanels)
{
    ScopedTemporaryHome home;
    Product main;
    main.startUpSupport();
    main.enableDocumentControls();
    EXPECT_FALSE (main.controlsEnabled);   // no photo
    main.photo = true;
    main.documentDidLoad();
    EXPECT_TRUE (main.controlsEnabled);
    main.disableDocumentControls();
    EXPECT_FALSE (main.controlsEnabled);

    juce::Component panel;
    main.addAndMakeVisible (panel);
    // An open modal panel blocks the enabling even though a photo is loaded. The panel is a local
    // variable, so dismissing it must not delete it.
    main.showModalPanel (&panel, 1);
    main.enableDocumentControls();
    EXPECT_FALSE (main.controlsEnabled);
    main.dismissModalPanel (&panel);
    // The controls are asked for again after the panel has gone, since the request made while it
    // was open was refused and is not counted as pending here.
    main.enableDocumentControls();
    EXPECT_TRUE (main.controlsEnabled);
}

namespace
{
    // The product's application with a main component that records the documents it is asked to open.
    struct TestApp : VelimoraApp
    {
        GenericAppComponent* createMainComponent() override { return new Product(); }
    };
}

TEST (VelimoraApp, OnlyTheLastDocumentBeforeLaunchOpensAndWindowStateComesBack)
{
    ScopedTemporaryHome home;
    const ScopedVariable noWindowGL ("VELIMORA_NO_WINDOW_GL", "1");
    const auto first = home.getFolder().getChildFile ("first.jpg");
    const auto second = home.getFolder().getChildFile ("second photo.jpg");
    ASSERT_TRUE (first.replaceWithText ("x"));
    ASSERT_TRUE (second.replaceWithText ("x"));
    {
        TestApp app;
        // Before launch there is no window, so a document is only remembered and the next one
        // replaces it. The second path is quoted because its name contains a space, and the quotes
        // must be gone by the time it is opened.
        app.anotherInstanceStarted (first.getFullPathName());
        app.anotherInstanceStarted (second.getFullPathName().quoted());
        EXPECT_EQ (app.mainWindow, nullptr);
        app.finishLaunching();
        app.finishLaunching();   // once only

        ASSERT_NE (app.mainWindow, nullptr);
        auto* main = dynamic_cast<Product*> (app.mainComponent);
        ASSERT_NE (main, nullptr);
        EXPECT_EQ (main->opened, juce::StringArray ({ "image second photo.jpg" }));
        EXPECT_EQ (app.mainWindow->getName(), "Tolv Velimora Studio");
        EXPECT_TRUE (app.mainWindow->isVisible());
        EXPECT_TRUE (main->getSettingsFile()->getBoolValue ("freshProject"));
        EXPECT_EQ (app.mainWindow->getMenuBarComponent() != nullptr, true);
        EXPECT_EQ (app.mainWindow->getContentComponent(), main);
        // These are the smallest width and height that computeMainComponentSize gives for narrow
        // displays, so the check holds on a test display of any size.
        EXPECT_GE (main->getWidth(), 1024);
        EXPECT_GE (main->getHeight(), 601);
        EXPECT_GE (maxTextureSize, 2048);

        // With the application's commands registered, Quit (Ctrl+Q) ends the File menu.
        const auto file = main->getMenuForIndex (0, "File");
        juce::String last;
        for (juce::PopupMenu::MenuItemIterator it (file); it.next();)
            last = it.getItem().text;
        EXPECT_EQ (last, "Quit");

        // After launch a document opens at once; a folder does nothing.
        app.anotherInstanceStarted (first.getFullPathName());
        app.anotherInstanceStarted (home.getFolder().getFullPathName());
        EXPECT_EQ (main->opened, juce::StringArray ({ "image second photo.jpg", "image first.jpg" }));

        // A move is written only by the save timer.
        app.mainWindow->setTopLeftPosition (111, 77);
        EXPECT_TRUE (app.mainWindow->isWindowStateDirty());
        EXPECT_EQ (main->getSettingsFile()->getValue ("windowSavedState"), "");
        // Called by hand instead of waiting for the timer. It has to do three things: clear the
        // mark, put the state into the settings and write the file, which the last check reads
        // from disk.
        app.mainWindow->saveWindowStateTick();
        EXPECT_FALSE (app.mainWindow->isWindowStateDirty());
        EXPECT_EQ (main->getSettingsFile()->getValue ("windowSavedState"), app.mainWindow->getWindowStateAsString());
        EXPECT_TRUE (main->getSettingsFile()->getFile().loadFileAsString().contains ("windowSavedState"));

        // A move not yet saved is lost.
        app.mainWindow->setTopLeftPosition (300, 200);
    }
    {
        TestApp app;
        app.finishLaunching();
        ASSERT_NE (app.mainWindow, nullptr);
        // This is the position stored by the tick; the later move to 300, 200 was never written
        // and so does not return.
        EXPECT_EQ (app.mainWindow->getScreenPosition(), juce::Point<int> (111, 77));
        EXPECT_TRUE (dynamic_cast<Product*> (app.mainComponent)->opened.isEmpty());
        // A stored state with numbers the framework's parser overflows on is not restored.
        app.mainComponent->getSettingsFile()->setValue ("windowSavedState", "99999999999999 77 800 600");
        // Written to disk at once, so that the application in the next block starts with the bad
        // state.
        app.mainComponent->getSettingsFile()->save();
    }
    {
        TestApp app;
        app.finishLaunching();
        ASSERT_NE (app.mainWindow, nullptr);
        // The stored text also asks for 800 by 600. A width of at least 1024 shows that the whole
        // state was dropped, not just the number that is too large.
        EXPECT_LT (app.mainWindow->getScreenPosition().x, 100000);
        EXPECT_GE (app.mainWindow->getWidth(), 1024);
    }
}

TEST (MainComponent, PanelAndOnlineCallbacksReachTheHooks)
{
    struct Recording : GenericAppComponentLayers
    {
        juce::StringArray calls;
        void randomizeSelectedLayer() override { calls.add ("randomize layer"); }
        void addLayerFromStyleBrowser (int index) override { calls.add ("style browser " + juce::String (index)); }
        juce::StringArray getLayerCategoryNames() override { return { "Brushes", "Canvas" }; }
        void selectCategory (int index) override { calls.add ("category " + juce::String (index)); }
        void showLayerControls (Layer*) override { calls.add ("layer controls"); }
        void showSaveLayersPresetDialog() override { calls.add ("save layers preset"); }
        void setNewsButtonState (bool visible, int count) override { calls.add ("news " + juce::String ((int) visible) + " " + juce::String (count)); }
        void openUrl (const juce::String& address) override { calls.add ("open " + address); }
        void buttonClicked (juce::Button* button) override { calls.add ("button " + button->getName()); }
    } main;

    // The calls go through the interface the preset browser holds, so they test which hook each
    // callback ends in. Through this interface getAppNames gives the layer categories, and
    // appChosenByIndex passes on only its first number.
    PresetManagerCallback& browser = main;
    browser.randomizeEffect();
    browser.effectChosen (3);
    browser.appChosenByIndex (2, 0, true);
    EXPECT_EQ (browser.getAppNames(), juce::StringArray ({ "Brushes", "Canvas" }));
    EXPECT_FALSE (browser.isBusy());
    main.renderInProgressFlag = true;
    EXPECT_TRUE (browser.isBusy());
    // Ends in the same delayed restart as restartPresetPreviews, with timer 3005 at 1000 ms.
    browser.presetListChanged();
    EXPECT_EQ (main.getTimerInterval (3005), 1000);

    LayerControllerDelegate& panel = main;
    // A null layer is passed on to showLayerControls, so that hook has to cope with no selection.
    panel.layerSelected (nullptr);
    panel.saveSelectedLayersAsPreset();
    panel.renderNextQuietly();
    EXPECT_TRUE (main.quietNextRender);

    // The state 5 reaches the button only as visible, while the count 3 is passed on as it is.
    main.newsStateChanged (5, 3);
    main.openNewsURL ("https://news.example/1");
    EXPECT_TRUE (main.mayShowNotifications());

    juce::TextButton undo ("undoButton");
    juce::Label label ("notAButton");
    // A changed control that is a button is treated as a click; the label is ignored and leaves no
    // entry in the list.
    main.controlChanged (&undo);
    main.controlChanged (&label);

    EXPECT_EQ (main.calls, juce::StringArray ({ "randomize layer", "style browser 3", "category 2", "layer controls",
                                                 "save layers preset", "news 1 3", "open https://news.example/1",
                                                 "button undoButton" }));
    // Through the main component the same name answers the style categories.
    EXPECT_TRUE (static_cast<GenericAppComponent&> (main).getCategoryNames().isEmpty());
}

TEST (MainComponent, ButtonsByNameAndTheHostTail)
{
    struct Recording : GenericAppComponentLayers
    {
        juce::StringArray calls;
        std::unique_ptr<SxImageRgbaBytes> full;
        bool adjustDone = false;
        SxImageRgbaBytes* getFullSizePhoto() override { return full.get(); }
        void openCropPanel() override { calls.add ("crop"); }
        void randomizeSelectedLayer() override { calls.add ("randomize layer"); }
        void openImageChooser() override { calls.add ("chooser"); }
        bool openAdjustColumn() override { calls.add ("adjust"); return adjustDone; }
        void saveOrApplyImage() override { calls.add ("save"); }
        void showShareController (juce::Component*) override { calls.add ("share"); }
        void showUnpaintedPhoto (bool show) override { calls.add ("unpainted " + juce::String ((int) show)); }
        void stopRandomizeHints() override { calls.add ("stop hints"); }
        void randomize() override { calls.add ("randomize"); }
        void undo() override { calls.add ("undo"); }
        void openProductInfoPage() override { calls.add ("info page"); }
        void openProductsPage() override { calls.add ("products"); }
        void quitApplication() override { calls.add ("quit"); }
    } main;

    auto click = [&] (const juce::String& name, bool toggled = false)
    {
        // A button made for the moment is enough, since buttonClicked goes by name and toggle
        // state. The state is set without notification, so the handler runs just once, through the
        // direct call.
        juce::ToggleButton button (name);
        button.setName (name);
        button.setToggleState (toggled, juce::dontSendNotification);
        main.buttonClicked (&button);
    };

    struct Row { const char* name; juce::StringArray calls; };
    // These rows run standalone and without a photo. An empty list means that the click must do
    // nothing, either because something it needs is absent or because the name is unknown.
    const Row rows[] = {
        { "cropButton", { "crop" } },
        { "randomizeEffectButton", { "randomize layer" } },
        { "leftArrowButton", { "adjust" } },
        { "savePhotoButton", { "share" } },         // standalone: the save call-out
        { "originalButton", {} },                   // no photo: nothing
        { "randomizeButton", { "stop hints", "randomize" } },
        { "undoButton", { "undo" } },
        { "infoButton", { "info page" } },
        { "productsButton", { "products" } },
        { "pluginQuitAlertQuitButton", {} },        // standalone: no host tail
        { "somethingElse", {} },
    };
    for (auto& r : rows)
    {
        main.calls.clear();
        click (r.name);
        EXPECT_EQ (main.calls, r.calls) << r.name;
    }

    main.full = std::make_unique<SxImageRgbaBytes> (10, 10);
    main.calls.clear();
    // With a full-size photo present the same button now works, and its toggle state is passed on
    // as the show flag.
    click ("originalButton", true);
    EXPECT_EQ (main.calls, juce::StringArray ({ "unpainted 1" }));

    // In a host mode the quit alert's buttons apply or quit; a button that did nothing has no tail.
    main.hostKind = 2;
    main.calls.clear();
    // In a host mode this button saves directly, where standalone it opened the share call-out.
    // The two alert buttons, without effect standalone, now give a save and a quit.
    click ("savePhotoButton");
    click ("pluginQuitAlertApplyButton");
    click ("pluginQuitAlertQuitButton");
    EXPECT_EQ (main.calls, juce::StringArray ({ "save", "save", "quit" }));

    // The image chooser opens after the click has finished.
    main.calls.clear();
    click ("getPhotoButton");
    EXPECT_TRUE (main.calls.isEmpty());
    // The chooser call waits in the message queue, so the list is still empty right after the
    // click and is filled only while the loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (main.calls, juce::StringArray ({ "chooser" }));
}

TEST (MainComponent, SpaceBarPansWhileHeldAndKeysGoToTheLayerFirst)
{
    ScopedTemporaryHome home;
    // Takes every key and counts it, so the count shows whether a key reached the tool at all.
    struct CountingTool : SxTool
    {
        int keys = 0;
        bool keyPressed (const juce::KeyPress&) override { ++keys; return true; }
    };
    struct Keys : Product
    {
        SxTool pan;
        CountingTool brush;
        // The getter is const, and inside it &pan would be a pointer to a const tool. Keeping a
        // non-const pointer beside the tool lets it return the type the hook needs.
        SxTool* const panTool = &pan;
        bool spaceDown = false;
        SxTool* getPanTool() const override { return panTool; }
        bool isSpaceBarDown() const override { return spaceDown; }
    } main;
    main.startUpSupport();

    // No photo: keys are not taken; key-state changes are swallowed.
    EXPECT_FALSE (main.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (main.keyStateChanged (true));

    main.photo = true;
    main.controlsEnabled = true;
    // The space bar alone is handled even without any layer; other keys need a receiving layer.
    EXPECT_TRUE (main.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (main.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (main.brush.keys, 0);

    // The selected layer sees keys before the active tool.
    struct KeyLayer : Layer
    {
        int keys = 0;
        // Takes only k and lets all other keys go on, while counting both kinds.
        bool keyPressed (const juce::KeyPress& key) override { ++keys; return key.getKeyCode() == 'k'; }
    };
    auto* photoLayer = new Layer();
    auto* layer = new KeyLayer();
    main.getLayerManager()->appendLayer (photoLayer);
    main.getLayerManager()->appendLayer (layer);
    main.getLayerManager()->selectLayer (layer, true);
    main.setActiveTool (&main.brush);
    main.brush.setSelected (true);
    // The layer takes k, so the brush sees nothing. It then declines b, which goes on to the
    // brush: two keys for the layer, one for the brush.
    EXPECT_TRUE (main.keyPressed (juce::KeyPress ('k')));
    EXPECT_EQ (main.brush.keys, 0);
    EXPECT_TRUE (main.keyPressed (juce::KeyPress ('b')));
    EXPECT_EQ (main.brush.keys, 1);
    EXPECT_EQ (layer->keys, 2);
    main.renderInProgressFlag = true;   // no tool keys while rendering
    EXPECT_FALSE (main.keyPressed (juce::KeyPress ('b')));
    main.renderInProgressFlag = false;

    main.spaceDown = true;
    // The held state comes from isSpaceBarDown, replaced here because no real key is pressed. On
    // the way down the active brush is remembered and the pan tool put in its place; on release
    // the brush returns.
    EXPECT_TRUE (main.keyStateChanged (true));
    EXPECT_EQ (main.getActiveTool(), &main.pan);
    EXPECT_TRUE (main.keyStateChanged (true));   // key repeat keeps the brush to return to
    main.spaceDown = false;
    EXPECT_TRUE (main.keyStateChanged (false));
    EXPECT_EQ (main.getActiveTool(), &main.brush);

    // With a text editor focused the space bar types instead.
    juce::TextEditor editor;
    main.addAndMakeVisible (editor);
    main.setBounds (0, 0, 400, 300);
    // A component needs a window of its own before a child can take the keyboard focus.
    main.addToDesktop (0);
    main.setVisible (true);
    editor.setBounds (0, 0, 100, 20);
    editor.grabKeyboardFocus();
    // Whether focus is granted depends on the display and its window manager, so without it this
    // part is skipped instead of failing.
    if (editor.hasKeyboardFocus (false))
    {
        main.spaceDown = true;
        main.keyStateChanged (true);
        EXPECT_EQ (main.getActiveTool(), &main.brush);
        main.spaceDown = false;
    }
    main.removeFromDesktop();

    // A modal panel takes the keys away from the view.
    juce::Component panel;
    main.addAndMakeVisible (panel);
    panel.enterModalState (false);
    // Earlier the same call returned true even without a photo; with a modal panel open it must
    // return false, so that the key is left for the panel. The space bar is refused in the same
    // way, although a photo is loaded and the controls are on.
    EXPECT_FALSE (main.keyStateChanged (true));
    EXPECT_FALSE (main.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    panel.exitModalState (0);
}
