/*
 * Times one save and one load of a large photo project against a plain zlib run over the same
 * pixels. Both benchmarks build their photo with the same helper, and they share one file-level
 * variable: the reference run stores its time there and the project run divides by it, so the
 * reference has to run first in the same process. Inside the project run the stages pass data
 * along, from property set to preview to file and back to an image, each with its own stopwatch.
 */
#include "BenchSupport.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/storage/PropertySetFile.h"
#include "imaging/storage/SxPropertySet.h"

#include <chrono>

// Writing and reading a project of a 24 MP photo as the project writer does (the photo compressed with
// zlib 9 into base-64 text, the settings stream, the preview), beside zlib 9 of the same pixel bytes in
// one run. Counters: milliseconds per stage, the write as a multiple of the zlib reference, and the
// peak resident memory while writing as a multiple of the raw photo.
namespace
{
    // At four bytes a pixel this is 96,000,000 bytes, about 91.6 MB in units of 1024 x 1024.
    constexpr int benchWidth = 6000, benchHeight = 4000;

    SxRef<SxImageRgbaBytes> bigPhoto()
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("aloeL.jpg").getFullPathName()));
        // Without the fixture a 64 x 48 image is enlarged instead, so the run still has full-size
        // data, but its compression figures cannot be compared with those from the real photo.
        if (! photo || photo->isEmpty())
            photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (64, 48));
        photo->resize (benchWidth, benchHeight, 1);
        return photo;
    }

    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    // Stays 0 when the reference benchmark is filtered out; the write ratio is then reported as 0
    // instead of dividing by zero.
    double referenceMs = 0.0;

    void BM_ProjectFile_Zlib9Reference (benchmark::State& state)
    {
        const auto photo = bigPhoto();
        const size_t bytes = photo->getPixelCount() * 4;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            juce::MemoryOutputStream out;
            {
                juce::GZIPCompressorOutputStream zipped (out, 9);
                zipped.write (photo->getData(), bytes);
            }
            referenceMs = millisecondsSince (start);
            benchmark::DoNotOptimize (out.getData());
        }
        state.counters["ms"] = referenceMs;
    }

    void BM_ProjectFile_WriteAndRead (benchmark::State& state)
    {
        auto photo = bigPhoto();
        const double rawMb = (double) photo->getPixelCount() * 4.0 / (1024.0 * 1024.0);
        juce::TemporaryFile target (".tvpp");
        // The working-size render the preview is made from.
        auto render = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*photo));
        render->resize (2500, 1667, 3);
        double compressMs = 0, streamMs = 0, previewMs = 0, readMs = 0, peakRatio = 0;
        for (auto _ : state)
        {
            const long before = procStatusKb ("VmRSS:");
            resetPeakMemory();
            auto start = std::chrono::steady_clock::now();
            SxPropertySet set;
            photo->saveToPropertySet (set, "ORIG_IMAGE", false);
            set.setFloat ("doc_WidthDPI", 300.0f);
            set.setFloat ("doc_HeightDPI", 300.0f);
            compressMs = millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            const auto preview = PropertySetFile::makePreviewJpeg (render.get());
            previewMs = millisecondsSince (start);

            start = std::chrono::steady_clock::now();
            juce::String error;
            if (! PropertySetFile::writeFile (target.getFile(), set, preview, false, error))
                state.SkipWithError (error.toRawUTF8());
            streamMs = millisecondsSince (start);
            // Read before the file is loaded back, so only the write stages count. A growth of
            // 187,500 kB is about 183.1 MB, which over 91.6 MB gives 2.0.
            peakRatio = (double) (procStatusKb ("VmHWM:") - before) / 1024.0 / rawMb;

            start = std::chrono::steady_clock::now();
            const auto contents = PropertySetFile::readFile (target.getFile(), PropertySetFile::Fallback::none);
            auto back = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (contents.properties, "ORIG_IMAGE", false));
            readMs = millisecondsSince (start);
            // Null is tested before the width, and a failed load is reported as an error so that
            // its short time does not pass for a result.
            if (! back || back->getWidth() != benchWidth)
                state.SkipWithError ("the photo did not read back");
        }
        state.counters["compress_base64_ms"] = compressMs;
        state.counters["stream_ms"] = streamMs;
        state.counters["preview_ms"] = previewMs;
        state.counters["read_ms"] = readMs;
        // Reading is left out, as the reference only compresses.
        const double write = compressMs + previewMs + streamMs;
        state.counters["write_x_zlib9"] = referenceMs > 0 ? write / referenceMs : 0.0;
        state.counters["peak_x_raw_photo"] = peakRatio;
    }
}

// Benchmarks run in registration order by default, which puts the reference time in place for the
// next one. The stage times are assigned, not summed, so they fit the single iteration asked for
// here.
BENCHMARK (BM_ProjectFile_Zlib9Reference)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProjectFile_WriteAndRead)->Iterations (1)->Unit (benchmark::kMillisecond);
