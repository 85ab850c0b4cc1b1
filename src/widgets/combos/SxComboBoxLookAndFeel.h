#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of one kit combo box: a flat grey box with up and down arrows, a grey pop-up list with a
    lighter highlight and cyan scroll arrows, and the dark bubble of a bubble component. With the
    font-list flag each pop-up entry named like an installed font is drawn in that font. */
class SxComboBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    explicit SxComboBoxLookAndFeel (bool fontListMode);

    const bool fontListMode;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The installed font whose typeface name equals name (letter case ignored), if any. The list of
        installed fonts is gathered once per process. */
    static std::optional<juce::Font> findInstalledFont (const juce::String& name);
};
