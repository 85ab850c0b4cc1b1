/*
 * Times the stages of bringing a saved layered painting back on screen and compares their sum with
 * loading the bare photo and rendering once. A fixture, built on first use, paints a small stack,
 * saves it as a project and writes the same photo as a JPEG. Each iteration then runs the reopen
 * and the reference one after the other on those files, adding the milliseconds of each step to
 * its own sum. After the loop the sums become per-iteration counters and one ratio. The reference
 * render reuses the stack the reopen has just rebuilt, so the reopen half has to come first.
 */
#include "BenchSupport.h"
#include "effects/StrokeBenchSupport.h"

#include "app/catalogue/LayerPrototypeTable.h"
#include "app/photos/WorkingPhotoSize.h"
#include "app/render/StaticImageLayer.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/surface/CanvasEffectV2.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/storage/ImageStoredForms.h"
#include "imaging/storage/PropertySetFile.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "core/system/AppDataFolder.h"
#include "tools/SxTool.h"

#include <chrono>
#include <cstdlib>
#include <memory>

// Reopening a project of a 2501 x 1667 painting (photo, canvas and an Alla Prima layer with two brush-on
// strokes and a brush-off stroke) up to the painting shown, as the project open runs it: the file read
// and checked, the photo decoded from it and its copy written, the working photo, the photo's fields, the stack rebuilt from
// the record and rendered. Beside it, in the same run: opening the photo itself (its JPEG decoded and
// its fields analysed) plus one render of the same stack. Counters: milliseconds per step and
// reopen_per_open_and_render (goal: at most 1.3).
using namespace StrokeBenchSupport;

namespace
{
    constexpr int photoWidth = 2501, photoHeight = 1667;

    // Borrows the photo without owning it, so the image has to outlive the callback and the layers
    // that hold the callback.
    struct PhotoCallback : public LayerCallback
    {
        SxImageRgbaBytes* photo = nullptr;
        SxImageRgbaBytes* getSourceImage() override { return photo; }
    };

    // The steady clock is not moved by changes to the system time, and the double-based duration
    // keeps fractions of a millisecond.
    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    // The far corner is the last pixel, not one past it: 2501 x 1667 gives the box 0, 0 to 2500,
    // 1666.
    SxBox wholeOf (const SxImageRgbaBytes& image)
    {
        return { 0.0f, 0.0f, (float) image.getWidth() - 1.0f, (float) image.getHeight() - 1.0f };
    }

    // A stack over the photo: its photo layer, a canvas and the painting.
    std::unique_ptr<LayerManager> makeStack (SxImageRgbaBytes& photo)
    {
        auto stack = std::make_unique<LayerManager>();
        // Only the photo layer is added here. The fixture appends the canvas and the painting
        // itself, while the timed run calls loadLayerStack on this one-layer stack.
        auto* photoLayer = new StaticImageLayer();
        photoLayer->setPhoto (&photo);
        stack->appendLayer (photoLayer);
        return stack;
    }

    // The project file and the photo's JPEG, made once.
    struct Fixture
    {
        // JUCE only picks a unique path for this; the constructor makes a directory of it before
        // anything is written below it.
        juce::TemporaryFile folder;
        juce::File project, jpeg;
        SxRef<SxImageRgbaBytes> photo;
        // A member rather than a local, so it outlives the constructor's stack, whose painting is
        // given its address.
        PhotoCallback callback;

        Fixture()
        {
            folder.getFile().createDirectory();
            // The application data folder (where the open keeps its copy of the photo) goes to the fixture's.
            setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
            // Has to follow the change of the variable, or the folder created would not be the
            // redirected one.
            AppDataFolder::getApplicationDataFolder().createDirectory();
            project = folder.getFile().getChildFile ("Trip.tvpp");
            jpeg = folder.getFile().getChildFile ("photo.jpg");
            LayerPrototypeTable::registerWithoutMainComponent();
            photo = scaledFixturePhoto ("fruits.jpg", photoWidth, photoHeight);
            callback.photo = photo.get();
            analysePhotoFields (*photo);

            {
                juce::NamedValueSet properties;
                ImageWriteSource source (*photo, properties, false);
                // The enclosing block ends the stream's life, which flushes the JPEG to disk
                // before the benchmark loads it.
                juce::FileOutputStream out (jpeg);
                JpegImageWriter writer;
                writer.setQuality (0.9f);
                writer.write (source, out);
            }

            auto stack = makeStack (*photo);
            stack->appendLayer (new CanvasEffectV2());
            auto* painting = new VelimoraEffect();
            allaPrimaSettings (*painting);
            painting->setLayerCallback (&callback);
            stack->appendLayer (painting);
            stack->renderStack (nullptr, false, false);

            // The hand strokes as the brush tools report them.
            SxTool brushOn ("brushOnTool"), brushOff ("brushOffTool");
            painting->setBrushTools (&brushOn, &brushOff);
            SxBrush brush (ManualBrushValues::shared().manualBrushSize, 0.2f, 1.0f);
            // Selects exactly one of the two tools, feeds the painting point by point, then hands
            // over the whole list as one finished stroke.
            const auto stroke = [&] (SxTool& tool, SxVertex from, SxVertex to)
            {
                brushOn.setSelected (&tool == &brushOn);
                brushOff.setSelected (&tool == &brushOff);
                SxVertexList points;
                // Both ends are included, giving 41 points. In the first stroke they lie 42.5
                // pixels apart in x, and i = 20 gives t = 0.5 and the point (1250, 550).
                for (int i = 0; i <= 40; ++i)
                {
                    const float t = (float) i / 40.0f;
                    const SxVertex p (from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
                    // The same point is passed as start and end, so each call is a segment of no
                    // length; the last argument is true only for the brush-off tool.
                    painting->paintSegment (&tool, p, p, &brush, &tool == &brushOff);
                    painting->flushRegion (&tool);
                    points.push_back (p);
                }
                painting->strokeFinished (&tool, points);
            };
            stroke (brushOn, { 400.0f, 600.0f }, { 2100.0f, 500.0f });
            stroke (brushOn, { 500.0f, 1100.0f }, { 2000.0f, 1150.0f });
            stroke (brushOff, { 1700.0f, 300.0f }, { 1700.0f, 1400.0f });
            // The stack is declared before the tools and so destroyed after them; clearing the
            // pointers keeps the painting from holding tools that are already gone.
            painting->setBrushTools (nullptr, nullptr);

            SxPropertySet set;
            stack->saveLayerStack (set, SaveOptions());
            // The benchmark reads the photo back under this same name, so the two strings have to
            // change together.
            photo->saveToPropertySet (set, "ORIG_IMAGE", false);
            set.setFloat ("doc_WidthDPI", 300.0f);
            set.setFloat ("doc_HeightDPI", 300.0f);
            // This result is adopted and released by the reference, unlike the renders with false
            // as last argument, whose results are used as plain pointers.
            auto render = SxRef<SxImageRgbaBytes>::adopt (stack->renderStack (nullptr, false, true));
            juce::String error;
            PropertySetFile::writeFile (project, set, PropertySetFile::makePreviewJpeg (render.get()), false, error);
        }
    };

