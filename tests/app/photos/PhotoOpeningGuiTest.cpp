/*
 * Opens photos in a running main component, without a user, and checks what an open leaves behind:
 * the full-size and working-size pictures, the settings, the layer stack, the undo history and the
 * analysis. Observed answers the questions to the user and counts calls; Product and Generic apply
 * it to two kinds of frame, and Started builds either one in a temporary home. The layer registry
 * outlives a component, so Started empties it before and after. Further tests cover the layer
 * catalogue and an open that arrives during a render.
 */
#include "app/photos/OriginalPhotoCopy.h"
#include "app/render/RenderThread.h"
#include "app/render/StaticImageLayer.h"
#include "app/undo/SxUndo.h"
#include "app/VelimoraAppComponent.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/surface/CanvasEffectV2.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/storage/ImageStoredForms.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "platform/document/GenericAppDocument.h"
#include "widgets/popover/SxPopoverComboBox.h"

#include "support/GuiTestSupport.h"
#include "support/ImageFixtures.h"
#include "support/PhotoFiles.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <png.h>

namespace
{
    // What the opening flow asks of the user and of the other subsystems, answered by the test.
    template <typename Base>
    struct Observed : Base
    {
        // Returned by the overridden chooser; an empty File means that nothing was chosen.
        juce::File chosen;
        int chooserCalls = 0;
        juce::StringArray failedFiles;
        // detections is raised only by Product, which overrides detectSubject and returns answer
        // from it; in Generic it stays 0.
        int undoPushes = 0, undoRestarts = 0, renderRequests = 0, detections = 0, loadedHooks = 0, notificationFetches = 0;
        int sizeLimit = 0;   // above 0: opened photos are limited to a square of this side
        PhotoSubjectResult answer;

        juce::File chooseImageToOpen() override { ++chooserCalls; return chosen; }
        void showOpenFailedMessage (const juce::File& file) override { failedFiles.add (file.getFileName()); }
        // Counts and then forwards, so the real undo history still fills and can be checked as
        // well. restartUndoHistory and documentDidLoad do the same, while requestRender only
        // counts and starts nothing.
        void pushUndo() override { ++undoPushes; Base::pushUndo(); }
        void restartUndoHistory() override { ++undoRestarts; Base::restartUndoHistory(); }
        void requestRender() override { ++renderRequests; }
        void rebuildBuiltInPresets (bool) override {}
        void documentDidLoad() override { ++loadedHooks; Base::documentDidLoad(); }
        void startNotificationDownload() override { ++notificationFetches; }
        bool limitsOpenedImageSize() const override { return sizeLimit > 0; }
        int getOpenedImageSizeLimit() const override { return sizeLimit; }
    };

    struct Product : Observed<VelimoraAppComponent>
    {
        PhotoSubjectResult detectSubject (const SxImageRgbaBytes&) override { ++detections; return answer; }
    };

    struct Generic : Observed<GenericAppComponentLayers> {};

    // A fresh home, an empty registry and a started main component.
    template <typename Main>
    struct Started
    {
        // Must stay declared before main: the temporary home then exists before the component
        // starts and, as members are destroyed in reverse order, is still there when it goes.
        ScopedTemporaryHome home;
        std::unique_ptr<Main> main;

        Started()
        {
            // Prototypes left over from an earlier test would otherwise still be registered when
            // the new component starts.
            clearLayerPrototypes();
            main = std::make_unique<Main>();
            main->startUpSupport();
            // Render requests are counted by the test; layer invalidations start no render thread.
            main->previewRendersSuppressed = true;
        }
        ~Started()
        {
            // The component goes first, while the registered prototypes still exist; in the other
            // order it would be destroyed after them.
            main.reset();
            clearLayerPrototypes();
        }
        juce::File file (const juce::String& name) const { return home.getFolder().getChildFile (name); }
        juce::PropertiesFile& settings() const { return *main->getSettingsFile(); }
    };

    // The names come in stack order, so comparing the list checks which layers there are and also
    // how they are stacked.
    juce::StringArray classNames (LayerManager& manager)
    {
        juce::StringArray names;
        for (auto* layer : manager.getLayers())
            names.add (layer->getClassName());
        return names;
    }

