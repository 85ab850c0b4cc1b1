#pragma once

#include "layers/base/Layer.h"

/**
    A layer kind that can also be attached to another layer as an FX. The parent calls
    applyAsBeforeFx on a copy of its source before it paints (BEFORE stage), or applyAsAfterFx on its
    painted image before its opacity and mask (AFTER stage), each after copying the render context into
    the FX's render transform.
*/
class SubLayer : public Layer
{
public:
    SubLayer();
    ~SubLayer() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;

    /** Changes the parent's source copy in place; empty here. */
    virtual void applyAsBeforeFx (const RenderContext& context, SxImageRgbaBytes& image);
    /** Changes the parent's painted image (its AFTER-FX buffer) in place; empty here. */
    virtual void applyAsAfterFx (const RenderContext& context, SxImageRgbaBytes& image);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubLayer)
};
