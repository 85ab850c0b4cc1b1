#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxBrushLineTool;
class SxBrushSizeLabelSlider;
class SxBrushSizeSlider;
class SxEllipseTool;
class SxImageButton;
class SxLabelSlider;
class SxLightTool;
class SxSlider;
class SxTool;
class VelimoraEffect;

/** The canvas tools of a brush-stroke layer and the controls of their option panels: the brush-on and
    brush-off brushes (dab mode: brush dab sizes and a Reset button; point-mask mode: size, opacity and a
    Clear button), the light tool and, in effects that use them, the detail-ellipse tool with its add,
    remove, size and apply controls. Made when the layer's panels open, dropped when they close; the
    tools are owned here and appended to the layer's tool list; every control reports to the layer. */
class VelimoraToolPanel
{
public:
    explicit VelimoraToolPanel (VelimoraEffect& effect);
    /** Takes the tools out of the layer's tool list and deletes them. */
    ~VelimoraToolPanel();

    /** Makes the tools and their controls for the layer's current mode. */
    void build();

    /** Both brushes take the shared size; the brush-on tool the shared opacity, the brush-off tool the
        shared erase opacity. */
    void applyBrushValues();
    /** Every control of the option panels shows its value again (no notification). */
    void refreshControls();
    /** Both size sliders show the shared size (no notification). */
    void showBrushSize();
    /** After the ellipse list changed: add only with room, remove and the size slider only with
        ellipses. */
    void updateEllipseButtons();
    /** Mask mode: "Mask:" with "Fill" before and "Invert" after each brush's "Clear" (fillButton1,
        invertButton1 on the brush-on panel, fillButton2, invertButton2 on the brush-off panel). */
    void addMaskFillButtons();

    /** True when the control is the brush-on or the brush-off size slider (or its inner slider). */
    bool isBrushSizeSlider (const juce::Component* source) const;
    bool isMultiSizeSlider (const juce::Component* source) const;

    SxBrushLineTool* brushOn = nullptr;
    SxBrushLineTool* brushOff = nullptr;
    SxLightTool* light = nullptr;
    SxEllipseTool* ellipse = nullptr;

    SxBrushSizeSlider* brushOnSize = nullptr;
    SxBrushSizeSlider* brushOffSize = nullptr;
    SxBrushSizeLabelSlider* multiSize = nullptr;
    SxSlider* brushOnOpacity = nullptr;
    SxSlider* brushOffOpacity = nullptr;
    juce::Button* clearOn = nullptr;
    juce::Button* clearOff = nullptr;
    juce::Button* fillOn = nullptr;
    juce::Button* fillOff = nullptr;
    juce::Button* invertOn = nullptr;
    juce::Button* invertOff = nullptr;
    SxImageButton* addEllipse = nullptr;
    SxImageButton* removeEllipse = nullptr;
    SxLabelSlider* detailSize = nullptr;

private:
    void buildMaskModeControls();
    void buildDabModeControls();
    void buildEllipseControls();
    SxBrushLineTool* makeBrush (const char* name, bool erase, const char* icon, const char* bounds, const char* tooltip);

    VelimoraEffect& effect;
    std::vector<std::unique_ptr<SxTool>> owned;

    JUCE_DECLARE_NON_COPYABLE (VelimoraToolPanel)
};
