/*
 * Checks a row that lets the user choose, drop or clear a picture and reports it to its listeners.
 * Two listeners are attached in each test, to show that they are told the same things and that one
 * may want the picture while the other wants only its path. A scripted panel replaces the file
 * dialog, and photos are written to a temporary home folder. Thumbnails are checked by pixel,
 * using a photo whose colour gives away the position it came from.
 */
#include "imaging/output/PngImageWriter.h"
#include "core/system/OpenPanel.h"
#include "core/settings/UserDefaults.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/controls/SxCustomImageComponent.h"
#include "widgets/core/KitArtwork.h"

#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"
#include "support/ReviewPng.h"

namespace
{
    // Turns each call into one line of text, so both order and arguments can be compared at once:
    // a photo gives "chosen 400x100 'path'", a missing image "chosen null 'path'". The image
    // pointers are kept only to compare them with each other.
    struct Listener : SxCustomImageComponentCallback
    {
        bool wants = true;
        juce::StringArray calls;
        juce::Array<SxImageRgbaBytes*> images;

        bool wantsImageLoaded() override { return wants; }
        void customImageChosen (SxImageRgbaBytes* image, const juce::String& path) override
        {
            images.add (image);
            calls.add (juce::String ("chosen ") + (image != nullptr ? juce::String (image->getWidth()) + "x" + juce::String (image->getHeight())
                                                                     : juce::String ("null"))
                       + " '" + path + "'");
        }
        void customImageChooserCancelled() override { calls.add ("cancelled"); }
        void customImageCleared() override { calls.add ("cleared"); }
    };

    // Answers at once with a prepared result and keeps the request for checking. Left untouched,
    // the answer counts as a cancel.
    struct ScriptedPanel : OpenPanel
    {
        Result answer;
        Request asked;
        int runs = 0;
        Result run (const Request& request) override
        {
            asked = request;
            ++runs;
            return answer;
        }
    };

    // A 400 x 100 photo whose red grows with x (0 to 255) and blue with y (0 to 255).
    juce::File writeRampPhoto (const juce::File& folder)
    {
        SxImageRgbaBytes photo (400, 100);
        // Dividing by 399 and 99 makes the last column and row reach exactly 255. Column 200 gets
        // 200 * 255 / 399 = 127.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 400; ++x)
                photo.setPixel (packColor (255, (uint8_t) (x * 255 / 399), 120, (uint8_t) (y * 255 / 99)), x, y);
        const auto file = folder.getChildFile ("ramp photo.png");
        EXPECT_TRUE (PngImageWriter().writeToFile (ImageWriteSource (photo, {}, false), file));
        return file;
    }

    // The temporary home comes first, so it is in place before the row is built and goes away
    // last. The row holds pointers to the panel and the listeners, so the destructor body deletes
    // it while they still exist.
    struct Fixture
    {
        ScopedTemporaryHome home;
        GuiTestSupport::TestWindow window { 420, 80 };
        SxCustomImageComponent* row = new SxCustomImageComponent ("customImageComponent", "Source Image");
        ScriptedPanel panel;
        Listener first, second;

        Fixture()
        {
            window.addAndMakeVisible (row);
            row->setOpenPanel (&panel);
            row->listeners.add (&first);
            row->listeners.add (&second);
        }
        ~Fixture() { delete row; }

        // Compares widths only, which works as long as the artwork is not 200 pixels wide like the
        // thumbnail of a chosen photo.
        bool showsEmptyThumbnail() const
        {
            return row->imageButton->getNormalImage().getWidth() == KitArtwork::load ("custom_image_empty_png").getWidth();
        }
    };
}

TEST (SxCustomImageComponent, LayoutAndStartState)
{
    Fixture f;
    EXPECT_EQ (f.row->getBounds(), juce::Rectangle<int> (0, 0, 420, 60));
    EXPECT_EQ (f.row->imageButton->getBounds(), juce::Rectangle<int> (365, 10, 50, 50));
    EXPECT_EQ (f.row->closeButton->getParentComponent(), f.row->imageButton);
    // These bounds are relative to the image button, so the close button covers the thumbnail's
    // top left corner.
    EXPECT_EQ (f.row->closeButton->getBounds(), juce::Rectangle<int> (0, 0, 23, 23));
    EXPECT_EQ (f.row->label->getText(), "Source Image");
    EXPECT_EQ (f.row->label->getBounds(), juce::Rectangle<int> (200, 25, 150, 23));
    EXPECT_FALSE (f.row->hasImage);
    EXPECT_FALSE (f.row->closeButton->isVisible());
    EXPECT_TRUE (f.showsEmptyThumbnail());
    writeReviewPng (f.window.createComponentSnapshot (f.window.getLocalBounds()), "custom-image-row-empty.png");
}

