/*
 * Opens the source wizard in a real window over a 1000 by 1000 photo and drives it by direct calls
 * in place of mouse input and waiting. The fixture shows the photo in a document view and installs
 * the app as the shared services, through which the wizard's active tool is read back. Choosing an
 * image places it, rendering the view shows the blend, and closing the slide-in must release both
 * the paint callback and the tool. Timer callbacks are called by hand, so closing finishes within
 * the test.
 */
#include "auto/AutoTestSupport.h"
#include "auto/wizards/SelectSourceWizard.h"
#include "layers/base/SelectSourceDelegate.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxPlacementTool.h"
#include "widgets/panels/SxSlideInComponent.h"
#include "widgets/simple/SxColorComponent.h"

#include "support/FakeMainComponent.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

// The source wizard in a window: the chosen image fitted over the photo, drawn at three quarters
// opacity, refitted by a second choice, and nothing handed back on Apply.
namespace
{
    // Counts the notifications, so a test can tell one choice from two and see that closing adds
    // none.
    struct CountingDelegate : SelectSourceDelegate
    {
        int chosen = 0;
        void sourceImageChosen() override { ++chosen; }
    };

    struct WizardApp : FakeMainComponent
    {
        WizardApp() { pageController = &page; }
        SxColorComponent page;
    };

    // The fill is fully opaque, so any see-through look in a snapshot comes from how the wizard
    // draws the image.
    std::unique_ptr<SxImageRgbaBytes> solid (int w, int h, uint8_t r, uint8_t g, uint8_t b)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        image->fill (packColor (255, r, g, b));
        return image;
    }

    class SourceWizardTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            photo = solid (1000, 1000, 240, 240, 240);
            window.addAndMakeVisible (app);
            app.setBounds (0, 0, 800, 500);
            app.addAndMakeVisible (document);
            document.setBounds (0, 0, 500, 500);
            app.addAndMakeVisible (app.page);
            app.page.setBounds (540, 0, 260, 500);
            app.setDocumentView (&document);
            document.setDisplayImage (photo.get());
            document.fitToView (false);
            AppServices::install (&app);
        }

        void TearDown() override
        {
            // Deleting a component takes it out of its parent, so each pass finds the next
            // slide-in until none is left.
            while (auto* slide = GuiTestSupport::findNamed (app, "maskSlideinComponent"))
                delete slide;
            // The view only borrows the photo, and the photo is declared after the document and so
            // destroyed before it. The pointer has to be cleared first.
            document.setDisplayImage (nullptr);
            app.removeChildComponent (&document);
            app.removeChildComponent (&app.page);
            AppServices::install (nullptr);
        }

        // Passing null opens the wizard as if no photo were loaded. The slide-in is looked up by
        // name after opening and stays null if none is found, so tests check it before use.
        SelectSourceWizard* open (const SxImageRgbaBytes* workingPhoto)
        {
            auto* wizard = new SelectSourceWizard (&delegate);
            wizard->workingPhoto = [workingPhoto] { return workingPhoto; };
            wizard->open (&app.page, nullptr);
            slideIn = dynamic_cast<SxSlideInComponent*> (GuiTestSupport::findNamed (app, "maskSlideinComponent"));
            return wizard;
        }

        GuiTestSupport::TestWindow window { 800, 500 };
        WizardApp app;
        GenericAppDocument document { false };
        std::unique_ptr<SxImageRgbaBytes> photo;
        CountingDelegate delegate;
        SxSlideInComponent* slideIn = nullptr;
    };
}

