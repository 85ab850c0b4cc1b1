#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A saved palette's thumbnail in the palette list: its preview is decoded the first time the button
    is painted, so opening a long list reads only the previews that show. Drawn to fit, centred, at
    opacity 1 at rest and 0.7 under the pointer or pressed. */
class PalettePreviewButton : public juce::Button
{
public:
    PalettePreviewButton (const juce::String& name, const juce::File& paletteFile);

    bool hasDecodedPreview() const noexcept { return decoded; }
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    const juce::File palette;
    juce::Image preview;
    bool decoded = false;
};
