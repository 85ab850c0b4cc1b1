#include "BenchSupport.h"

#include "effects/layers/signature/SignatureFonts.h"
#include "effects/layers/signature/VelimoraSignatureLayer.h"
#include "gpu/dabs/renderers/SpriteRendererTextured.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/dabs/sprites/SpriteSheetList.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"

#include <chrono>

// A typed signature in a 700 x 250 box on a 12 MP photo rendered at full size, beside drawing the same
// render's own dab list in one call of the textured dab renderer, in the same run (goal: 1.5 or less).
namespace
{
    double millisecondsOf (const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }
}

static void BM_SignatureRender12MPBesideItsDabs (benchmark::State& state)
{
    seedSystemRandom (5);
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (4000, 3000));
    photo->fill (packColor (255, 120, 130, 140));
    SxImageRgbaBytes below (*photo);

    VelimoraSignatureLayer layer;
    SignatureFonts::ensureLoaded();
    layer.currentSelectedFont = SignatureFonts::indexOfTypeface ("DejaVu Sans") + 1;
    layer.documentImageChanged (photo.get(), true);
    layer.text = "Velimora";
    layer.sigColorStrength = 1.0f;
    layer.keepDabs = true;

    RenderContext context;
    context.renderScale = 4000.0f / 1024.0f;
    context.currentImage = &below;
    context.sourceImage = photo.get();
    context.fullResolution = true;
    context.renderRect = SxBox (0.0f, 0.0f, 3999.0f, 2999.0f);

    // The first use of the GL context compiles the renderer's shaders: an untimed render warms both sides.
    layer.render (context);
    endSharedGLContextUse();

    double renderMs = 0.0, dabsMs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        renderMs += millisecondsOf ([&] { layer.render (context); });

        // The reference: the same dabs on the same sheet, one renderer call.
        const ScopedRenderLock lock (renderLock);
        SpriteSheet sheet;
        sheet.loadIndex (loadResourceRgba ("Brushes_02", "Brushes_05").detach(), loadResourceText ("Brushes_02", "Brushes_05_Atlas"), 1.0f);
        std::vector<Sprite> copies = layer.getLastDabs();
        std::vector<Sprite*> dabs;
        for (auto& d : copies)
        {
            d.setTip (sheet, juce::jlimit (0, juce::jmax (0, sheet.getNumTips() - 1), d.tipIndex));
            dabs.push_back (&d);
        }
        auto canvas = loadResourceAlpha ("Canvas", "Canvas_Large_t");
        SxImageRgbaBytes target (4000, 3000);
        dabsMs += millisecondsOf ([&]
        {
            SpriteSheetList sheets;
            sheets.push_back (&sheet);
            sheets.equalizeSheetSizes();
            SpriteRendererTextured renderer (sheets, canvas.get(), context.renderScale * 0.15625f);
            renderer.renderTiled (target, dabs, true, nullptr, true, true, false);
            renderer.releaseGlObjects();
            sheets.deleteTextures();
        });
        endSharedGLContextUse();
        ++rounds;
    }
    state.counters["dabs"] = (double) layer.getLastDabCount();
    state.counters["render_ms"] = renderMs / rounds;
    state.counters["own_dabs_ms"] = dabsMs / rounds;
    state.counters["ratio"] = renderMs / std::max (1.0e-9, dabsMs);
}

BENCHMARK (BM_SignatureRender12MPBesideItsDabs)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
