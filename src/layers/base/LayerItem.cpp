#include "layers/base/LayerItem.h"

#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/sliders/SxSliderBase.h"
#include "widgets/sliders/SxSliderLookAndFeel.h"

namespace
{
    const juce::Colour white (255, 255, 255);
    const juce::Colour highlight (142, 210, 219);
}

LayerItem::LayerItem (Layer& owner)
    : SxComponent (juce::String()), isCanvasRow (owner.isCanvasLayer()), layer (owner)
{
    setSize (256, rowHeight);
    setWantsKeyboardFocus (true);
}

LayerItem::~LayerItem()
{
    deleteAllChildren();
}

void LayerItem::hideVisibilityToggle()
{
    visibilityToggleShown = false;
    if (visibilityToggle != nullptr)
        visibilityToggle->setVisible (false);
}

void LayerItem::buildRow()
{
    background = new SxImageComponent ({});
    setBoundsExpression (*background, "0, 0, left + parent.width, top + " + juce::String (getCollapsedHeight()));
    background->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    nameItem = new SxComponent ({});
    nameItem->setSize (100, 20);
    auto* pill = new SxImageComponent ({});
    pill->setImage (KitArtwork::load ("layer_name_pill_png"));
    setBoundsExpression (*pill, "0, 0, left + parent.width, top + parent.height");
    pill->setInterceptsMouseClicks (false, false);
    nameItem->addAndMakeVisible (pill);
    nameLabel = new SxLabel ("layerNameLabel", layer.getLayerName());
    nameLabel->setFont (juce::Font (12.0f));
    nameLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setColour (juce::Label::textColourId, white);
    nameLabel->setColour (juce::Label::backgroundColourId, white.withAlpha ((juce::uint8) 0));
    nameLabel->setColour (juce::Label::outlineColourId, white.withAlpha ((juce::uint8) 0));
    nameLabel->setColour (juce::TextEditor::textColourId, white);
    nameLabel->setColour (juce::TextEditor::highlightColourId, highlight);
    nameLabel->setColour (juce::CaretComponent::caretColourId, white);
    setBoundsExpression (*nameLabel, "3, -1, left + 95, top + 22");
    nameLabel->onTextChange = [this] { layer.setLayerName (nameLabel->getText()); };
    nameItem->addAndMakeVisible (nameLabel);
    nameItem->setInterceptsMouseClicks (false, true);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 22);

    if (layer.showsOpacitySlider())
    {
        opacitySlider = new SxSliderBase ("layerOpacitySlider");
        opacitySlider->setChangeNotificationOnlyOnRelease (true);
        opacitySlider->setLookAndFeel (&SxSliderBase::getSharedSliderLookAndFeel());
        addAndMakeVisible (opacitySlider);
        opacitySlider->setBounds (192, 15, 33, 14);
        opacitySlider->setRange (0.0, 1.0, 0.01);
        opacitySlider->setScrollWheelEnabled (false);
        opacitySlider->setSliderStyle (juce::Slider::LinearBar);
        opacitySlider->setTextValueSuffix ("%");
        opacitySlider->setPopupDisplayEnabled (false, false, nullptr);
        opacitySlider->setColour (juce::Slider::thumbColourId, juce::Colour (65, 65, 65));
        opacitySlider->setColour (juce::Slider::backgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxTextColourId, white);
        opacitySlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
        opacitySlider->setColour (juce::Slider::textBoxHighlightColourId, highlight);
        opacitySlider->setTooltip ("Change the layers opacity click then drag left or right or click in the box then type the number.");
        opacitySlider->setValue (layer.getOpacity(), juce::dontSendNotification);
        opacitySlider->addListener (this);
    }

    if (isCanvasRow)
    {
        lock = new SxImageComponent ({});
        lock->setName ("backgroundLock");
        const auto padlock = KitArtwork::load ("layer_lock_png");
        lock->setImage (padlock);
        lock->setBounds (190, 10, padlock.getWidth() / 2, padlock.getHeight() / 2);
        lock->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lock);
    }

    visibilityToggle = new SxImageButton ("layerVisibleCheckbox");
    addAndMakeVisible (visibilityToggle);
    setBoundsExpression (*visibilityToggle, "6, 11, left + 20, top + 20");
    visibilityToggle->addListener (this);
    visibilityToggle->setVisible (visibilityToggleShown);
    updateVisibilityPictures();

    // The row keeps its left, top and right and takes its full height.
    const auto parts = juce::StringArray::fromTokens (getBoundsExpression (*this), ",", {});
    if (parts.size() == 4)
        setBoundsExpression (*this, parts[0].trim() + ", " + parts[1].trim() + ", " + parts[2].trim()
                                        + ", top + " + juce::String (getFullHeight()));
    update();
}

void LayerItem::updateVisibilityPictures()
{
    if (visibilityToggle == nullptr)
        return;
    const auto shown = KitArtwork::load ("layer_visible_png");
    const auto hidden = KitArtwork::load ("layer_hidden_png");
    const auto& normal = layer.isVisible() ? shown : hidden;
    const auto& pressed = layer.isVisible() ? hidden : shown;
    visibilityToggle->setImages (false, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                                 juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

void LayerItem::update()
{
    updateVisibilityPictures();
    if (background != nullptr)
        background->setImage (KitArtwork::load (layer.isSelected() ? "layer_row_selected_png" : "layer_row_png"));
    if (nameLabel != nullptr)
    {
        // Only the selected layer's name opens an editor, on a single click.
        const bool editable = layer.isSelected();
        nameLabel->setEditable (editable, false, false);
        nameLabel->setInterceptsMouseClicks (editable, editable);
    }
    repaint();
}

void LayerItem::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    const auto name = source->getName();
    if (name == "layerVisibleCheckbox")
    {
        layer.setVisible (! layer.isVisible());
        auto* manager = panel != nullptr ? panel->getRowLayerManager() : nullptr;
        if (manager != nullptr)
        {
            const bool aboveNeedsRender = manager->invalidateLayersAbove (&layer, false);
            // Only compositing is left to do: the next render shows its overlay quietly.
            if (! aboveNeedsRender && (! layer.isVisible() || ! layer.needsRender()))
                panel->renderNextQuietly();
            manager->notifyStackChanged (nullptr);
        }
        update();
        layer.pushUndoState();
        return;
    }
    if (name == "layerOpacitySlider" && opacitySlider != nullptr)
    {
        layer.setOpacity ((float) opacitySlider->getValue());
        layer.controlChanged (source);
        return;
    }
    layer.controlChanged (source);
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (isDragging || panel == nullptr || e.mouseWasDraggedSinceMouseDown())
        return;
    panel->selectRow (this, e.mods.isCommandDown(), true);
}
