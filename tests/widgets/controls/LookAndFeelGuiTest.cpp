/*
 * Checks the look-and-feel classes by calling their layout and drawing methods directly and
 * reading numbers or pixels back. Most drawing goes into an image in memory, with probes placed
 * where only one layer can show. The alert sound test needs more: it installs a counting player
 * and a fake main component as globals, blocks clicks with modal panels, and must undo both
 * installs before its locals go away.
 */
#include "platform/system/AlertSound.h"
#include "widgets/lookandfeel/PopupMenuItemDrawing.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"
#include "widgets/lookandfeel/SxNoDisableButton.h"
#include "widgets/lookandfeel/SxSliderLabelComp.h"
#include "widgets/lookandfeel/TooltipLayout.h"

#include "support/GuiTestSupport.h"
#include "support/FakeMainComponent.h"

TEST (PopupMenuItemDrawing, TwentyPixelItem)
{
    const auto l = PopupMenuItemDrawing::layout ({ 0, 0, 200, 20 }, juce::Font (17.0f));
    // The text runs from 25 to 196, four pixels short of the item, and the shortcut ends four
    // pixels earlier still. A 20 pixel item shrinks the 17 point font to 20 / 1.3 = 15.4, while 30
    // / 1.3 = 23.1 is above 17 and leaves the font alone.
    EXPECT_EQ (l.leftBorder, 25);
    EXPECT_EQ (l.textArea, juce::Rectangle<int> (25, 0, 171, 20));
    EXPECT_EQ (l.shortcutArea.getRight(), 192);
    EXPECT_NEAR (l.font.getHeight(), 20.0f / 1.3f, 1.0e-4f);
    EXPECT_EQ (PopupMenuItemDrawing::layout ({ 0, 0, 200, 30 }, juce::Font (17.0f)).font.getHeight(), 17.0f);
}

TEST (SxMainLookAndFeel, TooltipIsLayoutPlusEightWithLinesAtMost300)
{
    const juce::String longText ("Click to rebuild the default presets, will not overwrite custom ones. "
                                 "Your own presets stay where they are.");
    const auto layout = TooltipLayout::layout (longText, juce::Colours::black);
    EXPECT_GT (layout.getNumLines(), 1);
    for (int i = 0; i < layout.getNumLines(); ++i)
        EXPECT_LE (layout.getLine (i).getLineBoundsX().getLength(), 300.0f);
    SxMainLookAndFeel lf;
    const auto bounds = lf.getTooltipBounds (longText, { 10, 10 }, { 0, 0, 1920, 1080 });
    // The eight extra pixels are added before the cast, which drops the fraction: a layout 281.6
    // wide would give 289.
    EXPECT_EQ (bounds.getWidth(), (int) (layout.getWidth() + 8.0f));
    EXPECT_EQ (bounds.getHeight(), (int) (layout.getHeight() + 8.0f));
    // From the point (10, 10) the tooltip moves 24 to the right and 6 down.
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (34, 16));

    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g (image);
    lf.drawTooltip (g, longText, bounds.getWidth(), bounds.getHeight());
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (2, bounds.getHeight() / 2), juce::Colour (66, 66, 66));
}

TEST (SxMainLookAndFeel, AlertSoundOnlyWithTheFlag)
{
    int sounds = 0;
    // The lambda holds a reference to the local counter, so the player must be replaced before
    // this test returns.
    AlertSound::setPlayer ([&] { ++sounds; });
    SxMainLookAndFeel lf;
    lf.playAlertSound(); // no main component
    FakeMainComponent main;
    AppServices::install (&main);
    lf.playAlertSound();
    EXPECT_EQ (sounds, 0);
    main.alertSoundAllowed = true;
    lf.playAlertSound();
    EXPECT_EQ (sounds, 1);

    // A click blocked by a kind-1 panel beeps, one blocked by a kind-0 panel does not.
    GuiTestSupport::TestWindow window;
    // JUCE answers a click blocked by a modal component by asking that component's look-and-feel
    // for the alert sound. The panel inherits this one from the window.
    window.setLookAndFeel (&lf);
    juce::Component panel, outside;
    window.addAndMakeVisible (outside);
    window.addAndMakeVisible (panel);
    outside.setBounds (0, 0, 100, 100);
    panel.setBounds (200, 0, 100, 100);
    for (int kind : { 1, 0 })
    {
        main.showModalPanel (&panel, kind);
        // The point lies in the outside component, which the modal panel blocks. Only the kind-1
        // round adds to the one sound counted so far, giving 2.
        window.click ({ 50, 50 });
        main.dismissModalPanel (&panel);
    }
    EXPECT_EQ (sounds, 2);
    window.setLookAndFeel (nullptr);
    AppServices::install (nullptr);
    AlertSound::setPlayer ({});
    juce::ModifierKeys::currentModifiers = {};
}