    // Grey noise: a box average over many pixels smooths it, a bilinear sample keeps most of it.
    void writeNoise (const juce::File& file, int width, int height)
    {
        ImageFixtures::PngContent content;
        content.width = width;
        content.height = height;
        content.colourType = PNG_COLOR_TYPE_GRAY;
        // The fixed seed gives the same noise on each run, so the limits set on its spread stay
        // valid. Values spread evenly over 0 to 255 have a standard deviation of about 74.
        juce::Random random (7);
        for (int i = 0; i < width * height; ++i)
            content.samples.push_back ((uint16_t) random.nextInt (256));
        ImageFixtures::write (file, ImageFixtures::makePng (content));
    }

    // The standard deviation of the red bytes of the working photo.
    double spread (const SxImageRgbaBytes& image)
    {
        double sum = 0, squares = 0;
        const double n = (double) image.getPixelCount();
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // The shift by 8 picks the red byte of the packed pixel. The noise is grey, so one
                // channel speaks for all three.
                const double v = (double) ((image.getPixel (x, y) >> 8) & 255);
                sum += v;
                squares += v * v;
            }
        // The root of the mean square less the squared mean, which needs one pass only. Pixels of
        // 0 and 100 in equal number give the root of 5000 - 2500, which is 50; an even picture
        // gives 0.
        return std::sqrt (squares / n - (sum / n) * (sum / n));
    }
}

TEST (PhotoOpening, ProductOpensSizesSettingsCopyAndOneCanvasLayer)
{
    Started<Product> started;
    auto& main = *started.main;
    const auto photo = started.file ("photo.jpg");
    PhotoFiles::writeJpeg (photo, 800, 600, 300.0f);
    PhotoFiles::addExif (photo);
    // Each of these starts with a value other than the one expected after the open, so a write
    // that did not happen would show.
    started.settings().setValue ("freshProject", false);
    started.settings().setValue ("NeedsToLoadImagePath", "/pending/project.tvpp");
    started.settings().setValue ("freshProjectUndoCount", "3");

    main.openImage (photo, false);

    ASSERT_TRUE (main.hasWorkingImage());
    EXPECT_EQ (main.getFullSizePhoto()->getWidth(), 800);
    // The longer side becomes 2501, here an enlargement, and the other side follows by truncation:
    // 2501 x 600 / 800 = 1875.75, so 1875. The upright second photo below gets the same two
    // numbers the other way round.
    EXPECT_EQ (main.getWorkingSizePhoto()->getWidth(), 2501);
    EXPECT_EQ (main.getWorkingSizePhoto()->getHeight(), 1875);
    // The two getters go crosswise: getSourceImage gives the working-size photo and
    // getWorkingImage the full-size one. Pointers are compared, so an equal copy would not pass.
    EXPECT_EQ (main.getSourceImage(), main.getWorkingSizePhoto());
    EXPECT_EQ (main.getWorkingImage(), main.getFullSizePhoto());
    EXPECT_EQ (main.getPhotos().dpiX, 300.0f);
    EXPECT_TRUE (main.getPhotos().exif.getSize() > 0);
    EXPECT_EQ (main.getPhotos().currentFile, photo);

    EXPECT_EQ (started.settings().getValue ("ImagePath"), photo.getFullPathName());
    EXPECT_TRUE (started.settings().getBoolValue ("freshProject", false));
    // The default "x" tells a missing key from one that was set to an empty value.
    EXPECT_EQ (started.settings().getValue ("NeedsToLoadImagePath", "x"), "");
    // The stale count went with the open; the new history's first snapshot keeps its own.
    EXPECT_NE (started.settings().getValue ("freshProjectUndoCount", "x"), "3");

    // The full-size photo's copy (written in the background) reads back pixel for pixel.
    OriginalPhotoCopy::waitUntilWritten();
    int w = 0, h = 0;
    auto* copy = ImageStoredForms::readAppSupportFile (ImageStoredForms::originalPhotoFileName, w, h);
    ASSERT_NE (copy, nullptr);
    ASSERT_EQ (w, 800);
    ASSERT_EQ (h, 600);
    EXPECT_EQ (std::memcmp (copy, main.getFullSizePhoto()->getData(), (size_t) w * (size_t) h * 4), 0);
    SxSmartPtr::freePixels (copy);

    // Without saved defaults: the photo layer and one canvas layer, selected; one undo snapshot.
    auto& manager = *main.getLayerManager();
    EXPECT_EQ (classNames (manager), juce::StringArray ({ "StaticImageLayer", "CanvasEffectV2" }));
    EXPECT_EQ (manager.getSelectedLayer(), manager.getLayer (1));
    EXPECT_EQ (dynamic_cast<StaticImageLayer*> (manager.getLayer (0))->getPhoto(), main.getWorkingSizePhoto());
    EXPECT_EQ (manager.getLayer (1)->getLayerCallback(), &main);
    EXPECT_EQ (main.undoRestarts, 1);
    EXPECT_EQ (main.undoPushes, 1);
    // Positions count from 0, so the single snapshot taken by the open is both the top and the
    // current one.
    EXPECT_EQ (main.getUndoHistory().getTop(), 0);
    EXPECT_EQ (main.getUndoHistory().getPosition(), 0);
    EXPECT_GE (main.renderRequests, 1);
    EXPECT_EQ (main.getDocumentView()->getDisplayImage(), main.getWorkingSizePhoto());
    EXPECT_EQ (main.loadedHooks, 1);
    EXPECT_TRUE (main.isTimerRunning (8400));
    EXPECT_TRUE (main.isTimerRunning (3005));
    // Still off after this first open; the same timer is expected to run after the second one
    // below.
    EXPECT_FALSE (main.isTimerRunning (8200));
    EXPECT_EQ (main.notificationFetches, 0);

    // The analysis ran on the full-size photo: fields of its tensor grid, the subject asked once.
    EXPECT_EQ (main.detections, 1);
    ASSERT_NE (photoOrientationField(), nullptr);
    EXPECT_EQ (photoOrientationField()->width, 1001u);

    // A second photo: the one-time hook stays quiet, the window fits again later; from the sixth saved
    // image on the notifications are fetched.
    started.settings().setValue ("currentSaveCount_v2", 6);
    const auto second = started.file ("second.png");
    PhotoFiles::writePng (second, 600, 800);
    main.openImage (second, true);
    EXPECT_EQ (main.notificationFetches, 1);
    EXPECT_EQ (main.getWorkingSizePhoto()->getWidth(), 1875);
    // Resolution and EXIF must not linger from the JPEG opened before: 300 goes back to 72 and the
    // EXIF block is empty.
    EXPECT_EQ (main.getPhotos().dpiX, 72.0f);
    EXPECT_EQ (main.getPhotos().exif.getSize(), 0u);
    EXPECT_EQ (main.loadedHooks, 1);
    EXPECT_TRUE (main.isTimerRunning (8200));
    // The reference manager was fetched before the second open, so the same LayerManager has to
    // survive it. Two names again mean that no second canvas was stacked on the first.
    EXPECT_EQ (classNames (manager), juce::StringArray ({ "StaticImageLayer", "CanvasEffectV2" }));
}

