/*
 * Covers the preview that opens beside a brush size slider: the first value change opens a
 * call-out, later ones resize the disc and restart a one second timer, and the timer or the
 * preview's deletion closes it. The fixture registers an app component as the parent and a fake
 * factory records the requested call-outs. Timer callbacks are called directly, so no test has to
 * wait. Drawing is checked by painting a box into an image and reading its pixels, and a dragged
 * slider row covers the whole path from mouse to bound field to preview.
 */
#include "widgets/brushes/BrushPreviewProvider.h"
#include "widgets/brushes/BrushSizePreview.h"
#include "widgets/brushes/SxBrushSizeLabelSlider.h"
#include "widgets/brushes/SxBrushTexturePreviewBox.h"
#include "widgets/callouts/SxHorizontalCallOutBox.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/SxLabel.h"

#include "support/FakeCallOuts.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/FakeMainComponent.h"

namespace
{
    // Answers as told; a drawing provider fills the box in red.
    struct Provider : BrushPreviewProvider
    {
        // The answer and the drawing are set separately, so a provider can draw and still report
        // false, or report true and leave the image null.
        bool answer = true;
        bool draws = true;
        int calls = 0;
        bool lastManual = false, lastPaintOff = false;
        bool renderBrushPreview (juce::Image& image, int width, int height, bool manual, bool paintOff) override
        {
            ++calls;
            lastManual = manual;
            lastPaintOff = paintOff;
            if (draws)
            {
                image = juce::Image (juce::Image::ARGB, width, height, true);
                image.clear (image.getBounds(), juce::Colours::red);
            }
            return answer;
        }
    };

    juce::Image paintBox (SxBrushPreviewBox& box)
    {
        // The image starts out transparent, so pixels the box does not paint keep alpha 0.
        juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g (image);
        box.paint (g);
        return image;
    }

    // Pixels of the middle row that are more than half covered.
    int discWidth (const juce::Image& image)
    {
        // This measures a disc only on a transparent ground; on an opaque picture it would count
        // the full width.
        int count = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, image.getHeight() / 2).getAlpha() > 127 ? 1 : 0;
        return count;
    }

    class BrushPreviewTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            app.setBounds (0, 0, 600, 400);
            app.addAndMakeVisible (slider);
            slider.setBounds (300, 100, 200, 30);
            AppServices::install (&app);
        }
        void TearDown() override
        {
            // The slider is a member, not a heap object, so it must leave before deleteAllChildren
            // deletes whatever is still attached.
            app.removeChildComponent (&slider);
            app.deleteAllChildren();
            // Clears the registered pointer before the app it points to is destroyed.
            AppServices::install (nullptr);
        }

        FakeMainComponent app;
        juce::Component slider;
        FakeCallOuts::Factory callOuts;
    };
}

TEST_F (BrushPreviewTest, FirstChangeOpensOneCallOutLaterOnesRestartTheTimer)
{
    BrushSizePreview preview (slider);
    preview.valueChanged (40.7);
    ASSERT_EQ (callOuts.requests.size(), 1u);
    const auto& request = callOuts.requests[0];
    EXPECT_TRUE (request.horizontal);
    EXPECT_EQ (request.arrowSize, 0.0f);
    EXPECT_EQ (request.parent, &app);
    EXPECT_EQ (request.owner, nullptr);
    // The slider is a direct child of the app, so its own bounds are already in the parent's
    // coordinates.
    EXPECT_EQ (request.target, juce::Rectangle<int> (300, 100, 200, 30));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_EQ (preview.getPreviewContainer()->getBounds(), juce::Rectangle<int> (0, 0, 150, 150));
    EXPECT_EQ (preview.getPreviewContainer()->color, 0x000000FFu);
    // The fraction is cut off, not rounded: 40.7 gives 40, and 95.9 below gives 95.
    EXPECT_EQ (preview.getPreviewBox()->getPreviewSize(), 40);
    // The argument is the timer's id and the expected value its interval in milliseconds; both
    // happen to be 1000.
    EXPECT_EQ (preview.getTimerInterval (1000), 1000);

    auto* first = preview.getCallOut();
    preview.valueChanged (80.2);
    preview.valueChanged (95.9);
    EXPECT_EQ (callOuts.requests.size(), 1u);
    // The same pointer shows that the open call-out was kept, not closed and replaced.
    EXPECT_EQ (preview.getCallOut(), first);
    EXPECT_EQ (preview.getPreviewBox()->getPreviewSize(), 95);
    EXPECT_EQ (preview.getTimerInterval (1000), 1000);

    // One second after the last change it closes; the next change opens a fresh one.
    preview.timerCallback (1000);
    EXPECT_EQ (preview.getCallOut(), nullptr);
    EXPECT_EQ (callOuts.live(), 0);
    EXPECT_EQ (callOuts.closes, 1);
    EXPECT_FALSE (preview.isTimerRunning (1000));
    preview.valueChanged (12.0);
    EXPECT_EQ (callOuts.requests.size(), 2u);
    // Two requests but one live call-out: the first one is gone before the second opens.
    EXPECT_EQ (callOuts.live(), 1);
    EXPECT_EQ (preview.getPreviewBox()->getPreviewSize(), 12);
}

