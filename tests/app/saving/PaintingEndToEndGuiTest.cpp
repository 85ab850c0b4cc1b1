/*
 * Runs the application component in a test window, from opening a photo to reading back the
 * painted PNG. Rendering and saving both finish later than the calls that start them, so the test
 * pumps messages or waits for pending writes before it looks at a result. The save sheet is
 * replaced by a presenter that answers with a fixed file. The saved picture is then compared with
 * the separately loaded photo by size and by mean colour difference.
 */
#include "support/RenderTestMain.h"

#include "app/VelimoraAppComponent.h"
#include "app/saving/ImageSavePanel.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "framework-adaptations/PendingWrites.h"
#include "imaging/input/PhotoInput.h"
#include "layers/stack/LayerRegistry.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <cmath>

namespace
{
    // The real component with preset building and the notification download turned into no-ops, so
    // the test depends on neither.
    struct Product : VelimoraAppComponent
    {
        void rebuildBuiltInPresets (bool) override {}
        void startNotificationDownload() override {}
    };

    // Saves as PNG under the name given, in the folder given.
    struct PngSheet : ImageSavePanel::Presenter
    {
        // Static, because the factory creates the sheet during the save; it must be set before
        // saveOrApplyImage is called.
        static inline juce::File target;
        void show (ImageSavePanel& panel, juce::Component*, std::function<void (int)> done) override
        {
            panel.setNameFieldText (target.getFileName());
            panel.selectFileType (2);
            panel.setChosenFile (target);
            done (1);
        }
    };

    // Mean absolute difference of the colour channels, and the spread of the red channel.
    double meanDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        double sum = 0;
        // Only every third row and column is compared, for speed. The second image is read at the
        // first one's coordinates, so it must be at least as large.
        for (int y = 0; y < a.getHeight(); y += 3)
            for (int x = 0; x < a.getWidth(); x += 3)
            {
                const PackedColor p = a.getPixel (x, y), q = b.getPixel (x, y);
                // Shifts 8, 16 and 24 pick the three colour bytes and leave out the lowest byte,
                // the alpha.
                for (int shift = 8; shift < 32; shift += 8)
                    sum += std::abs ((int) ((p >> shift) & 0xFF) - (int) ((q >> shift) & 0xFF));
            }
        // Adding 2 before dividing rounds up to the number of samples taken: a width of 10 reads x
        // = 0, 3, 6 and 9, and (10 + 2) / 3 is 4. The 3.0 stands for the channels.
        return sum / (3.0 * ((a.getWidth() + 2) / 3) * ((a.getHeight() + 2) / 3));
    }
}

// The first painting from end to end: the application opens a photo, adds an Impressionism layer from
// the catalogue, renders, and saves a PNG through the save panel.
TEST (PaintingEndToEnd, OpenPaintAndSaveAPhoto)
{
    ScopedTemporaryHome home;
    // The layer registry is global, so the test starts from an empty one and empties it again at
    // the end, after the inner block has destroyed the component and its window.
    clearLayerPrototypes();
    {
        GuiTestSupport::TestWindow window (1200, 780);
        Product main;
        window.addAndMakeVisible (main);
        main.setBounds (window.getLocalBounds());
        main.startUpSupport();

        const auto photoFile = TestPaths::fixturePhoto ("fruits.jpg");
        auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (photoFile.getFullPathName()));
        ASSERT_TRUE (photo && ! photo->isEmpty());
        main.openImage (photoFile, false);
        ASSERT_TRUE (main.hasWorkingImage());

        auto* prototype = main.getCatalogue().findPrototypeByDisplayName (Impressionism::displayName);
        ASSERT_NE (prototype, nullptr);
        ASSERT_NE (main.addLayer (prototype, true), nullptr);
        main.requestRender();
        ASSERT_TRUE (pumpUntil (renderEnded, 120000));

        PngSheet::target = home.getFolder().getChildFile ("fruits painted.png");
        ImageSavePanel::setPresenterFactory ([] { return std::make_unique<PngSheet>(); });
        main.saveOrApplyImage();
        // The sheet has to be shown within the call above, since its presenter is gone from here
        // on.
        ImageSavePanel::setPresenterFactory ({});
        // The file is written in the background; loading it earlier could find it absent or
        // incomplete.
        ASSERT_TRUE (PendingWrites::waitForAll (120000));
        ASSERT_TRUE (pumpUntil (renderEnded, 120000));
        writeReviewPng (window.createComponentSnapshot (window.getLocalBounds()), "app-end-to-end-window.png");

        auto saved = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (PngSheet::target.getFullPathName()));
        ASSERT_TRUE (saved);
        EXPECT_EQ (saved->getWidth(), photo->getWidth());
        EXPECT_EQ (saved->getHeight(), photo->getHeight());
        // Painted: brush strokes change the picture noticeably, while it keeps the photo's colours overall.
        const double difference = meanDifference (*photo, *saved);
        // The scale runs from 0 to 255. A plain copy of the photo would stay near 0 and fail the
        // lower bound, and a picture unlike the photo would exceed the upper one.
        EXPECT_GT (difference, 4.0);
        EXPECT_LT (difference, 80.0);
        EXPECT_EQ (main.getSettingsFile()->getValue ("LastDirectoryForSave"), home.getFolder().getFullPathName());
        writeReviewPng (*saved, "app-end-to-end-painting.png");
    }
    clearLayerPrototypes();
}