TEST (PhotoOpening, EveryFormatOpensAndAnUndecodableFileKeepsTheDocument)
{
    Started<Product> started;
    auto& main = *started.main;
    struct Case { const char* name; int width, height; float dpi; };
    PhotoFiles::writePng (started.file ("a.png"), 30, 20);
    PhotoFiles::writeTiff (started.file ("b.tif"), 30, 20);
    PhotoFiles::writePsd (started.file ("c.psd"), 30, 20);
    PhotoFiles::writeRaw (started.file ("DSC_4.NEF"), 64, 48);
    PhotoFiles::writeJpeg (started.file ("d.jpg"), 30, 20, 300.0f);
    // Only the JPEG writer is given a resolution, 300; the other formats are expected at 72.
    for (auto c : { Case { "a.png", 30, 20, 72 }, Case { "b.tif", 30, 20, 72 }, Case { "c.psd", 30, 20, 72 },
                    Case { "DSC_4.NEF", 64, 48, 72 }, Case { "d.jpg", 30, 20, 300 } })
    {
        SCOPED_TRACE (c.name);
        main.openImage (started.file (c.name), false);
        ASSERT_NE (main.getFullSizePhoto(), nullptr);
        EXPECT_EQ (main.getFullSizePhoto()->getWidth(), c.width);
        EXPECT_EQ (main.getFullSizePhoto()->getHeight(), c.height);
        EXPECT_EQ (main.getPhotos().dpiX, c.dpi);
    }
    EXPECT_TRUE (main.failedFiles.isEmpty());

    // The state left by the last good open, d.jpg. Each failing file must leave these pointers and
    // settings as they are, so nothing may be replaced before the new photo has been decoded.
    auto* working = main.getWorkingSizePhoto();
    auto* canvas = main.getLayerManager()->getLayer (1);
    const auto path = started.settings().getValue ("ImagePath");
    // The opposite of what a successful open writes, so a failed open that still reached the
    // settings would show.
    started.settings().setValue ("freshProject", false);
    const auto junk = started.file ("broken.jpg");
    ASSERT_TRUE (junk.replaceWithText ("\xff\xd8 this is no photo"));
    const auto bmp = started.file ("scan.bmp");   // accepted for dropping, but there is no BMP decoder
    ASSERT_TRUE (bmp.replaceWithText ("BM"));
    for (auto& bad : { junk, bmp, started.file ("missing.png") })
    {
        main.openImage (bad, false);
        EXPECT_EQ (main.getWorkingSizePhoto(), working);
        EXPECT_EQ (main.getLayerManager()->getLayer (1), canvas);
        EXPECT_EQ (started.settings().getValue ("ImagePath"), path);
        EXPECT_FALSE (started.settings().getBoolValue ("freshProject", true));
    }
    EXPECT_EQ (main.failedFiles, juce::StringArray ({ "broken.jpg", "scan.bmp", "missing.png" }));
}

