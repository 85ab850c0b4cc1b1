/*
 * Checks the kit's buttons mainly without a window: a test sizes a button, paints one state
 * straight into a transparent image, then reads pixels or the image placement. Placement is read
 * after painting, since that is when an image button works it out. The press and hold tests need
 * real mouse events, so they put the button in a window under a main component that counts the
 * calls it receives. The last test draws the buttons side by side into one picture file.
 */
#include "widgets/buttons/SxCheckboxImageButton.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxMainMenuButton.h"
#include "widgets/buttons/SxNotifyButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/buttons/SxScaleToFillImageButton.h"
#include "widgets/buttons/SxThreeImageButton.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/FakeMainComponent.h"

namespace
{
    juce::Image solidImage (int w, int h, juce::Colour c = juce::Colours::orange)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), c);
        return image;
    }

    void showImage (SxImageButton& button, const juce::Image& image, bool scaleToFit)
    {
        // The first false keeps the size the test has set, and the last flag keeps the picture's
        // proportions. One image serves the normal, hover and pressed states at full opacity
        // without a tint, so the state does not alter the picture.
        button.setImages (false, scaleToFit, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
    }

    template <typename Button>
    juce::Image paintState (Button& button, bool over, bool down)
    {
        // The button needs its size before this. Only paintButton runs, so child components such
        // as labels are left out and cannot cover the pixels a test reads.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintButton (g, over, down);
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Walks over the area of the first image, so both must have the same size for the answer
        // to mean equality.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    struct ClickCountingMain : FakeMainComponent
    {
        int clicks = 0;
        void mainComponentButtonClicked (juce::Button*) override { ++clicks; }
    };
}

TEST (SxImageButton, UnscaledImagesAreDrawnAtHalfSizeCentredByIntegerHalving)
{
    struct Case
    {
        int iw, ih, bw, bh;
        juce::Rectangle<int> expected;
    };
    // Halves are cut to whole pixels. 41 x 30 becomes 20 x 15, placed at (40 - 20) / 2 = 10 and
    // (40 - 15) / 2 = 12. In the last row 32 is wider than the 20 pixel button, so the offset is
    // (20 - 32) / 2 = -6 and the picture overhangs on all sides.
    const Case cases[] = {
        { 41, 30, 40, 40, { 10, 12, 20, 15 } },
        { 64, 64, 40, 40, { 4, 4, 32, 32 } },
        { 64, 64, 20, 20, { -6, -6, 32, 32 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.iw) + "x" + juce::String (c.ih));
        SxImageButton button ("b");
        button.setSize (c.bw, c.bh);
        showImage (button, solidImage (c.iw, c.ih), false);
        paintState (button, false, false);
        EXPECT_EQ (button.getImageBounds(), c.expected);
    }
}

TEST (SxImageButton, ScaledImagesArePlacedAsTheFrameworkDoes)
{
    SxImageButton button ("b");
    button.setSize (100, 50);
    showImage (button, solidImage (200, 200), true);
    paintState (button, false, false);
    // Fitting 200 x 200 into 100 x 50 is limited by the height: the scale is 0.25, the size 50 x
    // 50, and (100 - 50) / 2 = 25 centres it.
    EXPECT_EQ (button.getImageBounds(), juce::Rectangle<int> (25, 0, 50, 50));
}

TEST (SxScaleToFillImageButton, ImageCoversTheButton)
{
    struct Case
    {
        int iw, ih;
        juce::Rectangle<int> expected;
    };
    // Covering takes the larger of the two scales. For 400 x 100 these are 100 / 400 = 0.25 and 50
    // / 100 = 0.5, so the picture becomes 200 x 50 and starts at (100 - 200) / 2 = -50. For 200 x
    // 200 the scale of 0.5 gives 100 x 100, starting 25 above the button.
    for (const auto& c : { Case { 200, 200, { 0, -25, 100, 100 } }, Case { 400, 100, { -50, 0, 200, 50 } } })
    {
        SCOPED_TRACE (c.iw);
        SxScaleToFillImageButton button ("thumb");
        button.setSize (100, 50);
        showImage (button, solidImage (c.iw, c.ih), true);
        const auto image = paintState (button, false, false);
        EXPECT_EQ (button.getImageBounds(), c.expected);
        // Two opposite corners are enough to show that no strip stays empty. The limit of 250
        // leaves room for slight softening at the scaled edges.
        EXPECT_GE (image.getPixelAt (0, 0).getAlpha(), 250);
        EXPECT_GE (image.getPixelAt (99, 49).getAlpha(), 250);
    }
}

TEST (SxScaleToFillImageButton, DropAcceptance)
{
    struct Drop : SxFileDropCallback
    {
        juce::StringArray paths;
        void fileDropped (const juce::String& p) override { paths.add (p); }
    } drop;
    SxScaleToFillImageButton button ("thumb");
    button.dropCallback = &drop;
    struct Case
    {
        const char* name;
        bool accept;
        juce::StringArray files;
        bool expected;
    };
    // A single file with a known picture ending makes the whole list acceptable, whatever the case
    // of its letters. Only the end of the name is compared, so no dot is needed.
    const Case cases[] = {
        { "drops off", false, { "/p/a.jpg" }, false },
        { "jpg", true, { "/p/a.jpg" }, true },
        { "upper case", true, { "/p/A.TIFF" }, true },
        { "raw", true, { "/p/a.Cr2" }, true },
        { "text", true, { "/p/a.txt" }, false },
        { "one image among others", true, { "/p/a.txt", "/p/b.psd" }, true },
        { "nothing", true, {}, false },
        { "ending without dot still counts", true, { "/p/photojpg" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.acceptDrops = c.accept ? 1 : 0;
        EXPECT_EQ (button.isInterestedInFileDrag (c.files), c.expected);
    }
    // acceptDrops is still 1 from the last case. Of several dropped files, only the first is
    // passed on.
    button.filesDropped ({ "/p/first.png", "/p/second.png" }, 1, 1);
    EXPECT_EQ (drop.paths, juce::StringArray ({ "/p/first.png" }));
}

TEST (SxCheckboxImageButton, PictureAtSixtyFivePercent)
{
    SxCheckboxImageButton button ("box");
    button.setSize (40, 40);
    showImage (button, solidImage (32, 32), true);
    paintState (button, false, false);
    // 40 x 0.65 = 26, and (40 - 26) / 2 = 7 on both axes.
    EXPECT_EQ (button.getImageBounds(), juce::Rectangle<int> (7, 7, 26, 26));
}

TEST (SxCheckboxImageButton, BoxStaysBeforeTheCaptionInAWideRow)
{
    // The checkbox's button covers its 190 x 31 row; its caption starts at 0.65 * 31 + 6.
    SxCheckboxImageButton button ("box");
    button.setSize (190, 31);
    showImage (button, solidImage (32, 32), true);
    paintState (button, false, false);
    // 0.65 x 31 = 20.15, cut to 20. The box ends at 6 + 20 = 26, just before the caption at 26.15;
    // centred in the full width it would start at 85 and lie over the text.
    EXPECT_EQ (button.getImageBounds(), juce::Rectangle<int> (6, 6, 20, 20));
}

TEST (SxColorButton, StateFills)
{
    const juce::Colour opaqueFrame = juce::Colours::white;
    struct Case
    {
        const char* name;
        juce::Colour fill;
        bool over, down;
        juce::Colour expected;
    };
    // Each channel moves according to its own value. On hover 30 and 40 gain 90, 41 and 100 gain
    // 50, and 130 and 200 lose 40. When pressed 30 and 89 gain 90, 90 and 100 stay, and 180 and
    // 200 lose 90. Alpha 0 is raised to 40 in both states, while 200 and 255 are kept. The row
    // with both flags set follows the pressed rule, so pressed wins over hover.
    const Case cases[] = {
        { "hover", juce::Colour ((juce::uint8) 100, 30, 200, (juce::uint8) 0), true, false, juce::Colour ((juce::uint8) 150, 120, 160, (juce::uint8) 40) },
        { "pressed", juce::Colour ((juce::uint8) 100, 30, 200, (juce::uint8) 0), false, true, juce::Colour ((juce::uint8) 100, 120, 110, (juce::uint8) 40) },
        { "pressed edges", juce::Colour ((juce::uint8) 89, 90, 180, (juce::uint8) 200), true, true, juce::Colour ((juce::uint8) 179, 90, 90, (juce::uint8) 200) },
        { "hover edges", juce::Colour ((juce::uint8) 40, 41, 130, (juce::uint8) 255), true, false, juce::Colour ((juce::uint8) 130, 91, 90, (juce::uint8) 255) },
        { "idle keeps the fill", juce::Colour ((juce::uint8) 1, 2, 3, (juce::uint8) 0), false, false, juce::Colour ((juce::uint8) 1, 2, 3, (juce::uint8) 0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto fill = SxColorButton::stateFill (c.fill, opaqueFrame, c.over, c.down);
        // Stops the test here if there is no fill, before the optional is dereferenced below.
        ASSERT_TRUE (fill.has_value());
        EXPECT_EQ (fill->getARGB(), c.expected.getARGB());
    }
}

TEST (SxColorButton, TransparentFramePaintsNothingOnHoverOrPress)
{
    SxColorButton button ("swatch", juce::Colours::red, juce::Colours::transparentBlack, 1);
    button.setSize (20, 20);
    for (auto [over, down] : { std::pair { true, false }, std::pair { false, true } })
    {
        const auto image = paintState (button, over, down);
        // Alpha 0 in the centre means that the red fill is left out as well, not just the frame.
        EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
    }
    EXPECT_EQ (paintState (button, false, false).getPixelAt (10, 10), juce::Colours::red);
}

TEST (SxRoundRectangleButton, HoverChangesNothingAndLabelOnlyWithText)
{
    SxRoundRectangleButton plain ("saveButton", {}, {}, 1, 0xD4C34FFFu, 0x818181FFu, 0x272727FFu, 0x313131FFu);
    // Without text no label child is created at all.
    EXPECT_EQ (plain.getNumChildComponents(), 0);
    EXPECT_EQ (plain.getComponentID(), "saveButton");

    SxRoundRectangleButton button ("saveButton", "Save", "Save the painting", 1, 0xD4C34FFFu, 0x818181FFu, 0x272727FFu,
                                   0x313131FFu);
    button.setSize (80, 24);
    ASSERT_EQ (button.getNumChildComponents(), 1);
    EXPECT_EQ (button.getChildComponent (0)->getName(), "saveButtonlabel");
    EXPECT_TRUE (samePixels (paintState (button, true, false), paintState (button, false, false)));
    const auto pressed = paintState (button, false, true);
    // The colours are passed with alpha in the last byte, so 0x313131FF is an opaque 49, 49, 49
    // and the idle 0x272727FF is 39, 39, 39. The label is not painted here, so the centre pixel
    // shows the bare fill.
    EXPECT_EQ (pressed.getPixelAt (40, 12), juce::Colour (49, 49, 49));
    EXPECT_EQ (paintState (button, false, false).getPixelAt (40, 12), juce::Colour (39, 39, 39));
}

TEST (SxThreeImageButton, CapsAreSixWideAndDisabledFilledShowsOutline)
{
    SxThreeImageButton button ("done", "Done", 1);
    button.setSize (100, 27);
    // The two caps take 6 pixels each, which leaves 100 - 12 = 88 for the middle and puts the
    // right cap at 94.
    const auto pieces = SxThreeImageButton::pieceBounds (100, 27);
    EXPECT_EQ (pieces[0], juce::Rectangle<int> (0, 0, 6, 27));
    EXPECT_EQ (pieces[1], juce::Rectangle<int> (6, 0, 88, 27));
    EXPECT_EQ (pieces[2], juce::Rectangle<int> (94, 0, 6, 27));
    ASSERT_NE (button.getLabel(), nullptr);
    EXPECT_EQ (button.getLabel()->getName(), "donelabel");

    // Filled: the middle is turquoise; disabled it shows the outline, whose middle is empty.
    EXPECT_GT (paintState (button, false, false).getPixelAt (50, 13).getAlpha(), 200);
    // setEnabled is not virtual in JUCE, so a call through the base reference runs the framework's
    // own version. The look therefore has to follow the enabled state itself.
    juce::Component& plain = button;
    plain.setEnabled (false);
    const auto disabled = paintState (button, false, false);
    EXPECT_EQ (disabled.getPixelAt (50, 13).getAlpha(), 0);
    EXPECT_GT (disabled.getPixelAt (50, 0).getAlpha(), 100); // the top edge line
    plain.setEnabled (true);
    // Enabling again must bring the filled look back, so the outline may not replace it for good.
    EXPECT_GT (paintState (button, false, false).getPixelAt (50, 13).getAlpha(), 200);

    SxThreeImageButton empty ("e", {}, 0);
    EXPECT_EQ (empty.getLabel(), nullptr);
}

TEST (SxNotifyButton, BadgeCounts)
{
    SxNotifyButton button ("news", solidImage (40, 40), "News");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 51, 30));
    EXPECT_FALSE (button.getBadge()->isVisible());
    struct Case
    {
        int set, count;
        bool shown;
        const char* text;
    };
    // Counts are held between 0 and 9: -3 becomes 0 and 12 becomes 9. Zero hides the badge, yet
    // its text is still updated to 0. One button runs through all rows, so the badge also has to
    // hide and show again.
    for (const auto& c : { Case { 3, 3, true, "3" }, Case { -3, 0, false, "0" }, Case { 12, 9, true, "9" }, Case { 0, 0, false, "0" } })
    {
        SCOPED_TRACE (c.set);
        button.setCount (c.set);
        EXPECT_EQ (button.getCount(), c.count);
        EXPECT_EQ (button.getBadge()->isVisible(), c.shown);
        EXPECT_EQ (button.getNumberLabel()->isVisible(), c.shown);
        EXPECT_EQ (button.getNumberLabel()->getText(), c.text);
    }
    // 35 + 16 = 51 and 14 + 16 = 30, so the badge sits flush in the lower right corner of the
    // button.
    EXPECT_EQ (button.getBadge()->getBounds(), juce::Rectangle<int> (35, 14, 16, 16));
}

namespace
{
    class PressAndHoldTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The main component starts at the window's origin, so the button's position is also
            // its place in the window. The point 110, 110 is then on the button, while 300, 250 is
            // off it.
            main.setBounds (window.getLocalBounds());
            window.addAndMakeVisible (main);
            AppServices::install (&main);
            button = std::make_unique<SxMainMenuButton> ("originalButton", solidImage (40, 40), "Original");
            button->pressAndHold = true;
            button->setTopLeftPosition (100, 100);
            main.addAndMakeVisible (*button);
        }
        void TearDown() override
        {
            // The button goes first, while the main component it reports to is still registered.
            button.reset();
            AppServices::install (nullptr);
            juce::ModifierKeys::currentModifiers = {};
        }

        GuiTestSupport::TestWindow window;
        ClickCountingMain main;
        std::unique_ptr<SxMainMenuButton> button;
    };
}

TEST_F (PressAndHoldTest, DownUpThenExitMakeThreeCalls)
{
    window.move ({ 110, 110 });
    window.press ({ 110, 110 });
    EXPECT_EQ (main.clicks, 1);
    EXPECT_TRUE (button->pressed);
    window.release ({ 110, 110 });
    EXPECT_EQ (main.clicks, 2);
    // Releasing the mouse makes a call but does not clear the flag; that happens when the pointer
    // leaves.
    EXPECT_TRUE (button->pressed);
    window.move ({ 300, 250 });
    EXPECT_EQ (main.clicks, 3);
    EXPECT_FALSE (button->pressed);
    window.move ({ 110, 110 });
    window.move ({ 300, 250 });
    // Passing over the button without a press makes no call, because the exit call depends on the
    // flag, which is already cleared.
    EXPECT_EQ (main.clicks, 3);
}

TEST_F (PressAndHoldTest, DisabledMakesNoCalls)
{
    main.setEnabled (false); // a disabled parent disables the button too
    window.move ({ 110, 110 });
    window.click ({ 110, 110 });
    window.move ({ 300, 250 });
    EXPECT_EQ (main.clicks, 0);
}

TEST (KitButtons, PictureOfTheButtonsInTheirStates)
{
    const int rowH = 40;
    juce::Image sheet (juce::Image::ARGB, 4 * 120, 3 * rowH, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (32, 32, 32));
    // Cells are 120 x 40 with a margin of 10 and 5, so column 3 in row 2 starts at 370, 85.
    auto drawAt = [&] (juce::Image image, int col, int row)
    { g.drawImageAt (image, col * 120 + 10, row * rowH + 5); };
    SxThreeImageButton outlined ("done", "Done", 0), filled ("apply", "Apply", 1);
    outlined.setSize (97, 27);
    filled.setSize (97, 27);
    drawAt (outlined.createComponentSnapshot (outlined.getLocalBounds()), 0, 0);
    drawAt (filled.createComponentSnapshot (filled.getLocalBounds()), 1, 0);
    outlined.selected = true;
    drawAt (outlined.createComponentSnapshot (outlined.getLocalBounds()), 2, 0);
    filled.setEnabled (false);
    drawAt (filled.createComponentSnapshot (filled.getLocalBounds()), 3, 0);

    SxRoundRectangleButton round ("save", "Save", {}, 1, 0xD4C34FFFu, 0x818181FFu, 0x272727FFu, 0x313131FFu);
    round.setSize (90, 24);
    drawAt (round.createComponentSnapshot (round.getLocalBounds()), 0, 1);
    // A snapshot paints the button in its current state, so the pressed look needs the state set
    // first. paintState takes the state as arguments instead.
    round.setState (juce::Button::buttonDown);
    drawAt (round.createComponentSnapshot (round.getLocalBounds()), 1, 1);
    SxColorButton swatch ("c", juce::Colour (200, 60, 40), juce::Colours::white, 1);
    swatch.setSize (30, 30);
    drawAt (paintState (swatch, false, false), 2, 1);
    drawAt (paintState (swatch, true, false), 3, 1);
    drawAt (paintState (swatch, false, true), 3, 2);

    SxNotifyButton news ("news", solidImage (36, 36, juce::Colours::lightgrey), "News");
    news.setCount (4);
    drawAt (news.createComponentSnapshot (news.getLocalBounds()), 0, 2);
    // These two cells come from paintState and so lack child components, unlike the snapshot in
    // the first cell.
    drawAt (paintState (news, true, false), 1, 2);
    drawAt (paintState (news, false, true), 2, 2);
    EXPECT_TRUE (writeReviewPng (sheet, "kit-buttons.png"));
}
