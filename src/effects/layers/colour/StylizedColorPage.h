#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class StylizedColorEffect;
class SxCheckbox;
class SxComponent;
class SxLabelComboBox;
class SxLabelSegmentController;
class SxLabelSlider;
class SxMainTabComponent;
class SxRoundRectangleButton;
class VelimoraPaletteComponent;

/** The status line of the "Adjust" page: the layer's status, read every 150 ms. */
class StylizedColorStatusLabel : public juce::Label,
                                 private juce::Timer
{
public:
    explicit StylizedColorStatusLabel (StylizedColorEffect& layer);
    ~StylizedColorStatusLabel() override;

private:
    void timerCallback() override;
    StylizedColorEffect& layer;
};

/** The "Adjust" page of the stylized colour layer. The page owns the components; the controls show
    copies of the settings (the layer takes them over under its lock in controlChanged), so a render
    never reads a field the panel is writing. Lives from getMainUI to panelsClosed. */
class StylizedColorPage
{
public:
    explicit StylizedColorPage (StylizedColorEffect& layer);

    /** Builds the rows on the layer's first page in order, then refreshes them. */
    void build (SxMainTabComponent& page);
    /** Values, texts and which rows show, from the layer's settings. */
    void refresh();

    /** The combo identifier of a colour choice, and back: id 8 is the custom palette. */
    static int choiceId (int colorMode, bool customPalette) noexcept;
    static void applyChoice (int id, int& colorMode, bool& customPalette) noexcept;

    // Copies of the settings the controls are bound to.
    int fillStyle = 0;
    float colorCount = 32.0f;
    float strength = 1.0f;

    SxLabelSegmentController* fillStyleSegment = nullptr;
    SxComponent* maskHolder = nullptr;
    SxRoundRectangleButton* maskButton = nullptr;
    SxCheckbox* invertBox = nullptr;
    StylizedColorStatusLabel* statusLabel = nullptr;
    SxLabelSlider* colorsSlider = nullptr;
    SxLabelSlider* strengthSlider = nullptr;
    SxLabelComboBox* modeBox = nullptr;
    SxCheckbox* keepPaletteBox = nullptr;
    VelimoraPaletteComponent* paletteBox = nullptr;
    SxRoundRectangleButton* varyButton = nullptr;
    juce::Label* variationLabel = nullptr;

private:
    StylizedColorEffect& layer;
    SxMainTabComponent* page = nullptr;

    JUCE_DECLARE_NON_COPYABLE (StylizedColorPage)
};
