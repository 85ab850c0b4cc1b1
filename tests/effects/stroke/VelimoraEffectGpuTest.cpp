#include "effects/stroke/VelimoraEffect.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"

#include "support/InMemoryResourcePack.h"

#include <gtest/gtest.h>

// With the shared context in existence, a layer is destroyed under the render lock with the context
// acquired, from inside a render or outside one, and leaves the lock as it found it.
TEST (VelimoraEffectGpu, DestroyedUnderTheRenderLock)
{
    {
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        releaseSharedGLContext();
    }
    ASSERT_NE (GPUImageOpenGLESContext::getShared(), nullptr);

    std::make_unique<VelimoraEffect>().reset();
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);

    {
        const ScopedRenderLock lock (renderLock);
        std::make_unique<VelimoraEffect>().reset();
        EXPECT_EQ (renderLock.getDepthOnThisThread(), 1);
    }
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
}

namespace
{
    class OverlayEffect : public VelimoraEffect
    {
    public:
        bool usesArtisticOverlay() const override { return true; }
    };

    SxRef<SxImageRgbaBytes> greyPicture()
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image->setPixel (packColor (255, 128, 128, 128), x, y);
        return image;
    }
}

// The overlay texture comes from the full group in renders and from the thumbnails in previews, and
// strength 0 or the base effect leave the colour source alone.
TEST (VelimoraEffectGpu, ArtisticOverlayByRenderKind)
{
    InMemoryResourcePack pack;
    pack.addSolidPng ("Artistic_Overlay", "Artistic_02.png", 16, 16, juce::Colour (250, 40, 40));
    pack.addSolidPng ("Thumbnail_Artistic_Overlay", "Artistic_02.png", 4, 4, juce::Colour (40, 40, 250));
    pack.install();

    struct Case { const char* name; bool overlayLayer; float strength; bool preview; int redChange; };
    const Case cases[] = {
        { "full render: the red texture", true, 1.0f, false, +1 },
        { "preview: the blue thumbnail", true, 1.0f, true, -1 },
        { "strength 0 skips it", true, 0.0f, false, 0 },
        { "the base effect has no overlay", false, 1.0f, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<VelimoraEffect> layer = c.overlayLayer ? std::make_unique<OverlayEffect>() : std::make_unique<VelimoraEffect>();
        layer->getSettings().overlayTextureFileName = "Artistic_02";
        layer->getSettings().overlayStrength = c.strength;
        auto picture = greyPicture();
        RenderContext context;
        context.preview = c.preview;
        {
            const ScopedRenderLock lock (renderLock);
            layer->applyArtisticOverlay (*picture, context);
        }
        const int red = picture->getRow (8)[8 * 4 + 1];
        if (c.redChange > 0)
            EXPECT_GT (red, 128);
        else if (c.redChange < 0)
            EXPECT_LT (red, 128);
        else
            EXPECT_EQ (red, 128);
    }
}
