/*
 * Places the lights of an SxShading as handles over the image and edits them through the pointer,
 * small menu buttons and a slider editor. A light is stored as azimuth and elevation;
 * getLightHandlePosition turns these into a view point and setLightFromViewPoint goes back. A drag
 * moves only the drawn handle, and the light itself is changed on release. The editor's rows point
 * into the fields of one light, so they must be rebuilt when that light is replaced. The editor
 * lives either in a container lent by the owner or in one this tool owns and shows in a call-out.
 */
#include "tools/SxLightTool.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/random/ImageRandom.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxLightToolCallback.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/colour/SxColorChipSelectionSlider.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/SxUpdateComponent.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderBase.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double halfPi = juce::MathConstants<double>::halfPi;

    // The handle picture's box: 110 x 116 view pixels, its top-left 55 left of and 58 above the handle.
    constexpr float handleHalfWidth = 55.0f, handleHalfHeight = 58.0f;

    struct EditorTexts
    {
        const char* lightSlider;
        const char* lightChip;
        const char* shadowSlider;
        const char* shadowChip;
        const char* height;
        const char* softness;
    };

    const char* const lightSliderText = "The overall strength of the light. Moving the slider right will show more "
                                        "details and left will show less details.";
    // A tall embedded editor, then the low embedded editor and the call-out.
    const EditorTexts tallTexts { lightSliderText, "Changes light temperature and colorcast.",
                                  "Adjusts the shadow darkness.", "Change shadow color.",
                                  "Increases the distance of the shadow off the paper.",
                                  "Softens the edge of the shadow making it translucent." };
    const EditorTexts shortTexts { lightSliderText, "Change light color.",
                                   "Controls the overall strength of the shadow.", "Change shadow color.",
                                   "Change how high the shadow is.", "Change the softness of the shadow." };

    bool boxContains (const SxBox& box, const SxVertex& p)
    {
        // Both edges count as inside, in line with the + 1 in toRectangle.
        return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
    }

    juce::Rectangle<int> toRectangle (const SxBox& box)
    {
        // The box names its first and last pixel, hence the + 1: a menu button from -11 to +10
        // around its middle is 22 pixels wide.
        return { (int) box.minX, (int) box.minY, (int) (box.maxX - box.minX + 1.0f), (int) (box.maxY - box.minY + 1.0f) };
    }

    // The image box in the view, its centre and half sizes.
    struct HandleFrame
    {
        SxBox box;
        float cx, cy;
    };

    HandleFrame frameOf (const GenericAppDocument* view)
    {
        // Without a view the box is a single point at 0, which setLightFromViewPoint then refuses
        // as too small.
        HandleFrame f { view != nullptr ? view->getImageBoxInView() : SxBox (0, 0, 0, 0), 0.0f, 0.0f };
        f.cx = (f.box.minX + f.box.maxX) / 2.0f;
        f.cy = (f.box.minY + f.box.maxY) / 2.0f;
        return f;
    }
}

SxLightTool::SxLightTool (const juce::String& name, SxLightToolCallback* callback, SxShading* lights)
    : SxTool (name), lightCallback (callback), shading (lights)
{
}

SxLightTool::~SxLightTool()
{
    // The call-out keeps this tool as its owner callback, so it must not outlive it.
    dropEditor();
}

SxCallOutBox* SxLightTool::getCallOutBox() const noexcept
{
    return calloutBox.getComponent();
}

//==================================================================================================
// Geometry.

SxVertex SxLightTool::getLightHandlePosition (const SxLight& light) const
{
    const auto f = frameOf (documentView);
    // Elevation 1 is overhead and puts the handle at the centre; elevation 0 puts it at the full
    // horizon. Azimuth counts whole turns from the right, with a quarter turn pointing down.
    // Azimuth -0.375 with elevation 0.5 gives -0.5 x horizon on both axes, so the handle sits up
    // and to the left.
    const double reach = std::cos (halfPi * (double) light.elevation) * horizon;
    const double x = juce::jlimit (-horizon, horizon, std::cos (twoPi * (double) light.azimuth) * reach);
    const double y = juce::jlimit (-horizon, horizon, std::sin (twoPi * (double) light.azimuth) * reach);
    const float hw = (float) (int) (f.box.maxX - f.box.minX + 1.0f) * 0.5f;
    const float hh = (float) (int) (f.box.maxY - f.box.minY + 1.0f) * 0.5f;
    return { f.cx + (float) x * hw, f.cy + (float) y * hh };
}

