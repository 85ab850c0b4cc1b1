#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxSliderLookAndFeel;

/** The framework slider every kit slider is made of: drawn with the shared slider look-and-feel, no
    scroll wheel, and bound to one float settings field of its owner. The field is written before any
    listener hears of a change; update copies the field back without telling anybody.

    Values of a range narrower than 3 are shown and typed as hundredths ("50" for 0.5). */
class SxSliderBase : public juce::Slider
{
public:
    explicit SxSliderBase (const juce::String& name);
    ~SxSliderBase() override;

    /** Binds the slider to the owner's field (nullptr unbinds); reads nothing. */
    void setValuePointer (float* field) noexcept { boundValue = field; }
    float* getValuePointer() const noexcept { return boundValue; }

    /** Shows the bound field's value (limited to the range) with no notification. */
    void update();

    /** Writes the value into the bound field. */
    void valueChanged() override;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    /** Gives the slider its look-and-feel again, then enables or disables it. */
    virtual void setSliderEnabled (bool enabled);

    /** The one slider look-and-feel of the process, made on first use. */
    static SxSliderLookAndFeel& getSharedSliderLookAndFeel();

private:
    SxSliderLookAndFeel* lookAndFeel;
    float* boundValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxSliderBase)
};
