/*
 * Runs the dab generators on a synthetic photo and reports how many dabs they make per second;
 * nothing is drawn. Both benchmarks share one scene, built on first use, and call its prepare step
 * to set the buffer size and detail mask before timing. The photo's orientation, coherence and
 * edge fields are set through free functions and live outside the scene, so a benchmark that
 * changes them has to put them back. Dabs are allocated and freed inside the timed loops, so both
 * costs are part of the figures.
 */
#include "effects/StrokeBenchSupport.h"

#include "effects/stroke/impressionism/Impressionism.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "imaging/fields/PhotoFields.h"
#include "layers/base/LayerCallback.h"

#include <memory>

// Dabs per second of the five Impressionism passes (main, paint detail, underpainting, extra detail,
// depth) with the render's densities, for a 2500 x 1875 photo at working size and for its 4000 x 3000
// full-resolution buffer (the grid laid on the working photo). Read beside BM_StrokeGridReference of
// the same run. listMB is the memory of the three dab lists a render keeps at once (pointers and dabs).
using namespace StrokeBenchSupport;

namespace
{
    constexpr int photoWidth = 2500, photoHeight = 1875;

    class PhotoCallback : public LayerCallback
    {
    public:
        SxRef<SxImageRgbaBytes> photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photoWidth, photoHeight));
        SxImageRgbaBytes* getSourceImage() override { return photo.get(); }
        void pushUndoState() override {}
    };

    // Opens up what the benchmarks need from the effect: a chain strength they can set, a painted
    // buffer of a chosen size without rendering one, and the resulting layer size.
    class BenchImpressionism : public Impressionism
    {
    public:
        float chainStrength = 0.0f;
        float getChainStrength() const override { return chainStrength; }
        void setPaintedSize (int w, int h) { paintedImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h)); }
        SxVertex bufferSize() const { return getLayerImageSize(); }
    };

    struct Scene
    {
        // The callback is declared before the effect that holds a pointer to it, so it is
        // destroyed after the effect.
        PhotoCallback callback;
        SpriteSheet sheet;
        BenchImpressionism effect;

        Scene()
        {
            fillWrappingRamp (*callback.photo);
            addTwoTips (sheet);
            // This runs once, when the scene is first used. A later change to the field is not
            // undone by fetching the scene again.
            setPhotoOrientationField (std::make_shared<FloatGrid> (1000u, 750, 0.3f));
            effect.setLayerCallback (&callback);
            auto& s = effect.getSettings();
            s.mBrushSize = 0.25f;
            s.mVariation = 0.5f;
            s.brushThickness = 0.75f;
            s.strokeFillStyle = 0;
            s.strokeColorShift = 0.3f;
            effect.getOwnSettings().paintDetail = 0.5f;
            effect.getOwnSettings().extraPaintDetail = 0.5f;
        }

        // The detail mask covers the left half of the buffer.
        void prepare (bool full)
        {
            if (full)
                effect.setPaintedSize (4000, 3000);
            else
                effect.releaseCaches();
            // The size is read after the branch above because the mask has to match the buffer
            // just chosen. With a 4000 x 3000 buffer, the first 2000 bytes of each row are set to
            // 255.
            const SxVertex size = effect.bufferSize();
            auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte ((int) size.x, (int) size.y));
            for (int y = 0; y < mask->getHeight(); ++y)
                std::fill (mask->getRow (y), mask->getRow (y) + mask->getWidth() / 2, (uint8_t) 255);
            effect.getDetailMask() = mask;
        }
    };

    Scene& scene()
    {
        static Scene s;
        return s;
    }

    double listBytes (const std::vector<Sprite*>& dabs)
    {
        // Pointers are counted by capacity, since the vector holds that memory even where it is
        // unused, and dabs by size. With 1000 dabs and a capacity of 1024, that is 1024 pointers
        // plus 1000 dabs. Each dab is taken to be a Sprite3Color.
        return (double) dabs.capacity() * sizeof (Sprite*) + (double) dabs.size() * sizeof (Sprite3Color);
    }

    void BM_ImpressionismPasses (benchmark::State& state)
    {
        const bool full = state.range (0) != 0;
        auto& s = scene();
        s.prepare (full);
        auto* source = s.callback.photo.get();
        RenderContext context;
        context.fullResolution = full;
        // Gives 4000 / 1024 = 3.90625 at full resolution and 2500 / 1024, about 2.44, at working
        // size.
        context.renderScale = (float) (full ? 4000 : photoWidth) / 1024.0f;

        // The render's densities at brushThickness 0.75 and atlas density 1.
        const float bt = 0.75f, main = (0.45f * bt + 0.35f) * 1.25f, under = (0.4f * bt + 0.35f) * 1.1f * 1.25f;
        const float extra = (0.5f * bt + 0.5f) * 2.0f * 0.5f;
        size_t made = 0;
        double peak = 0.0;
        for (auto _ : state)
        {
            // The lists start empty in each iteration, so growing them is timed too.
            std::vector<Sprite*> strokes, underpainting, depth;
            s.effect.generateUnderpaintingStrokes (underpainting, source, &s.sheet, context, 1.0f, under, 0.8f);
            s.effect.generateStrokes (strokes, source, &s.sheet, context, 1.0f, main, 0.8f);
            // The paint detail pass uses the same generator as the main pass, with 0.6 in place of
            // 1.0 and a density of 0.75 x main, about 0.645. Its dabs share the strokes list with
            // the main and extra detail passes.
            s.effect.generateStrokes (strokes, source, &s.sheet, context, 0.6f, 1.5f * 0.5f * main, 0.8f);
            s.effect.generateExtraDetailStrokes (strokes, source, &s.sheet, context, 1.0f, extra, 0.8f);
            s.effect.generateDepthStrokes (depth, source, &s.sheet, context, 1.0f, 2.1f, 0.8f);
            made = strokes.size() + underpainting.size() + depth.size();
            // Measured while all three lists are still filled, so it has to come before the
            // freeAll calls. Like the dab count, it keeps the last iteration's value.
            peak = listBytes (strokes) + listBytes (underpainting) + listBytes (depth);
            benchmark::DoNotOptimize (strokes.data());
            freeAll (strokes);
            freeAll (underpainting);
            freeAll (depth);
        }
        if (made == 0)
            state.SkipWithError ("no dabs");
        state.counters["dabs"] = (double) made;
        state.counters["listMB"] = peak / (1024.0 * 1024.0);
        state.counters["bytesPerDab"] = (double) sizeof (Sprite3Color);
        // The rate is dabs per iteration times iterations over the measured time: 20,000 dabs in
        // 50 iterations taking 2 s would give 500,000 per second.
        state.counters["dabs/s"] = benchmark::Counter ((double) made * (double) state.iterations(), benchmark::Counter::kIsRate);
    }

    // The main pass alone on the working photo, single dabs beside chains of strength 0.8 over a photo
    // whose flow turns slowly, coherent and with moderate edges.
    void BM_ImpressionismMainPassChains (benchmark::State& state)
    {
        auto& s = scene();
        s.prepare (false);
        setPhotoOrientationField (std::make_shared<FloatGrid> (1000u, 750, 0.3f));
        auto field = std::make_shared<FloatGrid> (1000u, 750);
        for (int y = 0; y < 750; ++y)
            for (int x = 0; x < 1000; ++x)
                field->at (x, y) = 0.004f * (float) x + 0.002f * (float) y;
        setPhotoOrientationField (field);
        setPhotoCoherenceField (std::make_shared<FloatGrid> (1000u, 750, 0.8f));
        setPhotoEdgeField (std::make_shared<FloatGrid> (1000u, 750, 0.2f));
        // The generator picks this up through the getChainStrength override; 0 gives the
        // single-dab case.
        s.effect.chainStrength = state.range (0) != 0 ? 0.8f : 0.0f;
        RenderContext context;
        context.renderScale = (float) photoWidth / 1024.0f;
        size_t made = 0;
        for (auto _ : state)
        {
            std::vector<Sprite*> dabs;
            // The density 0.86 is close to the 0.859375 that the passes benchmark works out for
            // its main pass.
            s.effect.generateStrokes (dabs, s.callback.photo.get(), &s.sheet, context, 1.0f, 0.86f, 0.8f);
            made = dabs.size();
            benchmark::DoNotOptimize (dabs.data());
            freeAll (dabs);
        }
        // Restores the shared state. The passes benchmark sets neither the fields nor the chain
        // strength itself, so without this it would run on the sloping field and with chains left
        // on.
        s.effect.chainStrength = 0.0f;
        setPhotoCoherenceField (nullptr);
        setPhotoEdgeField (nullptr);
        setPhotoOrientationField (std::make_shared<FloatGrid> (1000u, 750, 0.3f));
        if (made == 0)
            state.SkipWithError ("no dabs");
        state.counters["dabs"] = (double) made;
        state.counters["dabs/s"] = benchmark::Counter ((double) made * (double) state.iterations(), benchmark::Counter::kIsRate);
    }
}

// Registered ahead of the passes benchmark, so in the default order it runs first and its clean-up
// matters to the figures that follow.
BENCHMARK (BM_ImpressionismMainPassChains)->Arg (0)->Arg (1)->ArgNames ({ "chains" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ImpressionismPasses)->Arg (0)->Arg (1)->ArgNames ({ "fullResolution" })->Unit (benchmark::kMillisecond);
