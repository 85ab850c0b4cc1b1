/*
 * Paints linear sliders in two layers, first the line and then the knob picture over it, and
 * builds the value box for sliders that show one. The horizontal line's colour change and the
 * knob's centre follow sliderPos, which the framework has already converted to pixels. Bar styles
 * take a shorter path: a filled rectangle without line or knob.
 */
#include "widgets/sliders/SxSliderLookAndFeel.h"

#include "widgets/core/KitArtwork.h"
#include "widgets/lookandfeel/SxSliderLabelComp.h"

#include <juce_gui_extra/juce_gui_extra.h>

const juce::Colour SxSliderLookAndFeel::trackColour (168, 173, 176);
const juce::Colour SxSliderLookAndFeel::fillColour (79, 195, 212);
const juce::Colour SxSliderLookAndFeel::disabledTrackColour (115, 120, 122);
const juce::Colour SxSliderLookAndFeel::disabledFillColour (28, 112, 131);

SxSliderLookAndFeel::SxSliderLookAndFeel()
{
    // ColourSelector belongs to juce_gui_extra, hence that include above.
    setColour (juce::ColourSelector::labelTextColourId, juce::Colours::white);
}

// The framework's thumb radius already includes 2 extra pixels, which are taken off here: a slider
// 20 high and at least 14 wide gives 9 - 2 = 7.
int SxSliderLookAndFeel::sliderRadius (juce::Slider& slider)
{
    return getSliderThumbRadius (slider) - 2;
}

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        const bool enabled = slider.isEnabled();
        // The two factors multiply: an enabled bar keeps 0.9 of the colour's saturation, a
        // disabled one 0.5 * 0.9 = 0.45.
        auto base = slider.findColour (juce::Slider::thumbColourId)
                        .withMultipliedSaturation (enabled ? 1.0f : 0.5f)
                        .withMultipliedSaturation (0.9f);
        if (enabled && (slider.isMouseOverOrDragging() || slider.isMouseButtonDown()))
            base = base.contrasting (0.2f);
        g.setColour (base);
        g.fillRect (juce::Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height));
        return;
    }
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SxSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float, float, juce::Slider::SliderStyle,
                                                      juce::Slider& slider)
{
    const float r = (float) sliderRadius (slider);
    const bool enabled = slider.isEnabled();
    const auto fill = enabled ? fillColour : disabledFillColour;
    const auto track = enabled ? trackColour : disabledTrackColour;

    if (slider.isHorizontal())
    {
        // The 2-pixel line ends at the vertical middle: for y 0 and height 20 it covers 8 to 10.
        const float iy = (float) y + (float) height * 0.5f - 2.0f;
        g.setColour (fill);
        // The whole line is painted in the fill colour first and the grey part is laid over its
        // right side. With x 7, width 181 and r 7 it runs from 3.5 to 191.5.
        g.fillRoundedRectangle ((float) x - r / 2.0f, iy, (float) width + r, 2.0f, 1.0f);
        // The grey part runs from just right of the thumb's centre to where the fill ends, so both
        // ends of the line reach r/2 beyond the slider's range.
        g.setColour (track);
        // In the same example a sliderPos of 97.5 gives a start of 101 and a width of 90.5, so
        // this part ends at 191.5 as well. At the right end of the range its width is 0.
        g.fillRoundedRectangle (sliderPos + r / 2.0f, iy, (float) width - (sliderPos - (float) x), 2.0f, 1.0f);
    }
    else
    {
        // The vertical line is r wide and has one colour over its whole length; sliderPos plays no
        // part.
        g.setColour (fill);
        g.fillRoundedRectangle ((float) x + (float) width * 0.5f - r / 2.0f, (float) y - r / 2.0f, r,
                                (float) height + r, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                 juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    const auto knob = KitArtwork::load ("slider_knob_png");
    if (! knob.isValid())
        return;
    const auto centre = style == juce::Slider::LinearHorizontal
                            ? juce::Point<float> (sliderPos, (float) y + (float) height * 0.5f)
                            : juce::Point<float> ((float) x + (float) width * 0.5f, sliderPos);
    // A quarter of the picture's height is half its drawn height, so a 40 by 40 picture gives h =
    // 10 and is drawn 20 by 20 around the centre. The same offset is used on both axes, which
    // centres a square picture.
    const float h = ((float) knob.getHeight() / 2.0f) * 0.5f;
    // drawImage uses the context's current opacity, so this must come before it.
    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);
    g.drawImage (knob, (int) (centre.x - h), (int) (centre.y - h), knob.getWidth() / 2, knob.getHeight() / 2, 0, 0,
                 knob.getWidth(), knob.getHeight());
}

// The slider that asks for the box owns it. The Label colours apply while the value is shown, the
// TextEditor colours while it is being edited.
juce::Label* SxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = new SxSliderLabelComp();
    box->setFont (juce::Font (11.0f, juce::Font::plain));
    box->setJustificationType (juce::Justification::centred);

    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar
                     || slider.getSliderStyle() == juce::Slider::LinearBarVertical;
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    box->setColour (juce::Label::textColourId, text);
    // In the bar styles the box lies over the bar, so its background is transparent to keep the
    // bar visible; the editor's background is 0.7 opaque there.
    box->setColour (juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : background);
    box->setColour (juce::Label::outlineColourId, outline);
    box->setColour (juce::TextEditor::textColourId, text);
    box->setColour (juce::TextEditor::backgroundColourId, background.withAlpha (bar ? 0.7f : 1.0f));
    box->setColour (juce::TextEditor::outlineColourId, outline);
    box->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return box;
}
