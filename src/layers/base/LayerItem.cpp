/*
 * Builds and runs one row of the layer panel, keeping the row's children in step with its layer.
 * buildRow creates the children from the layer's state, and update later reads that state back
 * into them. Button and slider events meet in controlChanged, which picks a branch by component
 * name, changes the layer and, where needed, tells the panel. addFx and moveFxRow change the
 * layer's FX list first and fxRows second, so that both keep the same order. buildRow has to run
 * before addFx, which uses the FX container without a null check.
 */
#include "layers/base/LayerItem.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/base/LayerCenterItem.h"
#include "layers/base/SelectSourceDelegate.h"
#include "layers/base/SubLayerItem.h"
#include "layers/stack/LayerManager.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/sliders/SxSliderBase.h"
#include "widgets/sliders/SxSliderLookAndFeel.h"

#include <algorithm>

namespace
{
    // This is a timer id, not a duration; the delay is given where the timer is started.
    constexpr int fadeTimer = 150;
    const juce::Colour white (255, 255, 255);
    const juce::Colour highlight (142, 210, 219);

    // The expand / collapse triangle: down while the FX rows are shown, right otherwise.
    class SubLayerDisclosureButton : public juce::Button
    {
    public:
        SubLayerDisclosureButton() : juce::Button ("subLayerDisclosureButton") {}

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override
        {
            auto colour = juce::Colour (81, 196, 212);
            // Dividing by 1.15 darkens the colour under the mouse: 81, 196, 212 becomes 70, 170,
            // 184.
            if (highlighted || down)
                colour = juce::Colour ((juce::uint8) (colour.getRed() / 1.15f), (juce::uint8) (colour.getGreen() / 1.15f),
                                       (juce::uint8) (colour.getBlue() / 1.15f));
            const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f;
            juce::Path triangle;
            if (getToggleState())
                triangle.addTriangle (cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 3);
            else
                triangle.addTriangle (cx - 2, cy - 4, cx - 2, cy + 4, cx + 3, cy);
            g.setColour (colour);
            g.fillPath (triangle);
        }
    };
}

// isCanvasRow is declared before layer and so is initialised before it; it has to read owner,
// because the layer reference is not bound yet.
LayerItem::LayerItem (Layer& owner)
    : SxComponent (juce::String()), isCanvasRow (owner.isCanvasLayer()), layer (owner)
{
    setSize (256, rowHeight);
    setWantsKeyboardFocus (true);
}

LayerItem::~LayerItem()
{
    // The animator and the timer both work on the child rows, so they are stopped before the
    // children are deleted. Passing false leaves the rows where they are instead of jumping them
    // to their targets.
    animator.cancelAllAnimations (false);
    stopTimer (fadeTimer);
    deleteAllChildren();
}

int LayerItem::getFullHeight() const
{
    // With three FX shown this gives 41 + 3 * 26 = 119, and 41 when they are collapsed.
    return getCollapsedHeight() + (layer.areSubLayersShown() ? fxRowHeight * getFxCount() : 0);
}

int LayerItem::getFxCount() const
{
    return layer.acceptsSubLayers() ? layer.getNumSubLayers() : 0;
}

bool LayerItem::hasSelectedFx() const
{
    return std::any_of (fxRows.begin(), fxRows.end(), [] (SubLayerItem* row) { return row->getLayer().isSelected(); });
}

SxLabel* LayerItem::getNameLabel() const noexcept
{
    return nameItem != nullptr ? nameItem->getLabel() : nullptr;
}

void LayerItem::hideVisibilityToggle()
{
    // The flag is kept as well as applied, so the call also works before buildRow, which reads it
    // when it makes the toggle.
    visibilityToggleShown = false;
    if (visibilityToggle != nullptr)
        visibilityToggle->setVisible (false);
}

void LayerItem::refitHeight()
{
    // The expression is split at its commas into left, top, right and bottom, and only the bottom
    // is replaced. With two FX shown, "0, 82, left + parent.width, top + 41" ends in "top + 93".
    // Anything that does not split into four parts is left alone, which is why the row must be
    // placed before buildRow.
    const auto parts = juce::StringArray::fromTokens (getBoundsExpression (*this), ",", {});
    if (parts.size() == 4)
        setBoundsExpression (*this, parts[0].trim() + ", " + parts[1].trim() + ", " + parts[2].trim()
                                        + ", top + " + juce::String (getFullHeight()));
}

