#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/input/PhotoInput.h"

#include "support/GuiTestSupport.h"
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

// "Send To..." in the real binary driven by XTest: the save button's call-out lists the desktop entries
// of a data folder of the test's own (a photo application first, then the maker's, never the application
// itself), Escape closes it, and a click on an entry writes the painting into the Pictures folder under
// a free name and starts the entry's program with that file, no shell between.
using namespace XTestSession;

namespace
{
    void writeEntry (const juce::File& file, const juce::String& lines)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("[Desktop Entry]\nType=Application\n" + lines));
    }

    bool callOutShows (const ComponentMap& m) { return m.findText ("Follow Us") != nullptr && m.findText ("Tolvane Recorder") != nullptr; }

    // The save button's call-out, clicked again when a loaded machine lost the click.
    ComponentMap openCallOut (BinarySession& s, ComponentMap map)
    {
        const auto* save = map.find ("savePhotoButton");
        EXPECT_NE (save, nullptr);
        if (save == nullptr)
            return map;
        const auto saveAt = save->centre();
        for (int attempt = 0; attempt < 3 && ! callOutShows (map); ++attempt)
        {
            s.display->click (saveAt);
            map = s.waitFor (callOutShows, 8000);
        }
        return map;
    }
}

TEST (SendToBinary, APersonSendsThePaintingToAnotherApplication)
{
    BinarySession s;
    const auto home = s.home.getFolder();

    // The recording program (in a folder with a blank): its arguments one a line, then a mark that it ran.
    const auto recorder = home.getChildFile ("Send Recorder/record");
    const auto arguments = home.getChildFile ("arguments.txt"), ran = home.getChildFile ("ran.txt");
    ASSERT_TRUE (recorder.getParentDirectory().createDirectory());
    ASSERT_TRUE (recorder.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + arguments.getFullPathName()
                                           + "'\nprintf '%s\\n' \"$#\" > '" + ran.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (recorder.setExecutePermission (true));

    // The user's data folder ($XDG_DATA_HOME of the temporary home); no system folders.
    const auto apps = home.getChildFile (".local/share/applications");
    const auto icon = home.getChildFile ("photos-icon.png");
    {
        juce::Image image (juce::Image::ARGB, 48, 48, true);
        juce::Graphics (image).fillAll (juce::Colours::orange);
        juce::FileOutputStream out (icon);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
    writeEntry (apps.getChildFile ("org.example.Photos.desktop"),
                "Name=Photos\nExec=\"" + recorder.getFullPathName() + "\" --photos %U\nIcon=" + icon.getFullPathName()
                    + "\nMimeType=image/png;\nCategories=Graphics;Photography;\n");
    writeEntry (apps.getChildFile ("com.tolv.TolvaneRecorder.desktop"),
                "Name=Tolvane Recorder\nExec=\"" + recorder.getFullPathName() + "\" %f\n");
    writeEntry (apps.getChildFile ("COM.TOLV.VELIMORASTUDIOMAC.desktop"),
                "Name=Aaa Velimora\nExec=velimora %f\nMimeType=image/png;\nCategories=Graphics;\n");
    writeEntry (apps.getChildFile ("com.tolv.TolvaneTray.desktop"), "Name=Tolvane Tray\nExec=tray\nNoDisplay=true\n");
    s.environment.set ("XDG_DATA_DIRS", home.getChildFile ("no-system-data").getFullPathName());

    // The first free name is "fruits(1).png".
    const auto folder = home.getChildFile ("Pictures/Tolvane");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("fruits.png").replaceWithText ("taken"));

    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    auto map = s.waitForIdle (90000);
    ASSERT_TRUE (BinarySession::idle (map)) << map.summary();
    const int width = (int) map.document["photoWidth"], height = (int) map.document["photoHeight"];
    ASSERT_GT (width, 0);

    // The call-out: the photo application above the maker's; neither the application itself nor a hidden entry.
    map = openCallOut (s, map);
    ASSERT_TRUE (callOutShows (map)) << "no Send To entries: " << map.summary();
    const auto* sendTo = map.findText ("Send To...");
    const auto* photos = map.findText ("Photos");
    const auto* recorderEntry = map.findText ("Tolvane Recorder");
    ASSERT_NE (sendTo, nullptr);
    ASSERT_NE (photos, nullptr);
    EXPECT_LT (sendTo->bounds.getY(), photos->bounds.getY());
    EXPECT_LT (photos->bounds.getY(), recorderEntry->bounds.getY());
    EXPECT_EQ (map.findText ("Aaa Velimora"), nullptr);
    EXPECT_EQ (map.findText ("Tolvane Tray"), nullptr);
    x.pause (600);
    const auto shot = s.shot ("send-to-callout.png");
    // The Photos entry shows its own icon (decoded from the entry's PNG), the maker's the placeholder.
    const auto origin = x.boundsOf (s.window).getPosition();
    auto iconColour = [&] (const ComponentMap::Entry& label)
    {
        return shot.getPixelAt (label.bounds.getX() - 17 - origin.x, label.bounds.getCentreY() - origin.y);
    };
    const auto photosIcon = iconColour (*photos), recorderIcon = iconColour (*recorderEntry);
    EXPECT_GT (photosIcon.getRed(), 200);
    EXPECT_LT (photosIcon.getBlue(), 60) << "no orange icon: " << photosIcon.toDisplayString (false);
    EXPECT_LT (std::abs ((int) recorderIcon.getRed() - (int) recorderIcon.getBlue()), 30) << "the grey placeholder";

    // Escape closes it without choosing (pressed again when the key was lost).
    for (int attempt = 0; attempt < 3 && callOutShows (map); ++attempt)
    {
        x.focus (s.window);
        x.key (XK_Escape);
        map = s.waitFor ([] (const ComponentMap& m) { return ! callOutShows (m) && BinarySession::idle (m); }, 8000);
    }
    ASSERT_FALSE (callOutShows (map)) << "Escape left the call-out open";
    EXPECT_FALSE (ran.exists());

    // Again, and the maker's entry: the painting written at the photo's size and handed over as one argument.
    map = openCallOut (s, map);
    ASSERT_TRUE (callOutShows (map)) << map.summary();
    x.click (map.findText ("Tolvane Recorder")->centre());
    map = s.waitFor ([&ran] (const ComponentMap& m) { return ran.existsAsFile() && BinarySession::idle (m); }, 60000);
    ASSERT_TRUE (ran.existsAsFile()) << "the entry's program did not start: " << map.summary();
    EXPECT_FALSE (callOutShows (map));

    const auto written = folder.getChildFile ("fruits(1).png");
    EXPECT_EQ (ran.loadFileAsString().trim(), "1");
    EXPECT_EQ (arguments.loadFileAsString(), written.getFullPathName() + "\n");
    ASSERT_TRUE (written.existsAsFile());
    auto decoded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (written.getFullPathName()));
    ASSERT_NE (decoded.get(), nullptr);
    EXPECT_EQ (decoded->getWidth(), width);
    EXPECT_EQ (decoded->getHeight(), height);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2) << "no partial file left";

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
