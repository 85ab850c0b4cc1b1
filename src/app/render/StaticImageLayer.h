#pragma once

#include "layers/base/Layer.h"

/**
    The photo layer: index 0 of every document stack. It carries no settings of its own; it hands the
    stack the photo every render starts from and prepares the stack's coverage mask for the render box.

    The photo is not owned: the main component (or a preview renderer) sets it and keeps it alive, and
    points it at the full-size photo for the length of a full-size render. The layer is never written
    into projects, presets or undo snapshots (stack records start at index 1), and it is not registered
    as a prototype: every stack rebuild creates a new one.
*/
class StaticImageLayer : public Layer
{
public:
    StaticImageLayer();
    /** Deletes the coverage mask; the photo is left alone. */
    ~StaticImageLayer() override;

    juce::String getClassName() const override { return "StaticImageLayer"; }
    /** A photo layer with no photo and no coverage mask. */
    std::unique_ptr<Layer> createInstance() const override;

    /** Clears the needs-render flag; (re)creates the coverage mask at the photo's size when it has another
        size or none; clips the context's render box in place to the photo (the unset box becomes the
        whole photo); zeroes the mask inside that box only; stores the mask in the context and returns the
        photo. Without a photo (or with an empty one) it returns it and touches nothing else. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;

    void setPhoto (SxImageRgbaBytes* image) noexcept { photo = image; }
    SxImageRgbaBytes* getPhoto() const noexcept { return photo; }
    /** The coverage mask of the last render, or nullptr before the first. */
    SxImageAlphaByte* getCoverageMask() const noexcept { return coverageMask.get(); }

private:
    SxImageRgbaBytes* photo = nullptr;
    SxRef<SxImageAlphaByte> coverageMask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StaticImageLayer)
};
