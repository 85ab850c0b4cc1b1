#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxComponent;
class SxTool;

// The pieces the option panels of the brush tools are made of, shared by every layer kind that paints
// with them: captions, the grey rounded buttons and the tool pictures.
namespace ToolOptionControls
{
    /** The kit picture "<stem>_<state>_png" (state "normal", "over" or "down"). */
    juce::Image toolPicture (const juce::String& stem, const char* state);

    /** The tool's button drawn from the three pictures of the stem. */
    void setToolPictures (SxTool& tool, const juce::String& stem);

    /** A caption: framework label, font 12, near-white, left-justified, placed by the bounds expression. */
    juce::Label* addCaption (SxComponent& panel, const char* name, const char* text, const juce::String& id,
                             const juce::String& bounds);

    /** A grey rounded text button (style 3; normal 777777, over 636363, down 777777, text 636363)
        reporting to the listener, placed by the bounds expression. */
    juce::Button* addGreyButton (SxComponent& panel, const char* name, const char* text, const char* tooltip,
                                 const juce::String& bounds, juce::Button::Listener* listener);
}
