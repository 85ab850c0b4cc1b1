/*
 * Makes the parts that brush option panels are assembled from and the picture set of a tool's
 * button. The two add functions create a component, put it on the given panel and return it so
 * that the caller can adjust it further. Each gives its component an id, by which the bounds
 * expressions of later controls can refer to it.
 */
#include "effects/stroke/panel/ToolOptionControls.h"

#include "framework-adaptations/BoundsExpression.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"

namespace
{
    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }
}

juce::Image ToolOptionControls::toolPicture (const juce::String& stem, const char* state)
{
    // Stem "brush_on_tool" with state "over" asks for "brush_on_tool_over_png". The joined string
    // lives until the call has returned, so the raw pointer is valid throughout the load.
    return KitArtwork::load ((stem + "_" + state + "_png").toRawUTF8());
}

void ToolOptionControls::setToolPictures (SxTool& tool, const juce::String& stem)
{
    tool.setButtonPictures (toolPicture (stem, "normal"), toolPicture (stem, "over"), toolPicture (stem, "down"));
}

juce::Label* ToolOptionControls::addCaption (SxComponent& panel, const char* name, const char* text, const juce::String& id,
                                             const juce::String& bounds)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    // The id is separate from the name, so captions with equal names in different panels can still
    // have distinct anchors.
    label->setComponentID (id);
    panel.addAndMakeVisible (label);
    setBoundsExpression (*label, bounds);
    return label;
}

juce::Button* ToolOptionControls::addGreyButton (SxComponent& panel, const char* name, const char* text, const char* tooltip,
                                                 const juce::String& bounds, juce::Button::Listener* listener)
{
    auto* button = new SxRoundRectangleButton (name, text, tooltip, 3, packed (119, 119, 119), packed (99, 99, 99),
                                               packed (119, 119, 119), packed (99, 99, 99));
    // The button's name is its id as well: handlers recognise it by name and neighbouring controls
    // are placed by id with the same string.
    button->setComponentID (name);
    button->addListener (listener);
    panel.addAndMakeVisible (button);
    setBoundsExpression (*button, bounds);
    return button;
}
