/*
 * Holds one colour both as RGB with alpha and as hue, saturation and brightness, and keeps its
 * controls in step with it. Slider edits go through setCurrentColour, which derives the HSV
 * values; picks in the square or strip go through pickHsv, which stores them as picked. Both end
 * in refresh, which updates the controls silently and sends a change message if asked to. The
 * flags decide which parts are created, so code that uses a part checks for it first.
 */
#include "widgets/colour/SxColorSelector.h"

#include "widgets/sliders/SxSliderBase.h"
#include "widgets/sliders/SxSliderLookAndFeel.h"

namespace
{
    const juce::Colour captionColour (250, 250, 250);
}

SxColorSelector::SxColorSelector (int selectorFlags, int gap, int colourSpaceGap)
    : flags (selectorFlags), edgeGap (gap), gapAroundColourSpace (colourSpaceGap)
{
    if ((flags & showColourAtTop) != 0)
    {
        preview = std::make_unique<ColourSelectorParts::Preview>();
        addAndMakeVisible (*preview);
    }
    // The square and the strip are created together; refresh and resized rely on this and test
    // only the square.
    if ((flags & showColourspace) != 0)
    {
        square = std::make_unique<ColourSelectorParts::ColourSquare>();
        // The square supplies saturation and brightness and keeps the current hue; the strip below
        // does the reverse.
        square->onPick = [this] (float sat, float val) { pickHsv (h, sat, val); };
        addAndMakeVisible (*square);
        hueStrip = std::make_unique<ColourSelectorParts::HueStrip>();
        hueStrip->onPick = [this] (float hue) { pickHsv (hue, s, v); };
        addAndMakeVisible (*hueStrip);
    }
    if ((flags & showSliders) != 0)
    {
        // All four sliders are created even without alpha, which is merely hidden, so index 3 is
        // valid whenever sliders exist.
        for (const char* name : { "Red", "Green", "Blue", "Alpha" })
        {
            auto* slider = sliders.add (new juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft));
            slider->setName (name);
            slider->setLookAndFeel (&SxSliderBase::getSharedSliderLookAndFeel());
            slider->setRange (0.0, 255.0, 1.0);
            slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
            slider->setTextBoxIsEditable (true);
            SliderEditorListener::add (*slider, this);
            addAndMakeVisible (slider);
        }
        sliders[3]->setVisible ((flags & showAlphaChannel) != 0);
    }
    refresh (juce::dontSendNotification);
    // Comes last because it triggers resized, which lays out the parts created above.
    setSize (300, 300);
}

// The look is shared beyond this selector, so the sliders let go of it before they are destroyed.
SxColorSelector::~SxColorSelector()
{
    for (auto* slider : sliders)
        slider->setLookAndFeel (nullptr);
}

juce::Slider* SxColorSelector::getChannelSlider (int index) const noexcept
{
    // OwnedArray returns nullptr for an index out of range, which covers a selector without
    // sliders.
    return sliders[index];
}

void SxColorSelector::setShowsAlpha (bool shouldShow)
{
    flags = shouldShow ? (flags | showAlphaChannel) : (flags & ~showAlphaChannel);
    if (sliders.size() == 4)
        sliders[3]->setVisible (shouldShow);
    // The number of slider rows changes between three and four, so everything above them moves
    // too. The stored colour keeps its alpha until a new colour is set.
    resized();
    repaint();
}

void SxColorSelector::setCurrentColour (juce::Colour newColour, juce::NotificationType notification)
{
    // An equal colour leaves h, s and v alone, so a hue kept for a grey or black is not lost, and
    // no message is sent.
    if (newColour == colour)
        return;
    colour = showsAlpha() ? newColour : newColour.withAlpha ((juce::uint8) 255);
    colour.getHSB (h, s, v);
    refresh (notification);
}

void SxColorSelector::pickHsv (float hue, float saturation, float brightness)
{
    hue = juce::jlimit (0.0f, 1.0f, hue);
    const auto picked = juce::Colour (hue, saturation, brightness, colour.getFloatAlpha());
    // Comparing the colour alone is not enough: on black, a new hue gives the same colour, yet the
    // strip still has to move.
    if (picked == colour && hue == h && saturation == s && brightness == v)
        return;
    // Keep the picked hue and saturation even where the colour cannot carry them (grey, black).
    colour = picked;
    h = hue;
    s = saturation;
    v = brightness;
    refresh (juce::sendNotification);
}

