/*
 * Builds the controls of the selective-mask panel inside a vertically scrolling area and passes
 * their events to one callback. The constructor creates the whole tree: the viewport sits in the
 * main tab and shows a fixed-size holder with the strips, buttons and slider. Button clicks pass
 * through a name filter first, while slider changes go straight on. The panel holds no mask state
 * of its own, as the slider edits a float owned elsewhere, which bindBrushSize connects.
 */
#include "auto/wizards/SelectiveMaskWizardUI.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/brushes/SxBrushSizeLabelSlider.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"

namespace
{
    constexpr int builtWidth = 253;
    constexpr int builtHeight = 456;
    const juce::Colour pressedTurquoise (79, 195, 212);
    const juce::Colour hoverGrey (200, 200, 200);

    // Matches by component name, so renaming a button in the constructor without changing this
    // list silences its clicks.
    bool reportsToWizard (const juce::String& name)
    {
        return name == "resetButton" || name == "infoButton" || name == "invertButton" || name == "randomizeButton"
            || name == "autoSelectButton";
    }
}

SelectiveMaskWizardUI::SelectiveMaskWizardUI (SxUIComponentCallback* callback) : SxUIComponent ("SelectiveMaskWizardUI")
{
    uiCallback = callback;

    mainTab = new juce::Component ("mainTab");
    addAndMakeVisible (mainTab);
    scroller = new juce::Viewport ("sxScroller");
    scroller->setScrollBarsShown (true, false);
    mainTab->addAndMakeVisible (scroller);
    inside = new SxComponent ("scrollerInsideComponent");
    inside->setSize (243, 268);
    // The false keeps the viewport from owning the holder; the destructor deletes it instead.
    scroller->setViewedComponent (inside, false);

    auto strip = [this] (const char* name, int y)
    {
        auto* holder = new SxImageComponent (name);
        holder->setImage (KitArtwork::load ("mask_wizard_strip_png"), juce::RectanglePlacement::stretchToFit);
        // Purely a backdrop: with both flags false, mouse clicks pass through to whatever lies
        // underneath.
        holder->setInterceptsMouseClicks (false, false);
        holder->setBounds (0, y, 254, 47);
        inside->addAndMakeVisible (holder);
    };
    strip ("ToolHolder", 7);
    strip ("ToolHolder2", 56);

    addButton ("resetButton", "mask_wizard_reset", "", { 167, 11, 24, 24 });
    addButton ("autoSelectButton", "mask_wizard_auto_select", "Auto Select Subject", { 34, 60, 24, 24 });
    addButton ("randomizeButton", "mask_wizard_randomize", "Randomize Mask", { 88, 58, 27, 27 });
    addButton ("invertButton", "mask_wizard_invert", "Invert Mask", { 141, 60, 24, 24 });
    addButton ("infoButton", "mask_wizard_info", "", { 197, 60, 24, 24 });

    brushSizeSlider = new SxBrushSizeLabelSlider ("brushSizeSlider", "Brush Size", 0);
    brushSizeSlider->setComponentID ("brushSizeSlider");
    brushSizeSlider->slider->setRange (10.0, 200.0, 0.01);
    brushSizeSlider->addSliderListener (this);
    inside->addAndMakeVisible (brushSizeSlider);
    setBoundsExpression (*brushSizeSlider, "14, 110, left + 222, top + 46");   // replaces the slider's own full-width row
    setSize (builtWidth, builtHeight);
}

SelectiveMaskWizardUI::~SelectiveMaskWizardUI()
{
    // The order matters: the viewport lets go of its content before the holder is deleted, so it
    // never points to a deleted component.
    scroller->setViewedComponent (nullptr, false);
    delete inside;
    delete scroller;
}

SxImageButton* SelectiveMaskWizardUI::addButton (const char* name, const char* picture, const char* tooltip, juce::Rectangle<int> bounds)
{
    auto* button = new SxImageButton (name);
    const juce::String stem (picture);
    const auto normal = KitArtwork::load ((stem + "_png").toRawUTF8());
    // One picture serves the normal, hover and pressed states, and only the colour laid over it
    // changes.
    button->setImages (false, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                       hoverGrey.withAlpha (0.25f), normal, 1.0f, pressedTurquoise.withAlpha (0.8f));
    button->setTooltip (tooltip);
    button->addListener (this);
    button->setBounds (bounds);
    inside->addAndMakeVisible (button);
    return button;
}

void SelectiveMaskWizardUI::bindBrushSize (float* field)
{
    // The slider keeps this pointer, so the field must stay alive while the slider can use it.
    brushSizeSlider->setValuePointer (field);
    brushSizeSlider->update();
}

void SelectiveMaskWizardUI::resized()
{
    if (mainTab == nullptr)
        return;
    mainTab->setBounds (getLocalBounds());
    // The width stays at 253 whatever the panel's size; only the height follows, and the rest is
    // reached by scrolling.
    scroller->setBounds (0, 0, builtWidth, getHeight());
}

void SelectiveMaskWizardUI::sliderValueChanged (juce::Slider*)
{
    // Reports the compound control and not the inner juce::Slider, so the receiver can compare the
    // source with getBrushSizeSlider().
    if (uiCallback != nullptr)
        uiCallback->uiControlChanged (brushSizeSlider);
}

void SelectiveMaskWizardUI::buttonClicked (juce::Button* button)
{
    if (uiCallback != nullptr && button != nullptr && reportsToWizard (button->getName()))
        uiCallback->uiControlChanged (button);
}