TEST_F (SourceWizardTest, AChosenImageIsFittedDrawnAndRefitted)
{
    auto* wizard = open (photo.get());
    ASSERT_NE (slideIn, nullptr);
    EXPECT_EQ (document.getPaintCallback(), wizard);
    EXPECT_EQ (AppServices::get().getActiveTool(), wizard->getPlacementTool());
    EXPECT_NE (GuiTestSupport::findNamed (*wizard, "customImageComponent"), nullptr);
    EXPECT_NE (GuiTestSupport::findNamed (*wizard, "imageLabel"), nullptr);

    auto wide = solid (200, 100, 200, 20, 20);
    wizard->customImageChosen (wide.get(), "/wide.png");
    EXPECT_EQ (delegate.chosen, 1);
    ASSERT_TRUE (wizard->isPlaced());
    // The image is twice as wide as it is high, so a height of 497 means a width of 994, just
    // inside the photo's 1000.
    EXPECT_FLOAT_EQ (wizard->getPlacement().size.y, 497.0f);
    EXPECT_FLOAT_EQ (wizard->getPlacement().centre.y, 499.5f);
    EXPECT_EQ (wizard->getPlacements (nullptr).size(), 1u);

    const auto view = document.createComponentSnapshot (document.getLocalBounds());
    writeReviewPng (view, "mask-wizard/source-image-at-three-quarters.png");
    const auto centre = document.imageToView (SxVertex (500.0f, 500.0f));
    const auto mixed = view.getPixelAt ((int) centre.x, (int) centre.y);
    // Red should be 150 + 60 = 210 and green 15 + 60 = 75. The allowance of 6 covers rounding and
    // scaling in the view.
    EXPECT_NEAR (mixed.getRed(), 0.75 * 200 + 0.25 * 240, 6);
    EXPECT_NEAR (mixed.getGreen(), 0.75 * 20 + 0.25 * 240, 6) << "the photo shows through a quarter";
    // The fitted image spans roughly 251 to 748 in height, so a point at 100 must still show the
    // plain photo.
    const auto above = document.imageToView (SxVertex (500.0f, 100.0f));
    EXPECT_NEAR (view.getPixelAt ((int) above.x, (int) above.y).getGreen(), 240, 3) << "outside the fitted image";

    // A second image replaces the first and refits, whatever was moved.
    auto tall = solid (100, 400, 20, 20, 200);
    // Writes through the const reference to imitate a user having moved and turned the image.
    auto& moved = const_cast<SxPlacement&> (wizard->getPlacement());
    moved.centre = SxVertex (10.0f, 10.0f);
    moved.orientation = 1.0;
    wizard->customImageChosen (tall.get(), "/tall.png");
    EXPECT_EQ (delegate.chosen, 2);
    // A quarter of 994 is 248.5, cut to a whole 248. Centre and angle are back to their fitted
    // values too.
    EXPECT_FLOAT_EQ (wizard->getPlacement().size.x, 248.0f);
    EXPECT_FLOAT_EQ (wizard->getPlacement().centre.x, 500.0f);
    EXPECT_EQ (wizard->getPlacement().orientation, 0.0);

    wizard->customImageCleared();
    EXPECT_EQ (wizard->getCustomImage(), nullptr);
    EXPECT_TRUE (wizard->getPlacements (nullptr).empty());

    slideIn->slideOut();
    // Finishes the slide-out at once instead of waiting for the timer.
    slideIn->timerCallback (201);
    EXPECT_EQ (document.getPaintCallback(), nullptr);
    EXPECT_EQ (AppServices::get().getActiveTool(), nullptr);
    EXPECT_EQ (delegate.chosen, 2) << "Apply hands nothing back";
}

TEST_F (SourceWizardTest, WithoutAPhotoTheImageWaitsUnplaced)
{
    auto* wizard = open (nullptr);
    auto image = solid (200, 100, 200, 20, 20);
    // The image is kept although there is no photo to fit it to, so there is no placement to
    // report.
    wizard->customImageChosen (image.get(), "/wide.png");
    EXPECT_NE (wizard->getCustomImage(), nullptr);
    EXPECT_FALSE (wizard->isPlaced());
    EXPECT_TRUE (wizard->getPlacements (nullptr).empty());
    const auto view = document.createComponentSnapshot (document.getLocalBounds());   // draws nothing, no crash
    EXPECT_TRUE (view.isValid());
    // Closes by a click outside the panel, a different route from the test above, and the paint
    // callback must be released here as well.
    slideIn->mouseUpOutsideWhenModal();
    slideIn->timerCallback (200);
    EXPECT_EQ (document.getPaintCallback(), nullptr);
}
