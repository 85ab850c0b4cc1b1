#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

class SxCheckboxImageButton;

/** The kit's checkbox: a 190 x 31 row with a square picture on the left and a caption. A click toggles
    it, then tells the callback; setChecked is silent. The state is the picture shown: checked exactly
    when the button's normal image is onImage. While pressed the button shows the other picture. */
class SxCheckbox : public SxComponent,
                   public juce::Button::Listener
{
public:
    SxCheckbox (const juce::String& name, const juce::String& labelText, SxControlChangedCallback* callback);
    ~SxCheckbox() override;

    bool isChecked() const;
    void setChecked (bool checked);

    void buttonClicked (juce::Button*) override;

    /** The box picture from a source: checked recolours it turquoise (81, 196, 212) toward white by
        t = clamp((max(r, g, b) / 255 - 0.2) / 0.8), alpha kept; unchecked draws a 2-pixel turquoise
        rounded outline (corner 2) at (1, 1, w - 2, h - 2). */
    static juce::Image makeBoxImage (const juce::Image& source, bool checked);

    juce::Image offImage, onImage;
    SxCheckboxImageButton* imageButton = nullptr;
    SxControlChangedCallback* callback = nullptr;
    juce::Label* label = nullptr;
};
