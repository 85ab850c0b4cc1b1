/*
 * Connects the layer to its panel: opens and closes the page, carries palettes to and from the
 * shared colour history, and turns control changes into settings. A change arrives in
 * controlChanged, which updates the settings under the lock, then releases the render caches,
 * refreshes the controls, pushes an undo state and asks for a new render. The colour history is
 * shared with other users, so the palette is written to it whenever the controls are refreshed,
 * and the picker's callback is removed from it when the panel goes.
 */
#include "effects/layers/colour/StylizedColorEffect.h"

#include "effects/layers/colour/StylizedColorPage.h"
#include "effects/stroke/variants/SharedColorHistory.h"
#include "layers/base/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "core/services/AppServices.h"
#include "widgets/colour/ColorHistory.h"
#include "widgets/colour/VelimoraPaletteComponent.h"
#include "widgets/combos/SxLabelComboBox.h"
#include "widgets/core/ComponentNames.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/tabs/SxMainTabComponent.h"

void StylizedColorEffect::getMainUI()
{
    Layer::getMainUI();
    auto* adjust = prepareAdjustPage();
    if (adjust == nullptr)
        return;
    auto& page = *adjust;
    // The history is filled before the page exists, because the picker built below shows the
    // history and not the layer's palette.
    syncPaletteToHistory();
    adjustPage = std::make_unique<StylizedColorPage> (*this);
    adjustPage->build (page);
    refreshControls();
}

void StylizedColorEffect::forgetPanel()
{
    // The shared history must not call a picker that goes with the page.
    auto& history = getSharedColorHistory();
    // The callback is cleared only if it is this page's picker; another picker may have registered
    // itself since, and must keep its callback.
    if (adjustPage != nullptr && adjustPage->paletteBox != nullptr && history.getChangedCallback() == adjustPage->paletteBox)
        history.setChangedCallback (nullptr);
    adjustPage.reset();
}

void StylizedColorEffect::panelsClosed()
{
    // The page is forgotten first, while the picker it points to still exists; the base class then
    // closes the panel.
    forgetPanel();
    Layer::panelsClosed();
    deleteTools();
}

void StylizedColorEffect::refreshControls()
{
    Layer::refreshControls();
    if (adjustPage == nullptr)
        return;
    adjustPage->refresh();
    syncPaletteToHistory();
    updateStatusLabel();
}

// The history gets a fixed number of entries, so a palette of 5 colours is followed by zeros up to
// maximumCount. A zero entry has alpha 0, which takePaletteFromHistory skips, so the padding does
// not come back as black.
void StylizedColorEffect::syncPaletteToHistory()
{
    std::vector<PackedColor> colours;
    {
        const juce::ScopedLock sl (lock);
        colours = palette;
    }
    colours.resize ((size_t) ColorHistory::maximumCount, 0);
    getSharedColorHistory().setColors (colours);
    if (adjustPage != nullptr && adjustPage->paletteBox != nullptr)
        adjustPage->paletteBox->update();
}

// A missing mask comes before any render status, because the effect then applies nowhere. The
// plain text on where the effect applies is used only while no render has left a status.
juce::String StylizedColorEffect::statusLabelText() const
{
    const juce::ScopedLock sl (lock);
    if (fillStyle == 1 && ! hasSubjectMask)
        return "Choose a selective mask";
    if (statusText.isNotEmpty())
        return statusText;
    return fillStyle == 1 ? "Effect applies inside the mask" : "Effect applies to the full image";
}

void StylizedColorEffect::updateStatusLabel()
{
    if (adjustPage != nullptr && adjustPage->statusLabel != nullptr)
        adjustPage->statusLabel->setText (statusLabelText(), juce::dontSendNotification);
}

void StylizedColorEffect::newPaletteAction()
{
    {
        const juce::ScopedLock sl (lock);
        // With the palette kept, the action ends here, without an undo state or a render.
        if (keepPalette)
            return;
        generateNewPalette();
    }
    // Only the images and the status go; the renderer's cached result stays for reuse, as a new
    // palette changes neither the source nor the mask.
    invalidateStylizeCaches (false);
    refreshControls();
    if (auto* callback = getLayerCallback())
        callback->pushUndoState();
    if (getLayerManager() != nullptr)
        invalidate();
}

