#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "tools/SxTool.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <vector>

class SxCallOutBox;
class SxLayoutComponent;
class SxLight;
class SxLightToolCallback;
class SxShading;
class SxUpdateComponent;

// The canvas tool that places and aims the lights of the owner's SxShading. Each light is a handle
// picture over the view: its angle around the image centre is the azimuth, its distance from the centre
// the elevation (the centre is overhead, the ellipse through the image box's corners the horizon). A
// handle drag re-aims the light on release; the selected handle has delete, clone and edit buttons
// (unless hideLightMenu); the editor (light, shadow, height, softness) opens in a call-out. A press that
// hits nothing toggles the handles' visibility on release. Handle positions are in view pixels.
class SxLightTool : public SxTool,
                    public SxControlChangedCallback,
                    private juce::Slider::Listener
{
public:
    /** What the current press does. */
    enum LightDragMode
    {
        noDrag = 0,          // the release toggles lightsHidden
        dragHandle = 1,
        deleteButton = 2,
        cloneButton = 3,
        editButton = 4
    };

    /** Button kinds of getMenuButtonBox. */
    enum MenuButton { deleteKind = 0, editKind = 1, cloneKind = 3 };

    /** The factor that puts a light at the horizon on the ellipse through the image box's corners. */
    static constexpr double horizon = 1.4142133;
    static constexpr float handleGrabRadius = 25.0f;
    static constexpr float clickTolerance = 5.0f;

    /** callback and shading are not owned; either may be nullptr (then the tool does nothing). */
    SxLightTool (const juce::String& name, SxLightToolCallback* callback, SxShading* shading);
    ~SxLightTool() override;

    // Options.
    bool showEditButton = true;        // also moves the delete button above the handle
    bool hideLightMenu = false;        // no delete, clone or edit buttons
    bool editorEmbedded = false;       // set by setEditorContainer
    bool editorShowsLight = true;
    bool editorShowsShadow = true;
    bool editorShowsSoftness = true;
    bool alternateHandleImages = false;

    /** The overlay draws nothing while set; pressing still works. */
    bool lightsHidden = false;

    /** "LightEditCalloutBox" (the call-out closed): drops the editor. "resetLightButton": one default
        light replaces the list. Anything else (an editor colour chip): lightChanged. */
    void controlChanged (juce::Component* source) override;
    /** An SxImageButton "resetLightButton" in container, reporting to controlChanged. */
    virtual void addResetButton (juce::Component& container);
    /** The first selected light of the shading, or nullptr. */
    virtual SxLight* getSelectedLight() const;
    /** A copy of the selected light a little beside it, selected alone; elevation kept within 0..1. */
    virtual void cloneSelectedLight();
    /** Removes the selected light unless it is the last one; the first light becomes selected. */
    virtual void deleteSelectedLight();
    virtual void setShading (SxShading* newShading);
    /** Opens the editor for the light in a call-out below (or, near the bottom, above) its handle. */
    virtual void openLightEditor (SxLight* light);
    /** Rebuilds the editor's controls for the light (nullptr: none) in editorContainer, when there is one. */
    virtual void buildLightEditor (SxLight* light);
    /** An owner's container for the editor (not owned); sets editorEmbedded. */
    virtual void setEditorContainer (SxLayoutComponent* container);
    virtual void refreshLightEditor();
    virtual void notifyLightChanged();
    /** The 22 x 22 box (inclusive, view pixels) of a button beside a handle at handle. */
    virtual SxBox getMenuButtonBox (const SxVertex& handle, int kind) const;
    virtual bool showsLightMenu (const SxLight& light) const;
    /** Where the light's handle sits in the view. */
    virtual SxVertex getLightHandlePosition (const SxLight& light) const;
    /** Aims the light at a view point (the inverse of getLightHandlePosition); the exact centre keeps
        the azimuth. */
    virtual void setLightFromViewPoint (SxLight& light, const SxVertex& viewPoint) const;

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxBox& imageBoxInView) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    LightDragMode getDragMode() const noexcept { return dragMode; }
    SxCallOutBox* getCallOutBox() const noexcept;
    SxLayoutComponent* getEditorContainer() const noexcept { return editorContainer; }
    SxLight* getEditedLight() const noexcept { return editedLight; }
    const std::vector<juce::Component*>& getEditorControls() const noexcept { return editorControls; }

private:
    void sliderValueChanged (juce::Slider*) override;
    bool hitsButton (const SxVertex& handle, int kind) const;
    bool hasButton (int kind) const;
    void selectOnly (SxLight* light);
    void dropEditor();
    SxBox handleArea (const SxVertex& at, float halfWidth, float halfHeight) const;

    SxLightToolCallback* lightCallback;
    SxShading* shading;
    LightDragMode dragMode = noDrag;
    SxVertex pressPoint, dragPoint, grabOffset;
    SxLight* pressedLight = nullptr;
    SxLight* editedLight = nullptr;
    SxLayoutComponent* editorContainer = nullptr;
    bool ownsEditorContainer = false;
    // The box sits in a parent that may delete its children first.
    juce::Component::SafePointer<SxCallOutBox> calloutBox;
    std::vector<juce::Component*> editorControls;
    std::unique_ptr<juce::Component> resetButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLightTool)
};
