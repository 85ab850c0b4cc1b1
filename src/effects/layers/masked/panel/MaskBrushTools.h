#pragma once

#include "effects/layers/masked/MaskedPhotoLayer.h"

#include <memory>

class SxBrushLineTool;
class SxBrushSizeSlider;
class SxSlider;

/**
    The two mask brushes of a masked photo layer (Soft Paint, Tratto) and their option panels: the add
    brush "brushOnTool" and the remove brush "brushOffTool", each with "Brush Size:", "Opacity:" and the
    "Mask:" buttons Fill, Clear and Invert (suffix 1 in the add brush's panel, 2 in the remove brush's).
    The sliders are bound to the kind's shared brush values; every control reports to the layer, which
    is also the brushes' line callback. Made when the layer's panels open, dropped when they close; the
    tools are owned here and appended to the layer's tool list.
*/
class MaskBrushTools
{
public:
    MaskBrushTools (MaskedPhotoLayer& layer, const char* addTooltip, const char* removeTooltip);
    /** Takes the tools out of the layer's tool list (forgotten as the active tool) and deletes them. */
    ~MaskBrushTools();

    /** Both brushes take the shared size, the add brush the add opacity, the remove brush the remove
        opacity. */
    void applyBrushValues();
    /** The four sliders show the shared values (no notification). */
    void showBrushValues();
    /** The active tool cleared, then the add brush active, its cursor refreshed, the layer's current tool. */
    void activateAddBrush();
    /** The add brush becomes active; then the brush remembered from the kind's last panel, its cursor
        refreshed, becomes the layer's current tool. */
    void activateRememberedBrush();
    /** Keeps in the kind's shared values which brush is selected. */
    void rememberSelection() const;

    /** A size or opacity slider of the option panels: the shared value taken, the other sliders and the
        brushes brought up to date. False for any other control. */
    bool brushControlChanged (juce::Component* source);
    /** What a Fill, Clear or Invert button does, by its name; none for anything else. */
    static MaskedPhotoLayer::MaskCommand maskCommandOf (const juce::Component* source);

    /** 'B' and 'E' make the add or the remove brush active (the press is still not handled); ']' and
        '[' step the shared size by 5 % of the size slider's maximum within its range. Ignored while a
        stroke is painted. */
    bool keyPressed (const juce::KeyPress& key);

    bool isAddBrush (const void* tool) const noexcept;
    bool isStrokeActive() const;

    SxBrushLineTool* brushOn = nullptr;
    SxBrushLineTool* brushOff = nullptr;
    SxBrushSizeSlider* sizeOn = nullptr;
    SxBrushSizeSlider* sizeOff = nullptr;
    SxSlider* opacityOn = nullptr;
    SxSlider* opacityOff = nullptr;

private:
    SxBrushLineTool* makeBrush (const char* name, bool erase, const char* pictures, const char* bounds, const char* tooltip);
    void buildOptions (SxBrushLineTool& tool, int side);

    MaskedPhotoLayer& layer;
    std::unique_ptr<SxBrushLineTool> ownedOn, ownedOff;

    JUCE_DECLARE_NON_COPYABLE (MaskBrushTools)
};
