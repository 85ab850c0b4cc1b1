/*
 * Extends Oil Detail painting with an outline guide, described by a contour detail, a contour
 * width and a seed that reshuffles the brush marks. Loading accepts current sets as well as older
 * contour-layer sets, which are first completed with Oil Detail's keys so that one base loader
 * serves both. Fill style and mask conformity are pinned after the base's pins. The vary button
 * changes the seed alone and bypasses the base's control handling.
 */
#include "effects/family/detail/OilContoursEffect.h"

#include "imaging/storage/SxPropertySet.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/PackedColor.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A stored contour value: the key, else its older contour-layer key, else 0.65; clamped to 0..1.
    float storedContourValue (const SxPropertySet& set, const char* key, const char* olderKey)
    {
        // The older key is read first to serve as the fallback, so the newer key wins when a set
        // holds both.
        const float fallback = set.getFloatValue (olderKey, 0.65f);
        const float value = set.getFloatValue (key, fallback);
        // NaN is tested separately because clamp's comparisons are false for it and would pass it
        // through.
        return std::isnan (value) ? 0.65f : std::clamp (value, 0.0f, 1.0f);
    }

    int storedVariationSeed (const SxPropertySet& set)
    {
        const double value = set.getDoubleValue ("strokeVariationSeed", 0.0);
        // Converting NaN or an out-of-range double to int is undefined, so both are dealt with
        // before the cast. The upper bound matches the range the vary button's modulo keeps.
        if (std::isnan (value))
            return 0;
        return (int) std::clamp (value, 0.0, (double) (OilContoursEffect::variationSeedLimit - 1));
    }

    // An older contour-layer set (no "mBrushSize") completed with a new Oil Detail layer's keys, its
    // contour seed and the fixed detail values such sets were painted with.
    SxPropertySet completedLegacySet (const SxPropertySet& set, LayerCallback* callback, const SaveOptions& options)
    {
        // Works on a copy, so the caller's set keeps its old form.
        SxPropertySet completed (set);
        OilDetailEffect defaults;
        defaults.setLayerCallback (callback);
        SxPropertySet detail;
        defaults.saveSettings (detail, options);
        const auto& values = detail.getAllProperties();
        // Fills in absent keys only, so whatever the older set stored takes precedence over the
        // new layer's defaults.
        for (int i = 0; i < values.size(); ++i)
            if (! completed.containsKey (values.getAllKeys()[i]))
                completed.setString (values.getAllKeys()[i], values.getAllValues()[i]);
        // These four are written after the fill and replace whatever it left. The seed comes from
        // the older key, or from the legacy constant when that is absent too.
        completed.setFloat ("seed", set.getFloatValue ("contourSeed", (float) OilContoursEffect::legacyContourSeed));
        completed.setFloat ("mVariation", 0.5f);
        completed.setFloat ("mBrushSize", 0.12f);
        completed.setFloat ("bristleDepth", 0.18f);
        return completed;
    }
}

OilContoursEffect::OilContoursEffect()
{
    dependsOnBelow = true;
    enforceDetailSettings();
}

OilContoursEffect::~OilContoursEffect() = default;

juce::String OilContoursEffect::getClassName() const { return className; }
std::unique_ptr<Layer> OilContoursEffect::createInstance() const { return std::make_unique<OilContoursEffect>(); }
juce::String OilContoursEffect::getDisplayName() const { return displayName; }
juce::String OilContoursEffect::getTypeName() const { return displayName; }

void OilContoursEffect::resetSettings()
{
    OilDetailEffect::resetSettings();
    contourDetail = contourWidth = 0.65f;
    strokeVariationSeed = 0;
    enforceDetailSettings();
}

void OilContoursEffect::randomizeSettings()
{
    OilDetailEffect::randomizeSettings();
    auto& random = getRandomSource();
    // Gives a detail of 0.45 to 0.85; the width below falls between 0.35 and 0.8. Both are drawn
    // after the base's own draws.
    contourDetail = 0.45f + 0.4f * random.nextFloat();
    contourWidth = 0.35f + 0.45f * random.nextFloat();
    enforceDetailSettings();
    refreshControls();
}