TEST (PhotoOpening, GenericFrameSizeAndResamplingPerFrame)
{
    {
        // Each frame lives in a block of its own: the first component and its prototypes are gone
        // before the second starts, as both use the same registry.
        Started<Generic> started;
        auto& main = *started.main;
        // From 10401 to 1301 pixels is a step of about 8. A box average over some 60 pixels would
        // bring the deviation of 74 below 10; a bilinear sample mixes at most four neighbours and
        // stays above 40.
        writeNoise (started.file ("noise.png"), 10401, 81);
        main.openImage (started.file ("noise.png"), false);
        ASSERT_TRUE (main.hasWorkingImage());
        EXPECT_EQ (main.getWorkingSizePhoto()->getWidth(), 1301);
        EXPECT_EQ (main.getWorkingSizePhoto()->getHeight(), 11);
        EXPECT_GT (spread (*main.getWorkingSizePhoto()), 40.0);   // bilinear: the noise stays
        // The single-effect frame keeps its photo layer and has no catalogue to add from.
        EXPECT_EQ (classNames (*main.getLayerManager()), juce::StringArray ({ "StaticImageLayer" }));
        EXPECT_EQ (main.undoPushes, 1);

        PhotoFiles::writePng (started.file ("big.png"), 4000, 3000);
        main.openImage (started.file ("big.png"), false);
        // Here the longer side becomes 1301 instead of the 2501 of Product, and 1301 x 3000 / 4000
        // = 975.75 is truncated to 975.
        EXPECT_EQ (main.getWorkingSizePhoto()->getWidth(), 1301);
        EXPECT_EQ (main.getWorkingSizePhoto()->getHeight(), 975);
        EXPECT_EQ (classNames (*main.getLayerManager()), juce::StringArray ({ "StaticImageLayer" }));
    }
    {
        Started<Product> started;
        auto& main = *started.main;
        writeNoise (started.file ("noise.png"), 20001, 81);
        main.openImage (started.file ("noise.png"), false);
        EXPECT_EQ (main.getWorkingSizePhoto()->getWidth(), 2501);
        EXPECT_EQ (main.getWorkingSizePhoto()->getHeight(), 11);
        EXPECT_LT (spread (*main.getWorkingSizePhoto()), 15.0);   // the box average smooths it
    }
}

