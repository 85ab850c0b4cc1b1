/*
 * Drives the whole application component in a test window and checks how presets are saved,
 * loaded, kept as defaults and picked at random, judging by the files written and the class names
 * in the layer stack. Product replaces the question, the save worker and the rendering, so a test
 * runs on one thread with its answers queued beforehand. Started gives each test its own home
 * folder, window and component with a small photo open. Loading a preset is deferred: a test calls
 * loadPresetFile, runs the message loop through settle, and only then looks at the stack.
 */
#include "app/VelimoraAppComponent.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/resources/ResourcePackWriter.h"
#include "imaging/storage/PropertySetFile.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "widgets/dialogs/SxNamingDialog.h"

#include "support/GuiTestSupport.h"
#include "support/PhotoFiles.h"
#include "support/TestPaths.h"

#include <deque>

namespace
{
    struct Product : VelimoraAppComponent
    {
        std::deque<int> answers;    // to "Replace Preset?"
        int questions = 0, renderRequests = 0;
        juce::MemoryBlock pack;     // served as the resource pack when not empty

        void askToReplacePreset (const juce::String&, std::function<void (int)> reply) override
        {
            ++questions;
            // With nothing queued the reply is Cancel, so a question the test did not expect
            // replaces nothing and still shows in the count.
            const int answer = answers.empty() ? saveAnswerCancel : answers.front();
            if (! answers.empty())
                answers.pop_front();
            // The answer has left the queue before the reply runs, so a further question raised
            // from inside the reply would get the next one.
            reply (answer);
        }
        // Requests are only counted and no render starts from them; a test that needs one under
        // way sets renderInProgressFlag itself.
        void requestRender() override { ++renderRequests; }
        // The worker and its window are the real-binary test's; here the save runs on this thread.
        bool runPresetSave (const juce::File& folder, const juce::String& name, bool layerPreset, juce::String& error) override
        {
            return writePresetInto (folder, name, layerPreset, error);
        }
        void rebuildBuiltInPresets (bool) override {}
        PhotoSubjectResult detectSubject (const SxImageRgbaBytes&) override { return {}; }
        std::unique_ptr<juce::InputStream> createResourcePackStream() const override
        {
            // While no pack has been set, the tests read the ordinary one.
            if (pack.isEmpty())
                return VelimoraAppComponent::createResourcePackStream();
            // The stream reads straight from the member without a copy, so pack must not change
            // while such a stream is open.
            return std::make_unique<juce::MemoryInputStream> (pack, false);
        }
    };

    struct Started
    {
        // Declared first so that it is in place before the component is built and goes last, as
        // members are destroyed in reverse order.
        ScopedTemporaryHome home;
        GuiTestSupport::TestWindow window { 1000, 700 };
        std::unique_ptr<Product> main;