void LayerItem::buildRow()
{
    background = new SxImageComponent ({});
    setBoundsExpression (*background, "0, 0, left + parent.width, top + " + juce::String (getCollapsedHeight()));
    background->addMouseListener (this, true);
    addAndMakeVisible (background);
    background->setImage (KitArtwork::load (layer.isSelected() ? "layer_row_selected_png" : "layer_row_png"));
    // Clicks fall through the picture to the row, whose mouseUp does the selecting.
    background->setInterceptsMouseClicks (false, false);

    nameItem = new LayerCenterItem (layer.getLayerName(), this);
    nameItem->buildLabel();
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 22);
    nameItem->owningRow = this;

    if (layer.showsOpacitySlider())
    {
        opacitySlider = new SxSliderBase ("layerOpacitySlider");
        // One notification per drag means one opacity change handled by the layer, not one for
        // every step of the drag.
        opacitySlider->setChangeNotificationOnlyOnRelease (true);
        opacitySlider->setLookAndFeel (&SxSliderBase::getSharedSliderLookAndFeel());
        addAndMakeVisible (opacitySlider);
        opacitySlider->setBounds (192, 15, 33, 14);
        opacitySlider->setRange (0.0, 1.0, 0.01);
        opacitySlider->setScrollWheelEnabled (false);
        // The value is loaded silently and before the listener is added, so building a row does
        // not count as an opacity change.
        opacitySlider->setValue (layer.getOpacity(), juce::dontSendNotification);
        opacitySlider->addListener (this);
        opacitySlider->setPopupDisplayEnabled (false, false, nullptr);
        opacitySlider->setSliderStyle (juce::Slider::LinearBar);
        opacitySlider->setTextValueSuffix ("%");
        opacitySlider->setColour (juce::Slider::thumbColourId, juce::Colour (65, 65, 65));
        opacitySlider->setColour (juce::Slider::backgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxTextColourId, white);
        opacitySlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
        opacitySlider->setColour (juce::Slider::textBoxHighlightColourId, highlight);
        opacitySlider->setTooltip ("Change the layers opacity click then drag left or right or click in the box then type the number.");
        opacitySlider->update();
    }

    if (layer.showsSourceImageButton())
    {
        sourceImageButton = new SxImageButton ("srcImageButton");
        addAndMakeVisible (sourceImageButton);
        setBoundsExpression (*sourceImageButton, "45, 11, left + 20, top + 20");
        const auto icon = KitArtwork::load ("layer_source_png");
        sourceImageButton->setImages (false, true, true, icon, 1.0f, juce::Colours::transparentBlack, icon, 1.0f,
                                      juce::Colours::transparentBlack, KitArtwork::load ("layer_source_grey_png"), 1.0f,
                                      juce::Colours::transparentBlack, 0.0f);
        sourceImageButton->addListener (this);
        sourceImageButton->setEnabled (AppServices::get().hasSourceWizard());
    }

    if (isCanvasRow)
    {
        lock = new SxImageComponent ({});
        lock->setName ("backgroundLock");
        const auto padlock = KitArtwork::load ("layer_lock_png");
        lock->setImage (padlock);
        addAndMakeVisible (lock);
        // The lock is shown at half its picture's pixel size.
        lock->setBounds (190, 10, padlock.getWidth() / 2, padlock.getHeight() / 2);
        lock->setInterceptsMouseClicks (false, false);
    }

    visibilityToggle = new SxImageButton ("layerVisibleCheckbox");
    addAndMakeVisible (visibilityToggle);
    setBoundsExpression (*visibilityToggle, "6, 11, left + 20, top + 20");
    visibilityToggle->addListener (this);
    visibilityToggle->setVisible (visibilityToggleShown);
    updateVisibilityPictures();

    refitHeight();

    fxContainer = new SxComponent ("ItemLayerContainer");
    // The container has to exist before the FX rows are made below, as they are added to it and
    // take their width from it.
    placeFxContainer();
    addAndMakeVisible (fxContainer);

    auto* triangle = new SubLayerDisclosureButton();
    disclosure = triangle;
    addAndMakeVisible (triangle);
    triangle->setBounds (44, 12, 14, 18);
    triangle->addListener (this);
    updateDisclosure();

    const auto fx = layer.acceptsSubLayers() ? layer.getSubLayers() : std::vector<Layer*>();
    for (size_t i = 0; i < fx.size(); ++i)
    {
        auto* row = makeFxRow (*fx[i], (int) i);
        // These slots run in list order and are only a starting point; layoutFxRows then slides
        // the rows into reverse order.
        setBoundsExpression (*row, "0, " + juce::String (fxRowHeight * (int) i) + ", left + parent.width, top + " + juce::String (fxRowHeight));
        fxContainer->addAndMakeVisible (row);
        row->buildRow();
        fxRows.push_back (row);
    }
    layoutFxRows();
}

SubLayerItem* LayerItem::makeFxRow (Layer& fx, int index)
{
    // The new row is neither in fxRows nor in the container yet; the caller adds it to both and
    // calls its buildRow.
    auto* row = new SubLayerItem (fx, *this);
    row->setName ("SubLayer" + juce::String (index));
    return row;
}

