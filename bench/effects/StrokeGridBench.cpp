/*
 * Times the generation of grid dabs against a bare loop of allocations and random draws, both on
 * one scene that is built at first use and then shared. The main pass fills a list of owned dab
 * pointers, which is counted and freed inside the timed loop. The reference first runs that pass
 * once untimed to learn how many dabs to imitate, and it frees its own dabs in the timed loop too.
 */
#include "effects/StrokeBenchSupport.h"

#include "effects/stroke/StrokeGrid.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "imaging/fields/PhotoFields.h"

#include <memory>

// Dabs per second of the automatic grid's main pass over a 2500 x 1875 photo at the working scale,
// beside a reference that makes as many dab allocations and generator draws (seven per cell and the
// shuffle), and nothing else, in the same run.
using namespace StrokeBenchSupport;

namespace
{
    constexpr int photoWidth = 2500, photoHeight = 1875;

    // The inputs point at the scene's own photo and sheet, so a scene must stay where it was built
    // and not be copied.
    struct Scene
    {
        SxRef<SxImageRgbaBytes> photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photoWidth, photoHeight));
        SxImageAlphaByte mask { photoWidth, photoHeight };
        SpriteSheet sheet;
        VelimoraEffect effect;
        StrokeGrid::Inputs in;

        Scene()
        {
            fillWrappingRamp (*photo);
            std::fill (mask.getData(), mask.getData() + mask.getPixelCount(), (uint8_t) 255);
            addTwoTips (sheet);
            setPhotoOrientationField (std::make_shared<FloatGrid> (1000u, 750, 0.3f));
            effect.getSettings().mBrushSize = 0.25f;
            effect.getSettings().mVariation = 0.5f;
            in.colourSource = photo.get();
            in.sheet = &sheet;
            // This plain pointer does not keep the grid alive, so the field set above has to stay
            // in place while the scene is used.
            in.orientation = photoOrientationField().get();
            in.width = photoWidth;
            in.height = photoHeight;
            in.scale = (float) photoWidth / 1024.0f;
        }

        // Repeats the 0.25 given to mBrushSize, so the two must change together: (0.25 * 25 + 15)
        // * 2500 / 1024 is about 51.9.
        float strokeSize() const { return (0.25f * 25.0f + 15.0f) * in.scale; }
    };

    Scene& scene()
    {
        static Scene s;
        return s;
    }

    void BM_StrokeGridMainPass (benchmark::State& state)
    {
        auto& s = scene();
        std::vector<Sprite*> dabs;
        size_t made = 0;
        for (auto _ : state)
        {
            StrokeGrid::appendMainPass (dabs, s.in, s.mask, s.effect.getSettings(), s.strokeSize(), s.effect);
            // Read before freeAll empties the list; the pass appends, so each iteration has to
            // start from an empty one.
            made = dabs.size();
            benchmark::DoNotOptimize (dabs.data());
            freeAll (dabs);
        }
        if (made == 0)
            state.SkipWithError ("no dabs");
        state.counters["dabs"] = (double) made;
        state.counters["dabs/s"] = benchmark::Counter ((double) made * (double) state.iterations(), benchmark::Counter::kIsRate);
    }

    // The same number of cells: one allocation and seven draws each, then one draw per cell.
    void BM_StrokeGridReference (benchmark::State& state)
    {
        auto& s = scene();
        std::vector<Sprite*> probe;
        StrokeGrid::appendMainPass (probe, s.in, s.mask, s.effect.getSettings(), s.strokeSize(), s.effect);
        const size_t cells = probe.size();
        freeAll (probe);

        std::vector<Sprite*> dabs;
        for (auto _ : state)
        {
            seedImageRandom (0);
            // freeAll keeps the vector's capacity, so only the first iteration pays for this
            // allocation.
            dabs.reserve (cells);
            for (size_t i = 0; i < cells; ++i)
            {
                auto* d = new Sprite3Color();
                float sum = 0.0f;
                for (int k = 0; k < 7; ++k)
                    sum += nextImageRandom();
                // Storing the sum gives the seven draws a result that is used.
                d->opacity = sum;
                dabs.push_back (d);
            }
            for (size_t i = 0; i < cells; ++i)
                std::swap (dabs[i], dabs[(size_t) (nextImageRandom() * (float) cells)]);
            benchmark::DoNotOptimize (dabs.data());
            freeAll (dabs);
        }
        state.counters["dabs/s"] = benchmark::Counter ((double) cells * (double) state.iterations(), benchmark::Counter::kIsRate);
    }
}

BENCHMARK (BM_StrokeGridMainPass)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StrokeGridReference)->Unit (benchmark::kMillisecond);
