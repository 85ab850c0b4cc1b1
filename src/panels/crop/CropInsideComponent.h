#pragma once

#include "panels/crop/CropGeometry.h"
#include "widgets/core/SxComponent.h"

class CropController;
class SxImageRgbaBytes;

/** The crop editor: the photo, darkened outside the crop rectangle, a white frame and four corner
    handles. A press near a corner drags that corner (at least 20 pixels from the opposite edges, the
    aspect mode kept), inside the rectangle moves it, both held inside the photo. The photo is placed
    once (fitImage); later size changes do not move it. */
class CropInsideComponent : public SxComponent
{
public:
    CropInsideComponent();

    /** Places the photo and selects all of it; only while no photo is placed. The display copy is box
        averaged straight from the photo's buffer at 1.5 times the placed size. */
    void fitImage();
    /** Proportions (left, top, right, bottom) of the photo. */
    virtual void setCropRect (const SxBox& proportions);
    virtual SxBox getCropRect() const;
    /** Stores the mode; a fixed-ratio mode starts from its centred default rectangle. */
    virtual void setAspectMode (int mode);
    virtual int getAspectMode() const { return aspectMode; }
    virtual float getAspectRatio() const { return CropGeometry::aspectRatio (imageBox, aspectMode); }
    virtual SxVertex constrainSize (SxVertex size) const { return CropGeometry::constrainSize (imageBox, aspectMode, size); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void resized() override {}

    const SxBox& getImageBox() const noexcept { return imageBox; }
    const SxBox& getCropBox() const noexcept { return cropBox; }
    const juce::Image& getDisplayImage() const noexcept { return displayImage; }

    CropController* owner = nullptr;

private:
    juce::Rectangle<int> areaOf (const SxBox& box) const;

    juce::Image displayImage;
    SxBox imageBox { 0.0f, 0.0f, 0.0f, 0.0f };
    SxBox cropBox { 0.0f, 0.0f, 0.0f, 0.0f };
    int dragMode = CropGeometry::noDrag;
    int aspectMode = CropGeometry::custom;

    JUCE_DECLARE_NON_COPYABLE (CropInsideComponent)
};
