#pragma once

#include "effects/stroke/painting/HandMaskPainter.h"
#include "tools/SxBrushLineToolCallback.h"

#include <memory>

class Layer;
class SxBrushLineTool;
class SxBrushSizeSlider;
class SxSlider;

namespace juce { class Component; class KeyPress; }

/** What the mask brushes ask of the layer whose mask they paint: the line callback of both brushes,
    the kind's shared brush values, the stroke state and the bracket keys' size step. */
class MaskBrushHost : public SxBrushLineToolCallback
{
public:
    virtual MaskBrushValues& brushValues() const = 0;
    virtual bool isStrokeInProgress() const = 0;
    /** ']' (larger) and '[': the shared size stepped (MaskBrushValues::stepSize) with an undo step;
        false when not handled. */
    virtual bool changeBrushSize (bool larger) = 0;
};

/**
    The two mask brushes of a layer with a hand-painted mask (Soft Paint, Tratto, Aged Paint) and their
    option panels: the add brush "brushOnTool" and the remove brush "brushOffTool", each with "Brush
    Size:", "Opacity:" and the "Mask:" buttons Fill, Clear and Invert (suffix 1 in the add brush's panel,
    2 in the remove brush's). The sliders are bound to the kind's shared brush values; every control
    reports to the layer, and the host is the brushes' line callback. Made when the layer's panels open,
    dropped when they close; the tools are owned here and appended to the layer's tool list.
*/
class MaskBrushTools
{
public:
    /** The option panels' mask buttons: "Fill", "Clear" and "Invert". */
    enum class MaskCommand { none, fill, clear, invert };

    MaskBrushTools (Layer& layer, MaskBrushHost& host, const char* addTooltip, const char* removeTooltip);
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
    static MaskCommand maskCommandOf (const juce::Component* source);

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

    Layer& layer;
    MaskBrushHost& host;
    std::unique_ptr<SxBrushLineTool> ownedOn, ownedOff;

    JUCE_DECLARE_NON_COPYABLE (MaskBrushTools)
};
