// The user defaults file ("UserDefaults.xml" in the data folder, the framework's XML properties form):
// every value read as text and as each kind of number, one value changed, and the file read again, in a
// temporary data folder.

#include "FuzzSupport.h"

#include "core/settings/PropertiesFileXml.h"
#include "core/settings/UserDefaults.h"
#include "support/ImageFixtures.h"

#include <cmath>
#include <cstdlib>

namespace
{
    // The data folder of the process, moved into a temporary folder of its own (removed at exit).
    struct TemporaryDataRoot
    {
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("fuzz-user-defaults", {});
        TemporaryDataRoot() { setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1); }
        ~TemporaryDataRoot() { folder.deleteRecursively(); }
    };

    juce::File defaultsFile()
    {
        static const TemporaryDataRoot root;
        return UserDefaults::getFile();
    }
}

VELIMORA_FUZZ_SEEDS (user_defaults)
{
    const auto file = defaultsFile();
    file.getParentDirectory().createDirectory();
    UserDefaults::setValue ("LastDirectory", "/photos/a \"b\" & <c>");
    UserDefaults::setValue ("count", 7);
    UserDefaults::setValue ("scale", 0.25);
    UserDefaults::setValue ("layout", "<panel width=\"3\"><item/></panel>");
    const auto bytes = ImageFixtures::readAll (file);
    file.deleteFile();
    return { FuzzSupport::bytesOf (bytes) };
}

VELIMORA_FUZZ_TARGET (user_defaults)
{
    const auto file = defaultsFile();
    file.getParentDirectory().createDirectory();
    ImageFixtures::write (file, data, size);
    // Another folder first, so the defaults are read again from the file just written.
    const auto root = file.getParentDirectory().getParentDirectory();
    setenv ("XDG_CONFIG_HOME", root.getChildFile ("elsewhere").getFullPathName().toRawUTF8(), 1);
    UserDefaults::containsKey ("count");
    setenv ("XDG_CONFIG_HOME", root.getFullPathName().toRawUTF8(), 1);

    juce::PropertySet read;
    PropertiesFileXml::load (file, read);
    const auto keys = read.getAllProperties().getAllKeys();
    for (int i = 0; i < keys.size() && i < 32; ++i)
    {
        FuzzSupport::require (UserDefaults::getString (keys[i]) == read.getValue (keys[i]), "the defaults hold the file's values");
        UserDefaults::getInt (keys[i]);
        UserDefaults::getBool (keys[i]);
        FuzzSupport::require (std::isfinite (UserDefaults::getDouble (keys[i])), "a stored number is finite");
    }
    UserDefaults::setValue ("LastDirectory", "/tmp");
    juce::PropertySet again;
    FuzzSupport::require (PropertiesFileXml::load (file, again), "written defaults read back");
    FuzzSupport::require (again.getValue ("LastDirectory") == "/tmp", "the changed value is written");
    file.deleteFile();
    return 0;
}