void SxLightTool::setLightFromViewPoint (SxLight& light, const SxVertex& p) const
{
    const auto f = frameOf (documentView);
    const int hw = (int) (f.box.maxX - f.box.minX + 1.0f) / 2;
    const int hh = (int) (f.box.maxY - f.box.minY + 1.0f) / 2;
    // An image under two pixels wide or high has no half size to divide by, so the light stays as
    // it was.
    if (hw <= 0 || hh <= 0)
        return;
    // t and u are offsets from the centre in units of the horizon, so r = 1 lies on the horizon
    // itself.
    const double t = ((double) p.x - f.cx) / hw / horizon;
    const double u = ((double) p.y - f.cy) / hh / horizon;
    const double r = std::sqrt (t * t + u * u);
    // Exactly on the centre there is no direction, so the light keeps its azimuth.
    if (r > 0.0)
        light.azimuth = (float) (std::atan2 (u / r, t / r) / twoPi);
    // The limit keeps acos in its range when the pointer is beyond the horizon; such a light ends
    // just above elevation 0. With r = 0.5 the angle is 60 degrees and the elevation about 0.667.
    light.elevation = (float) (std::acos (std::min (r, 0.99999)) / halfPi);
}

SxBox SxLightTool::getMenuButtonBox (const SxVertex& h, int kind) const
{
    // Clone sits to the upper right of the handle and edit to the upper left. Delete goes on top,
    // or takes the place of edit when that button is not shown. For a handle at (100, 100) the
    // clone box runs from (114, 77) to (135, 98).
    SxVertex c = h;
    if (kind == cloneKind)
        c = { h.x + 25.0f, h.y - 12.0f };
    else if (kind == editKind)
        c = { h.x - 25.0f, h.y - 12.0f };
    else if (kind == deleteKind)
        c = showEditButton ? SxVertex (h.x, h.y - 28.0f) : SxVertex (h.x - 25.0f, h.y - 12.0f);
    return { c.x - 11.0f, c.y - 11.0f, c.x + 10.0f, c.y + 10.0f };
}

bool SxLightTool::showsLightMenu (const SxLight& light) const
{
    return light.selected && ! hideLightMenu;
}

bool SxLightTool::hasButton (int kind) const
{
    if (hideLightMenu || shading == nullptr)
        return false;
    // The last light cannot be deleted, so its button appears from two lights on.
    if (kind == deleteKind)
        return shading->lights.size() >= 2;
    if (kind == editKind)
        return showEditButton;
    return kind == cloneKind;
}

bool SxLightTool::hitsButton (const SxVertex& handle, int kind) const
{
    // Tests the stored pressPoint, so mouseDown must set that before asking.
    return hasButton (kind) && boxContains (getMenuButtonBox (handle, kind), pressPoint);
}

SxBox SxLightTool::handleArea (const SxVertex& at, float halfWidth, float halfHeight) const
{
    return { at.x - halfWidth, at.y - halfHeight, at.x + halfWidth, at.y + halfHeight };
}

//==================================================================================================
// The light list.

SxLight* SxLightTool::getSelectedLight() const
{
    // The first selected light counts. The pointer stays owned by the list and is nullptr when
    // nothing is selected.
    if (shading != nullptr)
        for (auto& light : shading->lights)
            if (light->selected)
                return light.get();
    return nullptr;
}

void SxLightTool::selectOnly (SxLight* light)
{
    // Passing nullptr deselects every light. Callers make sure that there is a shading.
    for (auto& l : shading->lights)
        l->selected = l.get() == light;
}

void SxLightTool::setShading (SxShading* newShading)
{
    shading = newShading;
}

void SxLightTool::notifyLightChanged()
{
    if (lightCallback != nullptr)
        lightCallback->lightChanged (getSelectedLight());
}

void SxLightTool::cloneSelectedLight()
{
    auto* source = getSelectedLight();
    if (source == nullptr)
        return;
    auto clone = std::make_unique<SxLight> (*source);
    // The clone is shifted a little so that its handle does not cover the original's. A random
    // value of 0.5 turns it by 0.025 - 0.0025 = 0.0225 turns, about 8 degrees.
    clone->azimuth += 0.05f * systemRandomFloat() - 0.0025f;
    // An overhead light must not pass the top: its handle would flip across the centre.
    clone->elevation = juce::jlimit (0.0f, 1.0f, clone->elevation + 0.05f * systemRandomFloat() - 0.0025f);
    // Kept because clone is empty after the move; the light itself stays at the same address
    // inside the list.
    auto* added = clone.get();
    shading->lights.push_back (std::move (clone));
    selectOnly (added);
    repaintDocument();
    if (lightCallback != nullptr)
    {
        lightCallback->lightChanged (added);
        lightCallback->lightSelected (added);
    }
}

