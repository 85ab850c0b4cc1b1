#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

class Layer;
class LayerManager;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SxSliderBase;

/** The layer panel's row for one layer: a background band (turquoise while the layer is selected), the
    visibility dot, the layer's name in a pill, the opacity box and, on the canvas row, a lock. Clicks
    select the row through the panel; the dot hides or shows the layer with a quiet re-composite; the
    opacity box reports once, on release, through the layer. The row reads everything back from its
    layer in update, so the panel may rebuild rows at any time. */
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public SxControlChangedCallback
{
public:
    /** Height of a row in the layer panel. */
    static constexpr int rowHeight = 41;

    /** The panel that shows the rows (the layer panel): rows ask it to select them and to re-render. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** Selects the row (extend: Command held, toggling it); keepScroll: no scrolling. */
        virtual void selectRow (LayerItem* row, bool extend, bool keepScroll) = 0;
        /** The stack the rows show, or nullptr. */
        virtual LayerManager* getRowLayerManager() const = 0;
        /** A visibility change leaves only compositing to do: the next render is quiet. */
        virtual void renderNextQuietly() {}
    };

    explicit LayerItem (Layer& layer);
    ~LayerItem() override;

    Layer& getLayer() const noexcept { return layer; }
    /** 41. */
    virtual int getCollapsedHeight() const { return rowHeight; }
    /** The collapsed height (FX rows come with the layer panel's FX work). */
    virtual int getFullHeight() const { return rowHeight; }
    int getRowHeight() const noexcept { return rowHeight; }
    /** Whether one of the layer's FX rows is selected; none here yet. */
    virtual bool hasSelectedFx() const { return false; }

    /** Makes the row's children; the panel calls it once after placing the row. */
    virtual void buildRow();
    /** Background, dot and name editing follow the layer. */
    void update() override;

    /** Reacts to the row's controls by name: "layerVisibleCheckbox", "layerOpacitySlider"; any other
        name goes to the layer. */
    void controlChanged (juce::Component* source) override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void sliderValueChanged (juce::Slider* slider) override { controlChanged (slider); }

    /** For layers that are always rendered: the row offers no visibility toggle. */
    void hideVisibilityToggle();
    bool showsVisibilityToggle() const noexcept { return visibilityToggleShown; }

    /** A click on the row (not on one of its controls) asks the panel to select it; Ctrl (Command)
        extends the selection. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** The layer panel; set by the panel after it made the row. Not owned. */
    Owner* panel = nullptr;
    /** Set by the panel's drag code; while set, clicks do nothing. */
    bool isDragging = false;
    /** The row's layer is the canvas layer (taken at construction). */
    const bool isCanvasRow;

    SxImageButton* getVisibilityToggle() const noexcept { return visibilityToggle; }
    SxSliderBase* getOpacitySlider() const noexcept { return opacitySlider; }
    SxLabel* getNameLabel() const noexcept { return nameLabel; }

private:
    void updateVisibilityPictures();

    Layer& layer;
    bool visibilityToggleShown = true;
    SxImageComponent* background = nullptr;
    SxComponent* nameItem = nullptr;
    SxLabel* nameLabel = nullptr;
    SxSliderBase* opacitySlider = nullptr;
    SxImageComponent* lock = nullptr;
    SxImageButton* visibilityToggle = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerItem)
};