// The low byte of a packed colour is its alpha, so fully transparent entries are dropped. If none
// is left, setPalette falls back to the default palette. The custom flag is not touched, so a
// custom palette stays custom.
void StylizedColorEffect::takePaletteFromHistory()
{
    std::vector<PackedColor> colours;
    for (const auto c : getSharedColorHistory().getColors())
        if ((c & 0xffu) != 0)
            colours.push_back (c);
    const juce::ScopedLock sl (lock);
    colorMode = 2;
    // The picker's chosen colour stays: its erase button takes that colour out next.
    const auto chosen = pickerColor;
    setPalette (colours);
    pickerColor = chosen;
}

void StylizedColorEffect::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    // Opacity is applied when the finished stylized image is blended, so the caches are kept. With
    // a parent the blend goes into the parent's source, so a new render is asked for; otherwise it
    // is enough to redo the layers from this one up.
    if (isOrIsInside (source, "layerOpacitySlider"))
    {
        if (auto* callback = getLayerCallback())
            callback->pushUndoState();
        if (getParent() != nullptr)
            invalidate();
        else if (auto* manager = getLayerManager())
            manager->invalidateLayersAbove (this, true);
        return;
    }
    if (isOrIsInside (source, "selectiveMaskButton"))
    {
        openMaskWizard();
        return;
    }

    // Fill style and inversion change the mask that is handed to the renderer as its subject, so
    // they also drop its cached result. The other controls leave that result in place.
    bool dropAnalysis = false;
    bool regenerateMasks = false;
    {
        const juce::ScopedLock sl (lock);
        auto* page = adjustPage.get();
        if (page != nullptr)
        {
            // The controls write copies; the layer takes them here, under its lock.
            fillStyle = page->fillStyle;
            colorCount = page->colorCount;
            strength = page->strength;
        }
        if (isOrIsInside (source, "fillStyleSegment"))
        {
            regenerateMasks = fillStyle == 1 && maskRecipe.Mode != 0;
            dropAnalysis = true;
        }
        else if (isOrIsInside (source, "stylizedInvert"))
        {
            if (page != nullptr)
                invertSubject = page->invertBox->isChecked();
            dropAnalysis = true;
        }
        else if (isOrIsInside (source, "stylizedColorMode"))
        {
            if (page != nullptr)
                StylizedColorPage::applyChoice (page->modeBox->getSelected(), colorMode, customPalette);
            // A variation mode is not left on the starting seed 1. Mode 2 needs no case here, as
            // redrawArtisticSeed below handles it.
            if ((colorMode == 1 || colorMode == 6) && variationSeed == 1)
                advanceVariationSeed();
        }
        else if (isOrIsInside (source, "stylizedKeepPalette"))
        {
            if (page != nullptr)
                keepPalette = page->keepPaletteBox->isChecked();
        }
        else if (isOrIsInside (source, "v4Vary"))
        {
            // For the artistic palette only the seed moves, so the same colours are assigned anew;
            // the palette's own reset action is what replaces the colours.
            if (isArtisticPalette())
                advanceVariationSeed();
            else
                varyColors();
        }
        else if (isOrIsInside (source, "stylizedPalette"))
            takePaletteFromHistory();
        // Run after every kind of change, since choosing the mode or editing the palette can both
        // end in "Artistic Palette" with seed 1.
        redrawArtisticSeed();
    }
    // Called after the lock is released; the flag was worked out inside it from the new fill
    // style.
    if (regenerateMasks)
        AppServices::get().regeneratePaintingRecipe();
    Layer::controlChanged (source);
    invalidateStylizeCaches (dropAnalysis);
    // The refresh also writes the settings back into the page's copies, so the next change starts
    // from values that agree with the layer.
    refreshControls();
    if (auto* callback = getLayerCallback())
        callback->pushUndoState();
    if (getLayerManager() != nullptr)
        invalidate();
}