void SxLightTool::deleteSelectedLight()
{
    auto* selected = getSelectedLight();
    if (selected == nullptr || shading->lights.size() < 2)
        return;
    // Pointers to the light are dropped before the erase frees it.
    if (editedLight == selected)
        editedLight = nullptr;
    if (pressedLight == selected)
        pressedLight = nullptr;
    auto& lights = shading->lights;
    // The search cannot fail, since the light came from this same list. From here on selected must
    // not be used.
    lights.erase (std::find_if (lights.begin(), lights.end(), [selected] (const auto& l) { return l.get() == selected; }));
    // There were at least two lights, so a first one is left to take over the selection.
    selectOnly (lights.front().get());
    repaintDocument();
    notifyLightChanged();
    if (lightCallback != nullptr)
        lightCallback->lightSelected (getSelectedLight());
}

//==================================================================================================
// Editor.

void SxLightTool::controlChanged (juce::Component* source)
{
    // The source is told apart by its name alone, so these strings must match the ones set in
    // openLightEditor and addResetButton. A null source goes straight to the report.
    const auto name = source != nullptr ? source->getName() : juce::String();
    if (name == "LightEditCalloutBox")
    {
        // Closing the call-out changes no light, so nothing is reported.
        dropEditor();
        return;
    }
    if (name == "resetLightButton")
    {
        if (shading == nullptr)
            return;
        // Frees the lights that open editor rows may still point to, which is why the editor is
        // rebuilt for the new light below.
        shading->lights.clear();
        auto light = std::make_unique<SxLight>();
        light->lightType = 0;
        light->azimuth = -0.375f;
        light->elevation = 0.5f;
        light->lightColor = packColor (127, 255, 255, 255);
        light->lightStrength = 0.5f;
        light->shadowColor = packColor (255, 0, 0, 0);
        light->shadowStrength = 0.6f;
        light->shadowHeight = 10.0f;
        light->shadowRadius = 10.0f;
        light->featherDistance = 0.375f;
        // The same direction as the angles above: cos 45 degrees times the cosine and sine of -135
        // degrees gives -0.5 twice, and sin 45 degrees gives the third value.
        float d[3] = { -0.5f, -0.5f, 0.70710677f };
        normalizeVector3 (d[0], d[1], d[2]);
        std::copy (d, d + 3, light->direction);
        light->lightElevationLowerModifier = 0.0f;
        light->lightElevationUpperModifier = 1.0f;
        light->selected = true;
        shading->lights.push_back (std::move (light));
        // light is empty after the move, so the new light is fetched from the list.
        buildLightEditor (getSelectedLight());
    }
    notifyLightChanged();
}

void SxLightTool::sliderValueChanged (juce::Slider*)
{
    notifyLightChanged();
}

void SxLightTool::addResetButton (juce::Component& container)
{
    auto button = std::make_unique<SxImageButton> ("resetLightButton");
    // One picture serves the normal and the hover state, which differ in opacity only.
    const auto normal = KitArtwork::load ("light_reset_png");
    button->setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {},
                       KitArtwork::load ("light_reset_down_png"), 1.0f, {});
    button->setTooltip ("Add an image from your computer.");
    // The button passes itself, so controlChanged can recognise it by name.
    button->onClick = [this, b = button.get()] { controlChanged (b); };
    container.addAndMakeVisible (*button);
    setBoundsExpression (*button, "0, 3, left + 38, top + 21");
    // The tool owns the button; the container merely shows it.
    resetButton = std::move (button);
}

void SxLightTool::setEditorContainer (SxLayoutComponent* container)
{
    // The old container is deleted only if this tool made it, and before its pointer is
    // overwritten. The new one belongs to the caller.
    if (ownsEditorContainer)
        delete editorContainer;
    editorContainer = container;
    ownsEditorContainer = false;
    editorEmbedded = true;
}

