#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The main component's menu and key commands: ids, short names and default keys, in the order the
// main component lists them. The command modifier is Ctrl on Linux.
namespace AppCommands
{
    enum Id
    {
        getPhoto = 8209,
        openProject = 20480,
        savePreset = 8192,
        savePhoto = 8193,
        saveProject = 20481,
        newProject = 20482,
        preferences = 8208,
        print = 8210,
        undo = 8194,
        redo = 8195,
        cut = 8196,
        copy = 8197,
        paste = 8198,
        pasteAndMatchStyle = 8199,
        deleteItem = 8200,
        selectAll = 8201,
        zoomIn = 12289,
        zoomOut = 12290,
        fitInWindow = 12291,
        actualSize = 12292,
        tab = 12293,
        about = 16392,
        tolvaneInfo = 16385,
        productTips = 16388,
        firstRunTour = 16391,
        tolvaneProducts = 16386,
        checkForUpdates = 16389,
        revealPresetFolder = 16390,
        pluginInstaller = 16640,
        defineDefaults = 16641,
        resetDefaults = 16642,
        penGesture = 69889
    };

    struct Entry
    {
        int id;
        const char* shortName;
        int keyCode;                  // 0: no default key
        juce::ModifierKeys modifiers;
    };

    // The 32 commands in table order.
    const std::vector<Entry>& getTable();
    const Entry* find (int id);

    // "Apply to Photo..." in the host kinds that take the painting back, else "Save Photo...".
    juce::String savePhotoName (int hostKind);
}
