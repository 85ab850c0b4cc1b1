/*
 * Fills one settings page with controls and keeps them in step with the effect's settings. build
 * creates the rows once and gives the sliders and the fill style segments the address of the
 * setting they show, so refreshControls can make them read it again. updateControlVisibility then
 * derives which rows show from strokeFillStyle alone. Page and control pointers are null until
 * build has run, and the refresh and visibility methods return early without a page. The effect is
 * registered as listener of the controls, and controlChanged stores the one value that has no
 * bound address, the checkbox state.
 */
#include "effects/stroke/VelimoraEffectPanel.h"

#include "effects/stroke/VelimoraEffect.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/buttons/SxCheckboxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    using S = VelimoraSettings;

    // Each component is narrowed to a byte before the colour is made, so arguments have to lie in
    // 0 to 255; 256 would wrap to 0.
    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }

    // The controls hidden in the Brush fill style (the detail sliders belong to a subclass's page).
    const char* const brushStyleHidden[] = { "brushSizeSlider", "brushThicknessSlider", "paintDetailSlider", "extraPaintDetailSlider" };
}

// The table is built on the first call and shared by all panels. That works because a row holds a
// pointer to a member, not an address inside one effect's settings.
const std::vector<VelimoraEffectPanel::SliderRow>& VelimoraEffectPanel::sliderRows()
{
    // The position in this list matters: build picks rows by index, pairing 0 with 1, 2 with 3, 5
    // with 6 and 7 with 8, and giving 4 a row of its own. Inserting an entry shifts the later
    // ones. Rows without numbers take the range 0 to 1 in steps of 0.01.
    static const std::vector<SliderRow> rows {
        { "brushSizeSlider", "Stroke Size", "Move left for small detailed strokes and right for large thick strokes", &S::mBrushSize },
        { "brushThicknessSlider", "Stroke Volume", "Adjusts the overall thickness of the strokes", &S::brushThickness },
        { "strokeConformSlider", "Conform Strokes",
          "Conforms the brush strokes on the edges of the image. Higher values will keep the strokes looking more realistic and lower values will be more abstract",
          &S::spill },
        { "seedSlider", "Stroke Variation", "Move left to give the strokes an overall different look", &S::seed, 0.0f, 100.0f, 0.0f },
        { "canvasStrengthSlider", "Canvas Strength", "Adjust the amount of canvas seen in the paint", &S::canvasDepth },
        { "colorEnhanceSlider", "Color Enhance", "Increase to make the painting bright and colorful", &S::saturation },
        { "colorVariationSlider", "Color Variation", "Add variance to the colors of the strokes", &S::strokeColorShift },
        { "bristleStrengthSlider", "Bristle Strength", "Increase the amount of bristle texture seen on the edges of the brush strokes",
          &S::bristleStrength },
        { "bristleDepthSlider", "Bristle Depth", "Increase to see more stroke thickness through-out the painting", &S::bristleDepth },
    };
    return rows;
}

VelimoraEffectPanel::VelimoraEffectPanel (VelimoraEffect& owner) : effect (owner) {}

// Creates the slider and records it in sliders, which is how refreshControls and findSlider reach
// it. Placing it on the page is left to the caller.
SxLabelSlider* VelimoraEffectPanel::makeSlider (const SliderRow& row)
{
    auto* slider = new SxLabelSlider (row.name, nullptr, row.caption, 0);
    // Combining the settings object with the member pointer gives the address of this effect's own
    // field, so the settings object has to stay where it is while the slider exists.
    slider->setValuePointer (&(effect.getSettings().*row.field));
    slider->addSliderListener (&effect);
    slider->slider->setRange (row.minimum, row.maximum, row.interval);
    slider->slider->setTooltip (row.tooltip);
    sliders.push_back (slider);
    return slider;
}

// Searches in creation order and also finds hidden sliders. The result is null before build and
// for names of other controls, such as the checkbox.
SxLabelSlider* VelimoraEffectPanel::findSlider (const juce::String& name) const
{
    for (auto* slider : sliders)
        if (slider->getName() == name)
            return slider;
    return nullptr;
}