    Fixture& fixture()
    {
        // Built on the first call and kept until the process ends, so further runs share the same
        // files.
        static Fixture f;
        return f;
    }

    void BM_ProjectReopenBesidePhotoOpenAndRender (benchmark::State& state)
    {
        // Set before fixture(), whose first call already renders a stack.
        maxTextureSize = getMaxTextureSize();
        auto& f = fixture();
        // Sums in milliseconds over all iterations; the division comes after the loop.
        double read = 0, decode = 0, copy = 0, working = 0, fields = 0, rebuild = 0, reopenRender = 0;
        double open = 0, openFields = 0, render = 0;
        for (auto _ : state)
        {
            // The reopen.
            auto start = std::chrono::steady_clock::now();
            auto contents = PropertySetFile::readFile (f.project, PropertySetFile::Fallback::legacyProject);
            read += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            auto full = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (contents.properties, "ORIG_IMAGE", false));
            decode += millisecondsSince (start);
            // Checked after the timer is read, so the test adds nothing to the decode figure.
            // Returning here leaves the counters unset.
            if (! full || full->isEmpty())
            {
                state.SkipWithError ("the project holds no photo");
                return;
            }

            start = std::chrono::steady_clock::now();
            ImageStoredForms::writeAppSupportFile (*full, ImageStoredForms::originalPhotoFileName);
            copy += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            const auto size = computeWorkingPhotoSize (full->getWidth(), full->getHeight(), { 0, 0, 2500, 2500 });
            auto workingPhoto = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (size.x, size.y));
            resampleBox (*workingPhoto, *full, wholeOf (*full), wholeOf (*workingPhoto), resampleBoxAverage);
            working += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            // Analyses the full photo, not the working one, as the reference does with the opened
            // JPEG.
            analysePhotoFields (*full);
            fields += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            // Declared after workingPhoto and before the stack, so the stack is destroyed first
            // and what it was given is still alive.
            PhotoCallback callback;
            callback.photo = workingPhoto.get();
            auto stack = makeStack (*workingPhoto);
            stack->loadLayerStack (contents.properties, &callback, SaveOptions(), false);
            stack->markAllNeedRender();
            rebuild += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            auto* shown = stack->renderStack (nullptr, false, false);
            benchmark::DoNotOptimize (shown);
            reopenRender += millisecondsSince (start);
            // Three layers are the photo, the canvas and the painting the fixture saved.
            if (stack->getNumLayers() != 3 || shown == nullptr)
            {
                state.SkipWithError ("the reopened stack is not the saved one");
                return;
            }

            // The photo opened, then one render of the same stack.
            start = std::chrono::steady_clock::now();
            auto opened = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (f.jpeg.getFullPathName()));
            open += millisecondsSince (start);
            benchmark::DoNotOptimize (opened.get());

            start = std::chrono::steady_clock::now();
            analysePhotoFields (*opened);
            openFields += millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            // The stack has just been rendered, so its layers are marked again to make this a full
            // render.
            stack->markAllNeedRender();
            benchmark::DoNotOptimize (stack->renderStack (nullptr, false, false));
            render += millisecondsSince (start);
        }
        const double n = (double) state.iterations();
        const double reopen = read + decode + copy + working + fields + rebuild + reopenRender;
        state.counters["read_ms"] = read / n;
        state.counters["photo_decode_ms"] = decode / n;
        state.counters["photo_copy_ms"] = copy / n;
        state.counters["working_ms"] = working / n;
        state.counters["fields_ms"] = fields / n;
        state.counters["rebuild_ms"] = rebuild / n;
        state.counters["reopen_render_ms"] = reopenRender / n;
        state.counters["reopen_ms"] = reopen / n;
        state.counters["jpeg_open_ms"] = open / n;
        state.counters["open_fields_ms"] = openFields / n;
        state.counters["render_ms"] = render / n;
        // Both sides are sums over the same iterations, so no division by n is needed: 1200 ms
        // against 1000 ms gives 1.2, within the goal.
        state.counters["reopen_per_open_and_render"] = reopen / (open + openFields + render);
    }
}

// The time the library itself reports covers the whole loop body, reopen and reference together,
// so the counters are what tell them apart. The fixture is built before the loop and stays out of
// both.
BENCHMARK (BM_ProjectReopenBesidePhotoOpenAndRender)->Unit (benchmark::kMillisecond)->Iterations (3);
