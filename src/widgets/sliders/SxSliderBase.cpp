/*
 * Couples a slider to a float owned elsewhere: a change made in the slider is written to the
 * field, while update copies the field back. Text conversion uses the same range test in both
 * directions, so shown and typed values agree on their scale.
 */
#include "widgets/sliders/SxSliderBase.h"

#include "widgets/sliders/SxSliderLookAndFeel.h"

#include <cmath>

namespace
{
    // Kept until the framework shuts down, so every kit slider shares one look-and-feel.
    struct SharedSliderLookAndFeel : juce::DeletedAtShutdown
    {
        SxSliderLookAndFeel lookAndFeel;
        // Resets the static instance pointer, which would otherwise dangle once the framework has
        // deleted this object.
        ~SharedSliderLookAndFeel() override { clearSingletonInstance(); }
        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedSliderLookAndFeel)
    };
    JUCE_IMPLEMENT_SINGLETON (SharedSliderLookAndFeel)

    // Ranges narrower than this are shown as hundredths.
    constexpr double percentSpan = 3.0;
}

SxSliderLookAndFeel& SxSliderBase::getSharedSliderLookAndFeel()
{
    return SharedSliderLookAndFeel::getInstance()->lookAndFeel;
}

SxSliderBase::SxSliderBase (const juce::String& name)
    : juce::Slider (name), lookAndFeel (&getSharedSliderLookAndFeel())
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setLookAndFeel (lookAndFeel);
    setScrollWheelEnabled (false);
}

SxSliderBase::~SxSliderBase()
{
    setLookAndFeel (nullptr);
}

void SxSliderBase::update()
{
    // Without notification valueChanged is not run, so a field outside the range is shown limited
    // but keeps its own value.
    if (boundValue != nullptr)
        setValue (*boundValue, juce::dontSendNotification);
}

void SxSliderBase::valueChanged()
{
    if (boundValue != nullptr)
        *boundValue = (float) getValue();
    juce::Slider::valueChanged();
}

juce::String SxSliderBase::getTextFromValue (double value)
{
    // With range 0 to 1, 0.37 becomes 37; with range 0 to 10, 4 stays 4.
    const double x = getMaximum() - getMinimum() < percentSpan ? value * 100.0 : value;
    // nearbyint rounds halves to the even neighbour (12.5 -> 12, 37.5 -> 38).
    return juce::String ((juce::int64) std::nearbyint (x)) + getTextValueSuffix();
}

// With suffix "%" and range 0 to 1, " +50%" loses its leading space, suffix and plus sign, reads
// as 50 and returns 0.5. Text that does not start with a number gives 0.
double SxSliderBase::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());
    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();
    const double number = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    return getMaximum() - getMinimum() < percentSpan ? number / 100.0 : number;
}

void SxSliderBase::setSliderEnabled (bool enabled)
{
    if (&getLookAndFeel() != lookAndFeel)
        setLookAndFeel (lookAndFeel);
    setEnabled (enabled);
}
