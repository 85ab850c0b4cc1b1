/*
 * Builds the page for a layer with two styles and shows just the rows that belong to the current
 * one. build creates the rows of both styles once and sorts them into reliefRows and wearRows;
 * updateControlVisibility then switches whole groups by styleMode, so changing style creates
 * nothing new. Sliders and the style segment are bound to the layer's fields, while the canvas box
 * has no such binding: AbrasionEffect::controlChanged reads its selection, and refreshControls
 * writes it back.
 */
#include "effects/surface/relief/AbrasionEffectPanel.h"

#include "effects/surface/relief/AbrasionEffect.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/combos/SxLabelComboBox.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }

    // The name is what the layer compares when the button reports to it; the text is only the
    // label and can change freely.
    SxRoundRectangleButton* makeButton (const char* name, const char* text, juce::Button::Listener& listener)
    {
        auto* button = new SxRoundRectangleButton (name, text, {}, 3, packed (69, 69, 69), packed (129, 129, 129),
                                                   packed (212, 195, 79), packed (59, 59, 59));
        button->addListener (&listener);
        return button;
    }
}

// The same layer is kept twice: the base gets it as a general effect, and relief keeps the full
// type, which gives access to fields such as styleMode and textureStyle.
AbrasionEffectPanel::AbrasionEffectPanel (AbrasionEffect& owner) : VelimoraEffectPanel (owner), relief (owner) {}

void AbrasionEffectPanel::build (SxMainTabComponent& firstPage)
{
    preparePage (firstPage);

    maskHolder = new SxComponent ("maskHolder");
    setBoundsExpression (*maskHolder, "0, 0, parent.width, 40");
    auto* maskButton = makeButton ("selectiveMaskButton", "Selective Mask", effect);
    maskHolder->addAndMakeVisible (maskButton);
    setBoundsExpression (*maskButton, "5, 5, left + 110, top + 30");
    auto* wearButton = makeButton ("generateWearMaskButton", "Generate Wear Mask", effect);
    maskHolder->addAndMakeVisible (wearButton);
    setBoundsExpression (*wearButton, "120, 5, left + 130, top + 30");
    auto* lightButton = makeButton ("resetLightButton", "Reset Light", effect);
    maskHolder->addAndMakeVisible (lightButton);
    // The three buttons stand 5 apart, at 5 to 115, 120 to 250 and 255 to 345. Widening one means
    // moving those to its right.
    setBoundsExpression (*lightButton, "255, 5, left + 90, top + 30");
    page->addControl (maskHolder, false);

    // The labels are in the order of the styleMode values: Wear Through is 0, Texture Relief is 1.
    styleSegment = makeSegment ("styleModeSegment", "Style", relief.styleMode, { "Wear Through", "Texture Relief" },
                                { "Wears the paint through in patches", "Lays the painting on a lit woven canvas" });
    page->addControl (styleSegment, false);

    // A combo box: six long names do not fit side by side.
    textureBox = new SxLabelComboBox ("textureComboBox", "Canvas", &relief, 300);
    // Each name must stand at the same position as its texture in AbrasionEffect::textureName, and
    // the list needs textureStyleCount entries. Canvas Rough, at index 2, gets id 3 and selects
    // style 2. Ids start at 1 because JUCE keeps 0 for no selection.
    const juce::StringArray textures { "Canvas Impressionist", "Canvas Textured", "Canvas Rough", "Canvas Natural",
                                       "Canvas Linen", "Canvas Crosshatch" };
    for (int i = 0; i < textures.size(); ++i)
        textureBox->addItem (textures[i], i + 1);
    textureBox->comboBox->setTooltip ("The woven canvas the painting lies on");
    const auto* layout = page->getLayoutController();
    textureBox->setSize (layout != nullptr ? layout->getWidth() : 253, 30);
    auto* texture = textureBox;
    auto* size = makeSlider ("textureScaleSlider", "Texture Size", "The size of the canvas weave", relief.textureScale);
    auto* depth = makeSlider ("textureDepthSlider", "Texture Depth", "How deep the weave's relief is", relief.textureDepth);
    auto* wear = makeSlider ("wearDepthSlider", "Wear", "Planes the relief and rubs paint off the thread tips in patches",
                             relief.wearDepth);
    auto* variation = makeSlider ("textureVariationSlider", "Texture Variation", "Softens the relief in patches",
                                  relief.textureVariation);
    auto* textureHolder = new SxComponent ("textureMaskHolder");
    setBoundsExpression (*textureHolder, "0, 0, parent.width, 40");
    auto* textureButton = makeButton ("generateTextureReliefMaskButton", "Generate Texture Mask", effect);
    textureHolder->addAndMakeVisible (textureButton);
    setBoundsExpression (*textureButton, "(parent.width - 150) / 2, 5, left + 150, top + 30");
    // This list sets both the order of the rows on the page and the group that is shown or hidden
    // together. A new relief control has to be entered here, or it is neither added nor switched.
    reliefRows = { texture, size, depth, wear, variation, textureHolder };
    for (auto* row : reliefRows)
        page->addControl (row, false);

    auto* through = makeSlider ("thresholdSlider", "Wear Through", "How much of the paint is worn through", relief.threshold);
    // Kept as a list of one so that it is switched in the same way as the relief rows.
    wearRows = { through };
    page->addControl (through, false);

    page->refreshLayout();
    // Runs after both lists are filled, since rows missing from them would keep their visibility
    // whatever the style. It passes true so that the page opens in its final arrangement.
    updateControlVisibility (true);
    refreshControls();
}

void AbrasionEffectPanel::refreshControls()
{
    VelimoraEffectPanel::refreshControls();
    // Selects without notifying: a notification would reach the layer's controlChanged, which
    // would record an undo step and render again although the user changed nothing. The box is
    // null until build has created it.
    if (textureBox != nullptr)
        textureBox->comboBox->setSelectedId (relief.textureStyle + 1, juce::dontSendNotification);
}

void AbrasionEffectPanel::updateControlVisibility (bool immediate)
{
    // Before build the pointers are null and the lists empty, so the callback has nothing to
    // switch.
    relayoutWith (immediate, [this] (SxLayoutController& layout)
    {
        if (maskHolder != nullptr)
            layout.setControlVisible (maskHolder, true);
        if (styleSegment != nullptr)
            layout.setControlVisible (styleSegment, relief.getFxStage() != FxStage::after);
        for (auto* row : reliefRows)
            layout.setControlVisible (row, relief.styleMode == 1);
        for (auto* row : wearRows)
            layout.setControlVisible (row, relief.styleMode == 0);
    });
}
