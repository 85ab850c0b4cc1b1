#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One tab of the side panel's tab strip: an image button half the size of its pictures, with the
    text its bubble shows when the tab is clicked (the page's name). */
class SxTabSegmentButton : public juce::ImageButton
{
public:
    explicit SxTabSegmentButton (const juce::String& name);

    /** Shows normal (hover too) and pressed at full opacity: the look of a tab that is not selected. */
    void showNormalLook();
    /** Shows the selected picture in every state: the look of the selected tab. */
    void showSelectedLook();

    juce::Image normalImage, pressedImage, selectedImage;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTabSegmentButton)
};
