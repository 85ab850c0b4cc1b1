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

    // A host mode applies to the host instead, which comes with the host exchange: no sheet, no file.
    main.hostKind = 4;
    main.saveOrApplyImage();
    EXPECT_EQ (NamingSheet::shown, 1);
    ImageSavePanel::setPresenterFactory ({});
}