void LayerItem::placeFxContainer()
{
    // The container starts one pixel up, over the band's last line, and the rows inside start one
    // pixel down, so the first FX row begins at 41. The height counts the FX even while they are
    // collapsed, since updateDisclosure hides the container then.
    if (fxContainer != nullptr)
        setBoundsExpression (*fxContainer, "0, " + juce::String (getCollapsedHeight() - 1) + ", left + parent.width, top + "
                                               + juce::String (fxRowHeight * getFxCount()));
}

void LayerItem::updateDisclosure()
{
    const bool shown = layer.areSubLayersShown();
    if (disclosure != nullptr)
    {
        disclosure->setVisible (getFxCount() > 0);
        // The click itself does not flip the button; its state is copied from the layer, so the
        // triangle cannot disagree with what is shown.
        disclosure->setToggleState (shown, juce::dontSendNotification);
        disclosure->setTooltip (shown ? "Collapse layer effects" : "Expand layer effects");
    }
    if (fxContainer != nullptr)
        fxContainer->setVisible (shown && getFxCount() > 0);
}

void LayerItem::setToggleImages (const juce::Image& normal, const juce::Image& pressed)
{
    visibilityToggle->setImages (false, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                                 juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

void LayerItem::updateVisibilityPictures()
{
    if (visibilityToggle == nullptr)
        return;
    const auto shown = KitArtwork::load ("layer_visible_png");
    const auto hidden = KitArtwork::load ("layer_hidden_png");
    // The pressed picture is the opposite state, so holding the mouse down previews what the click
    // will do.
    if (layer.isVisible())
        setToggleImages (shown, hidden);
    else
        setToggleImages (hidden, shown);
}

void LayerItem::update()
{
    updateDisclosure();
    updateVisibilityPictures();
    if (background != nullptr)
        background->setImage (KitArtwork::load (layer.isSelected() ? "layer_row_selected_png" : "layer_row_png"));
    for (auto* row : fxRows)
        row->update();
    // This makes the name of a selected layer open its editor on the next click, and stops it
    // doing so once the layer is deselected.
    if (nameItem != nullptr)
        nameItem->setEditable (layer.isSelected());
    repaint();
}

void LayerItem::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    // The names are those given to the controls in buildRow, so renaming a control there sends its
    // events to the layer at the end instead.
    const auto name = source->getName();
    if (name == "subLayerDisclosureButton")
    {
        // The selected FX is about to be hidden: the selection moves to the layer first.
        if (layer.areSubLayersShown() && hasSelectedFx() && panel != nullptr)
            panel->selectRow (this, false, true);
        layer.setSubLayersShown (! layer.areSubLayersShown());
        updateDisclosure();
        if (panel != nullptr)
            panel->rowHeightsChanged();
        layer.pushUndoState();
        return;
    }
    if (name == "layerVisibleCheckbox")
    {
        layer.setVisible (! layer.isVisible());
        auto* manager = panel != nullptr ? panel->getRowLayerManager() : nullptr;
        if (manager != nullptr)
        {
            // The layers above are composited on this one, so they are asked first whether the
            // change forces them to render. If not, a layer that was just hidden, or one shown
            // with its render up to date, leaves only compositing. A layer shown while it still
            // needs rendering does not take the quiet path.
            const bool aboveNeedsRender = layer.getLayerManager() != nullptr
                                              && layer.getLayerManager()->invalidateLayersAbove (&layer, false);
            // Only compositing is left to do: the next render shows its overlay quietly.
            if (! aboveNeedsRender && (! layer.isVisible() || ! layer.needsRender()))
                panel->renderNextQuietly();
            // This comes after renderNextQuietly so that the quiet request is already in place
            // when the stack reports its change.
            manager->notifyStackChanged (nullptr);
        }
        update();
        layer.pushUndoState();
        return;
    }
    if (name == "layerOpacitySlider" && opacitySlider != nullptr)
    {
        // The opacity is stored before the layer hears of the event, so its handler already sees
        // the new value.
        layer.setOpacity ((float) opacitySlider->getValue());
        layer.controlChanged (source);
        return;
    }
    if (name == "srcImageButton")
    {
        // The row's answers to the wizard are empty.
        static SelectSourceDelegate rowDelegate;
        AppServices::get().setActiveTool (nullptr);
        AppServices::get().openSourceWizard (rowDelegate);
        update();
        return;
    }
    layer.controlChanged (source);
}

void LayerItem::layerNameEdited (const juce::String& text)
{
    layer.setLayerName (text);
}

SubLayerItem* LayerItem::addFx (Layer* fx, int index)
{
    if (fx == nullptr || ! layer.acceptsSubLayers() || ! layer.acceptsFx (fx))
        return nullptr;
    // The index is cut to the last row; with three rows, 7 becomes 2 and the FX goes in after the
    // last one.
    const bool attached = (index < 0 || fxRows.empty()) ? layer.appendSubLayer (fx)
                                                        : layer.insertSubLayer (fx, std::min (index, (int) fxRows.size() - 1));
    if (! attached)
        return nullptr;
    layer.setSubLayersShown (true);
    updateDisclosure();

    // The height already counts the new FX, because the layer took it above. Unlike refitHeight,
    // this fixes the top at the row's present position, so the row grows downwards from where it
    // stands.
    const auto parts = juce::StringArray::fromTokens (getBoundsExpression (*this), ",", {});
    if (parts.size() == 4)
        setBoundsExpression (*this, parts[0].trim() + ", " + juce::String (getY()) + ", " + parts[2].trim()
                                        + ", top + " + juce::String (getFullHeight()));

    auto* row = makeFxRow (*fx, getFxCount() - 1);
    setBoundsExpression (*row, "0, 0, left + parent.width, top + " + juce::String (fxRowHeight));
    fxContainer->addAndMakeVisible (row);
    row->buildRow();
    // The layer may have put the FX somewhere other than asked, to keep it in its stage group, so
    // the place is read back from it. The limits keep the insertion valid even if the lookup gives
    // -1.
    const int at = juce::jlimit (0, (int) fxRows.size(), layer.indexOfSubLayer (fx));
    fxRows.insert (fxRows.begin() + at, row);
    placeFxContainer();
    layoutFxRows();
    if (panel != nullptr)
        panel->rowHeightsChanged();
    return row;
}

void LayerItem::moveFxRow (int index, SubLayerItem* row)
{
    const auto found = std::find (fxRows.begin(), fxRows.end(), row);
    if (row == nullptr || &row->getParentRow() != this || found == fxRows.end())
        return;
    const auto stage = row->getLayer().getFxStage();
    int first = -1, last = -1;
    for (int i = 0; i < (int) fxRows.size(); ++i)
        if (fxRows[(size_t) i]->getLayer().getFxStage() == stage)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    // The target is held between the first and last row of the same stage. If indices 0 and 1 are
    // one stage and 2 and 3 another, moving row 3 to index 0 gives target 2.
    const int target = index < first ? first : std::min (index, last);
    const int current = (int) (found - fxRows.begin());
    if (target == current)
        return;

    auto& fx = row->getLayer();
    if (layer.indexOfSubLayer (&fx) < 0)
        return;
    // Re-inserting after target - 1 lands the FX at target (it leaves its old place first).
    if (! layer.insertSubLayer (&fx, target - 1))
        return;
    // The rows change only after the layer has accepted the move, so a refusal leaves both lists
    // alike. Target counts positions with the row taken out: moving row 0 of three to 2 erases it,
    // then inserts at the end of the remaining two.
    fxRows.erase (found);
    fxRows.insert (fxRows.begin() + target, row);

    const int n = (int) fxRows.size();
    for (int i = n - 1; i >= 0; --i)
    {
        auto* other = fxRows[(size_t) i];
        // The moved row is skipped, so nothing here slides it to its new slot.
        if (other != row)
            animator.animateComponent (other, { 0, 1 + fxRowHeight * (n - 1 - i), other->getWidth(), fxRowHeight }, 1.0f,
                                       150, false, 0, 0.5, 0.5);
    }
}

void LayerItem::layoutFxRows()
{
    updateDisclosure();
    const int n = (int) fxRows.size();
    for (int i = n - 1; i >= 0; --i)
    {
        auto* row = fxRows[(size_t) i];
        row->setPositioner (nullptr);
        // The last FX goes on top: with three rows, indices 0, 1 and 2 go to y 53, 27 and 1. The
        // positioner is cleared first so that the row is placed by these bounds alone.
        animator.animateComponent (row, { 0, 1 + fxRowHeight * (n - 1 - i), row->getWidth(), row->getHeight() },
                                   row->getAlpha(), 150, false, 0, 0.5, 0.5);
    }
    // The fade is due 175 ms from now, just after the 150 ms slide has ended.
    if (n > 0)
        startTimer (fadeTimer, 175);
}

void LayerItem::timerCallback (int timerId)
{
    // A MultiTimer repeats until stopped, so stopping it here makes the fade run once per layout.
    stopTimer (timerId);
    if (timerId == fadeTimer)
        for (auto* row : fxRows)
            animator.fadeIn (row, 150);
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (isDragging || panel == nullptr || e.mouseWasDraggedSinceMouseDown())
        return;
    // The click keeps the scroll position, whereas a click on the name lets the panel scroll and
    // ignores Command.
    panel->selectRow (this, e.mods.isCommandDown(), true);
}