        Started()
        {
            // The prototypes belong to the process, not to a component, so those of an earlier
            // test go before the new component is built.
            clearLayerPrototypes();
            main = std::make_unique<Product>();
            window.addAndMakeVisible (*main);
            main->setBounds (window.getLocalBounds());
            main->startUpSupport();
            // Set before the first photo opens, so that it already holds for that opening.
            main->previewRendersSuppressed = true;
            PhotoFiles::writeJpeg (file ("photo.jpg"), 60, 40, 72.0f);
            // Opening the photo gives the stack its two starting layers, from which the counts in
            // the tests follow.
            main->openImage (file ("photo.jpg"), false);
        }
        ~Started()
        {
            // The component goes while its window and home folder still exist, then what outlives
            // it in the process: the prototypes, and an index that may describe the pack held in
            // this component.
            main.reset();
            clearLayerPrototypes();
            getResourcePackIndex().clear();
        }
        juce::File file (const juce::String& name) const { return home.getFolder().getChildFile (name); }
        juce::File folder() const { return main->getPresetSaveFolder(); }
        LayerManager& stack() const { return *main->getLayerManager(); }
        // Deferred loads happen only while this loop runs; the default is well above the 100 ms
        // within which a second choice replaces the first.
        void settle (int ms = 300) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        // Saves as a person does after typing the name in the dialog.
        void savePreset (const juce::String& name, bool layerPreset)
        {
            layerPreset ? main->showSaveLayersPresetDialog() : main->showSavePresetDialog();
            auto* dialog = GuiTestSupport::findNamed (*main, layerPreset ? "PresetLayersSaveDialog" : "PresetSaveDialog");
            // A failure here leaves only this function; the calling test goes on to its own
            // checks.
            ASSERT_NE (dialog, nullptr);
            main->namingDialogFinished (name, dynamic_cast<SxNamingDialog*> (dialog));
            // Deleted only after the call that was handed it, and before the next save, whose
            // search by name must find its own dialog.
            delete dialog;
            settle (100);
        }
        // A stack record of the current stack, or of its selected layers, as a preset file (no preview).
        juce::File writeStackFile (const juce::String& name, bool selectedOnly)
        {
            SxPropertySet set;
            // The selected form saves whatever is selected at this moment, so the caller sets the
            // selection first.
            selectedOnly ? stack().saveSelectedLayers (set) : stack().saveLayerStack (set, SaveOptions());
            juce::String error;
            const auto target = file (name);
            EXPECT_TRUE (PropertySetFile::writeFile (target, set, {}, false, error)) << error;
            return target;
        }
        void addLayers (const juce::String& className, int count)
        {
            // One prototype serves every pass and is freed on return, so this relies on addLayer
            // not holding on to the pointer.
            const auto prototype = createLayerByClassName (className);
            for (int i = 0; i < count; ++i)
                main->addLayer (prototype.get(), true);
        }
    };

    // Names come in stack order, so comparing two lists checks number, kind and order of the
    // layers, but not their settings.
    juce::StringArray classNames (LayerManager& manager)
    {
        juce::StringArray names;
        for (auto* layer : manager.getLayers())
            names.add (layer->getClassName());
        return names;
    }
}

