/*
 * Writes desktop entries, icons and a user-dirs.dirs file into scratch folders and checks what the
 * lookups make of them. XdgFixture fills a user and a system data folder and hands both to the
 * search directly, while the other tests set HOME and the XDG variables before each lookup.
 * Entries to be left out stand beside those to be found, so the one expected list checks both.
 */
#include "platform/system/InstalledApplications.h"
#include "platform/system/UserFolders.h"
#include "support/ScopedVariable.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
    void writePng (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        juce::FileOutputStream out (file);
        // A FileOutputStream opens an existing file at its end, so going back to 0 and truncating
        // replaces the old content instead of appending to it.
        out.setPosition (0);
        out.truncate();
        // In a helper this returns from the helper only; the caller goes on after the failure.
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    void writeEntry (const juce::File& file, const juce::String& lines)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("[Desktop Entry]\nType=Application\n" + lines));
    }

    // Two data folders as a desktop has them: the user's, then one system folder.
    struct XdgFixture
    {
        // Declaration order matters: home and system are built from scratch, and folders from
        // both.
        ScratchFolder scratch;
        juce::File home = scratch["data-home"], system = scratch["data-dir"];
        InstalledApplications::SearchFolders folders { home, { system } };

        XdgFixture()
        {
            const auto apps = home.getChildFile ("applications");
            writePng (scratch["photos.png"]);
            writeEntry (apps.getChildFile ("org.example.Photos.desktop"),
                        "Name=Photos\nExec=photos %U\nIcon=" + scratch["photos.png"].getFullPathName()
                            + "\nMimeType=image/jpeg;image/png;\nCategories=Graphics;Photography;\n");
            // Photos-like too, but later by Name: only the first is taken.
            writeEntry (apps.getChildFile ("org.example.Zoom.desktop"),
                        "Name=Zoom Viewer\nExec=zoom %f\nMimeType=image/png;\nCategories=Graphics;\n");
            // The application itself, first by Name and Photos-like, in other letter case.
            writeEntry (apps.getChildFile ("COM.TOLV.VELIMORASTUDIOMAC.desktop"),
                        "Name=Aaa Velimora\nExec=velimora %f\nMimeType=image/png;\nCategories=Graphics;\n");
            // The icon is given by name, not path, and is found as a PNG in the system folder's
            // hicolor theme, though the entry is the user's.
            writeEntry (apps.getChildFile ("com.tolv.TolvaneArtist.desktop"), "Name=Tolvane Artist\nExec=artist %f\nIcon=tolvane-artist\n");
            writePng (system.getChildFile ("icons/hicolor/48x48/apps/tolvane-artist.png"));
            // The id is all in lower case and must still count as one of the maker's.
            writeEntry (apps.getChildFile ("com.tolv.tolvanesketch.desktop"), "Name=Tolvane Sketch\nExec=sketch\nIcon=tolvane-sketch\n");
            // The ASSERT macros can't stand directly in a constructor, as they expand to a return
            // of an expression, hence EXPECT here.
            EXPECT_TRUE (system.getChildFile ("icons/hicolor/scalable/apps").createDirectory());
            EXPECT_TRUE (system.getChildFile ("icons/hicolor/scalable/apps/tolvane-sketch.svg").replaceWithText ("<svg/>"));
            writeEntry (apps.getChildFile ("com.tolv.TolvanePaint.desktop"), "Name=Tolvane Paint\nExec=paint %f\n");
            // Same Name as the entry above but another id and command: only the one above is
            // expected in the result.
            writeEntry (apps.getChildFile ("com.tolv.TolvanePaint2.desktop"), "Name=Tolvane Paint\nExec=paint2 %f\n");
            writeEntry (apps.getChildFile ("com.tolv.TolvaneTray.desktop"), "Name=Tolvane Tray\nExec=tray\nNoDisplay=true\n");
            // A system entry in a sub-folder (id "kde-tolvane-legacy.desktop"), its icon in pixmaps.
            writeEntry (system.getChildFile ("applications/kde/tolvane-legacy.desktop"), "Name=Tolvane Legacy\nExec=legacy\nIcon=legacy\n");
            writePng (system.getChildFile ("pixmaps/legacy.png"));
            // The user hides a system entry by its id.
            writeEntry (apps.getChildFile ("com.tolv.TolvaneOld.desktop"), "Hidden=true\n");
            // Complete and matching by itself; the same id in the user's folder, marked Hidden,
            // takes it out.
            writeEntry (system.getChildFile ("applications/com.tolv.TolvaneOld.desktop"), "Name=Tolvane Old\nExec=old\n");
            // Damaged entries are passed over.
            EXPECT_TRUE (apps.getChildFile ("tolvane-broken.desktop").replaceWithText ("Name=Tolvane Broken\nExec=x\n"));
        }
    };
}

