#pragma once

#include "effects/family/detail/FineDetailPanel.h"
#include "imaging/random/RandomFloatSource.h"

#include <algorithm>

class SxMainTabComponent;

/**
    Turns a dab painter built on Macchia into a fine-detail variant of itself: the base paints as
    usual, with the stroke size confined to a small detail range, the brush atlas's size and amount
    factors scaled, and a set of base settings pinned. enforceDetailSettings runs on every path that
    changes or uses settings (construction, reset, randomisation, control changes, save, load, render
    and the atlas loader), so a stored set never carries values outside the detail bounds.

    No keys of its own: it bounds and pins keys the bases own and save.
*/
template <typename Base>
class FineDetailPaint : public Base
{
public:
    //==========================================================================================
    // Own hooks, in slot order.

    /** The Fill Style segment and the mask holder. */
    virtual bool showsFillStyle() const { return true; }
    virtual bool showsBristleDepth() const { return true; }
    /** Further rows after the detail group. */
    virtual void addControlsAfterDetail (SxMainTabComponent&) {}
    /** The Bristle Strength and Bristle Texture Style rows; without them bristle strength is 0.35. */
    virtual bool showsBristleTexture() const { return true; }
    virtual float getMaxBristleDepth() const { return 1.0f; }
    /** Further rows just before Detail Size. */
    virtual void addControlsBeforeDetail (SxMainTabComponent&) {}
    virtual float getMinDetailSize() const = 0;
    virtual float getMaxDetailSize() const = 0;
    /** Multiplies the stroke size factor the atlas loader reports. */
    virtual float getDetailSizeFactor() const = 0;
    /** Multiplies the dab amount factor the atlas loader reports. */
    virtual float getDetailAmountFactor() const = 0;

    /** Detail size and bristle depth into their ranges, then the pinned base settings. */
    virtual void enforceDetailSettings()
    {
        auto& s = this->settings;
        s.mBrushSize = s.mBrushSize < getMinDetailSize() ? getMinDetailSize() : std::min (s.mBrushSize, getMaxDetailSize());
        s.bristleDepth = s.bristleDepth < 0.0f ? 0.0f : std::min (s.bristleDepth, getMaxBristleDepth());
        this->macchia.followContours = 0.0f;
        s.brushThickness = 0.65f;
        s.brushStyle = 0;
        this->own.paintDetail = 0.0f;
        this->own.extraPaintDetail = 0.0f;
        s.overlayStrength = 0.0f;
        s.saturation = 0.15f;
        s.strokeColorShift = 0.05f;
        s.spill = 0.0f;
        s.bristleStrength = showsBristleTexture() ? std::clamp (s.bristleStrength, 0.0f, 1.0f) : 0.35f;
        this->macchia.paintGloss = 0.15f;
        this->macchia.castShadowStrength = 0.15f;
    }

    //==========================================================================================
    // Inherited operations, each passing through the pins.

    /** The short Adjust page, built after the pins. */
    std::unique_ptr<VelimoraEffectPanel> createAdjustPage() override
    {
        enforceDetailSettings();
        FineDetailPanel::Shape shape;
        shape.fillStyle = showsFillStyle();
        shape.bristleDepth = showsBristleDepth();
        shape.bristleTexture = showsBristleTexture();
        shape.minDetailSize = getMinDetailSize();
        shape.maxDetailSize = getMaxDetailSize();
        shape.maxBristleDepth = getMaxBristleDepth();
        shape.bristleCanvasStyle = &this->own.bristleCanvasStyle;
        shape.addBeforeDetail = [this] (SxMainTabComponent& page) { addControlsBeforeDetail (page); };
        shape.addAfterDetail = [this] (SxMainTabComponent& page) { addControlsAfterDetail (page); };
        return std::make_unique<FineDetailPanel> (*this, std::move (shape));
    }

    void controlChanged (juce::Component* source) override
    {
        enforceDetailSettings();
        Base::controlChanged (source);
        enforceDetailSettings();
    }

    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override
    {
        // The pins are idempotent: saving writes the pinned values the layer paints with.
        const_cast<FineDetailPaint*> (this)->enforceDetailSettings();
        Base::saveSettings (set, options);
    }

    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override
    {
        Base::loadSettings (set, options);
        enforceDetailSettings();
        this->refreshControls();
    }

    /** A detail layer paints over another painting: its gaps show that painting, not a wash. */
    int getGroundWashCells() const override { return 0; }

    void render (RenderContext& context) override
    {
        enforceDetailSettings();
        Base::render (context);
    }

    SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                            juce::String& indexText, const RenderContext& context, int& heightSoften,
                                            int& normalDampening) override
    {
        enforceDetailSettings();
        auto atlas = Base::loadBrushSheet (densityFactor, sizeFactor, bristleFactor, indexText, context, heightSoften,
                                           normalDampening);
        sizeFactor *= getDetailSizeFactor();
        densityFactor *= getDetailAmountFactor();
        return atlas;
    }

protected:
    /** The random detail defaults every fine-detail layer shares: bristle depth 0.12..0.25 and layer
        opacity 0.45..0.6, after a detail size drawn in [low, low + span); gloss and shadow as pinned. */
    void drawDetailDefaults (float sizeLow, float sizeSpan)
    {
        auto& random = this->getRandomSource();
        this->settings.mBrushSize = sizeLow + sizeSpan * random.nextFloat();
        this->settings.bristleDepth = 0.12f + 0.13f * random.nextFloat();
        this->setOpacity (0.45f + 0.15f * random.nextFloat());
        this->settings.overlayStrength = 0.0f;
        this->macchia.paintGloss = 0.15f;
        this->macchia.castShadowStrength = 0.15f;
    }
};
