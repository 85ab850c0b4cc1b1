#include "support/RenderTestMain.h"

#include "app/saving/ImageSavePanel.h"
#include "framework-adaptations/PendingWrites.h"
#include "imaging/input/PhotoInput.h"
#include "support/GuiTestSupport.h"
#include "support/RenderTestLayers.h"
#include "support/ReviewPng.h"
#include "support/ScratchFolder.h"

using RenderTestLayers::CountingLayer;

namespace
{
    constexpr PackedColor red = packColor (255, 220, 30, 30);

    // The document of the render tests (an 800 x 600 photo) with a layer over its left half, and the
    // photo's file, resolution and an EXIF record for saving.
    struct SavingMain : RenderTestMain
    {
        juce::File photoFile;
        int quits = 0;
        juce::StringArray alerts;
        // Applying to a host ends with these: counted, so the test process goes on.
        void quitApplication() override { ++quits; }
        void showHostAlert (const juce::String& text) override { alerts.add (text); }
        StandaloneImageSave::Photo getPhotoForSaving() const override
        {
            StandaloneImageSave::Photo photo;
            photo.file = photoFile;
            photo.dpiX = photo.dpiY = 300.0f;
            return photo;
        }
    };

    // Saves as the name given, in the folder the sheet opened in.
    struct NamingSheet : ImageSavePanel::Presenter
    {
        static inline juce::String name;
        static inline int shown = 0;
        void show (ImageSavePanel& panel, juce::Component*, std::function<void (int)> done) override
        {
            ++shown;
            panel.setNameFieldText (name);
            panel.selectFileType (2);
            panel.setChosenFile (panel.makeChosenFile (panel.getDirectoryURL(), panel.getNameFieldStringValue()));
            done (1);
        }
    };
}

// The painting as the main component saves it: the layer stack's full-size render through the save panel
// into a PNG beside the photo.
TEST (SavingThePainting, TheFullSizeRenderIsWrittenBesideThePhoto)
{
    ScratchFolder folder;
    GuiTestSupport::TestWindow window (900, 700);
    SavingMain main;
    window.addAndMakeVisible (main);
    main.photoFile = folder["holiday.jpg"];
    main.useImageLocation = true;
    main.add (new CountingLayer (red, 0.5f));
    main.requestRender();
    ASSERT_TRUE (pumpUntil (renderEnded));

    ImageSavePanel::setPresenterFactory ([] { return std::make_unique<NamingSheet>(); });
    NamingSheet::name = "holiday.png";
    NamingSheet::shown = 0;
    main.saveOrApplyImage();
    ASSERT_TRUE (PendingWrites::waitForAll (20000));
    EXPECT_EQ (NamingSheet::shown, 1);

    auto saved = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (folder["holiday.png"].getFullPathName()));
    ASSERT_TRUE (saved);
    EXPECT_EQ (saved->getWidth(), 800);
    EXPECT_EQ (saved->getHeight(), 600);
    EXPECT_EQ (saved->getPixel (100, 300), red);
    EXPECT_EQ (saved->getPixel (700, 300), RenderTestMain::photoColour);
    writeReviewPng (window.createComponentSnapshot (window.getLocalBounds()), "app-saved-painting-window.png");

    // A host mode applies to the host instead: no sheet; the photo file is written back and the
    // application quits.
    main.hostKind = 4;
    main.saveOrApplyImage();
    EXPECT_EQ (NamingSheet::shown, 1);
    EXPECT_EQ (main.quits, 1);
    ImageSavePanel::setPresenterFactory ({});
}

// Lightroom and the Photos editing mode hand over a photo file: the painting is written back into it in
// its own kind (JPEG for a path ending in "jpg", otherwise TIFF), and the Photos mode stores the settings
// in ".photosData" ("VER2" + the plain set). A write that fails keeps the application open.
TEST (ApplyingToAPhotoFile, TheHandedOverFileIsRewrittenInItsKind)
{
    ScratchFolder folder;
    GuiTestSupport::TestWindow window (900, 700);
    SavingMain main;
    window.addAndMakeVisible (main);
    main.add (new CountingLayer (red, 0.5f));
    main.requestRender();
    ASSERT_TRUE (pumpUntil (renderEnded));

    struct Case { const char* name; int hostKind; const char* magic; };
    const Case cases[] = { { "a.tif", 4, "II*" }, { "b.JPG", 4, "\xff\xd8\xff" }, { "c.jpeg", 4, "II*" }, { "d.jpg", 8, "\xff\xd8\xff" } };
    int quits = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        main.hostKind = c.hostKind;
        main.photosDataPath = c.hostKind == 8 ? folder["d.photosData"].getFullPathName() : juce::String();
        main.photoFile = folder[c.name];
        ASSERT_TRUE (main.photoFile.replaceWithText ("the host's photo"));
        main.saveOrApplyImage();
        EXPECT_EQ (main.quits, ++quits);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (main.photoFile.loadFileAsData (bytes));
        EXPECT_EQ (std::string (static_cast<const char*> (bytes.getData()), std::strlen (c.magic)), std::string (c.magic));
        auto written = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (main.photoFile.getFullPathName()));
        ASSERT_TRUE (written);
        EXPECT_EQ (written->getWidth(), 800);
        const auto left = written->getPixel (100, 300);
        EXPECT_NEAR ((int) ((left >> 8) & 0xff), 220, 6);   // the layer's red, JPEG within a few levels
    }
    juce::MemoryBlock settings;
    ASSERT_TRUE (folder["d.photosData"].loadFileAsData (settings));
    EXPECT_EQ (std::string (static_cast<const char*> (settings.getData()), 4), "VER2");

    main.hostKind = 4;
    main.photoFile = folder["missing folder"].getChildFile ("e.tif");
    main.saveOrApplyImage();
    EXPECT_EQ (main.quits, quits);
    EXPECT_EQ (main.alerts, juce::StringArray ({ "The result could not be written. Check available disk space and try Apply again." }));
}
