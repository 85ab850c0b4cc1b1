/*
 * Times the PNG writing of SendToFile against a direct libpng encode of one shared picture, and
 * reports file size and peak memory for both. The order at the start of each case matters: the
 * picture is fetched first, then the peak is reset and the resident size read, so that the picture
 * itself counts in the baseline and not in the peak. Both cases remove their files when done.
 */
#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "online/SendToFile.h"

#include <opencv2/core.hpp>
#include <png.h>

#include <cstdio>

// Sending a 24 MP render to another application: the PNG that Send To writes into its folder (under a
// free name, beside the target and renamed) beside libpng's own encode of the same pixels at the same
// settings (RGB, zlib level 6, default filters) into a file. Each case reports its peak memory above the
// render ("peak_MB"); run one case per process for a clean figure.
namespace
{
    constexpr int benchWidth = 6000, benchHeight = 4000;

    // An opaque picture with soft gradients and a seeded grain, as straight A, R, G, B; made once.
    const SxImageRgbaBytes& render()
    {
        // The lambda runs on the first call only. The static reference holds the picture until the
        // process ends, so the returned reference stays valid and a second case pays nothing to
        // make it.
        static SxRef<SxImageRgbaBytes> image = []
        {
            auto result = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (benchWidth, benchHeight));
            // One row of grain, refilled for each picture row. It has four bytes per pixel, of
            // which three are read, so that it shares the x * 4 index with the pixels.
            cv::Mat grain (1, benchWidth * 4, CV_8U);
            cv::RNG random (78);
            for (int y = 0; y < benchHeight; ++y)
            {
                // The upper bound is exclusive, so grain is 0 to 23. The gradients reach at most
                // 199, so the sum stays within 222 and never wraps in a byte.
                random.fill (grain, cv::RNG::UNIFORM, 0, 24);
                uint8_t* row = result->getRow (y);
                for (int x = 0; x < benchWidth; ++x)
                {
                    uint8_t* p = row + x * 4;
                    p[PixelOffset::red] = (uint8_t) (x * 200 / benchWidth + grain.data[x * 4]);
                    p[PixelOffset::green] = (uint8_t) (y * 200 / benchHeight + grain.data[x * 4 + 1]);
                    p[PixelOffset::blue] = (uint8_t) ((x + y) % 200 + grain.data[x * 4 + 2]);
                    p[PixelOffset::alpha] = 255;
                }
            }
            return result;
        }();
        return *image;
    }

    juce::File benchFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velimora-send-to-bench");
    }

    void reportPeak (benchmark::State& state, long baseKb)
    {
        // High-water mark less the resident size at the start, from kB to MB: 20480 kB above the
        // baseline gives 20.
        state.counters["peak_MB"] = (double) (procStatusKb ("VmHWM:") - baseKb) / 1024.0;
    }

    void BM_SendToPngWrite_24MP (benchmark::State& state)
    {
        const auto& image = render();
        const auto folder = benchFolder();
        // Files left by an interrupted run would otherwise take names that this run should find
        // free.
        folder.deleteRecursively();
        resetPeakMemory();
        const long baseKb = procStatusKb ("VmRSS:");
        for (auto _ : state)
        {
            juce::String error;
            const auto written = SendToFile::write (image, folder, "Photo", error);
            if (written == juce::File())
                state.SkipWithError (error.toRawUTF8());
            // Reading the size and deleting the file are kept off the clock. Deleting in each pass
            // also frees the name for the next one.
            state.PauseTiming();
            state.counters["MB"] = (double) written.getSize() / 1.0e6;
            written.deleteFile();
            state.ResumeTiming();
        }
        reportPeak (state, baseKb);
        folder.deleteRecursively();
    }

    void BM_LibpngEncodeLevel6_24MP (benchmark::State& state)
    {
        const auto& image = render();
        // Placed next to the bench folder and not inside it, since nothing in this case creates
        // that folder.
        const auto file = benchFolder().getSiblingFile ("velimora-send-to-ref.png");
        std::vector<uint8_t> rgbRow ((size_t) benchWidth * 3);
        resetPeakMemory();
        const long baseKb = procStatusKb ("VmRSS:");
        for (auto _ : state)
        {
            FILE* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
            png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct (png);
            png_init_io (png, out);
            png_set_IHDR (png, info, benchWidth, benchHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                          PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_compression_level (png, 6);
            png_write_info (png, info);
            for (int y = 0; y < benchHeight; ++y)
            {
                const uint8_t* p = image.getRow (y);
                for (int x = 0; x < benchWidth; ++x)
                {
                    // Packs four bytes into three and leaves out alpha, which is 255 throughout:
                    // pixel 2 is read from bytes 8 to 11 and written to bytes 6 to 8. This packing
                    // is part of the measured time.
                    rgbRow[(size_t) x * 3 + 0] = p[x * 4 + PixelOffset::red];
                    rgbRow[(size_t) x * 3 + 1] = p[x * 4 + PixelOffset::green];
                    rgbRow[(size_t) x * 3 + 2] = p[x * 4 + PixelOffset::blue];
                }
                png_write_row (png, rgbRow.data());
            }
            png_write_end (png, info);
            png_destroy_write_struct (&png, &info);
            // Closing flushes what is still buffered, so the size read after the loop is that of
            // the complete file.
            std::fclose (out);
        }
        state.counters["MB"] = (double) file.getSize() / 1.0e6;
        reportPeak (state, baseKb);
        file.deleteFile();
    }
}

// The pass count is fixed at two, so the library does not pick its own number of passes for these
// slow cases.
BENCHMARK (BM_SendToPngWrite_24MP)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
BENCHMARK (BM_LibpngEncodeLevel6_24MP)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
