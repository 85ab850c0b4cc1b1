// The colour history's settings file ("<name>.plist" in the data folder, the framework's XML properties
// form): loaded, saved and loaded again, in a temporary data folder.

#include "FuzzSupport.h"

#include "support/ImageFixtures.h"
#include "widgets/colour/ColorHistory.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>

namespace
{
    // The data folder of the process, moved into a temporary folder of its own (removed at exit).
    struct TemporaryDataRoot
    {
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("fuzz-color-history-file", {});
        TemporaryDataRoot() { setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1); }
        ~TemporaryDataRoot() { folder.deleteRecursively(); }
    };

    ColorHistory& history()
    {
        static const TemporaryDataRoot root;
        static ColorHistory named;
        named.setName ("Fuzz History");
        return named;
    }
}

VELIMORA_FUZZ_SEEDS (color_history_file)
{
    const auto file = history().getSettingsFile();
    file.getParentDirectory().createDirectory();
    history().setColors ({ packColor (255, 200, 10, 20), packColor (128, 1, 2, 3) });
    const auto ours = ImageFixtures::readAll (file);
    file.deleteFile();
    {
        // As the framework's own properties file writes it, with a value that is XML.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile framework (file, options);
        framework.setValue ("red0", 7);
        framework.setValue ("alpha0", 255);
        framework.setValue ("note", "<a b=\"1\">text</a>");
        framework.save();
    }
    const auto theirs = ImageFixtures::readAll (file);
    file.deleteFile();
    return { FuzzSupport::bytesOf (ours), FuzzSupport::bytesOf (theirs) };
}

VELIMORA_FUZZ_TARGET (color_history_file)
{
    auto& h = history();
    const auto file = h.getSettingsFile();
    file.getParentDirectory().createDirectory();
    ImageFixtures::write (file, data, size);
    h.load();
    FuzzSupport::require (h.getColors().size() == (size_t) ColorHistory::maximumCount, "a history loads 27 places");
    const auto first = h.getColors();
    h.save();
    h.load();
    FuzzSupport::require (h.getColors() == first, "a saved history loads back the same");
    file.deleteFile();
    return 0;
}