void SxLightTool::dropEditor()
{
    // These are plain pointers to the rows, so they are forgotten before the container goes.
    editorControls.clear();
    if (auto* box = calloutBox.getComponent())
    {
        // Cleared before dismissing, so that a call back into this method finds no box and cannot
        // delete it twice.
        calloutBox = nullptr;
        // A box that is already closing is not dismissed again.
        if (box->closing == 0)
            AppServices::get().dismissModalPanel (box);
        delete box;
    }
    // Comes after the box, which was built with a reference to this container. A container lent by
    // the owner is left alone.
    if (ownsEditorContainer)
    {
        delete editorContainer;
        editorContainer = nullptr;
        ownsEditorContainer = false;
    }
}

void SxLightTool::refreshLightEditor()
{
    for (auto* control : editorControls)
        if (auto* updating = dynamic_cast<SxUpdateComponent*> (control))
            updating->update();
}

void SxLightTool::buildLightEditor (SxLight* light)
{
    // Recorded even when there is no container to build in.
    editedLight = light;
    if (editorContainer == nullptr)
        return;
    // Rows of the previous light must not be refreshed any more. With a null light the editor then
    // stays empty.
    editorControls.clear();
    if (editorEmbedded)
        editorContainer->buildScroller (5, 5);
    else
        editorContainer->buildScroller (-5, 0);
    if (light == nullptr)
        return;

    auto* popupParent = AppServices::get().getMainComponent();
    // Only an embedded editor can be tall, from 400 pixels of height on; a call-out gets the short
    // texts.
    const bool tall = editorEmbedded && editorContainer->getHeight() >= 400;
    const auto& texts = tall ? tallTexts : shortTexts;

    // Each row is given the address of a field in the light, so the light has to live as long as
    // the rows do.
    auto* lightRow = new SxColorChipSelectionSlider ("lightColorSlider", popupParent, "Light Strength",
                                                     &light->lightColor, false, false);
    lightRow->setValuePointer (&light->lightStrength);
    auto* shadowRow = new SxColorChipSelectionSlider ("shadowColorStrengthSlider", popupParent, "Shadow Strength",
                                                      &light->shadowColor, false, false);
    shadowRow->setValuePointer (&light->shadowStrength);
    auto* heightRow = new SxLabelSlider ("shadowHeightSlider", popupParent, "Shadow Height", 0);
    heightRow->setValuePointer (&light->shadowHeight);
    heightRow->slider->setRange (0.0, 15.0, 1.0);
    auto* softnessRow = new SxLabelSlider ("shadowRadiusSlider", popupParent, "Shadow Softness", 0);
    softnessRow->setValuePointer (&light->shadowRadius);
    softnessRow->slider->setRange (0.0, 25.0, 1.0);

    for (auto* chip : { lightRow, shadowRow })
    {
        chip->slider->setRange (0.0, 1.0, 0.01);
        chip->colourListener = this;
    }
    // The casts give the list one common type, since the rows are of two different classes.
    for (SxSlider* row : { (SxSlider*) lightRow, (SxSlider*) shadowRow, (SxSlider*) heightRow, (SxSlider*) softnessRow })
        row->addSliderListener (this);

    lightRow->slider->setTooltip (texts.lightSlider);
    lightRow->picker->setTooltip (texts.lightChip);
    shadowRow->slider->setTooltip (texts.shadowSlider);
    shadowRow->picker->setTooltip (texts.shadowChip);
    heightRow->slider->setTooltip (texts.height);
    softnessRow->slider->setTooltip (texts.softness);

    // Rows the editor does not show are never added, so they go now.
    std::vector<std::unique_ptr<juce::Component>> unused;
    // Adds a row and remembers it, so that refreshLightEditor reaches it.
    auto full = [this] (SxComponent* row)
    {
        editorContainer->addFullWidthControl (row, false);
        editorControls.push_back (row);
    };
    if (editorEmbedded && tall)
    {
        full (lightRow);
        full (shadowRow);
        full (heightRow);
        full (softnessRow);
    }
    else if (editorEmbedded)
    {
        // The low editor puts two rows side by side, needing two lines instead of four.
        editorContainer->addControlPair (lightRow, shadowRow, false);
        editorContainer->addControlPair (heightRow, softnessRow, false);
        editorControls.insert (editorControls.end(), { lightRow, shadowRow, heightRow, softnessRow });
    }
    else
    {
        // The call-out shows only the chosen groups. Rows left out never enter editorControls, so
        // nothing refers to them once unused frees them at the end.
        if (editorShowsLight)
            full (lightRow);
        else
            unused.emplace_back (lightRow);
        if (editorShowsShadow)
        {
            full (shadowRow);
            full (heightRow);
        }
        else
        {
            unused.emplace_back (shadowRow);
            unused.emplace_back (heightRow);
        }
        // Softness belongs to the shadow and is left out with it, even if its own flag is set.
        if (editorShowsShadow && editorShowsSoftness)
            full (softnessRow);
        else
            unused.emplace_back (softnessRow);
    }
    // The rows are laid out first and then take their values.
    editorContainer->refreshLayout();
    refreshLightEditor();
}

