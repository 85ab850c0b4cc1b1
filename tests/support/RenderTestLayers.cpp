/*
 * Implements layers that paint one colour over a copy of the stack below and note the thread, box
 * and resolution of each paint. A render passes through the aboutToPaint hook first, which the
 * slow kind uses to hold the rendering thread between two events, so that a test can act while a
 * render is under way.
 */
#include "RenderTestLayers.h"

#include "imaging/storage/SxPropertySet.h"

namespace RenderTestLayers
{
    CountingLayer::CountingLayer (PackedColor paintColour, float coveredFraction)
        : colour (paintColour), coverage (coveredFraction)
    {
    }

    std::unique_ptr<Layer> CountingLayer::createInstance() const
    {
        return std::make_unique<CountingLayer>();
    }

    SxImageRgbaBytes* CountingLayer::getRenderedImage (RenderContext& context)
    {
        auto* below = context.currentImage;
        if (below == nullptr)
            return nullptr;
        // The cached image is returned on size and flag alone; new pixels below or another render
        // box do not cause a repaint unless the layer was marked.
        if (! needsRenderFlag && renderImage && renderImage->getWidth() == below->getWidth()
            && renderImage->getHeight() == below->getHeight())
            return renderImage.get();

        // The hook runs before onRender and before anything is recorded, so a held render has not
        // yet changed renderCount or the last values.
        aboutToPaint (context);
        if (onRender)
            onRender (context);
        lastRenderThread = juce::Thread::getCurrentThreadId();
        lastRenderBox = context.renderRect;
        lastFullResolution = context.fullResolution;

        render (context);
        renderImage->copyPixelsFrom (*below);
        SxBox box = context.renderRect;
        clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) below->getWidth() - 1, (float) below->getHeight() - 1));
        // Box edges are inclusive, hence the minus one: coverage 0.5 of a width of 200 gives
        // column 99, so columns 0 to 99 are filled. Coverage 0 gives -1, which fails the test
        // below and leaves the copy unpainted.
        const float lastColumn = std::floor (coverage * (float) below->getWidth()) - 1.0f;
        box.maxX = std::min (box.maxX, lastColumn);
        if (box.maxX >= box.minX)
            renderImage->fillBox (box, colour);

        ++renderCount;
        needsRenderFlag = false;
        return renderImage.get();
    }

    void CountingLayer::saveSettings (SxPropertySet& set, const SaveOptions& options) const
    {
        Layer::saveSettings (set, options);
        set.setInt ("colour", (int) colour);
        set.setFloat ("coverage", coverage);
    }

    void CountingLayer::loadSettings (const SxPropertySet& set, const SaveOptions& options)
    {
        Layer::loadSettings (set, options);
        // A missing key keeps the present value.
        colour = (PackedColor) set.getIntValue ("colour", (int) colour);
        coverage = set.getFloatValue ("coverage", coverage);
        ++loadCount;
    }

    void CountingLayer::changeColour (PackedColor newColour)
    {
        colour = newColour;
        invalidate();
    }

    //==========================================================================================
    std::unique_ptr<Layer> SlowLayer::createInstance() const
    {
        return std::make_unique<SlowLayer>();
    }

    void SlowLayer::aboutToPaint (const RenderContext&)
    {
        // The exchange disarms in the same step, so one arm() holds one render and later ones pass
        // straight through.
        if (! armed.exchange (false))
            return;
        // Signalled before the wait, so waitUntilRendering returns while the render is still held.
        // The wait has no time-out: the render thread stays here until release().
        started.signal();
        gate.wait (-1);
    }
}