TEST (PhotoOpening, ALimitedFrameFitsLargePhotosIntoItsSquare)
{
    Started<Generic> started;
    auto& main = *started.main;
    // Has to be set before the open, as limitsOpenedImageSize answers true only for a value above
    // 0.
    main.sizeLimit = 100;
    struct Case { int width, height, ew, eh; };
    // 400 x 300 is scaled by 100 / 400 to 100 x 75, and 90 x 60 already fits and stays. 1 x 500
    // would come to a width of 0.2, which truncates to 0; it is expected at its own size instead.
    for (auto c : { Case { 400, 300, 100, 75 }, Case { 300, 400, 75, 100 }, Case { 90, 60, 90, 60 }, Case { 1, 500, 1, 500 } })
    {
        const auto file = started.file (juce::String (c.width) + "x" + juce::String (c.height) + ".png");
        PhotoFiles::writePng (file, c.width, c.height);
        main.openImage (file, false);
        ASSERT_NE (main.getFullSizePhoto(), nullptr);
        // The limit acts on the full-size photo itself and not just on the working copy.
        EXPECT_EQ (main.getFullSizePhoto()->getWidth(), c.ew) << c.width;
        EXPECT_EQ (main.getFullSizePhoto()->getHeight(), c.eh) << c.width;
    }
}

TEST (PhotoOpening, ChooserWritesTheImagePathOnlyForAChosenFile)
{
    Started<Product> started;
    auto& main = *started.main;
    started.settings().setValue ("ImagePath", "/earlier/photo.jpg");

    // Closing the chooser without a choice must change neither the photo nor the stored path.
    main.chosen = juce::File();
    main.openImageChooser();
    EXPECT_EQ (main.chooserCalls, 1);
    EXPECT_FALSE (main.hasWorkingImage());
    EXPECT_EQ (started.settings().getValue ("ImagePath"), "/earlier/photo.jpg");

    // A folder exists on disk but is no image file, so it has to be turned down just like an empty
    // choice, again without touching ImagePath.
    main.chosen = started.file ("folder");
    ASSERT_TRUE (main.chosen.createDirectory());
    main.openImageChooser();
    EXPECT_FALSE (main.hasWorkingImage());
    EXPECT_EQ (started.settings().getValue ("ImagePath"), "/earlier/photo.jpg");

    main.chosen = started.file ("chosen.png");
    PhotoFiles::writePng (main.chosen, 40, 30);
    main.openImageChooser();
    EXPECT_TRUE (main.hasWorkingImage());
    EXPECT_EQ (started.settings().getValue ("ImagePath"), main.chosen.getFullPathName());
}

