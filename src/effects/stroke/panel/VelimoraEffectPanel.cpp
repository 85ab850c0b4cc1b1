/*
 * Fills the layer's Adjust page with controls bound to its settings and shows or hides some of
 * them by fill style. Sliders and segments receive the address of a settings field and report to
 * the effect, while refreshControls carries changed settings back into the controls. preparePage
 * has to run first, because the build steps use the page pointer. Visibility rules go from
 * updateControlVisibility through applyVisibility to relayoutWith, which applies them to the
 * page's layout in one pass.
 */
#include "effects/stroke/panel/VelimoraEffectPanel.h"

#include "effects/stroke/VelimoraEffect.h"
#include "framework-adaptations/BoundsExpression.h"
#include "panels/imagelist/GenericImageList.h"
#include "panels/imagelist/SxLabelImageList.h"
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

    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }

    // The controls hidden in the Brush fill style (the detail sliders belong to a subclass's page).
    const char* const brushStyleHidden[] = { "brushSizeSlider", "brushThicknessSlider", "paintDetailSlider", "extraPaintDetailSlider" };
}

const std::vector<VelimoraEffectPanel::SliderRow>& VelimoraEffectPanel::sliderRows()
{
    // The order is a contract: build picks rows by index, 0 to 3 and 5 to 8 in pairs and 4 alone,
    // so a row inserted in the middle shifts every control after it. The fields are member
    // pointers, which lets one static table serve every effect.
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

SxLabelSlider* VelimoraEffectPanel::makeSlider (const SliderRow& row)
{
    // The member pointer is resolved against this effect's settings here, giving the slider the
    // address of a real field.
    auto* slider = makeSlider (row.name, row.caption, row.tooltip, effect.getSettings().*row.field);
    // Replaces the 0 to 1 range set by the other makeSlider with the row's own, such as 0 to 100
    // for the seed.
    slider->slider->setRange (row.minimum, row.maximum, row.interval);
    return slider;
}

SxLabelSlider* VelimoraEffectPanel::makeSlider (const char* name, const char* caption, const char* tooltip, float& field)
{
    auto* slider = new SxLabelSlider (name, nullptr, caption, 0);
    slider->setValuePointer (&field);
    slider->addSliderListener (&effect);
    // The default range for sliders made without a table row, like the Artistic Finish one.
    slider->slider->setRange (0.0, 1.0, 0.01);
    slider->slider->setTooltip (tooltip);
    // The list is for refreshControls and findSlider to walk; it holds plain pointers.
    sliders.push_back (slider);
    return slider;
}

SxLabelSegmentController* VelimoraEffectPanel::makeSegment (const char* name, const char* caption, int& field,
                                                           const juce::StringArray& texts, const juce::StringArray& tooltips)
{
    auto* segment = new SxLabelSegmentController (name, caption, &field, 0, false);
    segment->listener = &effect;
    segment->setDefaultSegmentTooltip ({});
    for (auto& text : texts)
        segment->addSegments (text, 1);
    // Tooltips pair with texts by index. A tooltip list shorter than the texts yields empty
    // strings for the rest.
    if (! tooltips.isEmpty())
        for (int i = 0; i < texts.size(); ++i)
            segment->addSegmentTooltip (tooltips[i]);
    // The buttons take their widths when built: the row is as wide as the page's column.
    const auto* layout = page != nullptr ? page->getLayoutController() : nullptr;
    // The width never drops below 253: a layout 300 wide gives 300, one 200 wide or none at all
    // gives 253.
    segment->setSize (juce::jmax (253, layout != nullptr ? layout->getWidth() : 0), 53);
    segment->buildSegments();
    segment->setDefaultSegmentTooltip ({});
    segments.push_back (segment);
    return segment;
}

void VelimoraEffectPanel::setUpList (GenericImageList& list, const char* group, const char* title, const char* tooltip)
{
    list.callback = &effect;
    list.setSource (group, {});
    list.columns = 3;
    list.cellSize = 65;
    list.usesClosedButton = list.showSelectionMark = list.showNumbers = true;
    list.title = title;
    list.setSize (50, 50);
    // Refreshed only after source, columns and cell size are set, so that the list is filled with
    // these values in place.
    list.refresh();
    if (auto* button = list.getClosedButton())
        button->setTooltip (tooltip);
}

SxLabelSlider* VelimoraEffectPanel::findSlider (const juce::String& name) const
{
    for (auto* slider : sliders)
        if (slider->getName() == name)
            return slider;
    return nullptr;
}

void VelimoraEffectPanel::preparePage (SxMainTabComponent& firstPage)
{
    // Stored before any control is made: makeSegment reads the layout width through it, and
    // refreshControls does nothing while it is null.
    page = &firstPage;
    page->prepareAdjustPage();
}

void VelimoraEffectPanel::addFillStyleAndMaskRows (const juce::StringArray& fillTexts)
{
    auto& settings = effect.getSettings();
    // The position of a text is its stored value: applyVisibility treats 1 as Brush and 2 as
    // Selective Mask, so a caller passing other texts must keep those two places.
    fillStyle = makeSegment ("strokeFillStyleSegment", "Fill Style", settings.strokeFillStyle, fillTexts);
    page->addControl (fillStyle, false);
    page->setSpaceBefore (fillStyle, -4);
    page->setSpaceAfter (fillStyle, 6);

    maskHolder = new SxComponent ("maskHolder");
    setBoundsExpression (*maskHolder, "0, 0, parent.width, 66");
    auto* maskButton = new SxRoundRectangleButton ("selectiveMaskButton", "Selective Mask", {}, 3, packed (69, 69, 69),
                                                   packed (129, 129, 129), packed (79, 195, 212), packed (59, 59, 59));
    maskButton->addListener (&effect);
    maskHolder->addAndMakeVisible (maskButton);
    // Centred in the row: with a parent 290 wide the button spans 70 to 220, and it ends at height
    // 35.
    setBoundsExpression (*maskButton, "(parent.width - 150) / 2, 5, left + 150, top + 30");
    // conformCheckbox is made only in this branch, so for other layers it stays unset and
    // refreshControls has to test it.
    if (effect.showsConformToMask() && ! effect.usesPointMasks())
    {
        setBoundsExpression (*maskHolder, "0, 0, parent.width, 76");
        conformCheckbox = new SxCheckbox ("conformToMaskCheckbox", "Clip to Mask", &effect);
        conformCheckbox->offImage = KitArtwork::load ("clip_checkbox_off_png");
        conformCheckbox->onImage = KitArtwork::load ("clip_checkbox_on_png");
        conformCheckbox->setChecked (! settings.conformToMask);   // shows the new pictures
        conformCheckbox->setChecked (settings.conformToMask);
        if (conformCheckbox->label != nullptr)
        {
            conformCheckbox->label->setFont (juce::Font (13.0f));
            setBoundsExpression (*conformCheckbox->label, "30, 0, parent.width, parent.height");
        }
        if (conformCheckbox->imageButton != nullptr)
            conformCheckbox->imageButton->setTooltip ("Clip painted strokes to the Selective Mask boundary. Turn off to let whole strokes extend beyond it.");
        maskHolder->addAndMakeVisible (conformCheckbox);
        // The checkbox spans heights 39 to 71, below the button and inside the holder of 76.
        // Without it the holder shrinks to 40.
        setBoundsExpression (*conformCheckbox, "(parent.width - 150) / 2, 39, left + 150, top + 32");
    }
    else
        setBoundsExpression (*maskHolder, "0, 0, parent.width, 40");
    page->addControl (maskHolder, false);
}

void VelimoraEffectPanel::build (SxMainTabComponent& firstPage)
{
    preparePage (firstPage);
    addFillStyleAndMaskRows ({ "Full", "Brush", "Selective Mask" });

    const auto& rows = sliderRows();
    // Puts the given row and the one after it side by side, so pair (2) makes rows 2 and 3. The
    // two makeSlider calls may run in either order, which is why nothing should rely on the order
    // of the sliders list.
    auto pair = [&] (int first) { page->addControlPair (makeSlider (rows[(size_t) first]), makeSlider (rows[(size_t) first + 1]), false); };
    pair (0);
    pair (2);

    brushStyles = new SxLabelImageList ("brushStyleImageList", "Brush Style");
    setUpList (*brushStyles->imageList, "Thumbnail_BrushStrokes", "Brush Style", "Click to view brush library");
    // The selection comes after setUpList because the list needs its items first.
    brushStyles->selectIndex (effect.getSettings().brushStyle);
    page->addControl (brushStyles, false);
    page->setSpaceBefore (brushStyles, -10);

    auto* canvasHolder = new SxComponent ("canvasStrengthHolder");
    setBoundsExpression (*canvasHolder, "0, 0, parent.width, 48");
    auto* canvas = makeSlider (rows[4]);
    canvasHolder->addAndMakeVisible (canvas);
    setBoundsExpression (*canvas, "0, 0, parent.width, top + 40");
    page->addControl (canvasHolder, false);

    // Made ahead of the pair because its pointer is needed again for the spacing below.
    auto* colour = makeSlider (rows[5]);
    page->addControlPair (colour, makeSlider (rows[6]), false);
    page->setSpaceBefore (colour, 10);
    pair (7);

    if (effect.usesArtisticOverlay())
    {
        auto* finishHolder = new SxComponent ("canvasStrengthHolder");
        setBoundsExpression (*finishHolder, "0, 0, parent.width, 52");
        // This slider depends on a condition, so it stays outside the row table and is bound to
        // its field directly.
        auto* finish = makeSlider ("artisticFinishStrengthSlider", "Artistic Finish", "Adds mottled light and color to the painting",
                                   effect.getSettings().overlayStrength);
        finishHolder->addAndMakeVisible (finish);
        // Leaves room for the thumbnail list: in a parent 300 wide the slider ends at 238 and the
        // list spans 244 to 294.
        setBoundsExpression (*finish, "0, 4, left + parent.width - 62, top + 40");
        overlays = new GenericImageList (false, false, {}, false);
        setUpList (*overlays, "Thumbnail_Artistic_Overlay", "Artistic Finish", "Change Finish");
        overlays->selectByName (effect.getSettings().overlayTextureFileName);
        finishHolder->addAndMakeVisible (overlays);
        setBoundsExpression (*overlays, "parent.width - 56, 2, left + 50, top + 50");
        page->addControl (finishHolder, false);
        page->setSpaceBefore (finishHolder, 10);
    }
    // The effect compares these pointers in imageListItemChosen to tell which list reported.
    // Without an artistic overlay the first is null, which that method checks for.
    effect.setImageLists (overlays, brushStyles->imageList);

    page->refreshLayout();
    // Sets the first visibility without animation; the refresh after it runs the same rules again
    // and finds them already met.
    updateControlVisibility (true);
    refreshControls();
}

// Brings the whole page in line with the current settings, for instance after a change made
// elsewhere. Controls that exist only for some layers are tested for null, and visibility comes
// last since it depends on the fill style.
void VelimoraEffectPanel::refreshControls()
{
    if (page == nullptr)
        return;
    if (conformCheckbox != nullptr)
        conformCheckbox->setChecked (effect.getSettings().conformToMask);
    for (auto* segment : segments)
        segment->update();
    if (overlays != nullptr)
        overlays->selectByName (effect.getSettings().overlayTextureFileName);
    if (brushStyles != nullptr)
        brushStyles->selectIndex (effect.getSettings().brushStyle);
    for (auto* slider : sliders)
        slider->update();
    updateControlVisibility (false);
}

void VelimoraEffectPanel::updateControlVisibility (bool immediate)
{
    applyVisibility (immediate, {});
}

void VelimoraEffectPanel::applyVisibility (bool immediate, const std::function<void (SxLayoutController&)>& extraRules)
{
    // extraRules is captured by reference, which holds because relayoutWith calls the rules before
    // it returns.
    relayoutWith (immediate, [this, &extraRules] (SxLayoutController& layout)
    {
        const int fill = effect.getSettings().strokeFillStyle;
        // Style 0 shows the stroke sliders without the mask row, style 1 hides both, and style 2
        // shows both.
        if (maskHolder != nullptr)
            layout.setControlVisible (maskHolder, fill == 2);
        // Names not found on this page are skipped, so the list can include sliders that build
        // does not add.
        for (auto* name : brushStyleHidden)
            if (auto* control = layout.findControlByName (name))
                layout.setControlVisible (control, fill != 1);
        if (extraRules)
            extraRules (layout);
    });
}

void VelimoraEffectPanel::relayoutWith (bool immediate, const std::function<void (SxLayoutController&)>& rules)
{
    auto* layout = page != nullptr ? page->getLayoutController() : nullptr;
    if (layout == nullptr)
        return;
    // Changes left from an earlier pass are dropped before the rules run, so the layout below sees
    // only the present ones.
    layout->clearVisibilityChanges();
    rules (*layout);
    page->relayout (immediate ? 0 : 400, immediate ? 1 : 0);
    // Finishing here puts the controls in their final places before the call returns.
    if (immediate)
        layout->finishAnimations();
}

// Only stores the checkbox state. The effect's dispatcher calls this and then does the refresh,
// the undo step and the render itself.
void VelimoraEffectPanel::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    if (source->getName() == "conformToMaskCheckbox")
        if (auto* box = dynamic_cast<SxCheckbox*> (source))
            effect.getSettings().conformToMask = box->isChecked();
}
