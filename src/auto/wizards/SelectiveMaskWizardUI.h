#pragma once

#include "widgets/core/SxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxBrushSizeLabelSlider;
class SxImageButton;

/**
    The selective-mask wizard's controls, 253 x 456 when built: two strip backgrounds, "resetButton",
    "autoSelectButton", "randomizeButton", "invertButton", "infoButton" and "brushSizeSlider" (10 to
    200) inside "scrollerInsideComponent". The slider's changes and the five buttons' clicks go to the
    wizard's callback; the wizard adds its two brush tools to the same holder.
*/
class SelectiveMaskWizardUI : public SxUIComponent,
                              public juce::Slider::Listener,
                              public juce::Button::Listener
{
public:
    explicit SelectiveMaskWizardUI (SxUIComponentCallback* callback);
    ~SelectiveMaskWizardUI() override;

    void resized() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    /** Binds the brush-size slider to the wizard's field and shows its value. */
    void bindBrushSize (float* field);

    juce::Component* getToolHolder() const noexcept { return inside; }
    SxBrushSizeLabelSlider* getBrushSizeSlider() const noexcept { return brushSizeSlider; }

private:
    SxImageButton* addButton (const char* name, const char* picture, const char* tooltip, juce::Rectangle<int> bounds);

    // Children, deleted with the panel ("scrollerInsideComponent" deletes the controls it holds).
    juce::Component* mainTab = nullptr;
    juce::Viewport* scroller = nullptr;
    SxComponent* inside = nullptr;
    SxBrushSizeLabelSlider* brushSizeSlider = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SelectiveMaskWizardUI)
};
