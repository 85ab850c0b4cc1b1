#pragma once

#include "layers/base/LayerCenterItemCallback.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <vector>

class Layer;
class LayerCenterItem;
class LayerManager;
class SubLayerItem;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SxSliderBase;

/** The layer panel's row for one layer: a background band (turquoise while the layer is selected), the
    visibility dot, the layer's name in an editable pill, the opacity box, on the canvas row a lock, a
    disclosure triangle and, below the band while the layer shows them, one FX row per FX (the last FX
    of the layer's list on top). Clicks select the row through the panel; the dot hides or shows the
    layer with a quiet re-composite; the opacity box reports once, on release, through the layer. The
    row reads everything back from its layer in update, so the panel may rebuild rows at any time. */
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public SxControlChangedCallback,
                  public juce::MultiTimer,
                  public LayerCenterItemCallback
{
public:
    /** Height of a layer row without its FX rows. */
    static constexpr int rowHeight = 41;
    /** Height of an FX row. */
    static constexpr int fxRowHeight = 26;

    /** The panel that shows the rows (the layer panel). */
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
        /** A row's height changed: the rows slide to their places and the container follows. */
        virtual void rowHeightsChanged() {}
    };

    explicit LayerItem (Layer& layer);
    ~LayerItem() override;

    Layer& getLayer() const noexcept { return layer; }
    /** 41 (26 for an FX row). */
    virtual int getCollapsedHeight() const { return rowHeight; }
    /** The collapsed height plus 26 for every FX row while the layer shows them. */
    virtual int getFullHeight() const;
    int getRowHeight() const noexcept { return rowHeight; }
    /** Whether the FX of one of the row's FX rows is selected. */
    virtual bool hasSelectedFx() const;
    /** The number of the layer's FX (0 when the layer takes none). */
    virtual int getFxCount() const;

    /** Makes the row's children; the panel calls it once after placing the row. */
    virtual void buildRow();
    /** Disclosure, dot, background, FX rows and name editing follow the layer. */
    void update() override;
    /** The disclosure's state and tooltip, and the FX container's visibility. */
    void updateDisclosure();

    /** Reacts to the row's controls by name: "subLayerDisclosureButton", "layerVisibleCheckbox",
        "layerOpacitySlider", "srcImageButton"; any other name goes to the layer. */
    void controlChanged (juce::Component* source) override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void sliderValueChanged (juce::Slider* slider) override { controlChanged (slider); }
    /** Timer 150 fades the FX rows in after a layout. */
    void timerCallback (int timerId) override;
    /** The layer's name becomes the text (empty allowed); no undo step, no render. */
    void layerNameEdited (const juce::String& text) override;

    /** Attaches fx to the layer (index < 0: at the end of its stage group; else after that list index,
        clamped into the group) and builds its row; nullptr, and nothing changes, when refused. */
    virtual SubLayerItem* addFx (Layer* fx, int index);
    /** Moves the FX of row to list index (clamped into its stage group) and its row with it; the
        other FX rows slide to their places. No render, no undo. */
    virtual void moveFxRow (int index, SubLayerItem* row);
    /** Slides the FX rows to their slots (the last FX on top), then fades them in. */
    virtual void layoutFxRows();
    const std::vector<SubLayerItem*>& getFxRows() const noexcept { return fxRows; }
    juce::Component* getFxContainer() const noexcept { return fxContainer; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

    /** For layers that are always rendered: the row offers no visibility toggle. */
    void hideVisibilityToggle();
    bool showsVisibilityToggle() const noexcept { return visibilityToggleShown; }

    /** A click on the row (not on one of its controls) asks the panel to select it; Ctrl (Command)
        extends the selection. */
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    /** The layer panel; set by the panel after it made the row (FX rows take their parent's). */
    Owner* panel = nullptr;
    /** Set by the panel's drag code; while set, clicks do nothing. */
    bool isDragging = false;
    /** The row's layer is the canvas layer (taken at construction). */
    const bool isCanvasRow;

    SxImageButton* getVisibilityToggle() const noexcept { return visibilityToggle; }
    SxSliderBase* getOpacitySlider() const noexcept { return opacitySlider; }
    SxLabel* getNameLabel() const noexcept;
    LayerCenterItem* getNameItem() const noexcept { return nameItem; }
    juce::Button* getDisclosure() const noexcept { return disclosure; }
    SxImageButton* getSourceImageButton() const noexcept { return sourceImageButton; }

protected:
    /** The visibility dot's pictures for the layer's state. */
    virtual void updateVisibilityPictures();
    void setToggleImages (const juce::Image& normal, const juce::Image& pressed);
    /** The row's bounds expression keeps left, top and right and takes the full height. */
    void refitHeight();

    Layer& layer;
    bool visibilityToggleShown = true;
    SxImageComponent* background = nullptr;
    LayerCenterItem* nameItem = nullptr;
    SxSliderBase* opacitySlider = nullptr;
    SxImageComponent* lock = nullptr;
    SxImageButton* visibilityToggle = nullptr;
    juce::Button* disclosure = nullptr;
    SxImageButton* sourceImageButton = nullptr;
    SxComponent* fxContainer = nullptr;
    std::vector<SubLayerItem*> fxRows;
    EaseComponentAnimator animator;

private:
    SubLayerItem* makeFxRow (Layer& fx, int index);
    void placeFxContainer();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerItem)
};