float OilContoursEffect::getDetailSizeFactor() const
{
    // Position of the detail size within its range, which needs a maximum above the minimum.
    const float t = (settings.mBrushSize - getMinDetailSize()) / (getMaxDetailSize() - getMinDetailSize());
    if (t < 0.0f)
        return 0.177f;
    const float u = std::min (t, 1.0f);
    // Grows smoothly with the detail size: u = 0 gives 0.15 x 1.18 = 0.177, the same as the branch
    // above, u = 0.5 gives about 0.192 and u = 1 gives 1.25 x 0.15 x 1.1 = 0.206.
    return (1.0f + 0.25f * u) * 0.15f * (1.18f - 0.08f * u);
}

void OilContoursEffect::enforceDetailSettings()
{
    // The base's pins run first so that the two values below stand whatever the base sets.
    OilDetailEffect::enforceDetailSettings();
    settings.strokeFillStyle = 2;
    settings.conformToMask = false;
}

//==============================================================================================
// Settings.

void OilContoursEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    OilDetailEffect::saveSettings (set, options);
    set.setInt ("oilContourRendererVersion", rendererVersion);
    set.setFloat ("contourDetail", contourDetail);
    set.setFloat ("contourWidth", contourWidth);
    set.setInt ("strokeVariationSeed", strokeVariationSeed);
}

void OilContoursEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    // The own values are read from the original set before the base loads, so a refresh during
    // that load already finds them in place.
    strokeVariationSeed = storedVariationSeed (set);
    contourDetail = storedContourValue (set, "contourDetail", "smoothing");
    contourWidth = storedContourValue (set, "contourWidth", "outlineSize");
    // The presence of "mBrushSize" tells a current set from an older contour-layer set.
    if (set.containsKey ("mBrushSize"))
        OilDetailEffect::loadSettings (set, options);
    else
        OilDetailEffect::loadSettings (completedLegacySet (set, layerCallback, options), options);
    enforceDetailSettings();
}

//==============================================================================================
// Controls.

void OilContoursEffect::addControlsBeforeDetail (SxMainTabComponent&)
{
    // The full-width slider helper belongs to FineDetailPanel, so with no page, or a page of
    // another type, the two rows are left out.
    auto* panel = dynamic_cast<FineDetailPanel*> (getAdjustPage());
    if (panel == nullptr)
        return;
    panel->addFullWidthSlider ("contourDetailSlider", "Contour Detail",
                               "Detail in the outline guiding brush opacity and direction", contourDetail);
    panel->addFullWidthSlider ("contourWidthSlider", "Contour Width",
                               "Width of the outline guide; Detail Size controls the brush footprint", contourWidth);
}

void OilContoursEffect::addControlsAfterDetail (SxMainTabComponent& page)
{
    auto packed = [] (juce::uint8 r, juce::uint8 g, juce::uint8 b) { return packedFromColour (juce::Colour (r, g, b)); };
    // controlChanged recognises the button by this exact name; the two strings must change
    // together.
    auto* vary = new SxRoundRectangleButton ("varyBrushStrokesButton", "Vary Brush Strokes",
                                             "Reshuffle brush marks while keeping the current contour, size, color, and bristle settings",
                                             3, packed (0x45, 0x45, 0x45), packed (0x81, 0x81, 0x81),
                                             packed (0xD4, 0xC3, 0x4F), packed (0x3B, 0x3B, 0x3B));
    vary->addListener (this);
    setBoundsExpression (*vary, "0, 0, left + 220, top + 30");
    page.addControl (vary, false);
}

void OilContoursEffect::controlChanged (juce::Component* source)
{
    // A null source also goes to the base, which keeps the name lookup from dereferencing it.
    if (source == nullptr || source->getName() != "varyBrushStrokesButton")
    {
        OilDetailEffect::controlChanged (source);
        return;
    }
    // Only the marks change: no pins, no base handling.
    strokeVariationSeed = (strokeVariationSeed + 1) % variationSeedLimit;
    // The seed has already advanced, wrapping from variationSeedLimit - 1 to 0, so the undo step
    // is pushed with the new value in place. Without a callback that step is skipped, but the
    // layer is still invalidated.
    if (layerCallback != nullptr)
        pushUndoState();
    invalidate();
}