TEST (SxCustomImageComponent, DropsAreOfferedForImageEndingsOnly)
{
    struct Case
    {
        juce::StringArray files;
        bool expected;
    };
    // Case does not matter, only the last ending counts, and one fitting file among several is
    // enough. An empty list is refused.
    const Case cases[] = {
        { { "/p/a.JPG" }, true },    { { "/p/a.jpeg" }, true },  { { "/p/a.bmp" }, true },
        { { "/p/a.Tiff" }, true },   { { "/p/a.nef" }, true },   { { "/p/a.txt" }, false },
        { { "/p/a.jpg.txt" }, false }, { { "/p/notes.txt", "/p/b.png" }, true }, { {}, false },
    };
    Fixture f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files.joinIntoString (","));
        EXPECT_EQ (f.row->isInterestedInFileDrag (c.files), c.expected);
    }
}

TEST (SxCustomImageComponent, DroppedPhotoCoversTheThumbnailWithItsMiddle)
{
    Fixture f;
    const auto photo = writeRampPhoto (f.home.getFolder());
    // Only the first file is used: the second path adds no call to the lists checked below.
    f.row->filesDropped ({ photo.getFullPathName(), "/p/ignored.jpg" }, 10, 10);

    const juce::String expected = "chosen 400x100 '" + photo.getFullPathName() + "'";
    EXPECT_EQ (f.first.calls, juce::StringArray { expected });
    EXPECT_EQ (f.second.calls, juce::StringArray { expected });
    // Read once: both listeners got the same picture.
    EXPECT_EQ (f.first.images[0], f.second.images[0]);
    EXPECT_TRUE (f.row->hasImage);
    EXPECT_TRUE (f.row->closeButton->isVisible());

    // The thumbnail shows the middle quarter of the width (red 96 to 159 of the ramp) over the full
    // height (blue 0 to 255).
    const auto thumbnail = f.row->imageButton->getNormalImage();
    ASSERT_EQ (thumbnail.getWidth(), 200);
    ASSERT_EQ (thumbnail.getHeight(), 200);
    // The 100 pixel height is doubled to 200, so thumbnail column x comes from photo column 150 +
    // x / 2: 0, 100 and 199 map to 150, 200 and 249. The tolerance covers the blending done by
    // scaling.
    EXPECT_NEAR (thumbnail.getPixelAt (0, 100).getRed(), 150 * 255 / 399, 4);
    EXPECT_NEAR (thumbnail.getPixelAt (100, 100).getRed(), 200 * 255 / 399, 4);
    EXPECT_NEAR (thumbnail.getPixelAt (199, 100).getRed(), 249 * 255 / 399, 4);
    EXPECT_NEAR (thumbnail.getPixelAt (100, 0).getBlue(), 0, 4);
    EXPECT_NEAR (thumbnail.getPixelAt (100, 199).getBlue(), 255, 4);
    EXPECT_NEAR (thumbnail.getPixelAt (50, 50).getGreen(), 120, 2);
    writeReviewPng (thumbnail, "custom-image-row-thumbnail.png");
    writeReviewPng (f.window.createComponentSnapshot (f.window.getLocalBounds()), "custom-image-row-chosen.png");
}

TEST (SxCustomImageComponent, PathOnlyListenerGetsThePathAndTheThumbnailStays)
{
    Fixture f;
    const auto photo = writeRampPhoto (f.home.getFolder());
    f.first.wants = false;
    f.second.wants = false;
    f.row->loadImage (photo.getFullPathName(), true);
    // No listener wants the picture, so a null image is passed along with the path.
    EXPECT_EQ (f.first.calls, juce::StringArray { "chosen null '" + photo.getFullPathName() + "'" });
    EXPECT_EQ (f.second.calls, f.first.calls);
    EXPECT_TRUE (f.showsEmptyThumbnail());
    // A choice counts as an image even when no picture was loaded to show, so this flag says
    // nothing about the thumbnail.
    EXPECT_TRUE (f.row->hasImage);
}

