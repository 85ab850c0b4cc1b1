/*
 * Tests the save of a standalone application from the full-size render to the file on disk.
 * StandaloneImageSave::begin renders, shows the sheet and starts the write; here the render is a
 * small known picture and the sheet a script with a prepared answer. The scripts keep their
 * answers and records in static members, which the fixture connects to its component and resets.
 * The checks cover the sheet's starting state, the pixels and Exif data read back, and the release
 * of each render.
 */
#include "app/saving/ImageSavePanel.h"
#include "app/saving/OutputFailureAlert.h"
#include "app/saving/StandaloneImageSave.h"
#include "framework-adaptations/PendingWrites.h"
#include "imaging/input/PhotoInput.h"
#include "platform/GenericAppComponent.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace
{
    // A render whose destruction the test can see.
    struct CountedRender : SxImageRgbaBytes
    {
        // Constructions minus destructions; zero after a save means that no render was leaked.
        static inline int alive = 0;
        CountedRender (int w, int h) : SxImageRgbaBytes (w, h) { ++alive; }
        // The base destructor is virtual, so a render deleted through a SxImageRgbaBytes pointer
        // is counted as well.
        ~CountedRender() override { --alive; }
    };

    // The main component with a stand-in for the layer stack's full-size render: an opaque red picture
    // with a clear left quarter.
    struct SavingComponent : GenericAppComponent
    {
        int renders = 0, willSaveCalls = 0;
        bool renderNothing = false;

        // The caller owns the returned image and has to delete it. Null stands for a render that
        // produced nothing.
        SxImageRgbaBytes* renderForSave (int kind) override
        {
            EXPECT_EQ (kind, 1);
            ++renders;
            if (renderNothing)
                return nullptr;
            auto* image = new CountedRender (40, 30);
            image->fill (packColor (255, 220, 30, 20));
            // Columns 0 to 9 of 40 become fully transparent; the rest stays opaque red.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 10; ++x)
                    image->setPixel (packColor (0, 0, 0, 0), x, y);
            return image;
        }
        void willSaveImage() override { ++willSaveCalls; }
    };

    // What the scripted sheet saw when it was shown.
    struct SheetShown
    {
        int count = 0;
        juce::File directory;
        juce::String name;
        int selected = -1;
        // Starts as true, so the check that the tooltip window is absent can pass only if the
        // sheet was really shown.
        bool tooltipWindowPresent = true;
    };

    // Answers the sheet as a user would: records what it showed, then picks a name (or cancels).
    struct ScriptedSheet : ImageSavePanel::Presenter
    {
        // Static like the members below, because a new sheet is made by the factory for each save.
        static inline SheetShown shown;
        static inline juce::String answerName;  // empty: cancel
        static inline juce::File answerFolder;
        static inline GenericAppComponent* app = nullptr;

        void show (ImageSavePanel& panel, juce::Component*, std::function<void (int)> done) override
        {
            // Everything is recorded before the answer below changes the panel.
            ++shown.count;
            shown.directory = panel.getDirectoryURL();
            shown.name = panel.getNameFieldStringValue();
            shown.selected = panel.getSelectedFileTypeIndex();
            shown.tooltipWindowPresent = app != nullptr && app->getTooltipWindow() != nullptr;
            // A cancel reports 0 and leaves the panel without a chosen file.
            if (answerName.isEmpty())
            {
                done (0);
                return;
            }
            panel.setNameFieldText (answerName);
            panel.selectFileType (ImageSavePanel::getFileTypeItems().indexOf (typeFor (answerName)));
            // Built from the answer itself and not from the name field, which selecting a type
            // rewrites. That is how "holiday.jpeg" reaches the disk under that name and not as
            // "holiday.jpg".
            panel.setChosenFile (panel.makeChosenFile (answerFolder, answerName));
            done (1);
        }

        // Turns the extension into the text of the format list, whose index the sheet then
        // selects. Case is ignored, "tif" and "tiff" both give TIFF, and other extensions fall
        // back to JPEG, as "HOLIDAY.JPG" does by way of "jpg".
        static juce::String typeFor (const juce::String& name)
        {
            const auto e = ImageSavePanel::extensionOf (name).toLowerCase();
            return e == "png" ? "PNG" : e == "jp2" ? "JPEG2000" : e.startsWith ("tif") ? "TIFF" : "JPEG";
        }
    };

    struct Fixture
    {
        // Declared first so that JUCE is running before the component is built and until after it
        // is destroyed.
        juce::ScopedJuceInitialiser_GUI gui;
        ScratchFolder folder;
        SavingComponent app;
        juce::String failureTitle;

        Fixture()
        {
            juce::PropertiesFile::Options options;
            app.setSettingsFile (std::make_unique<juce::PropertiesFile> (folder["settings.xml"], options));
            ImageSavePanel::setPresenterFactory ([] { return std::make_unique<ScriptedSheet>(); });
            // The handler holds a pointer to this fixture, so the destructor has to remove it.
            OutputFailureAlert::setHandler ([this] (const juce::String& title, const juce::String&) { failureTitle = title; });
            // Static records outlive a fixture; without this the count of an earlier case would be
            // added to the next.
            ScriptedSheet::shown = SheetShown();
            ScriptedSheet::app = &app;
            // The save is expected to remove this window while the sheet is up and bring it back,
            // which can only be seen if there is one to begin with.
            app.createTooltipWindow();
        }

        ~Fixture()
        {
            ImageSavePanel::setPresenterFactory ({});
            OutputFailureAlert::setHandler ({});
            ScriptedSheet::app = nullptr;
        }

        // Waits for the background write, then runs the message loop for 20 ms so that anything
        // reported back to this thread, such as a failure, arrives before the checks.
        void saveAndWait (const StandaloneImageSave::Photo& photo)
        {
            StandaloneImageSave::begin (app, photo);
            EXPECT_TRUE (PendingWrites::waitForAll (20000));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
    };

    ExifRecord cameraExif()
    {
        Exiv2::ExifData data;
        data["Exif.Image.Make"] = "Velimora Test Camera";
        // The Exif standard stores the orientation as a 16-bit value, hence the explicit type.
        data["Exif.Image.Orientation"] = uint16_t (8);
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode (blob, Exiv2::littleEndian, data);
        return ExifRecord::fromBlock (blob.data(), blob.size());
    }
}

// With the photo's location switched on, its folder wins over the stored one. Otherwise the stored
// folder is used if it is an absolute path, and failing that the sheet gets no folder.
TEST (StandaloneImageSave, StartFolderAndNameOfTheSheet)
{
    struct Case
    {
        const char* name;
        juce::String lastDirectory;  // "<scratch>/last" when "last"
        bool useImageLocation;
        bool expectPhotoFolder, expectLastFolder;
    };
    const Case cases[] = {
        { "nothing stored, location off: no folder", "", false, false, false },
        { "location on: the photo's folder whatever is stored", "last", true, true, false },
        { "stored folder, location off", "last", false, false, true },
        { "relative stored text is no folder", "relative/path", false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        const auto last = f.folder["last"];
        // The scratch folder is known only at run time, so the table's "last" is replaced by its
        // real path here.
        f.app.getSettingsFile()->setValue ("LastDirectoryForSave", c.lastDirectory == "last" ? last.getFullPathName() : c.lastDirectory);
        f.app.useImageLocation = c.useImageLocation;
        // An empty answer cancels the sheet. Only what it showed matters, so there is no write to
        // wait for.
        ScriptedSheet::answerName = {};

        StandaloneImageSave::Photo photo;
        photo.file = f.folder["photos"].getChildFile ("IMG_7.PNG");
        StandaloneImageSave::begin (f.app, photo);

        EXPECT_EQ (ScriptedSheet::shown.count, 1);
        EXPECT_EQ (ScriptedSheet::shown.name, "IMG_7.png");
        EXPECT_EQ (ScriptedSheet::shown.selected, 2);
        const juce::File expected = c.expectPhotoFolder ? f.folder["photos"] : c.expectLastFolder ? last : juce::File();
        EXPECT_EQ (ScriptedSheet::shown.directory, expected);
    }
}

TEST (StandaloneImageSave, ConfirmedSavesWriteTheFileCancelWritesNothingAndEveryRenderIsFreed)
{
    struct Case
    {
        const char* name;
        juce::String answer;         // empty: cancel
        bool written;
        bool clearBecomesWhite;      // the clear quarter reads back opaque white
    };
    const Case cases[] = {
        { "jpeg is laid over white", "holiday.jpeg", true, true },
        { "JPG in capitals too", "HOLIDAY.JPG", true, true },
        { "PNG keeps transparency", "painting.png", true, false },
        { "TIFF keeps transparency", "painting.tiff", true, false },
        { "cancel", "", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.app.useImageLocation = false;
        ScriptedSheet::answerName = c.answer;
        ScriptedSheet::answerFolder = f.folder["out"];
        // The folder must exist for the write to succeed; the last test leaves its folder out to
        // make the write fail.
        f.folder["out"].createDirectory();

        StandaloneImageSave::Photo photo;
        photo.file = f.folder["photo.jpg"];
        // The two resolutions differ, so taking the horizontal one for YResolution below would be
        // noticed.
        photo.dpiX = 300.0f;
        photo.dpiY = 240.0f;
        photo.exif = cameraExif();
        f.saveAndWait (photo);

        // Both counts are 1 even for the cancelled case: the picture is rendered before the sheet
        // asks for a name.
        EXPECT_EQ (f.app.willSaveCalls, 1);
        EXPECT_EQ (f.app.renders, 1);
        EXPECT_FALSE (ScriptedSheet::shown.tooltipWindowPresent) << "no tooltip covers the sheet";
        EXPECT_NE (f.app.getTooltipWindow(), nullptr) << "restored afterwards";
        EXPECT_EQ (CountedRender::alive, 0);
        EXPECT_TRUE (f.failureTitle.isEmpty());

        const auto stored = f.app.getSettingsFile()->getValue ("LastDirectoryForSave");
        const auto file = f.folder["out"].getChildFile (c.answer);
        if (! c.written)
        {
            // A cancel must not change the folder remembered for the next save.
            EXPECT_TRUE (stored.isEmpty());
            EXPECT_EQ (f.folder["out"].getNumberOfChildFiles (juce::File::findFiles), 0);
            continue;
        }
        EXPECT_EQ (stored, f.folder["out"].getFullPathName());
        auto back = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
        ASSERT_TRUE (back);
        ASSERT_EQ (back->getWidth(), 40);
        // The point (2, 2) lies well inside the clear quarter, away from its edge at x = 10, where
        // JPEG would blend in red.
        const PackedColor clear = back->getPixel (2, 2);
        if (c.clearBecomesWhite)
        {
            EXPECT_EQ (clear & 0xFF, 255u);
            // JPEG is lossy, so white may come back slightly darker. Alpha is compared exactly,
            // because the format has none and the picture reads as opaque.
            EXPECT_GE ((clear >> 8) & 0xFF, 250u);
            EXPECT_GE ((clear >> 24) & 0xFF, 250u);
        }
        else
            EXPECT_EQ (clear & 0xFF, 0u);
        const auto exif = ExifRecord::readFromFile (file);
        EXPECT_EQ (exif.getTag ("Exif.Image.Make"), "Velimora Test Camera");
        // The camera's tags pass through unchanged, while the resolution comes from the photo's
        // dpiY, 240.
        EXPECT_EQ (exif.getTag ("Exif.Image.Orientation"), "8");
        EXPECT_EQ (exif.getTag ("Exif.Image.YResolution"), "240/1");
    }
}

TEST (StandaloneImageSave, NoRenderShowsNoSheetAndAFailedWriteIsReported)
{
    {
        Fixture f;
        f.app.renderNothing = true;
        // Without a picture there is nothing to name, so the save ends before the sheet and the
        // tooltip window is still there afterwards.
        StandaloneImageSave::begin (f.app, {});
        EXPECT_EQ (ScriptedSheet::shown.count, 0);
        EXPECT_NE (f.app.getTooltipWindow(), nullptr);
    }
    {
        Fixture f;
        ScriptedSheet::answerName = "painting.png";
        // This folder is never created, so the sheet is confirmed but the file can't be written.
        ScriptedSheet::answerFolder = f.folder["missing folder"];
        f.saveAndWait ({});
        EXPECT_EQ (f.failureTitle, "Image Not Saved");
        // The render is freed on the failing path too.
        EXPECT_EQ (CountedRender::alive, 0);
    }
}
