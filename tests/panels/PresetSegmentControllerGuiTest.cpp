/*
 * Checks the segment bar alone: how wide its entries become, and which clicks select and report.
 * Segments are added with their pictures, then layoutSegments() places them, and only then are
 * widths and positions read. The click test also needs one painted frame first, because a click
 * counts only where the drawn picture is solid.
 */
#include "panels/PresetSegmentController.h"
#include "panels/PresetSegmentControllerCallback.h"

#include "support/GuiTestSupport.h"

// The style browser's tiled bar, clicked through the window's peer.
namespace
{
    // The image starts cleared, so with clearLeftHalf the pixels from x = 0 to 99 stay transparent
    // and only the right half can be hit.
    juce::Image tile (juce::Colour colour, bool clearLeftHalf = false)
    {
        juce::Image image (juce::Image::ARGB, 200, 56, true);
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRect (clearLeftHalf ? 100 : 0, 0, clearLeftHalf ? 100 : 200, 56);
        return image;
    }

    struct Heard : PresetSegmentControllerCallback
    {
        juce::Array<int> indices;
        void segmentChanged (int index, PresetSegmentController*, juce::Button*) override { indices.add (index); }
    };
}

TEST (PresetSegmentController, WidthsFollowTheTextWhenAsked)
{
    PresetSegmentController bar (false);
    bar.setSize (400, 28);
    bar.sizeToText = true;
    const juce::Font font (14.0f);
    juce::String longText ("W");
    // Grows the text by measuring it, so it is wider than the default entry whatever font the
    // machine has.
    while (font.getStringWidth (longText) < 200)
        longText << "W";
    bar.addSegment (tile (juce::Colours::grey), tile (juce::Colours::grey), tile (juce::Colours::white), "a");
    bar.addSegment (tile (juce::Colours::grey), tile (juce::Colours::grey), tile (juce::Colours::white), longText);
    bar.layoutSegments();
    EXPECT_EQ (bar.defaultWidth, 100);
    EXPECT_EQ (bar.getSegmentWidth (0), 100);
    // The text plus 32 pixels: a text of 205 gives an entry of 237. The short "a" stays at the
    // default 100.
    EXPECT_EQ (bar.getSegmentWidth (1), font.getStringWidth (longText) + 32);
    EXPECT_EQ (bar.getSegmentX (1), 100);
    // Labels are at least 190 wide and centred on their entry.
    auto* label = bar.getSegment (0)->findChildWithID ("SxTiledButtonsLabel");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getWidth(), 190);
    // A label of 190 centred on an entry of 100 starts at x = -45, so it reaches 45 pixels past
    // both sides.
    EXPECT_EQ (label->getBounds().getCentreX(), 50);
}

TEST (PresetSegmentController, ClicksSelectAndReportOnce)
{
    GuiTestSupport::TestWindow window (600, 100);
    PresetSegmentController bar (false);
    window.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 600, 28);
    Heard heard;
    bar.callback = &heard;
    for (auto* text : { "One", "Two", "Three" })
        bar.addSegment (tile (juce::Colours::grey, true), tile (juce::Colours::grey, true), tile (juce::Colours::white, true), text);
    bar.layoutSegments();
    EXPECT_EQ (bar.getSelectedIndex(), 0);
    // Painted once: image buttons test clicks against the pictures they drew.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // x is measured inside the entry: 75 falls on the solid half of the tile and 10 on the clear
    // half.
    auto click = [&] (int index, int x)
    {
        auto* entry = bar.getSegment (index);
        window.click (window.getLocalPoint (entry, juce::Point<int> (x, 14)));
    };
    click (0, 75);   // the selected one: nothing
    EXPECT_TRUE (heard.indices.isEmpty());
    click (2, 75);
    EXPECT_EQ (heard.indices, juce::Array<int> ({ 2 }));
    EXPECT_EQ (bar.getSelectedIndex(), 2);
    click (1, 10);   // a transparent part of the tile
    EXPECT_EQ (heard.indices.size(), 1);

    // A change made by code stays silent, so an owner can set the selection from inside its own
    // callback without a loop.
    bar.setSelectedIndex (1);   // reports nothing
    EXPECT_EQ (heard.indices.size(), 1);
    bar.setEnabled (false);
    click (0, 75);
    EXPECT_EQ (heard.indices.size(), 1);
}
