#include "BenchSupport.h"

#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/dabs/SpriteRenderer.h"
#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "gpu/dabs/renderers/SpriteRendererDepthOnlyGrayNormalBrush.h"
#include "gpu/dabs/renderers/SpriteRendererMultiColorSurfaceNormalBrush.h"
#include "gpu/dabs/renderers/SpriteRendererTextured.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <memory>
#include <random>

// Dabs per second on software OpenGL: 10^5 dabs of 20-40 pixels over a 2500 x 1875 painting, drawn in
// batches beside the same dabs with one draw call each (the reference), in one run. Each figure is a
// whole draw: framebuffer set-up, the dabs and the read-back. The reference sets each dab's values as
// uniforms and draws its quad alone, as a renderer without batching does; a further line keeps the values
// in attributes but still draws each dab alone, to show what the uniforms cost.
namespace
{
    constexpr int paintingWidth = 2500, paintingHeight = 1875, dabCount = 100000;

    struct Dabs
    {
        std::vector<std::unique_ptr<Sprite>> owned;
        std::vector<Sprite*> list;
    };

    const Dabs& benchDabs (SpriteSheet& tipSheet)
    {
        static Dabs dabs;
        if (dabs.list.empty())
        {
            std::mt19937 random (12);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            for (int i = 0; i < dabCount; ++i)
            {
                auto dab = std::make_unique<Sprite>();
                const float size = 20.0f + 20.0f * unit (random);
                dab->setSize (size, size * (0.5f + 0.5f * unit (random)));
                dab->setPosition (unit (random) * paintingWidth, unit (random) * paintingHeight);
                dab->setRotation (unit (random) * 6.28f);
                dab->setColors (packColor (255, (uint8_t) (random() & 255), (uint8_t) (random() & 255), 90), 0, 0);
                dab->setOpacity (0.5f + 0.5f * unit (random));
                dab->setTip (tipSheet, 0);
                dabs.list.push_back (dab.get());
                dabs.owned.push_back (std::move (dab));
            }
        }
        return dabs;
    }

    enum class Kind { base, textured, twoColor, multiColorLit, depthOnly };

    std::unique_ptr<SpriteRenderer> makeRenderer (Kind kind, const SpriteSheetList& sheets, const SxImageAlphaByte& canvas,
                                                  const SxImageRgbaBytes& photo)
    {
        switch (kind)
        {
            case Kind::base: return std::make_unique<SpriteRenderer> (sheets);
            case Kind::textured: return std::make_unique<SpriteRendererTextured> (sheets, &canvas, 0.5f);
            case Kind::twoColor:
                return std::make_unique<SpriteRenderer2ColorBrush> (sheets, &canvas, &photo, nullptr, 0xffffffffu, 0.5f,
                                                                    0.3f, -0.375f, 0.5f, 0.5f);
            case Kind::multiColorLit:
            {
                auto* normals = new SpriteSheet();
                normals->setImage (new SxImageRgbaBytes (*sheets[0]->getImage()), false);
                return std::make_unique<SpriteRendererMultiColorSurfaceNormalBrush> (sheets, &canvas, &photo, normals,
                                                                                     0xffffffffu, 0.5f, 0.3f, -0.375f, 0.5f, 0.5f);
            }
            case Kind::depthOnly:
                return std::make_unique<SpriteRendererDepthOnlyGrayNormalBrush> (sheets, 0xffffffffu, -0.375f, 0.5f, 0.5f);
        }
        return nullptr;
    }

    void drawDabs (benchmark::State& state, int dabsPerCall, size_t count = dabCount, Kind kind = Kind::base)
    {
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        SpriteSheetList sheets;
        SpriteRenderer probe (sheets);
        // The renderer's round tip as the one atlas.
        SpriteSheet sheet;
        sheet.setImage (new SxImageRgbaBytes (*probe.getDefaultSheet().getImage()), false);
        SpriteTip tip;
        tip.box = SxBox (0.0f, 0.0f, 249.0f, 249.0f);
        sheet.addTip (tip, 0);
        sheets.push_back (&sheet);
        SxImageAlphaByte canvas (64, 64);
        for (size_t i = 0; i < canvas.getPixelCount(); ++i)
            canvas.getData()[i] = (uint8_t) ((i * 37) & 0xff);
        SxImageRgbaBytes photo (paintingWidth, paintingHeight);
        photo.fill (packColor (255, 120, 110, 90));
        auto renderer = makeRenderer (kind, sheets, canvas, photo);
        auto& measured = *renderer;
        // 1: the reference (uniforms, one call each); 0: values as attributes but one call each.
        measured.setOneDrawCallPerDab (dabsPerCall == 1);
        measured.setDabsPerDrawCall (dabsPerCall == 0 ? 1 : dabsPerCall);
        auto dabs = benchDabs (sheet).list;
        dabs.resize (std::min (count, dabs.size()));
        SxImageRgbaBytes target (paintingWidth, paintingHeight);
        for (auto _ : state)
        {
            SxBox dirty;
            measured.drawDabs (target, dabs, true, nullptr, dirty, true, true, false, {});
            benchmark::DoNotOptimize (target.getData());
        }
        state.SetItemsProcessed ((int64_t) state.iterations() * dabCount);
        state.counters["dabs_per_s"] = benchmark::Counter ((double) state.iterations() * dabCount, benchmark::Counter::kIsRate);
    }

    void BM_Dabs_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1); }
    void BM_Dabs_Batched (benchmark::State& state) { drawDabs (state, 4096); }
    void BM_Dabs_NoDabs (benchmark::State& state) { drawDabs (state, 4096, 0); }
    void BM_Dabs_AttributesOneCallEach (benchmark::State& state) { drawDabs (state, 0); }
    void BM_Dabs_Textured_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::textured); }
    void BM_Dabs_Textured_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::textured); }
    void BM_Dabs_TwoColor_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::twoColor); }
    void BM_Dabs_TwoColor_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::twoColor); }
    void BM_Dabs_MultiColorLit_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::multiColorLit); }
    void BM_Dabs_MultiColorLit_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::multiColorLit); }
    void BM_Dabs_DepthOnly_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::depthOnly); }
    void BM_Dabs_DepthOnly_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::depthOnly); }
}

BENCHMARK (BM_Dabs_OneCallPerDab)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_Batched)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_Dabs_NoDabs)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_Dabs_AttributesOneCallEach)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_Textured_OneCallPerDab)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_Textured_Batched)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_TwoColor_OneCallPerDab)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_TwoColor_Batched)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_MultiColorLit_OneCallPerDab)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_MultiColorLit_Batched)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_DepthOnly_OneCallPerDab)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_DepthOnly_Batched)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