TEST (SxCustomImageComponent, UnreadableFileChangesNothing)
{
    Fixture f;
    const auto broken = f.home.getFolder().getChildFile ("broken.jpg");
    ASSERT_TRUE (broken.replaceWithText ("not a photo"));
    f.row->loadImage (broken.getFullPathName(), true);
    EXPECT_TRUE (f.first.calls.isEmpty());
    EXPECT_TRUE (f.second.calls.isEmpty());
    EXPECT_FALSE (f.row->hasImage);
    EXPECT_FALSE (f.row->closeButton->isVisible());
    EXPECT_TRUE (f.showsEmptyThumbnail());

    // A path-only listener beside it still gets the path.
    f.first.wants = false;
    // Each listener is now treated by its own wish: the first gets the path although the file
    // cannot be read, the second wants a picture and hears nothing.
    f.row->loadImage (broken.getFullPathName(), true);
    EXPECT_EQ (f.first.calls, juce::StringArray { "chosen null '" + broken.getFullPathName() + "'" });
    EXPECT_TRUE (f.second.calls.isEmpty());
}

TEST (SxCustomImageComponent, ClearButtonTellsClearedThenAnEmptyChoice)
{
    Fixture f;
    // With false as the second argument the row changes its thumbnail and close button but stays
    // silent, so the lists below hold only the calls made by clearing.
    f.row->loadImage (writeRampPhoto (f.home.getFolder()).getFullPathName(), false);
    EXPECT_TRUE (f.first.calls.isEmpty()); // not reported
    ASSERT_TRUE (f.row->closeButton->isVisible());

    f.row->closeButton->triggerClick();
    // triggerClick only posts a message, so nothing happens until the message loop has run for a
    // moment.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (f.first.calls, (juce::StringArray { "cleared", "chosen null ''" }));
    EXPECT_EQ (f.second.calls, f.first.calls);
    EXPECT_FALSE (f.row->hasImage);
    EXPECT_FALSE (f.row->closeButton->isVisible());
    EXPECT_TRUE (f.showsEmptyThumbnail());
    // The close button sits inside the image button, so this makes sure that clearing does not
    // open the file chooser as well.
    EXPECT_EQ (f.panel.runs, 0);
}

TEST (SxCustomImageComponent, OpenPanelCancelTellsEveryListenerAndConfirmStoresTheFolder)
{
    Fixture f;
    const auto photo = writeRampPhoto (f.home.getFolder());

    // Calls the handler directly, so unlike triggerClick it has finished on return and no message
    // loop is needed.
    f.row->buttonClicked (f.row->imageButton);
    EXPECT_EQ (f.panel.runs, 1);
    EXPECT_EQ (f.panel.asked.allowedExtensions, (juce::StringArray { "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd" }));
    // No folder has been stored yet, so the panel starts in the home folder. Cancelling must not
    // store one either.
    EXPECT_EQ (f.panel.asked.initialDirectory, f.home.getFolder());
    EXPECT_FALSE (f.panel.asked.allowsMultipleSelection);
    EXPECT_EQ (f.first.calls, juce::StringArray { "cancelled" });
    EXPECT_EQ (f.second.calls, juce::StringArray { "cancelled" });
    EXPECT_FALSE (UserDefaults::containsKey ("LastDirectory"));
    EXPECT_FALSE (f.row->hasImage);

    f.panel.answer.confirmed = true;
    f.panel.answer.files = { photo };
    f.panel.answer.directory = photo.getParentDirectory();
    f.row->openImageChooser();
    EXPECT_EQ (UserDefaults::getString ("LastDirectory"), photo.getParentDirectory().getFullPathName());
    // Entry 0 is still the earlier "cancelled", so the confirmed choice is entry 1.
    EXPECT_EQ (f.first.calls[1], "chosen 400x100 '" + photo.getFullPathName() + "'");
    EXPECT_TRUE (f.row->hasImage);
}
