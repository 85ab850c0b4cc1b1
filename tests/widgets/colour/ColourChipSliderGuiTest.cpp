/*
 * Exercises the row that joins a strength slider to a colour chip. Picks go from the chip's
 * selector through the row into the bound colour field and then to the colour listener, while
 * slider moves change the bound float and reach slider listeners alone. A watcher copies the field
 * at the moment it is told, which shows that the write comes before the call.
 */
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/colour/SxColorChipSelectionSlider.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/core/PackedColor.h"
#include "widgets/sliders/SxSliderBase.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/FakeMainComponent.h"

namespace
{
    // Records the colour field each time it hears of a change.
    struct ColourWatcher : SxControlChangedCallback, juce::Slider::Listener
    {
        // Keeps a reference, not a copy, so controlChanged records what the field holds at the
        // time of the call.
        explicit ColourWatcher (const PackedColor& f) : field (f) {}
        void controlChanged (juce::Component*) override { seen.add (field); }
        void sliderValueChanged (juce::Slider*) override { ++sliderChanges; }
        const PackedColor& field;
        juce::Array<PackedColor> seen;
        int sliderChanges = 0;
    };

    class ChipSliderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (main);
            main.setBounds (window.getLocalBounds());
            AppServices::install (&main);
        }
        void TearDown() override
        {
            // The services pointer and the modifier state are global, so both are cleared before
            // main is destroyed and the next test starts.
            AppServices::install (nullptr);
            juce::ModifierKeys::currentModifiers = {};
        }

        GuiTestSupport::TestWindow window { 400, 300 };
        FakeMainComponent main;
    };
}

TEST_F (ChipSliderTest, SkyBlueUntilUpdateThenEachPickWritesBeforeTellingTheListener)
{
    float strength = 0.25f;
    PackedColor tint = packColor (255, 200, 40, 40);
    SxColorChipSelectionSlider row ("lightColor", &main, "Light", &tint, false, false);
    main.addAndMakeVisible (row);
    row.setValuePointer (&strength);
    EXPECT_EQ (row.getHeight(), 44);
    // The row fills the 400 pixel window, so a chip 44 wide that ends one pixel short of the right
    // edge starts at x = 355.
    EXPECT_EQ (row.picker->getBounds(), juce::Rectangle<int> (400 - 1 - 44, 16, 44, 23));
    EXPECT_EQ (row.picker->getName(), "lightColorColor");
    EXPECT_EQ (row.picker->colour, juce::Colour (135, 206, 250));

    ColourWatcher watcher (tint);
    row.colourListener = &watcher;
    row.update();
    EXPECT_EQ (packedFromColour (row.picker->colour), tint);
    EXPECT_NEAR (row.slider->getValue(), 0.25, 1e-6);

    // A pick in the chip's selector.
    row.picker->buttonClicked (row.picker);
    row.picker->selector->setCurrentColour (juce::Colour (10, 90, 200), juce::sendNotification);
    // The selector queues its change message, so it is delivered here by hand before the watcher
    // is examined.
    row.picker->selector->dispatchPendingMessages();
    ASSERT_EQ (watcher.seen.size(), 1);
    EXPECT_EQ (watcher.seen[0], packColor (255, 10, 90, 200));
    row.picker->callOutBox->mouseUpOutsideWhenModal();
    EXPECT_EQ (row.picker->callOutBox, nullptr);
    EXPECT_EQ (packedFromColour (row.picker->colour), tint);
    juce::Image shot (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    {
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (39, 39, 39)); // the panel behind the row
        g.drawImageAt (row.createComponentSnapshot (row.getLocalBounds()), 0, 0);
    }
    writeReviewPng (shot, "colour_chip_slider.png");

    // The same colour again is reported again.
    row.colorChanged (row.picker, packColor (255, 10, 90, 200));
    EXPECT_EQ (watcher.seen.size(), 2);

    // Without a listener the field is still written.
    row.colourListener = nullptr;
    row.colorChanged (row.picker, packColor (255, 1, 1, 1));
    EXPECT_EQ (tint, packColor (255, 1, 1, 1));
}

TEST_F (ChipSliderTest, SliderMovesNeverReachTheColourListener)
{
    float strength = 0.5f;
    PackedColor tint = packColor (255, 0, 0, 0);
    SxColorChipSelectionSlider row ("shadowColor", &main, "Shadow", &tint, false, true);
    main.addAndMakeVisible (row);
    row.setValuePointer (&strength);
    row.update();
    EXPECT_EQ (row.picker->getY(), 6);
    EXPECT_EQ (row.slider->getX(), 60);
    EXPECT_EQ (row.label->getY(), 5);

    ColourWatcher watcher (tint);
    row.colourListener = &watcher;
    row.addSliderListener (&watcher);
    auto* inner = row.slider;
    const auto at = [&] (double v)
    {
        // Turns a slider value into a window position, since the simulated mouse works in window
        // coordinates.
        return window.getLocalPoint (inner, juce::Point<int> (juce::roundToInt (inner->getPositionOfValue (v)), 10));
    };
    window.press (at (0.5));
    window.drag (at (0.8));
    window.release (at (0.8));
    // Gives queued slider notifications time to arrive before the counts are checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // The pointer lands on a whole pixel, so the value reached is only close to 0.8.
    EXPECT_NEAR (strength, 0.8f, 0.011f);
    EXPECT_EQ (watcher.sliderChanges, 1);
    EXPECT_TRUE (watcher.seen.isEmpty());
}
