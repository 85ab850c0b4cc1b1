/*
 * Builds a small resource pack in memory and lets the application component install its presets
 * into a temporary home, then changes some of the files and installs again. The pack mixes good
 * presets with items that must be skipped, and the log lines show which of those are reported. The
 * resource index, the layer prototypes and the current logger are shared by the whole process, so
 * the test clears or resets them around its work.
 */
#include "app/VelimoraAppComponent.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/resources/ResourcePackWriter.h"
#include "layers/stack/LayerRegistry.h"

#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"

namespace
{
    // Serves the test's own pack in place of the application's. The stream reads the block without
    // copying it, so pack must stay unchanged while a stream is open.
    struct Product : VelimoraAppComponent
    {
        juce::MemoryBlock pack;
        std::unique_ptr<juce::InputStream> createResourcePackStream() const override
        {
            return std::make_unique<juce::MemoryInputStream> (pack, false);
        }
    };

    // Keeps log messages in order, so that a test can compare them as a list.
    struct LogLines : juce::Logger
    {
        juce::StringArray lines;
        void logMessage (const juce::String& message) override { lines.add (message); }
    };

    juce::MemoryBlock bytes (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }
}

TEST (BuiltInPresets, MissingAndEmptiedPresetsAreInstalledAndOthersKept)
{
    ScopedTemporaryHome home;
    clearLayerPrototypes();
    Product main;
    ResourcePackWriter writer;
    for (auto* category : { "Impression", "Alla Prima", "Wet-on-Wet", "Broken Color", "Impasto" })
        writer.addItem (category, "Calm.pre", bytes ("calm"));
    writer.addItem ("Impression", "Storm.PRE", bytes ("storm"));
    writer.addItem ("Realism", "notes.txt", bytes ("not a preset"));
    writer.addItem ("Realism", "Empty.pre", {});
    writer.addItem ("Realism", "../Escape.pre", bytes ("outside"));
    writer.addItem ("User Presets", "Mine.pre", bytes ("never read"));
    juce::MemoryOutputStream stream (main.pack, false);
    writer.write (stream, 1);
    // A memory output stream may hold its block larger than what was written; flushing trims it to
    // the real length before the pack is read.
    stream.flush();
    getResourcePackIndex().clear();

    LogLines log;
    juce::Logger::setCurrentLogger (&log);
    main.rebuildBuiltInPresets (false);
    const auto root = main.getBuiltInPresetRoot();
    EXPECT_EQ (8, root.getNumberOfChildFiles (juce::File::findDirectories, "*"));
    for (auto& category : main.getCategoryNames())
        EXPECT_TRUE (root.getChildFile (category).isDirectory()) << category;
    EXPECT_EQ (juce::String ("calm"), root.getChildFile ("Impasto/Calm.pre").loadFileAsString());
    EXPECT_EQ (juce::String ("storm"), root.getChildFile ("Impression/Storm.PRE").loadFileAsString());
    EXPECT_FALSE (root.getChildFile ("Realism/notes.txt").exists());
    EXPECT_FALSE (root.getChildFile ("Realism/Empty.pre").exists());
    EXPECT_FALSE (root.getChildFile ("Escape.pre").exists());
    EXPECT_FALSE (root.getChildFile ("User Presets/Mine.pre").exists());
    // The full list in order. The text file is skipped without a message, and Realism is not
    // reported as having no presets although neither of its .pre items could be installed.
    EXPECT_EQ (juce::StringArray ({ "Could not read bundled preset: Realism/Empty.pre",
                                    "Could not install preset: Realism/../Escape.pre",
                                    "No bundled presets found for category: Pointillism" }), log.lines);

    // The user's changes: an emptied file is installed again, a removed one too, a changed one stays.
    ASSERT_TRUE (root.getChildFile ("Impasto/Calm.pre").replaceWithText (""));
    ASSERT_TRUE (root.getChildFile ("Impression/Storm.PRE").deleteFile());
    ASSERT_TRUE (root.getChildFile ("Wet-on-Wet/Calm.pre").replaceWithText ("my own"));
    log.lines.clear();
    // The pack is the same, so the same three items are reported again, while the user's changed
    // file brings no message.
    main.rebuildBuiltInPresets (true);
    // The logger is a local object, so the global pointer to it must be reset before the test
    // returns.
    juce::Logger::setCurrentLogger (nullptr);
    EXPECT_EQ (juce::String ("calm"), root.getChildFile ("Impasto/Calm.pre").loadFileAsString());
    EXPECT_EQ (juce::String ("storm"), root.getChildFile ("Impression/Storm.PRE").loadFileAsString());
    EXPECT_EQ (juce::String ("my own"), root.getChildFile ("Wet-on-Wet/Calm.pre").loadFileAsString());
    EXPECT_EQ (3, log.lines.size());
    // No partial files are left beside the presets.
    EXPECT_EQ (0, root.findChildFiles (juce::File::findFiles, true, ".*partial*").size());
    getResourcePackIndex().clear();
    clearLayerPrototypes();
}