// Expects a panel that has not been built yet: makeSlider appends to sliders and nothing here
// empties that list first.
void VelimoraEffectPanel::build (SxMainTabComponent& firstPage)
{
    page = &firstPage;
    page->buildScroller (5, 3);
    page->setName ("Adjust");
    page->setTabImages (KitArtwork::load ("tab_house_normal_png"), KitArtwork::load ("tab_house_selected_png"),
                        KitArtwork::load ("tab_house_selected_png"));
    page->buildScroller (-2, 3);

    auto& settings = effect.getSettings();
    fillStyle = new SxLabelSegmentController ("strokeFillStyleSegment", "Fill Style", &settings.strokeFillStyle, 0, false);
    fillStyle->listener = &effect;
    fillStyle->setDefaultSegmentTooltip ({});
    // The order gives the segments the indexes 0, 1 and 2, which updateControlVisibility relies
    // on: 1 hides the brush sliders and 2 shows the mask row.
    for (auto* text : { "Full", "Brush", "Selective Mask" })
        fillStyle->addSegments (text, 1);
    fillStyle->buildSegments();
    page->addControl (fillStyle, false);
    page->setSpaceBefore (fillStyle, -4);
    page->setSpaceAfter (fillStyle, 6);

    // Button and checkbox share one holder, so a single visibility change hides or shows the whole
    // row.
    maskHolder = new SxComponent ("maskHolder");
    setBoundsExpression (*maskHolder, "0, 0, parent.width, 66");
    auto* maskButton = new SxRoundRectangleButton ("selectiveMaskButton", "Selective Mask", {}, 3, packed (69, 69, 69),
                                                   packed (129, 129, 129), packed (79, 195, 212), packed (59, 59, 59));
    maskButton->addListener (&effect);
    maskHolder->addAndMakeVisible (maskButton);
    // Centres a 150 wide button: in a parent 400 wide, left is 125 and right is 275.
    setBoundsExpression (*maskButton, "(parent.width - 150) / 2, 5, left + 150, top + 30");
    // Without this checkbox conformCheckbox stays null, which refreshControls tests for. The
    // holder's height follows the content: the checkbox ends at 39 + 32 = 71 in a height of 76,
    // the button alone at 5 + 30 = 35 in a height of 40.
    if (effect.showsConformToMask() && ! effect.usesPointMasks())
    {
        setBoundsExpression (*maskHolder, "0, 0, parent.width, 76");
        conformCheckbox = new SxCheckbox ("conformToMaskCheckbox", "Clip to Mask", &effect);
        // The checkbox gets a copy of the state, unlike the sliders, so refreshControls has to set
        // it again and controlChanged has to write it back.
        conformCheckbox->setChecked (settings.conformToMask);
        if (conformCheckbox->imageButton != nullptr)
            conformCheckbox->imageButton->setTooltip ("Clip painted strokes to the Selective Mask boundary. Turn off to let whole strokes extend beyond it.");
        maskHolder->addAndMakeVisible (conformCheckbox);
        setBoundsExpression (*conformCheckbox, "(parent.width - 150) / 2, 39, left + 150, top + 32");
    }
    else
        setBoundsExpression (*maskHolder, "0, 0, parent.width, 40");
    page->addControl (maskHolder, false);

    const auto& rows = sliderRows();
    // Needs first + 1 to be a valid row as well. C++ leaves the order of the two makeSlider calls
    // open, so a pair may enter sliders either way round; its place on the page is not affected.
    auto pair = [&] (int first) { page->addControlPair (makeSlider (rows[(size_t) first]), makeSlider (rows[(size_t) first + 1]), false); };
    pair (0);
    pair (2);

    auto* canvasHolder = new SxComponent ("canvasStrengthHolder");
    setBoundsExpression (*canvasHolder, "0, 0, parent.width, 48");
    auto* canvas = makeSlider (rows[4]);
    canvasHolder->addAndMakeVisible (canvas);
    setBoundsExpression (*canvas, "0, 0, parent.width, top + 40");
    page->addControl (canvasHolder, false);

    auto* colour = makeSlider (rows[5]);
    page->addControlPair (colour, makeSlider (rows[6]), false);
    page->setSpaceBefore (colour, 10);
    pair (7);

    page->refreshLayout();
    // The immediate pass comes first so that the page opens in its final state. refreshControls
    // ends with an animated pass, which then finds the rows already where they belong.
    updateControlVisibility (true);
    refreshControls();
}

// Carries values from the settings to the controls, for use after the settings changed by some
// other way than this page. Calling it before build does nothing.
void VelimoraEffectPanel::refreshControls()
{
    if (page == nullptr)
        return;
    if (conformCheckbox != nullptr)
        conformCheckbox->setChecked (effect.getSettings().conformToMask);
    if (fillStyle != nullptr)
        fillStyle->update();
    for (auto* slider : sliders)
        slider->update();
    updateControlVisibility (false);
}

void VelimoraEffectPanel::updateControlVisibility (bool immediate)
{
    if (page == nullptr)
        return;
    auto* layout = page->getLayoutController();
    if (layout == nullptr)
        return;
    // Changes left from an earlier call are dropped first, so the relayout below works from the
    // current fill style alone.
    layout->clearVisibilityChanges();
    const int fill = effect.getSettings().strokeFillStyle;
    // Style 0 hides the mask row and shows the brush sliders, style 1 hides both, and style 2
    // shows both.
    if (maskHolder != nullptr)
        layout->setControlVisible (maskHolder, fill == 2);
    for (auto* name : brushStyleHidden)
        if (auto* control = layout->findControlByName (name))
            layout->setControlVisible (control, fill != 1);
    page->relayout (immediate ? 0 : 400, immediate ? 1 : 0);
    if (immediate)
        layout->finishAnimations();
}

// Sliders and segments need no case here because they hold the address of their setting. A name
// match alone is not enough: the cast also has to succeed before anything is stored.
void VelimoraEffectPanel::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    if (source->getName() == "conformToMaskCheckbox")
        if (auto* box = dynamic_cast<SxCheckbox*> (source))
            effect.getSettings().conformToMask = box->isChecked();
}
