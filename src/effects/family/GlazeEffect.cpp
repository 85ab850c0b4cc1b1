/*
 * Adds the glaze style, its own reset values, a tool order and the mask buttons to VelimoraEffect,
 * which handles the remaining settings. The mask handlers share settings.strokeFillStyle: 0 after
 * a fill button, 1 after a clear button, 2 once a selective mask is in use. They set it before
 * passing the event to the base class, so the base works with the new value. Inverting a selective
 * mask is the exception and is finished here.
 */
#include "effects/family/GlazeEffect.h"

#include "effects/family/GlazeEffectPanel.h"
#include "effects/stroke/panel/VelimoraToolPanel.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/storage/SxPropertySet.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxLightTool.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr const char* keyGlazeStyle = "glazeStyle";

    // A stored style: 0 when absent or not a number, clamped into the five styles.
    int storedStyle (const SxPropertySet& set)
    {
        const double value = set.getDoubleValue (keyGlazeStyle, 0.0);
        // NaN would pass through the clamp, and converting it to int is undefined.
        if (! std::isfinite (value))
            return 0;
        // A stored 2.7 becomes 2, -3 becomes 0, and anything past the last style becomes the last.
        return (int) std::clamp (std::trunc (value), 0.0, (double) (GlazeEffect::styleCount - 1));
    }
}

GlazeEffect::GlazeEffect()
{
    opacitySliderShown = true;
    dependsOnBelow = true;
    writeResetValues();
    // The random draw follows the fixed values, so whatever it sets wins. The class name spells
    // out that no derived override can run from a constructor.
    GlazeEffect::randomizeSettings();
}

GlazeEffect::~GlazeEffect() = default;

juce::String GlazeEffect::getClassName() const { return className; }
std::unique_ptr<Layer> GlazeEffect::createInstance() const { return std::make_unique<GlazeEffect>(); }
juce::String GlazeEffect::getDisplayName() const { return displayName; }
juce::String GlazeEffect::getTypeName() const { return displayName; }
std::unique_ptr<VelimoraEffectPanel> GlazeEffect::createAdjustPage() { return std::make_unique<GlazeEffectPanel> (*this); }

//==============================================================================================
// Settings.

void GlazeEffect::writeResetValues()
{
    // Fixed values only, no random draw; the constructor and resetSettings both start from here.
    setOpacity (1.0f);
    auto& s = settings;
    s.mBrushSize = 0.25f;
    s.brushThickness = 0.75f;
    s.mVariation = 0.125f;
    s.seed = 0.0f;
    s.bristleDepth = 0.35f;
    s.saturation = 0.0f;
    s.overlayStrength = 0.0f;
    s.overlayTextureFileName = VelimoraSettingsTable::defaultOverlayName;
    s.strokeFillStyle = 0;
    s.brushStyle = 1;
    s.bristleStrength = 0.35f;
    s.canvasDepth = 0.25f;
    s.hueShift = 0.0f;
    s.strokeColorShift = 0.0f;
    s.spill = 0.0f;
    glazeStyle = 0;
}

void GlazeEffect::resetSettings()
{
    writeResetValues();
    // Unlike the call in the constructor this one is virtual, so a derived class's draw is used.
    randomizeSettings();
}

void GlazeEffect::randomizeSettings()
{
    VelimoraEffect::randomizeSettings();
}

void GlazeEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    VelimoraEffect::saveSettings (set, options);
    set.setInt (keyGlazeStyle, glazeStyle);
}

void GlazeEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    VelimoraEffect::loadSettings (set, options);
    // A set without the key puts the style back to 0 instead of keeping the current one.
    glazeStyle = storedStyle (set);
}

//==============================================================================================
// Tools and controls.

SxComponent* GlazeEffect::createToolPanel()
{
    auto* panel = VelimoraEffect::createToolPanel();
    if (auto* controls = getToolControls())
        controls->addMaskFillButtons();

    // Brush on, brush off and the light first, every other tool after them in its order.
    std::vector<SxTool*> ordered;
    // A tool that is null or not in the list is skipped, so the reordering cannot add one.
    for (auto* tool : { brushOnTool, brushOffTool, lightTool })
        if (tool != nullptr && std::find (tools.begin(), tools.end(), tool) != tools.end())
            ordered.push_back (tool);
    // Light, A, on, off becomes on, off, light, A. The search also keeps a tool from being listed
    // twice.
    for (auto* tool : tools)
        if (std::find (ordered.begin(), ordered.end(), tool) == ordered.end())
            ordered.push_back (tool);
    tools = ordered;
    return panel;
}

bool GlazeEffect::isMaskButton (const juce::String& name, const char* stem) const
{
    return name == juce::String (stem) + "1" || name == juce::String (stem) + "2";
}

void GlazeEffect::controlChanged (juce::Component* source)
{
    // A null source ends here and does not reach the base class.
    if (source == nullptr)
        return;
    const auto name = source->getName();
    if (isMaskButton (name, "fillButton") || isMaskButton (name, "clearButton"))
    {
        // Filling or clearing replaces the selective mask, so its strokes and curves go too; the
        // base class then handles the change.
        settings.strokeFillStyle = isMaskButton (name, "fillButton") ? 0 : 1;
        selectiveMask.strokes.clear();
        selectiveMask.curves.clear();
    }
    else if (isMaskButton (name, "invertButton"))
    {
        // Pixels, curve directions and the initial fill are flipped together so that they keep
        // agreeing. The return skips the base class's handling.
        if (settings.strokeFillStyle == 2)
        {
            // The selective mask inverted in place: shown at once, nothing to render again.
            if (fillMask.get() != nullptr)
                invertAlphaMask (*fillMask);
            for (auto& curve : selectiveMask.curves)
                curve.positivePath = ! curve.positivePath;
            toggleInitialFill();
            renderAllNow (false);
            pushUndoState();
            return;
        }
        // Without a selective mask, inverting just swaps filled (0) and cleared (1).
        settings.strokeFillStyle = settings.strokeFillStyle == 0 ? 1 : 0;
    }
    VelimoraEffect::controlChanged (source);
}

void GlazeEffect::selectiveMaskChanged (const SelectMaskData& mask)
{
    settings.strokeFillStyle = 2;
    // The argument may refer to this layer's own selectiveMask; the copy stays unchanged while the
    // base class updates it.
    const SelectMaskData copy = mask;
    VelimoraEffect::selectiveMaskChanged (copy);
}
