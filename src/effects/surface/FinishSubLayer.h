#pragma once

#include "effects/surface/FinishPixels.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/base/Layer.h"
#include "layers/base/RenderContext.h"
#include "imaging/geometry/SxGeometry.h"

/**
    A finishing effect T as an FX that acts AFTER its parent has painted: the parent's painted pixels of
    the render rectangle are copied, made opaque, into a working image of the parent's size; T composites
    onto them exactly as it would onto the stack (its own getRenderedImage); the result goes back into
    the parent's image where the parent has coverage, keeping that coverage. T keeps its settings,
    panels, tools, masks and render; T renders again only when the FX is marked, the parent's size
    changes or the render scale changes.
*/
template <typename T>
class FinishSubLayer : public T
{
public:
    FinishSubLayer() = default;
    ~FinishSubLayer() override = default;

    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override
    {
        resultImage = {};
        T::documentImageChanged (image, flag);
    }
    void releaseCaches() override
    {
        resultImage = {};
        T::releaseCaches();
    }
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override
    {
        resultImage = {};
        T::enterFullResolution (oldImage, newImage);
    }
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override
    {
        resultImage = {};
        T::leaveFullResolution (oldImage, newImage);
    }

    bool acceptsBeforeFx() const override { return false; }
    bool acceptsAfterFx() const override { return false; }
    FxStage getFxStage() const override { return FxStage::after; }

    /** The finish render: nothing at an FX opacity of 0 or less; otherwise the parent's pixels of the
        rectangle through T's composite and back (see the class note). A full-resolution render drops
        the working image afterwards. */
    void applyAsAfterFx (const RenderContext& context, SxImageRgbaBytes& image) override
    {
        if (! (this->getOpacity() > 0.0f) || image.isEmpty())
            return;
        if (resultImage.get() == nullptr || resultImage->getWidth() != image.getWidth()
            || resultImage->getHeight() != image.getHeight())
        {
            auto fresh = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (image.getWidth(), image.getHeight()));
            fresh->fill (opaqueBlack);
            resultImage = fresh;
            this->needsRenderFlag = true;
        }
        if (! (context.renderScale == lastRenderScale))
        {
            lastRenderScale = context.renderScale;
            this->needsRenderFlag = true;
        }

        SxBox box = context.renderRect;
        clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) image.getWidth() - 1.0f, (float) image.getHeight() - 1.0f));
        FinishPixels::takeParentPixels (*resultImage, image, box);

        RenderContext local = context;
        local.currentImage = resultImage.get();
        local.renderRect = box;
        const auto* result = T::getRenderedImage (local);
        if (result != nullptr)
            FinishPixels::writeBack (image, *result, box);
        if (context.fullResolution)
            resultImage = {};
    }

    /** The working copy of the parent's pixels (nullptr before the first finish render). */
    SxImageRgbaBytes* getResultImage() const noexcept { return resultImage.get(); }
    float getLastRenderScale() const noexcept { return lastRenderScale; }

protected:
    static constexpr PackedColor opaqueBlack = 0x000000FF;

    SxRef<SxImageRgbaBytes> resultImage;
    float lastRenderScale = -1.0f;
};
