// The colour history record of projects and palette files (a property-set stream): read into the history,
// which saves it to its settings file in a temporary data folder, and loaded back from there.

#include "FuzzSupport.h"

#include "imaging/storage/SxPropertySet.h"
#include "widgets/colour/ColorHistory.h"

#include <cstdlib>

namespace
{
    // The data folder of the process, moved into a temporary folder of its own (removed at exit).
    struct TemporaryDataRoot
    {
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("fuzz-color-history-record", {});
        TemporaryDataRoot() { setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1); }
        ~TemporaryDataRoot() { folder.deleteRecursively(); }
    };
}

VELIMORA_FUZZ_SEEDS (color_history_record)
{
    ColorHistory history;
    SxPropertySet set;
    history.writeToPropertySet (set); // empty
    const auto empty = FuzzSupport::bytesOf (set);
    set.setInt ("totalColors", 3);
    set.setInt ("ColorRed0", 200);
    set.setInt ("ColorGreen0", 10);
    set.setInt ("ColorBlue0", 20);
    set.setInt ("ColorAlpha0", 255);
    set.setString ("ColorRed2", "-300");
    return { empty, FuzzSupport::bytesOf (set) };
}

VELIMORA_FUZZ_TARGET (color_history_record)
{
    static const TemporaryDataRoot root;
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    ColorHistory history;
    history.setName ("Fuzz History");
    history.readFromPropertySet (set);
    FuzzSupport::require (history.getColors().size() <= 1024, "a record reads a bounded number of colours");

    ColorHistory saved;
    saved.setName ("Fuzz History");
    saved.load();
    FuzzSupport::require (saved.getColors().size() == (size_t) ColorHistory::maximumCount, "a saved history loads 27 places");
    for (size_t i = 0; i < saved.getColors().size() && i < history.getColors().size(); ++i)
        FuzzSupport::require (saved.getColors()[i] == history.getColors()[i], "the saved colours load back");
    history.getSettingsFile().deleteFile();
    return 0;
}
