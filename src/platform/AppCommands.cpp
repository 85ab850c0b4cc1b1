/*
 * Holds the fixed table of the main component's commands and answers lookups on it. The command
 * target walks getTable() to list the ids, then uses find() for each id's name and default key.
 * savePhotoName() replaces the table's name for the save command, because that one depends on the
 * host.
 */
#include "platform/AppCommands.h"

namespace
{
    const juce::ModifierKeys cmd (juce::ModifierKeys::commandModifier);
    const juce::ModifierKeys cmdShift (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys cmdOptionShift (juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier
                                             | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys none;
}

// The table is a function-local static, built on the first call and constant afterwards, so the
// references and the Entry pointers handed out by find() stay valid until the program ends.
const std::vector<AppCommands::Entry>& AppCommands::getTable()
{
    static const std::vector<Entry> table {
        { getPhoto,           "Get Photo...",                        'o', cmd },
        { openProject,        "Open Project",                        0,   none },
        { savePreset,         "Save Preset",                         's', cmdShift },
        { savePhoto,          "Save Photo...",                       's', cmd },
        { saveProject,        "Save Project",                        0,   none },
        { newProject,         "New Project",                         'n', cmd },
        { preferences,        "Preferences",                         0,   none },
        { print,              "Print",                               'p', cmd },
        { undo,               "Undo",                                'z', cmd },
        { redo,               "Redo",                                'z', cmdShift },
        { cut,                "Cut",                                 'x', cmd },
        { copy,               "Copy",                                'c', cmd },
        { paste,              "Paste",                               'v', cmd },
        { pasteAndMatchStyle, "Past and Match Style",                'v', cmdOptionShift },
        { deleteItem,         "Delete",                              0,   none },
        { selectAll,          "Select All",                          'a', cmd },
        { zoomIn,             "Zoom In",                             61,  cmd },
        { zoomOut,            "Zoom Out",                            45,  cmd },
        { fitInWindow,        "Fit In Window",                       48,  cmd },
        { actualSize,         "Actual Size",                         49,  cmd },
        { tab,                "Tab",                                 juce::KeyPress::tabKey, none },
        { about,              "About ",                              0,   none },
        { tolvaneInfo,        "Tolvane Info",                        0,   none },
        { productTips,        "Product Tips",                        0,   none },
        { firstRunTour,       "Product Tips",                        0,   none },
        { tolvaneProducts,    "Tolvane Products",                    0,   none },
        { checkForUpdates,    "Check for Updates",                   0,   none },
        { revealPresetFolder, "Reveal Preset Folder",                0,   none },
        { pluginInstaller,    "GIMP Plugin...",                      0,   none },
        { defineDefaults,     "Define Current Settings as Defaults", 0,   none },
        { resetDefaults,      "Reset Default Settings",              0,   none },
        { penGesture,         "Pen Gesture",                         0,   none },
    };
    return table;
}

// A linear search by id that returns the first match, or null for an id outside the table, such as
// one of the framework's standard commands; callers must check for null.
const AppCommands::Entry* AppCommands::find (int id)
{
    for (auto& entry : getTable())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Host kind 9 gives "Apply to Photo...", kind 5 gives "Save Photo...". Kind 1 also gives "Save
// Photo...", although GenericAppComponent::isHostMode (1) counts it among the hosted kinds, so the
// two lists are not interchangeable.
juce::String AppCommands::savePhotoName (int hostKind)
{
    switch (hostKind)
    {
        case 2: case 9: case 10: case 11: case 4: case 3: case 8:
            return "Apply to Photo...";
        default:
            return "Save Photo...";
    }
}
