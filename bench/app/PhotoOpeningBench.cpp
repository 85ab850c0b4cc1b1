#include "BenchSupport.h"

#include "app/photos/OriginalPhotoCopy.h"
#include "app/render/StaticImageLayer.h"
#include "app/photos/WorkingPhotoSize.h"
#include "auto/PhotoSubjectResult.h"
#include "effects/surface/CanvasEffectV2.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/input/PhotoProperties.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"
#include "imaging/sampling/Resampling.h"
#include "layers/stack/LayerManager.h"
#include "core/system/AppDataFolder.h"

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>

// Opening a 24 MP JPEG up to the first shown preview, stage by stage as the main component runs it
// (decode, photo properties and the temporary copy started in the background, the subject classified
// and the fields' analysis started in the background, working photo, the first render of the photo
// and canvas layers and the composite shown), beside the decode alone, in one run. Counters are
// milliseconds per stage, when the fields are ready (from the analysis's start: what a brush layer's
// first render waits for), the first preview as a multiple of its decode, and the process's peak
// resident memory.
namespace
{
    constexpr int benchWidth = 6000, benchHeight = 4000;

    // A fixture enlarged to 6000 x 4000 and written as JPEG once; the application data folder goes to
    // a temporary folder so the copy does not land in the user's.
    const juce::File& bigJpeg()
    {
        static juce::TemporaryFile folder;
        static juce::File file = []
        {
            folder.getFile().createDirectory();
            setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
            AppDataFolder::getApplicationDataFolder().createDirectory();
            auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("aloeL.jpg").getFullPathName()));
            if (! photo || photo->isEmpty())
                photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (64, 48));
            photo->resize (benchWidth, benchHeight, 1);
            auto target = folder.getFile().getChildFile ("big.jpg");
            juce::NamedValueSet properties;
            properties.set ("resX", 300.0f);
            properties.set ("resY", 300.0f);
            ImageWriteSource source (*photo, properties, false);
            juce::FileOutputStream out (target);
            JpegImageWriter writer;
            writer.setQuality (0.9f);
            writer.write (source, out);
            return target;
        }();
        return file;
    }

    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    double peakResidentMegabytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;
    }

    void BM_PhotoOpen_DecodeAlone (benchmark::State& state)
    {
        const auto path = bigJpeg().getFullPathName();
        for (auto _ : state)
        {
            auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (path));
            benchmark::DoNotOptimize (image.get());
        }
    }

    void BM_PhotoOpen_ToFirstPreview (benchmark::State& state)
    {
        const auto file = bigJpeg();
        // The application makes its GL context at start-up, before any photo is opened.
        maxTextureSize = getMaxTextureSize();
        double decode = 0, copy = 0, analysis = 0, resample = 0, render = 0, fields = 0;
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            auto full = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
            decode += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            const auto properties = PhotoProperties::readFromFile (file);
            OriginalPhotoCopy::writeInBackground (full);
            copy += millisecondsSince (start);
            benchmark::DoNotOptimize (properties.dpiX);

            // The subject is classified at once; the fields are built in the background.
            start = std::chrono::steady_clock::now();
            const auto analysisStart = start;
            const auto subject = detectPhotoSubject (full->getData(), full->getWidth(), full->getHeight(), full->getWidth() * 4);
            benchmark::DoNotOptimize (subject.category);
            analysePhotoFieldsInBackground (full);
            analysis += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            const auto size = computeWorkingPhotoSize (full->getWidth(), full->getHeight(), { 0, 0, 2500, 2500 });
            auto working = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (size.x, size.y));
            resampleBox (*working, *full, SxBox (0, 0, (float) full->getWidth() - 1, (float) full->getHeight() - 1),
                         SxBox (0, 0, (float) size.x - 1, (float) size.y - 1), resampleBoxAverage);
            resample += millisecondsSince (start);

            // The render thread's render, then the completion's composite that the view shows.
            start = std::chrono::steady_clock::now();
            {
                LayerManager stack;
                auto* photoLayer = new StaticImageLayer();
                photoLayer->setPhoto (working.get());
                stack.appendLayer (photoLayer);
                stack.appendLayer (new CanvasEffectV2());
                for (auto* layer : stack.getLayers())
                    layer->setLayerManager (&stack);
                benchmark::DoNotOptimize (stack.renderStack (nullptr, false, false));
                benchmark::DoNotOptimize (stack.renderStack (nullptr, false, false));
                render += millisecondsSince (start);

                // What a brush layer's first render waits for, counted from the analysis's start.
                waitForPhotoFields();
                fields += millisecondsSince (analysisStart);
            }
            // The copy's file is written by then in most runs; the next open must not find it half-written.
            OriginalPhotoCopy::waitUntilWritten();
        }
        const double n = (double) state.iterations();
        state.counters["decode_ms"] = decode / n;
        state.counters["copy_ms"] = copy / n;
        state.counters["analysis_ms"] = analysis / n;
        state.counters["resample_ms"] = resample / n;
        state.counters["render_ms"] = render / n;
        state.counters["fields_ready_ms"] = fields / n;
        state.counters["first_preview_per_decode"] = (decode + copy + analysis + resample + render) / decode;
        state.counters["peak_MB"] = peakResidentMegabytes();
    }
}

BENCHMARK (BM_PhotoOpen_DecodeAlone)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_PhotoOpen_ToFirstPreview)->Unit (benchmark::kMillisecond)->Iterations (5);