TEST_F (BrushPreviewTest, DeletingThePreviewClosesItsCallOut)
{
    {
        // The inner scope ends the preview's life while the factory is still there to be asked.
        BrushSizePreview preview (slider);
        preview.valueChanged (30.0);
        EXPECT_EQ (callOuts.live(), 1);
    }
    EXPECT_EQ (callOuts.live(), 0);
}

TEST_F (BrushPreviewTest, DiscDiameterIsNineTenthsOfTheSizeLessTwo)
{
    SxBrushPreviewBox box (40); // 40.7 without its fraction
    box.setBounds (0, 0, 150, 150);
    const auto image = paintBox (box);
    // 40 x 0.9 - 2 = 34, so a centred disc covers about x 58 to 92 of the 150 pixel row.
    EXPECT_EQ (discWidth (image), 34);
    EXPECT_EQ (image.getPixelAt (75, 75), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);
}

TEST_F (BrushPreviewTest, ProviderPicturesAndTheDiscFallback)
{
    Provider provider;
    BrushSizePreview preview (slider);
    // The provider and both flags are set before the first change, which creates the box that is
    // fetched below.
    preview.previewProvider = &provider;
    preview.manualBrushPreview = true;
    preview.paintOffPreview = true;
    preview.valueChanged (60.0);
    auto* box = dynamic_cast<SxBrushTexturePreviewBox*> (preview.getPreviewBox());
    ASSERT_NE (box, nullptr);
    box->setBounds (0, 0, 150, 150);

    // The last field tells whether the white disc is expected in place of the provider's picture.
    // In the second case the provider fills the image red and answers false, so its picture has to
    // be dropped.
    struct Case { const char* name; bool answer; bool draws; bool disc; };
    const Case cases[] = { { "drawn picture", true, true, false },
                           { "provider answers false", false, true, true },
                           { "provider leaves the image empty", true, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        provider.answer = c.answer;
        provider.draws = c.draws;
        const auto image = paintBox (*box);
        // The two flags were set on the preview, so seeing them here shows that they travel
        // through the box to the provider.
        EXPECT_TRUE (provider.lastManual && provider.lastPaintOff);
        if (c.disc)
        {
            EXPECT_EQ (discWidth (image), 52); // 60 x 0.9 - 2
            EXPECT_EQ (image.getPixelAt (75, 75), juce::Colours::white);
        }
        else
        {
            // This corner pixel lies far outside a disc 52 wide, so red here means that the
            // picture fills the box.
            EXPECT_EQ (image.getPixelAt (3, 3), juce::Colours::red);
        }
    }

    // The shown preview on its black ground.
    auto* container = preview.getPreviewContainer();
    // The last case left the provider drawing nothing, so the saved picture shows the white disc.
    // Only the writing of the file is checked.
    EXPECT_TRUE (writeReviewPng (container->createComponentSnapshot (container->getLocalBounds(), true, 1.0f),
                                 "brush-size-preview.png"));
}

//==============================================================================================
namespace
{
    // Hears the slider and notes the bound field at each call.
    struct FieldWatcher : juce::Slider::Listener
    {
        // Must be set before the first slider call, because the callback reads through it without
        // a null check.
        const float* field = nullptr;
        juce::Array<float> valuesSeen, fieldsSeen;
        void sliderValueChanged (juce::Slider* slider) override
        {
            valuesSeen.add ((float) slider->getValue());
            // Reads the field during the call itself. If listeners heard the slider before the
            // field was written, this would record the previous value and the two lists would
            // differ.
            fieldsSeen.add (*field);
        }
    };
}

TEST_F (BrushPreviewTest, EveryDragValueNotifiesAfterTheFieldIsWritten)
{
    GuiTestSupport::TestWindow window (600, 400);
    // The plain slider covers x 300 to 500 and would overlap the row added below, which spans 50
    // to 350. TearDown may remove it a second time without effect.
    app.removeChildComponent (&slider);
    window.addAndMakeVisible (app);

    float brushSize = 20.0f;
    // The app does not own the row: it is deleted at the end of the test, or by deleteAllChildren
    // in TearDown if an ASSERT returns early.
    auto* row = new SxBrushSizeLabelSlider ("manualBrushSizeSliderPaintOn", "Brush Size:", 0);
    app.addAndMakeVisible (row);
    row->setBounds (50, 100, 300, 44);
    row->slider->setRange (1.0, 200.0, 1.0);
    row->setValuePointer (&brushSize);
    row->update();
    FieldWatcher watcher;
    watcher.field = &brushSize;
    row->addSliderListener (&watcher);

    auto* inner = row->slider;
    const auto area = window.getLocalArea (inner, inner->getLocalBounds());
    const int y = area.getCentreY();
    // getPositionOfValue counts from the slider's own left edge, so the slider's window position
    // is added. The press lands where 20 lies, the value the field starts with.
    const int start = area.getX() + (int) inner->getPositionOfValue (20.0);
    window.press ({ start, y });
    for (int step = 1; step <= 4; ++step)
        window.drag ({ start + step * 25, y });
    EXPECT_GE (watcher.valuesSeen.size(), 4); // heard while dragging, not only at the release
    // The release is at the same point as the fourth drag step, 4 x 25 = 100 pixels on, so it adds
    // no movement of its own.
    window.release ({ start + 100, y });

    ASSERT_FALSE (watcher.valuesSeen.isEmpty());
    EXPECT_EQ (watcher.valuesSeen, watcher.fieldsSeen);
    EXPECT_EQ (brushSize, (float) inner->getValue());
    EXPECT_GT (brushSize, 20.0f);
    EXPECT_EQ (callOuts.requests.size(), 1u); // one call-out for the whole drag
    // The box shows the field's whole number, so the preview has followed the drag to its last
    // value.
    EXPECT_EQ (row->preview.getPreviewBox()->getPreviewSize(), (int) brushSize);
    EXPECT_EQ (row->preview.getTimerInterval (1000), 1000);

    delete row; // closes its call-out
    EXPECT_EQ (callOuts.live(), 0);
    // The app outlives this local window and is detached before the window goes.
    window.removeChildComponent (&app);
}

TEST_F (BrushPreviewTest, LabelPlacementMovesCaptionAndSlider)
{
    juce::Component page;
    page.setSize (250, 300);
    SxBrushSizeLabelSlider row ("multiBrushSizeSliderPaintOn", "Brush Size:", 0);
    page.addAndMakeVisible (row);
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 0, 250, 44));
    EXPECT_EQ (row.label->getPosition(), juce::Point<int> (0, 0));
    // 5 + 245 = 250 and 10 + 34 = 44, so the slider reaches the right and bottom edges of the row,
    // with the caption above it.
    EXPECT_EQ (row.slider->getBounds(), juce::Rectangle<int> (5, 10, 245, 34));

    row.setLabelPlacement (1);
    EXPECT_EQ (row.label->getPosition(), juce::Point<int> (0, 5));
    // With placement 1 the slider starts where the caption's text ends, so both share one line.
    EXPECT_EQ (row.slider->getX(), row.label->getTextWidth());
    EXPECT_EQ (row.getHeight(), 44); // the row keeps its height

    row.setLabelPlacement (0);
    // Going back to placement 0 has to undo the move completely, not add to it.
    EXPECT_EQ (row.label->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (row.slider->getY(), 10);
}

TEST_F (BrushPreviewTest, TheKitCallOutOpensSidewaysWithoutArrowAndNotModal)
{
    // This takes the recording fake out of use, so the test looks at the real component and not at
    // the recorded requests.
    KitCallOuts::setFactory (nullptr); // the kit's own call-out
    BrushSizePreview preview (slider);
    preview.valueChanged (50.0);
    auto* box = dynamic_cast<SxHorizontalCallOutBox*> (preview.getCallOut());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &app);
    EXPECT_EQ (box->getArrowSize(), 0.0f);
    EXPECT_FALSE (box->isCurrentlyModal());
    EXPECT_EQ (preview.getPreviewContainer()->getParentComponent(), box);
    // Beside the slider: the arrow tip on its left or right edge.
    const auto tip = box->getArrowTip().roundToInt();
    // The slider spans x 300 to 500, so the tip must sit on one of these two values. The trailing
    // text prints the actual placement on failure.
    EXPECT_TRUE (tip.x == slider.getX() || tip.x == slider.getRight()) << tip.toString() << " " << box->getBounds().toString();
    preview.timerCallback (1000);
    EXPECT_EQ (preview.getCallOut(), nullptr);
}