TEST (Presets, ANameTakenByEitherKindAsksBeforeReplacing)
{
    Started started;
    auto& main = *started.main;
    const auto folder = started.folder();
    // The answer is also the expectation: -1 queues nothing and expects no question, anything from
    // 0 up is queued and expects exactly one.
    struct Case { const char* name; bool layerPreset; const char* existing; int answer; juce::StringArray after; };
    const Case cases[] = {
        { "new name: no question", false, nullptr, -1, { "Calm.pre" } },
        { "effect over layer preset, Yes", false, "Calm.prel", Product::saveAnswerYes, { "Calm.pre" } },
        { "effect over layer preset, No", false, "Calm.prel", Product::saveAnswerNo, { "Calm.prel" } },
        { "effect over layer preset, Cancel", false, "Calm.prel", Product::saveAnswerCancel, { "Calm.prel" } },
        { "effect over effect preset, Yes", false, "Calm.pre", Product::saveAnswerYes, { "Calm.pre" } },
        { "layer over effect preset, Yes", true, "Calm.pre", Product::saveAnswerYes, { "Calm.prel" } },
        { "layer over effect preset, Cancel", true, "Calm.pre", Product::saveAnswerCancel, { "Calm.pre" } },
        { "layer over layer preset, Yes", true, "Calm.prel", Product::saveAnswerYes, { "Calm.prel" } },
        { "layer over layer preset, No", true, "Calm.prel", Product::saveAnswerNo, { "Calm.prel" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty folder, so the files found afterwards are its own.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        if (c.existing != nullptr)
        {
            // The text "old" marks the file as untouched; the check below tells a kept file from a
            // rewritten one of the same name by it.
            ASSERT_TRUE (folder.getChildFile (c.existing).replaceWithText ("old"));
        }
        ASSERT_TRUE (folder.getChildFile ("Calm.jpg").replaceWithText ("older picture"));
        main.questions = 0;
        if (c.answer >= 0)
            main.answers = { c.answer };

        started.savePreset ("Calm", c.layerPreset);

        EXPECT_EQ (c.answer >= 0 ? 1 : 0, main.questions);
        juce::StringArray presets;
        // The pattern takes in both kinds but not the picture, so a leftover of the other kind
        // would show as a second name. For "effect over layer preset, Yes" the list must be
        // Calm.pre alone, with Calm.prel gone.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "Calm.pre*"))
            presets.add (f.getFileName());
        presets.sort (false);
        EXPECT_EQ (c.after, presets);
        // What was written is a whole container with its picture, and the old picture beside it went.
        const auto written = c.after.contains (c.layerPreset ? "Calm.prel" : "Calm.pre")
                          && folder.getChildFile (c.layerPreset ? "Calm.prel" : "Calm.pre").loadFileAsString() != "old";
        // The name alone does not settle it: in "layer over layer preset, No" Calm.prel is listed
        // but still reads "old", so this is false and the old picture must remain.
        if (written)
        {
            EXPECT_TRUE (PropertySetFile::readFile (folder.getChildFile (c.layerPreset ? "Calm.prel" : "Calm.pre"),
                                                    PropertySetFile::Fallback::none).holdsSettings());
            EXPECT_TRUE (PropertySetFile::readPreview (folder.getChildFile (c.layerPreset ? "Calm.prel" : "Calm.pre")));
            EXPECT_FALSE (folder.getChildFile ("Calm.jpg").exists());
        }
        else
            EXPECT_TRUE (folder.getChildFile ("Calm.jpg").exists());
    }
}

TEST (Presets, EffectPresetsReplaceTheStackAndLayerPresetsAppendWithinTheLimit)
{
    Started started;
    auto& main = *started.main;
    auto& stack = started.stack();
    const auto original = classNames (stack);   // photo and canvas
    started.addLayers ("Macchia", 2);
    const auto withTwo = classNames (stack);
    const auto effect = started.writeStackFile ("two.pre", false);
    // Both layers have to be selected when the file is written; that pair is why each later load
    // of it adds two.
    stack.selectLayer (stack.getLayer (2), true);
    stack.selectLayer (stack.getLayer (3), false);
    const auto layers = started.writeStackFile ("two.PREL", true);
    ASSERT_TRUE (started.file ("Layer_Presets").createDirectory().wasOk());
    // The same bytes under the effect extension, so only the folder's name can mark them as a
    // layer preset.
    ASSERT_TRUE (layers.copyFileTo (started.file ("Layer_Presets/two.pre")));

    // Back to the starting stack, so that the layers seen next can only come from the file.
    main.applyStartupLayerSettings (true);
    ASSERT_EQ (original, classNames (stack));

    // Two choices within 100 ms: only the second loads.
    main.loadPresetFile (started.file ("missing.pre"));
    main.loadPresetFile (effect);
    started.settle();
    // Replaced, not appended: the stack goes from 2 layers to the file's 4, where appending would
    // give 6.
    EXPECT_EQ (withTwo, classNames (stack));

    // A layer preset appends, by its extension in any case or by its folder.
    for (const auto& file : { layers, started.file ("Layer_Presets/two.pre") })
    {
        SCOPED_TRACE (file.getFullPathName());
        const int before = stack.getNumLayers();
        main.loadPresetFile (file);
        started.settle();
        EXPECT_EQ (before + 2, stack.getNumLayers());
    }
    // 7 layers above the photo: two more fit, a third pair would make 11.
    EXPECT_EQ (8, stack.getNumLayers());
    main.loadPresetFile (layers);
    started.settle();
    EXPECT_EQ (10, stack.getNumLayers());
    const auto full = classNames (stack);
    EXPECT_EQ (nullptr, GuiTestSupport::findNamed (main, "ExceededLayers"));
    main.loadPresetFile (layers);
    started.settle();
    // The pair is refused as a whole; no single layer of it is slipped in.
    EXPECT_EQ (full, classNames (stack));
    EXPECT_NE (nullptr, GuiTestSupport::findNamed (main, "ExceededLayers"));
    delete GuiTestSupport::findNamed (main, "ExceededLayers");
}

TEST (Presets, ALoadDuringARenderIsDroppedAndDamagedPresetsChangeNothing)
{
    Started started;
    auto& main = *started.main;
    auto& stack = started.stack();
    started.addLayers ("Macchia", 1);
    const auto effect = started.writeStackFile ("one.pre", false);
    main.applyStartupLayerSettings (true);
    const auto original = classNames (stack);

    // Raised by hand, as requestRender starts nothing here.
    main.renderInProgressFlag = true;
    main.loadPresetFile (effect);
    started.settle();
    EXPECT_EQ (original, classNames (stack));
    // Lowered only after the message loop has run, so the load met the flag whether it is looked
    // at in the call or later.
    main.renderInProgressFlag = false;

    juce::MemoryBlock good;
    effect.loadFileAsData (good);
    // Keeps just the first 40 bytes, so the file starts like a preset and then breaks off.
    ASSERT_TRUE (started.file ("cut.pre").replaceWithData (good.getData(), 40));
    ASSERT_TRUE (started.file ("text.pre").replaceWithText ("not a preset"));
    for (auto name : { "cut.pre", "text.pre" })
    {
        main.loadPresetFile (started.file (name));
        started.settle();
        EXPECT_EQ (original, classNames (stack)) << name;
    }

    // The very file dropped earlier now loads and takes the stack from 2 layers to 3, so it was
    // the flag that stopped it and not its contents.
    main.loadPresetFile (effect);
    started.settle();
    EXPECT_EQ (3, stack.getNumLayers());
}

TEST (Presets, SavedDefaultsReachTheNextPhoto)
{
    Started started;
    auto& main = *started.main;
    started.addLayers ("Macchia", 1);
    const auto saved = classNames (started.stack());
    // Planted so that its absence after the save shows that saving the defaults removes it.
    main.getSettingsFile()->setValue ("startupLayerSettings", "obsolete");
    main.saveLayersAsDefaults();
    EXPECT_FALSE (main.getSettingsFile()->containsKey ("startupLayerSettings"));
    EXPECT_TRUE (main.isTimerRunning (4001));
    // Stopped so that its callback cannot run later in the test.
    main.stopTimer (4001);

    PhotoFiles::writePng (started.file ("next.png"), 30, 50);
    main.openImage (started.file ("next.png"), false);
    EXPECT_EQ (saved, classNames (started.stack()));
}

TEST (Presets, RandomPresetsComeOnlyFromPreItemsOfTheStyleCategories)
{
    Started started;
    auto& main = *started.main;
    started.addLayers ("Macchia", 1);
    SxPropertySet set;
    started.stack().saveLayerStack (set, SaveOptions());
    juce::MemoryOutputStream preset;
    PropertySetFile::write (preset, set, {}, false);

    ResourcePackWriter writer;
    for (auto& category : main.getCategoryNames())
    {
        // Every category gets the same three items, so the outcome does not depend on which
        // category is drawn.
        writer.addItem (category, "Calm.pre", preset.getMemoryBlock());
        writer.addItem (category, "Calm.prel", preset.getMemoryBlock());
        writer.addItem (category, "notes.txt", juce::MemoryBlock ("x", 1));
    }
    juce::MemoryOutputStream pack (main.pack, false);
    writer.write (pack, 1);
    // The stream may have grown the block beyond what was written; flushing trims it to the real
    // size before anyone reads it.
    pack.flush();
    // Done once the pack is complete, so that nothing indexed from the earlier pack answers the
    // lookups below.
    getResourcePackIndex().clear();

    EXPECT_EQ (juce::StringArray ("Calm.pre"), main.listRandomPresetItems ("Impression"));
    main.applyStartupLayerSettings (true);
    ASSERT_EQ (2, started.stack().getNumLayers());
    for (int i = 0; i < 4; ++i)
    {
        main.applyRandomPreset();
        // Staying at 3 on every round shows that each preset replaces the last; appending would
        // give 5 after the first and 8 after the second.
        EXPECT_EQ (3, started.stack().getNumLayers());
    }
}