TEST (InstalledApplications, TheSendToRulesPickThePhotosAppAndTheMakersAppsInOrder)
{
    XdgFixture xdg;
    // The application's own id is passed without the .desktop ending and in other letter case than
    // its file name, yet must still exclude that entry.
    const auto found = InstalledApplications::findSendToApplications (xdg.folders, "com.tolv.VelimoraStudioMac");

    struct Expected
    {
        juce::String name, id;
        juce::File icon;
    };
    const Expected expected[] = {
        { "Photos", "org.example.Photos.desktop", xdg.scratch["photos.png"] },
        { "Tolvane Artist", "com.tolv.TolvaneArtist.desktop", xdg.system.getChildFile ("icons/hicolor/48x48/apps/tolvane-artist.png") },
        { "Tolvane Legacy", "kde-tolvane-legacy.desktop", xdg.system.getChildFile ("pixmaps/legacy.png") },
        { "Tolvane Paint", "com.tolv.TolvanePaint.desktop", {} },
        { "Tolvane Sketch", "com.tolv.tolvanesketch.desktop", {} }, // SVG only: the placeholder
    };
    // ASSERT, because the loop indexes expected by the size of found and would run past its end if
    // more came back.
    ASSERT_EQ (found.size(), std::size (expected));
    for (size_t i = 0; i < found.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (found[i].entry.name, expected[i].name);
        EXPECT_EQ (found[i].id, expected[i].id);
        EXPECT_EQ (found[i].iconFile, expected[i].icon);
    }
}

TEST (InstalledApplications, FoldersComeFromTheEnvironment)
{
    ScratchFolder scratch;
    {
        ScopedVariable dataHome ("XDG_DATA_HOME", scratch["home"].getFullPathName().toStdString());
        // Four parts: a relative path, folder a, an empty part and folder b. Only the two absolute
        // paths remain, in their order.
        ScopedVariable dataDirs ("XDG_DATA_DIRS", ("relative:" + scratch["a"].getFullPathName() + "::" + scratch["b"].getFullPathName()).toStdString());
        const auto folders = InstalledApplications::foldersFromEnvironment();
        EXPECT_EQ (folders.dataHome, scratch["home"]);
        EXPECT_EQ (folders.dataDirs, juce::Array<juce::File> ({ scratch["a"], scratch["b"] }));
    }
    ScopedVariable home ("HOME", scratch.getFolder().getFullPathName().toStdString());
    ScopedVariable dataHome ("XDG_DATA_HOME", std::nullopt);
    ScopedVariable dataDirs ("XDG_DATA_DIRS", std::nullopt);
    const auto folders = InstalledApplications::foldersFromEnvironment();
    EXPECT_EQ (folders.dataDirs, juce::Array<juce::File> ({ juce::File ("/usr/local/share"), juce::File ("/usr/share") }));
}

TEST (UserFolders, PicturesFolderFromUserDirsOrTheDefault)
{
    ScratchFolder scratch;
    ScopedVariable home ("HOME", scratch.getFolder().getFullPathName().toStdString());
    ScopedVariable config ("XDG_CONFIG_HOME", scratch["config"].getFullPathName().toStdString());
    // The config folder doesn't exist yet, so this is the default, Pictures under HOME.
    EXPECT_EQ (UserFolders::getPicturesFolder(), scratch["Pictures"]) << "no user-dirs.dirs";

    ASSERT_TRUE (scratch["config"].createDirectory());
    ASSERT_TRUE (scratch["config/user-dirs.dirs"].replaceWithText ("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // $HOME is replaced by the scratch folder, giving Bilder inside it.
    EXPECT_EQ (UserFolders::getPicturesFolder(), scratch["Bilder"]);

    ASSERT_TRUE (scratch["config/user-dirs.dirs"].replaceWithText ("XDG_PICTURES_DIR=\"Bilder\"\n"));
    // Without $HOME or a leading slash the value is dropped, not resolved against HOME, which
    // would have given Bilder again.
    EXPECT_EQ (UserFolders::getPicturesFolder(), scratch["Pictures"]) << "a relative folder";
}