void SxColorSelector::refresh (juce::NotificationType notification)
{
    if (sliders.size() == 4)
    {
        // Set without notification; otherwise each value would call sliderValueChanged and start
        // another round while the other sliders still hold old values.
        sliders[0]->setValue (colour.getRed(), juce::dontSendNotification);
        sliders[1]->setValue (colour.getGreen(), juce::dontSendNotification);
        sliders[2]->setValue (colour.getBlue(), juce::dontSendNotification);
        sliders[3]->setValue (colour.getAlpha(), juce::dontSendNotification);
    }
    if (square != nullptr)
    {
        square->setHsv (h, s, v);
        hueStrip->setHue (h);
    }
    if (preview != nullptr)
        preview->setColour (colour);
    if (notification != juce::dontSendNotification)
        sendChangeMessage();
}

void SxColorSelector::sliderValueChanged (juce::Slider*)
{
    // A colour can be read only when all four sliders exist.
    if (sliders.size() != 4)
        return;
    const auto byte = [] (juce::Slider* slider) { return (juce::uint8) juce::jlimit (0, 255, (int) slider->getValue()); };
    // Silent while the value changes; sliderDragEnded sends the message. If alpha is off,
    // setCurrentColour replaces the hidden slider's value with 255.
    setCurrentColour (juce::Colour (byte (sliders[0]), byte (sliders[1]), byte (sliders[2]), byte (sliders[3])),
                      juce::dontSendNotification);
}

void SxColorSelector::sliderDragEnded (juce::Slider*)
{
    refresh (juce::sendNotification);
}

void SxColorSelector::sliderEditorShown (juce::Slider*)
{
    if (delegate != nullptr)
        delegate->colourSelectorEditorShown (this);
}

void SxColorSelector::paint (juce::Graphics& g)
{
    if ((flags & showSliders) == 0)
        return;
    g.setColour (captionColour);
    g.setFont (11.0f);
    // Captions are drawn here, right-aligned to end 8 pixels before each slider; a hidden alpha
    // slider gets none.
    for (auto* slider : sliders)
        if (slider->isVisible())
            g.drawText (slider->getName() + ":", 0, slider->getY(), slider->getX() - 8, slider->getHeight(),
                        juce::Justification::centredRight, false);
}

// At 300 x 300 with gaps 4 and 7 and no alpha, the sliders get min(70, 90) = 70 and the top
// min(38, 60) = 38. The square's area is 300 - 38 - 70 - 4 = 188 high, or 174 after its margins,
// and the strip is 45 wide. Slider rows start at 226 and are 70 / 3 = 23 apart. The proportional
// caps keep a small selector from being filled by preview and sliders.
void SxColorSelector::resized()
{
    const int numSliders = showsAlpha() ? 4 : 3;
    const int sliderSpace = (flags & showSliders) != 0 ? juce::jmin (22 * numSliders + edgeGap, proportionOfHeight (0.3f)) : 0;
    const int topSpace = (flags & showColourAtTop) != 0 ? juce::jmin (30 + edgeGap * 2, proportionOfHeight (0.2f)) : edgeGap;

    if (preview != nullptr)
        preview->setBounds (edgeGap, edgeGap, getWidth() - edgeGap * 2, topSpace - edgeGap * 2);

    int y = topSpace;
    if (square != nullptr)
    {
        const int hueWidth = juce::jmin (50, proportionOfWidth (0.15f));
        const int spaceHeight = getHeight() - topSpace - sliderSpace - edgeGap;
        square->setBounds (juce::Rectangle<int> (edgeGap, y, getWidth() - hueWidth - edgeGap - 4, spaceHeight)
                               .reduced (gapAroundColourSpace));
        hueStrip->setBounds (getWidth() - edgeGap - hueWidth, y + gapAroundColourSpace, hueWidth,
                             juce::jmax (0, spaceHeight - gapAroundColourSpace * 2));
        y = getHeight() - sliderSpace - edgeGap;
    }
    if ((flags & showSliders) != 0)
    {
        // The minimum of 4 keeps the height positive after the 2-pixel gap is taken off.
        const int sliderHeight = juce::jmax (4, sliderSpace / numSliders);
        for (int i = 0; i < numSliders; ++i)
        {
            sliders[i]->setBounds (proportionOfWidth (0.2f), y, proportionOfWidth (0.72f), sliderHeight - 2);
            y += sliderHeight;
        }
    }
}