TEST (PhotoOpening, DropsTakePhotosAndProjectsAndOpenTheFirst)
{
    Started<Product> started;
    auto& main = *started.main;
    struct Case { juce::StringArray files; bool accepted; };
    // Endings are matched without regard to case, as PHOTO.JPG and my.TVPP show, and an empty list
    // is refused. The names alone decide: nothing here creates these files.
    const Case cases[] = {
        { { "/x/PHOTO.JPG" }, true }, { { "/x/scan.bmp" }, true }, { { "/x/notes.txt" }, false },
        { { "/x/my.TVPP" }, true }, { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (main.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");
    // With hostKind 2 even the files accepted above are refused. The value must go back to 0
    // afterwards, or the rest of the test would run under that host kind too.
    main.hostKind = 2;
    for (const auto& c : cases)
        EXPECT_FALSE (main.isInterestedInFileDrag (c.files));
    main.hostKind = 0;

    // Three different sizes tell which file ended up open: 30 x 10 is one.png, while opening all
    // three in turn would end at 20 x 20.
    PhotoFiles::writePng (started.file ("one.png"), 30, 10);
    PhotoFiles::writePng (started.file ("two.png"), 10, 30);
    PhotoFiles::writePng (started.file ("three.png"), 20, 20);
    main.filesDropped ({ started.file ("one.png").getFullPathName(), started.file ("two.png").getFullPathName(),
                         started.file ("three.png").getFullPathName() }, 5, 5);
    ASSERT_TRUE (main.hasWorkingImage());
    EXPECT_EQ (main.getFullSizePhoto()->getWidth(), 30);
    EXPECT_EQ (main.getFullSizePhoto()->getHeight(), 10);
}

TEST (PhotoOpening, SavedDefaultLayersReplaceTheCanvasLayer)
{
    Started<Product> started;
    auto& main = *started.main;
    {
        // The defaults as the preset Parts save them: a linen canvas and a brush-stroke layer.
        LayerManager source;
        // The source stack lives in this block only and passes on nothing but XML, so the layers
        // found after the open must have been rebuilt from the stored record.
        source.appendLayer (new StaticImageLayer());
        auto* canvas = new CanvasEffectV2();
        // Checked again after the open, to show that a layer's parameters are restored along with
        // its class.
        canvas->canvasStyle = 1;
        source.appendLayer (canvas);
        source.appendLayer (new VelimoraEffect());
        source.selectLayer (source.getLayer (2), true);
        SxPropertySet record;
        source.saveLayerStack (record, SaveOptions());
        auto xml = record.createXml();
        main.getDefaultLayerSettingsFile()->setValue ("startupLayerSettings", xml.get());
    }

    PhotoFiles::writePng (started.file ("p.png"), 64, 48);
    main.openImage (started.file ("p.png"), false);
    auto& manager = *main.getLayerManager();
    EXPECT_EQ (classNames (manager), juce::StringArray ({ "StaticImageLayer", "CanvasEffectV2", "VelimoraEffect" }));
    EXPECT_EQ (dynamic_cast<CanvasEffectV2*> (manager.getLayer (1))->canvasStyle, 1);
    // Restoring three layers still counts as one step: the history is restarted once and holds a
    // single snapshot, as it does with the plain canvas layer.
    EXPECT_EQ (main.undoPushes, 1);
    EXPECT_EQ (main.undoRestarts, 1);
    EXPECT_EQ (main.getUndoHistory().getTop(), 0);
    for (auto* layer : manager.getLayers())
        EXPECT_TRUE (layer == manager.getLayer (0) || layer->needsRender());

    // An empty saved record leaves the photo layer alone.
    SxPropertySet empty;
    // A record without layers is not the same as no record: here the photo layer stays alone,
    // whereas without any saved defaults a canvas layer is added.
    auto xml = empty.createXml();
    main.getDefaultLayerSettingsFile()->setValue ("startupLayerSettings", xml.get());
    main.openImage (started.file ("p.png"), false);
    EXPECT_EQ (classNames (manager), juce::StringArray ({ "StaticImageLayer" }));
}

TEST (PhotoOpening, AnalysisSetsTheStylesOnANewPhotoOnly)
{
    Started<Product> started;
    auto& main = *started.main;
    PhotoFiles::writePng (started.file ("p.png"), 64, 48);
    // The answer must be in place before openImage, which runs the analysis. paintingStyle is set
    // to 3 below so that its return to 0 can be seen.
    main.answer.category = 4;
    main.answer.reason = "semantic";
    main.paintingStyle = 3;
    main.openImage (started.file ("p.png"), false);
    EXPECT_EQ (main.photoStyle, 4);
    EXPECT_EQ (main.paintingStyle, 0);
    EXPECT_STREQ (main.photoSubject.reason, "semantic");

    // A reset of the layers keeps the user's choices but analyses again.
    main.paintingStyle = 2;
    // A different answer for the second analysis. It does run, as detections goes to 2, but its
    // category 1 must not displace the 4 set when the photo was opened.
    main.answer.category = 1;
    main.applyStartupLayerSettings (true);
    EXPECT_EQ (main.paintingStyle, 2);
    EXPECT_EQ (main.photoStyle, 4);
    EXPECT_EQ (main.detections, 2);

    // The built-in detectors find no subject in a flat picture.
    const auto result = detectPhotoSubject (main.getFullSizePhoto()->getData(), 64, 48, 256);
    // The free function was called here and not main.detectSubject, so this result does not come
    // from main.answer.
    EXPECT_EQ (result.category, 0);
    EXPECT_STREQ (result.reason, "weak-evidence");
}

TEST (LayerCatalogue, ProductCatalogueNamesAndRegistryOrder)
{
    Started<Product> started;
    auto& main = *started.main;
    const auto& catalogue = main.getCatalogue();
    EXPECT_EQ (main.getLayerCategoryNames(), juce::StringArray ({ "Auto Paint" }));
    ASSERT_EQ (catalogue.getCategories().size(), 1u);
    const auto& autoPaint = catalogue.getCategories()[0];
    EXPECT_EQ (autoPaint.icon.getWidth(), 128);
    EXPECT_EQ (autoPaint.icon.getHeight(), 128);
    ASSERT_EQ (autoPaint.subCategories.size(), 2u);
    EXPECT_EQ (autoPaint.subCategories[0].name, "Velimora Pro");
    EXPECT_EQ (autoPaint.subCategories[1].name, "Impasto");
    // The brush-stroke kinds built so far, in table order; the canvas is not listed.
    juce::StringArray listed;
    for (auto* layer : autoPaint.subCategories[0].layers)
        listed.add (layer->getClassName());
    // Joined into one string, the lists are compared together with their order, and a failure
    // shows both of them whole.
    EXPECT_EQ (listed.joinIntoString (","), juce::StringArray ({ "VelimoraEffect", "Impressionism", "PointillismD", "GardenVelimoraEffect",
                                           "ImpressionEffect", "Macchia", "OilDetailEffect" }).joinIntoString (","));
    juce::StringArray impasto;
    for (auto* layer : autoPaint.subCategories[1].layers)
        impasto.add (layer->getClassName());
    EXPECT_EQ (impasto.joinIntoString (","), juce::StringArray ({ "PetalStrokeEffect", "PaletteKnifeEffect", "FlatImpastoEffect", "OilFusionEffect",
                                            "MacchiaFusionEffect", "MacchiaDetailEffect", "BokehImpastoEffect" }).joinIntoString (","));
    // The category's own kinds: the signature, the masked photo and the finishing layers.
    juce::StringArray own;
    for (auto* layer : autoPaint.layers)
        own.add (layer->getClassName());
    EXPECT_EQ (own.joinIntoString (","), "VelimoraSignatureLayer,OriginalLayer,GlazeEffect,AgedPaint,AbrasionEffect,Tratto,OilContoursEffect");
    // The canvas can still be made from stored data.
    EXPECT_NE (createLayerByClassName ("CanvasEffectV2"), nullptr);
    EXPECT_NE (createLayerByClassName ("VelimoraEffect"), nullptr);

    // The add-layer menu: one category, so no heading; the sub-categories then the own prototypes.
    SxPopoverComboBox menu ("addLayerButtonComboBox", 125, 500, 1);
    main.fillAddLayerMenu (&menu);
    juce::StringArray texts;
    for (int i = 0; i < menu.getNumItems(); ++i)
        texts.add (menu.getItemText (i));
    // The two sub-categories carry a ">" and come before the seven own prototypes. Those appear
    // under display names in the order of the class names above, so OriginalLayer is Soft Paint
    // and AbrasionEffect is Texture Relief.
    EXPECT_EQ (texts.joinIntoString (","), "Velimora Pro >,Impasto >,Signature,Soft Paint,Glaze,Aged Paint,Texture Relief,Tratto,Oil Contours");

    // Choosing the current category again adds nothing.
    PhotoFiles::writePng (started.file ("p.png"), 64, 48);
    main.openImage (started.file ("p.png"), false);
    const int before = main.getLayerManager()->getNumLayers();
    main.selectCategory (0);
    main.selectCategoryByName ("Auto Paint");
    // Index 5 lies beyond the single category; like the repeated choice, it must leave the stack
    // as it is.
    main.selectCategory (5);
    EXPECT_EQ (main.getLayerManager()->getNumLayers(), before);
}

TEST (PhotoOpening, TheMainWindowShowsTheSamplePhoto)
{
    Started<Product> started;
    auto& main = *started.main;
    const auto sample = TestPaths::projectRoot().getChildFile ("resources/sample/seeding.jpg");
    ASSERT_TRUE (sample.existsAsFile());
    // The size comes before the open and the snapshot, as the component needs an area to lay out
    // its view; the view's width is asserted below.
    main.setSize (1200, 780);
    main.openImage (sample, true);
    ASSERT_TRUE (main.hasWorkingImage());
    EXPECT_EQ (main.getWorkingSizePhoto()->getWidth(), 2501);

    // The document view paints the working photo; a picture for the reviewer.
    auto* view = main.getDocumentView();
    ASSERT_NE (view, nullptr);
    ASSERT_GT (view->getWidth(), 0);
    const auto picture = main.createComponentSnapshot (main.getLocalBounds());
    EXPECT_TRUE (writeReviewPng (picture, "app-sample-photo-opened.png"));
    // The view's bounds are relative to its parent but serve here as a position in the snapshot of
    // main, so the check relies on the view sitting directly in main.
    const auto centre = view->getBounds().getCentre();
    const auto colour = picture.getPixelAt (centre.x, centre.y);
    // A point near the corner stands for the surroundings of the photo. The check asks only that
    // the centre differs from it, not for a certain colour.
    const auto background = picture.getPixelAt (2, 2);
    EXPECT_NE (colour, background);
}

TEST (LayerCatalogue, LayersFromPrototypesAreNewInstances)
{
    Started<Product> started;
    auto& main = *started.main;
    // The prototype serves as a pattern only, so each layer made from it below must have another
    // address.
    auto* prototype = main.getCatalogue().findPrototypeByDisplayName (VelimoraEffect::displayName);
    ASSERT_NE (prototype, nullptr);

    // Without a document nothing is shown.
    main.showCatalogueLayer (prototype, true);
    EXPECT_EQ (main.getLayerManager()->getNumLayers(), 0);

    PhotoFiles::writePng (started.file ("p.png"), 64, 48);
    main.openImage (started.file ("p.png"), false);
    auto& manager = *main.getLayerManager();

    // Made but not put on the stack, so the test owns it, although it already knows its manager
    // and callback. Declared after started, it is destroyed before the manager it refers to.
    std::unique_ptr<Layer> made (main.createLayerFromPrototype (prototype));
    ASSERT_NE (made, nullptr);
    EXPECT_NE (made.get(), prototype);
    EXPECT_EQ (made->getClassName(), "VelimoraEffect");
    EXPECT_EQ (made->getLayerManager(), &manager);
    EXPECT_EQ (made->getLayerCallback(), &main);
    EXPECT_TRUE (made->needsRender());

    auto* added = main.addLayer (prototype, true);
    ASSERT_NE (added, nullptr);
    EXPECT_NE (added, prototype);
    EXPECT_EQ (manager.getLayer (manager.getNumLayers() - 1), added);

    main.showCatalogueLayer (prototype, true);
    // Photo and canvas come from the open, the third layer from addLayer and the fourth from
    // showCatalogueLayer; made is not among them. The newest, at index 3, is also the selected
    // one.
    EXPECT_EQ (manager.getNumLayers(), 4);
    EXPECT_EQ (manager.getSelectedLayer(), manager.getLayer (3));
    EXPECT_NE (manager.getLayer (3), prototype);

    // A sub-category entry adds nothing itself (without a layer panel no second popover opens).
    SxPopoverComboBox menu ("addLayerButtonComboBox", 125, 500, 1);
    main.fillAddLayerMenu (&menu);
    // Index 0 is the entry "Velimora Pro >", which stands for a sub-category and not for a
    // prototype.
    main.addLayerMenuItemChosen (&menu, 0);
    EXPECT_EQ (manager.getNumLayers(), 4);
}

TEST (PhotoOpening, AnOpenDuringARenderWaitsForItsEnd)
{
    Started<Product> started;
    auto& main = *started.main;
    // The sizes differ in orientation, so the full-size width tells the photos apart: 64 means the
    // first is still there, 48 that the second has arrived.
    PhotoFiles::writePng (started.file ("first.png"), 64, 48);
    PhotoFiles::writePng (started.file ("second.png"), 48, 64);
    main.openImage (started.file ("first.png"), false);

    // A real preview render of the photo and canvas layers runs on its thread while another photo opens.
    main.previewRendersSuppressed = false;
    main.startRenderThread (true, nullptr);
    // Without a running render the next open would go through at once and the wait would go
    // untested, so the test stops here if no thread exists.
    ASSERT_NE (RenderThread::getCurrent(), nullptr);
    main.openImage (started.file ("second.png"), false);
    EXPECT_EQ (main.getFullSizePhoto()->getWidth(), 64);   // not yet

    // Both loops below share this limit of 20 seconds; once it has passed, the expectations fail
    // instead of the test hanging.
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    // The held-back open needs the message loop to finish, so the test keeps dispatching messages
    // rather than sleeping. It waits for two things, the new photo and the end of the render.
    while ((main.getFullSizePhoto()->getWidth() != 48 || RenderThread::getCurrent() != nullptr)
           && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (main.getFullSizePhoto()->getWidth(), 48);
    // 48 x 64 is upright, so the height takes the 2501.
    EXPECT_EQ (main.getWorkingSizePhoto()->getHeight(), 2501);
    // Let the render the new photo asked for end before the component goes.
    main.previewRendersSuppressed = true;
    while (RenderThread::getCurrent() != nullptr && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (RenderThread::getCurrent(), nullptr);
}
