/*
 * Measures how quickly the dab renderers draw a fixed set of dabs, and how much memory the two
 * relief kinds need on a larger painting. Each benchmark function only picks a batch size and a
 * Kind; drawDabs and peakMemory do the work. Both take the render lock and the shared GL context
 * first, then build the tip atlas, have makeRenderer construct the renderer, set it up with
 * configureRelief, and run drawDabs followed by finishRelief on it. The dab list is static and
 * shared by the cases in a process, so their figures rest on the same input.
 */
#include "BenchSupport.h"

#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/dabs/SpriteRenderer.h"
#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "gpu/dabs/renderers/SpriteRendererDepthOnlyGrayNormalBrush.h"
#include "gpu/dabs/renderers/SpriteRendererMultiColorSurfaceNormalBrush.h"
#include "gpu/dabs/renderers/SpriteRendererTextured.h"
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <sys/resource.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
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

    // The list holds the plain pointers that drawDabs takes, and owned keeps the sprites alive
    // behind them. Growing or moving the vector of unique_ptr leaves the sprites where they are,
    // so the pointers stay valid.
    struct Dabs
    {
        std::vector<std::unique_ptr<Sprite>> owned;
        std::vector<Sprite*> list;
    };

    // Builds the dabs on the first call and returns the same ones afterwards. The fixed seed makes
    // the sequence repeat from run to run, so figures of different runs compare like with like.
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
                // The width lies between 20 and 40 and the height between half the width and the
                // whole of it. Two draws of 0.5 give a dab 30 wide and 22.5 high.
                const float size = 20.0f + 20.0f * unit (random);
                dab->setSize (size, size * (0.5f + 0.5f * unit (random)));
                dab->setPosition (unit (random) * paintingWidth, unit (random) * paintingHeight);
                dab->setRotation (unit (random) * 6.28f);
                dab->setColors (packColor (255, (uint8_t) (random() & 255), (uint8_t) (random() & 255), 90), 0, 0);
                dab->setOpacity (0.5f + 0.5f * unit (random));
                dab->setTip (tipSheet, 0);
                // The pointer has to be taken before the move below, which leaves dab null.
                dabs.list.push_back (dab.get());
                dabs.owned.push_back (std::move (dab));
            }
        }
        return dabs;
    }

    // reliefNormalsApart: the relief renderer with its normals in a pass of their own (the reference).
    enum class Kind { base, textured, twoColor, multiColorLit, depthOnly, relief, reliefNormalsApart, wetOil };

    // A tensor field of the painting's size whose direction turns slowly across it.
    SxImageRgbaBytes* benchField (int width, int height)
    {
        // The caller receives a raw pointer; configureRelief hands it straight to setTensorField
        // and keeps none itself.
        auto* field = new SxImageRgbaBytes (width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The angle grows by 3 radians across the width and by 2 down the height, so it is
                // about 2.5 at the centre and just under 5 at the far corner.
                const float a = (float) x / (float) width * 3.0f + (float) y / (float) height * 2.0f;
                const float c = std::cos (a), s = std::sin (a);
                // A byte cannot hold a sign, so sine and cosine each go into two channels, one for
                // the positive part and one for the negative. At 2.5 radians the sine is 0.598 and
                // the cosine -0.801, which gives the bytes 0, 0, 152, 204 in the order passed.
                auto byte = [] (float v) { return (uint8_t) (std::max (v, 0.0f) * 255.0f); };
                field->setPixel (packColor (byte (-s), byte (c), byte (s), byte (-c)), x, y);
            }
        return field;
    }

    // The relief settings of a thick-paint effect; the wet renderer with every field pass on.
    void configureRelief (SpriteRenderer& renderer, int width, int height)
    {
        // The cast lets callers pass a renderer of whatever kind; one that is not of this type
        // keeps the values it was constructed with.
        auto* relief = dynamic_cast<SpriteRendererMultiColorDualPassSurfaceNormalBrush*> (&renderer);
        if (relief == nullptr)
            return;
        relief->castShadowStrength = 0.5f;
        relief->aoStrength = 0.3f;
        relief->specularStrength = 0.3f;
        // Reached only after the relief values are set, so the wet renderer runs with those as
        // well as its own.
        if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (relief))
        {
            wet->wetness = 0.3f;
            wet->copyInterval = 16;
            // The field is made at the size given here, and both callers pass the size of the
            // painting they draw into.
            wet->setTensorField (benchField (width, height), 0.5f);
            wet->setCrossBleedAndStreak (0.6f, 0.5f);
            wet->patternEnabled = true;
            wet->setFieldDragAmount (0.3f);
            wet->reliefDrag = 0.5f;
            wet->furrow = 0.5f;
        }
    }

    // After the dabs: the colour uploaded and the finishing passes, for the relief renderers.
    void finishRelief (SpriteRenderer& renderer, SxImageRgbaBytes& target)
    {
        // The colour is uploaded before the finishing passes run. For a renderer of another type
        // this does nothing, so callers need not check the kind.
        if (auto* relief = dynamic_cast<SpriteRendererMultiColorDualPassSurfaceNormalBrush*> (&renderer))
        {
            relief->uploadColor (target, SxBox());
            relief->finishPasses (target);
        }
    }

    // The renderer is given the addresses of the canvas and the photo. Both callers declare these
    // and the atlas before the renderer, so it is destroyed first; keep that order.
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
                // A copy of the tip's own pixels serves as the normals image, so the list must
                // hold at least one sheet and that sheet must have an image.
                auto* normals = new SpriteSheet();
                normals->setImage (new SxImageRgbaBytes (*sheets[0]->getImage()), false);
                return std::make_unique<SpriteRendererMultiColorSurfaceNormalBrush> (sheets, &canvas, &photo, normals,
                                                                                     0xffffffffu, 0.5f, 0.3f, -0.375f, 0.5f, 0.5f);
            }
            case Kind::depthOnly:
                return std::make_unique<SpriteRendererDepthOnlyGrayNormalBrush> (sheets, 0xffffffffu, -0.375f, 0.5f, 0.5f);
            case Kind::relief:
            case Kind::reliefNormalsApart:
            case Kind::wetOil:
            {
                // The kinds in this block get identical constructor arguments. Differences between
                // their figures therefore come from the class, the flag set below and the settings
                // of configureRelief.
                auto* normals = new SpriteSheet();
                normals->setImage (new SxImageRgbaBytes (*sheets[0]->getImage()), false);
                if (kind != Kind::wetOil)
                {
                    auto relief = std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                        sheets, &canvas, &photo, nullptr, normals, 0.5f, 0.3f, 0.125f, 0.4f, 0.8f, 0xffffffffu);
                    // This flag is all that separates relief from reliefNormalsApart, so their two
                    // batched figures show what the separate pass costs.
                    relief->setNormalsInTheirOwnPass (kind == Kind::reliefNormalsApart);
                    return relief;
                }
                return std::make_unique<SpriteRendererWetOilBrush> (sheets, &canvas, &photo, nullptr, normals, 0.5f, 0.3f,
                                                                    0.125f, 0.4f, 0.8f, 0xffffffffu);
            }
        }
        // Each enumerator returns above. Callers use the result without a null check, so a new
        // Kind needs its own case.
        return nullptr;
    }

    // The renderer's round tip as the one atlas; the renderer that lends it lives as long.
    struct RoundTipAtlas
    {
        RoundTipAtlas()
        {
            sheet.setImage (new SxImageRgbaBytes (*probe.getDefaultSheet().getImage()), false);
            SpriteTip tip;
            tip.box = SxBox (0.0f, 0.0f, 249.0f, 249.0f);
            sheet.addTip (tip, 0);
            // The list points at a member of this same object. A copy of the atlas would still
            // point at the sheet of the original, so build it in place as the callers do.
            sheets.push_back (&sheet);
        }

        // Members are initialised in the order they are declared, and probe takes this list, so it
        // has to stay above probe.
        SpriteSheetList none;
        SpriteRenderer probe { none };
        SpriteSheet sheet;
        SpriteSheetList sheets;
    };

    void drawDabs (benchmark::State& state, int dabsPerCall, size_t count = dabCount, Kind kind = Kind::base)
    {
        // The lock comes first, then the context, then the atlas, whose probe is itself a
        // renderer. Locals are destroyed in reverse order, so the renderers go while the lock is
        // still held.
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        RoundTipAtlas atlas;
        SxImageAlphaByte canvas (64, 64);
        // As 37 is odd, the values run through all 256 bytes before they repeat: 0, 37, 74 and so
        // on, with the eighth wrapping to 3. The canvas thus has texture without a file to load.
        for (size_t i = 0; i < canvas.getPixelCount(); ++i)
            canvas.getData()[i] = (uint8_t) ((i * 37) & 0xff);
        SxImageRgbaBytes photo (paintingWidth, paintingHeight);
        photo.fill (packColor (255, 120, 110, 90));
        auto renderer = makeRenderer (kind, atlas.sheets, canvas, photo);
        auto& measured = *renderer;
        configureRelief (measured, paintingWidth, paintingHeight);
        // 1: the reference (uniforms, one call each); 0: values as attributes but one call each.
        measured.setOneDrawCallPerDab (dabsPerCall == 1);
        // A dabsPerCall of 4096 gives false and 4096 in these two calls, 1 gives true and 1, and 0
        // gives false and 1.
        measured.setDabsPerDrawCall (dabsPerCall == 0 ? 1 : dabsPerCall);
        // This copies the list of pointers, so the resize below leaves the shared static list
        // whole for the next case. The sprites themselves are not copied.
        auto dabs = benchDabs (atlas.sheet).list;
        // The minimum keeps resize from growing the list, which would append null pointers.
        dabs.resize (std::min (count, dabs.size()));
        SxImageRgbaBytes target (paintingWidth, paintingHeight);
        for (auto _ : state)
        {
            SxBox dirty;
            measured.drawDabs (target, dabs, true, nullptr, dirty, true, true, false, {});
            // Inside the timed loop, so the relief and wet figures include their finishing passes.
            finishRelief (measured, target);
            benchmark::DoNotOptimize (target.getData());
        }
        state.SetItemsProcessed ((int64_t) state.iterations() * dabCount);
        // kIsRate divides the total by the elapsed time, which is wall-clock time because the
        // cases are registered with UseRealTime. Two rounds in 4 seconds give 200000 / 4 = 50000
        // dabs per second.
        state.counters["dabs_per_s"] = benchmark::Counter ((double) state.iterations() * dabCount, benchmark::Counter::kIsRate);
    }

    void BM_Dabs_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1); }
    // With at most 4096 dabs in a call, the 100000 dabs need at least 25 calls.
    void BM_Dabs_Batched (benchmark::State& state) { drawDabs (state, 4096); }
    // Shows what a draw costs with an empty list, to set beside the other figures of the base
    // renderer.
    void BM_Dabs_NoDabs (benchmark::State& state) { drawDabs (state, 4096, 0); }
    // Differs from the reference only in how the values reach the shader, and from the batched
    // case only in the batch size, so it separates the two costs.
    void BM_Dabs_AttributesOneCallEach (benchmark::State& state) { drawDabs (state, 0); }
    void BM_Dabs_Textured_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::textured); }
    void BM_Dabs_Textured_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::textured); }
    void BM_Dabs_TwoColor_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::twoColor); }
    void BM_Dabs_TwoColor_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::twoColor); }
    void BM_Dabs_MultiColorLit_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::multiColorLit); }
    void BM_Dabs_MultiColorLit_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::multiColorLit); }
    void BM_Dabs_DepthOnly_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::depthOnly); }
    void BM_Dabs_DepthOnly_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::depthOnly); }
    void BM_Dabs_Relief_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::relief); }
    void BM_Dabs_Relief_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::relief); }
    void BM_Dabs_Relief_NormalsApart_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::reliefNormalsApart); }
    void BM_Dabs_WetOil_OneCallPerDab (benchmark::State& state) { drawDabs (state, 1, dabCount, Kind::wetOil); }
    void BM_Dabs_WetOil_Batched (benchmark::State& state) { drawDabs (state, 4096, dabCount, Kind::wetOil); }

    // The second field of statm is the resident size in pages; the first is read only to get past
    // it. 25600 pages of 4096 bytes give 100 MB. If the file cannot be read, the result is 0.
    double residentMegabytes()
    {
        std::ifstream statm ("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    // Linux reports ru_maxrss in kilobytes, hence the single division by 1024. It is a high-water
    // mark, so it does not fall when memory is freed.
    double peakResidentMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;
    }

    // One whole relief render of a 6000 x 4000 painting (software OpenGL keeps textures in process
    // memory): peak resident memory of the process and what the render added to it. Run alone
    // (--benchmark_filter=PeakMemory_Relief or _WetOil), as the peak covers the whole process.
    void peakMemory (benchmark::State& state, Kind kind)
    {
        constexpr int width = 6000, height = 4000;
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        RoundTipAtlas atlas;
        SxImageAlphaByte canvas (64, 64);
        SxImageRgbaBytes photo (width, height);
        photo.fill (packColor (255, 120, 110, 90));
        SxImageRgbaBytes target (width, height);
        // These are the dabs of the timed cases, so their centres lie within 2500 x 1875, one
        // corner of this painting.
        auto dabs = benchDabs (atlas.sheet).list;
        // This is the peak so far, not the current use. If an earlier case had reached 2000 MB and
        // this render only 1500, the growth would come out as 0.
        const double before = peakResidentMegabytes();
        for (auto _ : state)
        {
            // Made inside the loop, so the renderer's construction, its tensor field and its
            // destruction belong to what is measured.
            auto renderer = makeRenderer (kind, atlas.sheets, canvas, photo);
            configureRelief (*renderer, width, height);
            SxBox dirty;
            renderer->drawDabs (target, dabs, true, nullptr, dirty, true, true, false, {});
            finishRelief (*renderer, target);
            // Read while the renderer is still alive, so the memory it holds after finishing is
            // counted.
            state.counters["resident_after_finish_mb"] = residentMegabytes();
        }
        state.counters["peak_rss_mb"] = peakResidentMegabytes();
        state.counters["peak_growth_mb"] = peakResidentMegabytes() - before;
    }

    void BM_PeakMemory_Relief_6000x4000 (benchmark::State& state) { peakMemory (state, Kind::relief); }
    void BM_PeakMemory_WetOil_6000x4000 (benchmark::State& state) { peakMemory (state, Kind::wetOil); }
}

// A fixed iteration count replaces the library's own search for one, which keeps these long draws
// to a few rounds.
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
BENCHMARK (BM_Dabs_Relief_OneCallPerDab)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_Relief_Batched)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_Relief_NormalsApart_Batched)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_WetOil_OneCallPerDab)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (BM_Dabs_WetOil_Batched)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
// A single round, so the peak is that of one render.
BENCHMARK (BM_PeakMemory_Relief_6000x4000)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_PeakMemory_WetOil_6000x4000)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
