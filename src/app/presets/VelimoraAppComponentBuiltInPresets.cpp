// The product's built-in presets: the ".pre" items of the resource pack's style groups, installed into
// the preset folders where they are missing or emptied.
#include "app/VelimoraAppComponent.h"

#include "core/storage/FileReplacement.h"
#include "imaging/resources/ResourcePack.h"
#include "panels/PresetManagerCategory.h"

namespace
{
    // The folder of this category is created, but no bundled items are installed into it.
    constexpr const char* userCategory = "User Presets";

    // A pack item name is used as a file name only when it names a plain file inside the folder.
    bool isPlainFileName (const juce::String& name)
    {
        // The leading-dot test also refuses "." and "..", and the separator test refuses names
        // such as "a/b.pre".
        return name.isNotEmpty() && ! name.startsWithChar ('.') && ! name.containsAnyOf ("/\\")
            && ! name.containsChar (0) && name != "..";
    }
}

juce::File VelimoraAppComponent::getBuiltInPresetRoot() const
{
    return getSupportFolder().getChildFile ("EffectPresets");
}

// Installs category by category and only adds what is lacking. A failure is logged and skips just
// that category or item, so one bad entry does not stop the rest.
void VelimoraAppComponent::rebuildBuiltInPresets (bool)
{
    const auto root = getBuiltInPresetRoot();
    bool changed = false;
    for (const auto& category : getCategoryNames())
    {
        const auto folder = root.getChildFile (category);
        // Must be read before createDirectory, after which the folder exists either way. A new
        // folder counts as a change even if no preset goes into it.
        const bool existed = folder.isDirectory();
        const auto created = folder.createDirectory();
        if (created.failed())
        {
            juce::Logger::writeToLog ("Could not create preset category: " + created.getErrorMessage());
            continue;
        }
        changed = changed || ! existed;
        if (category == userCategory)
            continue;
        const auto items = getResourceNames (category, true);
        if (items.isEmpty())
        {
            juce::Logger::writeToLog ("No bundled presets found for category: " + category);
            continue;
        }
        for (const auto& item : items)
        {
            if (! item.endsWithIgnoreCase (".pre"))
                continue;
            if (! isPlainFileName (item))
            {
                juce::Logger::writeToLog ("Could not install preset: " + category + "/" + item);
                continue;
            }
            const auto target = folder.getChildFile (item);
            // A file with at least one byte is kept, so a preset the user replaced under a bundled
            // name survives; a file of 0 bytes is installed again.
            if (target.existsAsFile() && target.getSize() >= 1)
                continue;
            juce::MemoryBlock bytes;
            loadResourceData (category, item, bytes);
            // Stops unreadable data from being installed as an empty preset.
            if (bytes.isEmpty())
            {
                juce::Logger::writeToLog ("Could not read bundled preset: " + category + "/" + item);
                continue;
            }
            juce::String error;
            if (FileReplacement::replace (target, [&bytes] (juce::OutputStream& out) { return out.write (bytes.getData(), bytes.getSize()); }, error))
                changed = true;
            else
                juce::Logger::writeToLog ("Could not install preset: " + target.getFullPathName());
        }
    }
    // The panel is rebuilt once after all categories, and only if a folder or file was added.
    if (changed && getWindowParts().styleBrowser != nullptr)
        getWindowParts().styleBrowser->buildPanel();
}