void SxLightTool::openLightEditor (SxLight* light)
{
    if (light == nullptr)
        return;
    // An earlier call-out goes first, so that there is one editor at most.
    dropEditor();
    // What is left here is a container lent by the owner, so it is forgotten rather than deleted.
    if (! ownsEditorContainer)
        editorContainer = nullptr;
    editorEmbedded = false;

    auto* main = AppServices::get().getMainComponent();
    // Without a main component the view's top-level component carries the call-out; with neither,
    // nothing opens.
    if (main == nullptr && documentView != nullptr)
        main = documentView->getTopLevelComponent();
    if (main == nullptr)
        return;

    const auto handle = getLightHandlePosition (*light);
    auto anchor = juce::Point<int> ((int) handle.x, (int) (handle.y + 25.0f));
    // The handle is in the view's coordinates, but the call-out is placed in those of main.
    if (documentView != nullptr)
        anchor = main->getLocalPoint (documentView, anchor);

    editorContainer = new SxLayoutComponent (false, false);
    ownsEditorContainer = true;
    // Room for all four rows. The first case that applies decides: without the light row the
    // height is 135 even when softness is left out too.
    int height = 165;
    if (! editorShowsLight)
        height = 135;
    else if (! editorShowsShadow)
        height = 65;
    else if (! editorShowsSoftness)
        height = 125;
    editorContainer->setSize (250, height);
    buildLightEditor (light);

    // Points below the handle if the editor fits there, otherwise above it. With the anchor at
    // 500, height 165 and a main component 640 high, 675 is too much and y becomes 440.
    const int y = anchor.y + 10 + height < main->getHeight() ? anchor.y + 10 : anchor.y - 60;
    auto* box = new SxCallOutBox (*editorContainer, juce::Rectangle<int> (anchor.x, y, 5, 5), main);
    box->backgroundAlpha = 0.75f;
    box->ownerCallback = this;
    // controlChanged looks for this name when the box reports back.
    box->setName ("LightEditCalloutBox");
    calloutBox = box;
    AppServices::get().showModalPanel (box, 0);
}

//==================================================================================================
// Selection, painting and the pointer.

void SxLightTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // Leaving the tool changes nothing more here; choosing it shows the lights again and tells the
    // owner which one is selected, possibly none.
    if (! shouldBeSelected)
        return;
    lightsHidden = false;
    if (lightCallback != nullptr)
        lightCallback->lightSelected (getSelectedLight());
}

void SxLightTool::paintOverlay (juce::Graphics& g, const SxBox&)
{
    if (lightsHidden || shading == nullptr || shading->lights.empty())
        return;
    // Loaded once per paint and shared by all the lights.
    const auto plain = KitArtwork::load (alternateHandleImages ? "light_handle_alt_png" : "light_handle_png");
    const auto chosen = KitArtwork::load (alternateHandleImages ? "light_handle_alt_selected_png" : "light_handle_selected_png");

    for (auto& light : shading->lights)
    {
        const bool selected = light->selected;
        SxVertex h = getLightHandlePosition (*light);
        // During a drag the light still has its old angles, so the handle is drawn where the
        // pointer holds it.
        if (dragMode == dragHandle && selected)
            h = { dragPoint.x + grabOffset.x, dragPoint.y + grabOffset.y };
        g.setOpacity (selected ? 0.85f : 1.0f);
        // The position is cut to whole view pixels, while the size stays 110 x 116.
        g.drawImage (selected ? chosen : plain,
                     juce::Rectangle<float> ((float) (int) (h.x - handleHalfWidth), (float) (int) (h.y - handleHalfHeight),
                                             2.0f * handleHalfWidth, 2.0f * handleHalfHeight),
                     juce::RectanglePlacement::stretchToFit);
        if (! selected)
            continue;
        g.setOpacity (1.0f);
        static const std::pair<int, const char*> buttons[] = {
            { deleteKind, "light_delete_png" }, { cloneKind, "light_clone_png" }, { editKind, "light_edit_png" } };
        // hasButton and getMenuButtonBox also decide the hits in mouseDown, so a button can be
        // pressed exactly where it is drawn.
        for (const auto& [kind, picture] : buttons)
            if (hasButton (kind))
                g.drawImage (KitArtwork::load (picture), toRectangle (getMenuButtonBox (h, kind)).toFloat(),
                             juce::RectanglePlacement::stretchToFit);
    }
    g.setOpacity (1.0f);
}