TEST (SxMainWindowLookAndFeel, BubbleArrowBase)
{
    // 8 is a fifth of the height 40. A fifth of 100 would be 20, but the result stops at 15.
    EXPECT_FLOAT_EQ (SxMainWindowLookAndFeel::bubbleArrowBaseWidth ({ 0, 0, 50, 40 }), 8.0f);
    EXPECT_FLOAT_EQ (SxMainWindowLookAndFeel::bubbleArrowBaseWidth ({ 0, 0, 200, 100 }), 15.0f);
    // An empty body still draws from the tip's 1 x 1 area.
    const auto p = SxMainWindowLookAndFeel::bubblePath ({ 20.0f, 30.0f }, {});
    EXPECT_FALSE (p.isEmpty());
    EXPECT_TRUE (p.getBounds().getWidth() <= 1.0f && p.getBounds().getHeight() <= 1.0f);
}

TEST (SxMainWindowLookAndFeel, FixedWindowColours)
{
    SxMainWindowLookAndFeel lf;
    juce::MenuBarComponent bar;
    juce::Image image (juce::Image::ARGB, 300, 60, true);
    {
        juce::Graphics g (image);
        lf.drawMenuBarBackground (g, 300, 20, false, bar);
        juce::Graphics::ScopedSaveState s (g);
        g.setOrigin (10, 0);
        lf.drawMenuBarItem (g, 60, 20, 0, "File", true, false, true, bar);
    }
    // The item covers x from 10 to 70, so x = 200 shows the bare bar and x = 12 the highlight
    // under the mouse.
    EXPECT_EQ (image.getPixelAt (200, 2), juce::Colour (40, 40, 40));
    EXPECT_EQ (image.getPixelAt (12, 1), juce::Colour (64, 64, 64));
    {
        juce::Graphics g (image);
        g.setOrigin (0, 20);
        lf.drawPopupMenuBackground (g, 300, 40);
        // With the origin at y = 20 the popup fills rows 20 to 59 and this item rows 40 to 59. Row
        // 25 is therefore plain background, and the two probes below are opposite corners of the
        // highlight.
        lf.drawPopupMenuItem (g, { 0, 20, 300, 20 }, false, true, true, false, false, "Open", "Ctrl+O", nullptr, nullptr);
    }
    EXPECT_EQ (image.getPixelAt (150, 25), juce::Colour (64, 64, 64));
    EXPECT_EQ (image.getPixelAt (0, 40), juce::Colour (94, 94, 94));   // highlighted, edge to edge
    EXPECT_EQ (image.getPixelAt (299, 59), juce::Colour (94, 94, 94));
    // The item's text is near-white.
    float brightest = 0.0f;
    // Glyph edges are blended with the background, so the brightest pixel in the text area stands
    // for the text colour. The scan starts at 25, the left border of the item layout.
    for (int x = 25; x < 80; ++x)
        for (int y = 42; y < 58; ++y)
            brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
    EXPECT_GT (brightest, 0.9f);
}

TEST (SxNoDisableButton, DisabledLabelDrawnAtFullStrength)
{
    SxNoDisableButton lf;
    juce::Label label ("popovercomboBoxLabelsmall", "Small");
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (80, 20);
    label.setLookAndFeel (&lf);
    auto draw = [&]
    {
        juce::Image image (juce::Image::ARGB, 80, 20, true);
        juce::Graphics g (image);
        lf.drawLabel (g, label);
        float brightest = 0.0f;
        // The image starts transparent, so the highest alpha found is the strength of the text.
        // JUCE's stock label drawing halves it for a disabled label, which would fail the
        // comparison below.
        for (int y = 0; y < 20; ++y)
            for (int x = 1; x < 79; ++x)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getFloatAlpha());
        return brightest;
    };
    const float enabled = draw();
    label.setEnabled (false);
    EXPECT_FLOAT_EQ (draw(), enabled);
    EXPECT_GT (enabled, 0.9f);
    label.setLookAndFeel (nullptr);
}

TEST (SxSliderLabelComp, WheelStaysInTheBox)
{
    struct WheelCounter : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } parent;
    SxSliderLabelComp box;
    juce::Label plain;
    parent.addAndMakeVisible (box);
    parent.addAndMakeVisible (plain);
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, &box, &box, juce::Time(), {}, juce::Time(), 1, false);
    juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    // By default a JUCE component hands wheel moves to its parent, so a count of zero means the
    // box kept this one. The plain label afterwards proves that the counter does receive them.
    box.mouseWheelMove (event, wheel);
    EXPECT_EQ (parent.wheels, 0);
    plain.mouseWheelMove (event.getEventRelativeTo (&plain), wheel); // a framework label passes it on
    EXPECT_EQ (parent.wheels, 1);
}
