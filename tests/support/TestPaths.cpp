/*
 * Locates test inputs and outputs from two directories compiled in as macros, and lets a test swap
 * the process-wide home variables for a scratch folder. The constructor saves the old values
 * before overwriting them and the destructor puts them back, so nested instances must end in
 * reverse order.
 */
#include "support/TestPaths.h"

#include <cstdlib>

juce::File TestPaths::projectRoot()
{
    return juce::File (VELIMORA_SOURCE_DIR);
}

juce::File TestPaths::fixturePhoto (const juce::String& name)
{
    // The shared folder sits beside the project root; a worktree sits one level deeper.
    for (auto folder = projectRoot().getParentDirectory(); ! folder.isRoot(); folder = folder.getParentDirectory())
    {
        const auto photos = folder.getChildFile ("shared/fixtures/photos");
        if (photos.isDirectory())
            return photos.getChildFile (name);
    }
    // No match on the way up: the path beside the project is returned anyway, so the caller has to
    // check that the photo exists.
    return projectRoot().getParentDirectory().getChildFile ("shared/fixtures/photos").getChildFile (name);
}

juce::File TestPaths::buildFolder()
{
    return juce::File (VELIMORA_BINARY_DIR);
}

juce::File TestPaths::testOutput (const juce::String& name)
{
    auto folder = buildFolder().getChildFile ("test-output");
    folder.createDirectory();
    return folder.getChildFile (name);
}

namespace
{
    const char* const homeVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME" };
}

ScopedTemporaryHome::ScopedTemporaryHome()
{
    // TemporaryFile only picks an unused name; the directory itself has to be made here.
    folder.getFile().createDirectory();
    for (const char* name : homeVariables)
    {
        const char* value = std::getenv (name);
        // The "=" marks a variable that was set: an empty HOME is saved as "=", an unset one as
        // "", and the destructor unsets only the latter.
        saved.set (name, value != nullptr ? juce::String ("=") + value : juce::String());
    }
    const auto root = folder.getFile().getFullPathName();
    setenv ("HOME", root.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", (root + "/.config").toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", (root + "/.cache").toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", (root + "/.local/share").toRawUTF8(), 1);
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    for (const char* name : homeVariables)
    {
        const auto value = saved[name];
        if (value.startsWith ("="))
            setenv (name, value.substring (1).toRawUTF8(), 1);
        else
            unsetenv (name);
    }
    // Deletes the contents too, which TemporaryFile's own non-recursive cleanup would leave
    // behind.
    folder.getFile().deleteRecursively();
}