void SxLightTool::mouseDown (const juce::MouseEvent& e)
{
    if (! beginPress())
        return SxTool::mouseDown (e);
    dragMode = noDrag;
    // Remembered so that the edit button opens the editor only for the light that was selected at
    // the press.
    pressedLight = getSelectedLight();
    if (shading == nullptr || shading->lights.empty())
        return;
    // Set before the tests below, because hitsButton reads pressPoint.
    pressPoint = dragPoint = { e.position.x, e.position.y };

    for (auto& light : shading->lights)
    {
        if (! light->selected)
            continue;
        const auto h = getLightHandlePosition (*light);
        // The buttons lie close to the handle, so they are tested before its grab radius;
        // otherwise a press on one could start a drag.
        if (hitsButton (h, deleteKind))
            dragMode = deleteButton;
        else if (hitsButton (h, cloneKind))
            dragMode = cloneButton;
        else if (hitsButton (h, editKind))
            dragMode = editButton;
        else if (pointDistance (h, pressPoint) < handleGrabRadius)
        {
            // The distance from pointer to handle, kept so that the handle does not jump under the
            // pointer.
            grabOffset = { h.x - pressPoint.x, h.y - pressPoint.y };
            dragMode = dragHandle;
            repaintDocument();
        }
        if (dragMode != noDrag)
            return;
    }

    // Reached when the selected light was not hit. The first light in reach is selected and can be
    // dragged within the same press.
    for (auto& light : shading->lights)
    {
        const auto h = getLightHandlePosition (*light);
        if (pointDistance (h, pressPoint) < handleGrabRadius)
        {
            grabOffset = { h.x - pressPoint.x, h.y - pressPoint.y };
            dragMode = dragHandle;
            selectOnly (light.get());
            if (lightCallback != nullptr)
                lightCallback->lightSelected (light.get());
            break;
        }
    }
    repaintDocument();
}

void SxLightTool::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSingleDrag())
        return SxTool::mouseDrag (e);
    if (shading == nullptr || shading->lights.empty() || dragMode != dragHandle)
        return;
    // Worked out before dragPoint changes. The old area gets ten pixels more on each side, so that
    // nothing of the old picture is left behind.
    const auto before = handleArea ({ dragPoint.x + grabOffset.x, dragPoint.y + grabOffset.y }, 65.0f, 68.0f);
    dragPoint = { e.position.x, e.position.y };
    const auto after = handleArea ({ dragPoint.x + grabOffset.x, dragPoint.y + grabOffset.y },
                                   handleHalfWidth, handleHalfHeight);
    repaintDocumentArea (toRectangle (before).getUnion (toRectangle (after)));
}

void SxLightTool::mouseUp (const juce::MouseEvent& e)
{
    if (pointersDown() == 1)
        return SxTool::mouseUp (e);
    if (! endPress())
        return;

    const SxVertex releasePoint (e.position.x, e.position.y);
    switch (dragMode)
    {
        case noDrag:
            // A press that hit no handle and no button hides the lights or shows them again.
            lightsHidden = ! lightsHidden;
            break;
        case dragHandle:
            if (auto* light = getSelectedLight())
            {
                // A shorter way counts as a click, so selecting a light does not shift it.
                if (pointDistance (releasePoint, pressPoint) >= clickTolerance)
                {
                    // The offset is added back, so the light goes where its handle was last drawn.
                    setLightFromViewPoint (*light, { releasePoint.x + grabOffset.x, releasePoint.y + grabOffset.y });
                    if (lightCallback != nullptr)
                        lightCallback->lightChanged (light);
                }
            }
            break;
        case deleteButton:
            deleteSelectedLight();
            break;
        case cloneButton:
            cloneSelectedLight();
            break;
        case editButton:
            // The light must still be the one selected at the press, or the editor would open for
            // another.
            if (auto* light = getSelectedLight(); light != nullptr && light == pressedLight)
                openLightEditor (light);
            break;
    }
    // Reset before the repaint, so that the handle is drawn from the light's own angles again.
    dragMode = noDrag;
    repaintDocument();
}
