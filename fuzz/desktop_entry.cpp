// A desktop entry of the Send To search and the user's user-dirs.dirs (one reader for both): the entry's
// keys, its Exec line split into the command that would start, and the Pictures folder.

#include "FuzzSupport.h"

#include "core/storage/DesktopEntryFile.h"

#include <cstring>

namespace
{
    // The length handed to the check comes from strlen, so an empty text is tested as zero bytes
    // and passes.
    bool validText (const juce::String& text)
    {
        const char* raw = text.toRawUTF8();
        return juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw));
    }
}

// Beyond a plain entry, the seeds bring in doubled escapes, quoted words with spaces, mixed line
// endings, a second group with its own Exec key, and a lone % at the end of an Exec line.
VELIMORA_FUZZ_SEEDS (desktop_entry)
{
    return { "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer --open %f\nIcon=viewer\n"
             "MimeType=image/png;image/jpeg;\nCategories=Graphics;Photography;\nNoDisplay=false\n",
             "[Desktop Entry]\nName=A\\sB\nExec=\"/opt/my app/run\" \"a \\\\\"q\\\\\"\" %U %i %c %k %%\nIcon=/x/y.png\n",
             "# comment\n[Desktop Entry]\r\nName=Tolvane Pro\r\nExec=tolvane-pro\r\nHidden=true\r\n[Desktop Action New]\nExec=x\n",
             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
             "XDG_PICTURES_DIR=\"/srv/pics/\\\"x\\\"\"\n",
             "[Desktop Entry]\nName=Bad\nExec=run \"%f\" %\n" };
}

// The same bytes go to both readers whatever kind of file they resemble, and a reader that returns
// nothing is an accepted outcome, not a failure.
VELIMORA_FUZZ_TARGET (desktop_entry)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);

    if (const auto entry = DesktopEntryFile::readEntry (bytes))
    {
        FuzzSupport::require (validText (entry->name) && validText (entry->exec) && validText (entry->icon), "entry text is valid");
        const juce::String file ("/home/fuzz/Pictures/Tolvane/Photo(2).png");
        if (const auto command = DesktopEntryFile::commandFor (*entry, file, "/fuzz/app.desktop"))
        {
            // The emptiness test has to come first: && then stops before getReference (0) is asked
            // for a word that an empty list does not have.
            FuzzSupport::require (! command->isEmpty() && command->getReference (0).isNotEmpty(), "a command names a program");
            FuzzSupport::require (! command->getReference (0).startsWithChar ('-'), "the program is no option");
            for (const auto& word : *command)
                FuzzSupport::require (validText (word), "every word is valid text");
        }
    }

    // A relative folder fails here, so a value starting with $HOME, as in the fourth seed, has to
    // come back as a full path.
    if (const auto folder = DesktopEntryFile::readUserDir (bytes, "XDG_PICTURES_DIR", "/home/fuzz"))
        FuzzSupport::require (juce::File::isAbsolutePath (*folder) && validText (*folder), "the folder is absolute");
    return 0;
}
