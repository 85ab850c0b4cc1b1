/*
 * Times writing a 24 MP picture as JPEG and TIFF through the application's saver and through the
 * libraries directly, and measures the peak memory of a save. The picture, its packed RGB form and
 * the EXIF record are built on first use and shared by the benchmarks. Each timing benchmark
 * overwrites one file in the temp directory, then has it decoded, measured and deleted after the
 * loop. The memory benchmarks instead read the process's figures from /proc, so they depend on
 * Linux.
 */
#include "BenchSupport.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/output/ImageFileSaver.h"

#include <juce_core/juce_core.h>

#include <opencv2/imgproc.hpp>

#include <jpeglib.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

// Saving a 24 MP render as the save panel writes it (JPEG at 80, TIFF with LZW; 300 dpi and a camera's
// EXIF record), beside libjpeg-turbo's and libtiff's own encode of the same pixels into a file
// with their default settings. The note's figures are the ratios of each pair.
namespace
{
    constexpr int benchWidth = 6000, benchHeight = 4000;

    // A photo of the fixtures enlarged to 24 MP with a fine seeded grain like paint texture, as straight
    // A, R, G, B; made once.
    const SxImageRgbaBytes& render()
    {
        static SxRef<SxImageRgbaBytes> image = []
        {
            auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("building.jpg").getFullPathName()));
            auto result = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (benchWidth, benchHeight));
            // Without a photo the result stays as constructed; checkFile looks for that case.
            if (photo && ! photo->isEmpty())
            {
                cv::Mat source (photo->getHeight(), photo->getWidth(), CV_8UC4, photo->getData());
                // The Mat wraps the result's own memory. As its size and type already match what
                // resize and the later steps produce, OpenCV writes there instead of allocating a
                // new buffer.
                cv::Mat target (benchHeight, benchWidth, CV_8UC4, result->getData());
                cv::resize (source, target, target.size(), 0, 0, cv::INTER_LINEAR);
                cv::Mat grain (benchHeight, benchWidth, CV_8UC4);
                cv::RNG random (40);
                // The upper bound is exclusive, so the grain is 0 to 15 and, after 8 is subtracted
                // below, shifts a channel by -8 to +7: 100 becomes 92 to 107. Both steps saturate,
                // so 255 stays 255 when grain is added and then ends at 247.
                random.fill (grain, cv::RNG::UNIFORM, cv::Scalar::all (0), cv::Scalar::all (16));
                cv::add (target, grain, target);
                cv::subtract (target, cv::Scalar::all (8), target);
                // The grain was added to all four channels, alpha included, so alpha is set back
                // to opaque here.
                for (size_t i = 0; i < result->getPixelCount(); ++i)
                    result->getData()[i * 4 + PixelOffset::alpha] = 255;
            }
            return result;
        }();
        return *image;
    }

    // The render's colour as packed R, G, B rows, for the libraries' own encoders.
    const std::vector<uint8_t>& renderRgb()
    {
        static const std::vector<uint8_t> rgb = []
        {
            const auto& image = render();
            std::vector<uint8_t> out (image.getPixelCount() * 3);
            const uint8_t* p = image.getData();
            for (size_t i = 0; i < image.getPixelCount(); ++i)
            {
                // The named offsets pick the colour bytes out of each 4-byte pixel; alpha is
                // dropped, which leaves rows of 6000 * 3 = 18,000 bytes without padding.
                out[i * 3 + 0] = p[i * 4 + PixelOffset::red];
                out[i * 3 + 1] = p[i * 4 + PixelOffset::green];
                out[i * 3 + 2] = p[i * 4 + PixelOffset::blue];
            }
            return out;
        }();
        return rgb;
    }

    // A real camera's EXIF record, from a fixture photo.
    const ExifRecord& cameraExif()
    {
        static const ExifRecord record = ExifRecord::readFromFile (benchFixturePhoto ("squirrel_cls.jpg"));
        return record;
    }

    juce::File scratch (const char* name)
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    }

    // Called after the timed loop, so decoding does not count. It reads the file size before
    // deleting the file.
    void checkFile (benchmark::State& state, const juce::File& file)
    {
        auto back = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
        // A render made from a photo has alpha 255 everywhere, so a packed centre pixel of 0 means
        // that the photo did not load.
        if (render().getPixel (benchWidth / 2, benchHeight / 2) == 0 || cameraExif().isEmpty())
            state.SkipWithError ("the fixture photos are missing");
        // The null test comes first, so a file that fails to decode is reported without touching
        // its size.
        if (! back || back->getWidth() != benchWidth || back->getHeight() != benchHeight)
            state.SkipWithError ("the written file does not decode to the render's size");
        state.counters["MB"] = (double) file.getSize() / 1.0e6;
        file.deleteFile();
    }

    void saveThroughTheSaver (benchmark::State& state, ImageFileType type, const char* name)
    {
        const auto& image = render();
        ImageSaveProperties properties;
        properties.type = type;
        // Corresponds to the quality of 80 given to libjpeg in the reference benchmark.
        properties.quality = 0.8f;
        properties.dpiX = properties.dpiY = 300.0f;
        properties.exif = cameraExif();
        const auto file = scratch (name);
        for (auto _ : state)
        {
            // Declared inside the loop so that each save starts with an empty message.
            juce::String error;
            if (! ImageFileSaver::save (image, false, properties, file, error))
                state.SkipWithError (error.toRawUTF8());
        }
        checkFile (state, file);
    }

    void BM_SaveJpeg80_24MP (benchmark::State& state) { saveThroughTheSaver (state, ImageFileType::jpeg, "velimora-bench.jpg"); }
    void BM_SaveTiffLzw_24MP (benchmark::State& state) { saveThroughTheSaver (state, ImageFileType::tiff, "velimora-bench.tiff"); }

    void BM_LibjpegTurboEncode80_24MP (benchmark::State& state)
    {
        const auto& rgb = renderRgb();
        const auto file = scratch ("velimora-bench-ref.jpg");
        for (auto _ : state)
        {
            FILE* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
            jpeg_compress_struct info {};
            jpeg_error_mgr errors {};
            // The error manager has to be in place before jpeg_create_compress, which reports its
            // own failures through it.
            info.err = jpeg_std_error (&errors);
            jpeg_create_compress (&info);
            jpeg_stdio_dest (&info, out);
            info.image_width = benchWidth;
            info.image_height = benchHeight;
            info.input_components = 3;
            info.in_color_space = JCS_RGB;
            // The defaults depend on in_color_space, so that field must be set first. They also
            // set a quality, so jpeg_set_quality has to follow.
            jpeg_set_defaults (&info);
            jpeg_set_quality (&info, 80, TRUE);
            jpeg_start_compress (&info, TRUE);
            // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects
            // the next row: row 2 starts at byte 2 * 18,000 = 36,000.
            while (info.next_scanline < info.image_height)
            {
                JSAMPROW row = const_cast<uint8_t*> (rgb.data()) + (size_t) info.next_scanline * benchWidth * 3;
                jpeg_write_scanlines (&info, &row, 1);
            }
            // Finishing writes the remaining buffered data to the stream, so it must come before
            // fclose; libjpeg does not close the stream itself.
            jpeg_finish_compress (&info);
            jpeg_destroy_compress (&info);
            std::fclose (out);
        }
        checkFile (state, file);
    }

    void BM_LibtiffEncodeLzw_24MP (benchmark::State& state)
    {
        const auto& rgb = renderRgb();
        const auto file = scratch ("velimora-bench-ref.tiff");
        for (auto _ : state)
        {
            TIFF* t = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
            TIFFSetField (t, TIFFTAG_IMAGEWIDTH, (uint32_t) benchWidth);
            TIFFSetField (t, TIFFTAG_IMAGELENGTH, (uint32_t) benchHeight);
            TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField (t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            // The predictor tag belongs to the LZW codec, so libtiff accepts it only after the
            // compression has been chosen.
            TIFFSetField (t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField (t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
            // The default is worked out from the row size, so the width, sample and layout tags
            // must already be set.
            TIFFSetField (t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize (t, 0));
            for (int y = 0; y < benchHeight; ++y)
                TIFFWriteScanline (t, const_cast<uint8_t*> (rgb.data()) + (size_t) y * benchWidth * 3, (uint32_t) y, 0);
            // Closing writes out pending data and the directory, so it is part of the timed work.
            TIFFClose (t);
        }
        checkFile (state, file);
    }

    // Peak resident memory of a render plus its save, above what the process held before (the kernel's
    // high-water mark is reset first). The render is made here, saved and freed, as the save road does.
    long residentPeakKilobytes()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        // A line such as "VmHWM:   204800 kB" matches when the label is found at position 0.
        // Cutting the six label characters leaves the number, and stol skips the leading blanks
        // and stops at the unit. If no line matches, the result is 0.
        while (std::getline (status, line))
            if (line.rfind ("VmHWM:", 0) == 0)
                return std::stol (line.substr (6));
        return 0;
    }

    // Reads the current resident size in the same way as the peak, in kilobytes.
    long residentKilobytes()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));
        return 0;
    }

    void peakOfRenderAndSave (benchmark::State& state, ImageFileType type, const char* name)
    {
        const auto file = scratch (name);
        double peakMegabytes = 0;
        for (auto _ : state)
        {
            // Taken before the render is allocated, so that the later subtraction leaves what the
            // render and its save added.
            const long before = residentKilobytes();
            // The temporary stream is destroyed at the end of this statement, which flushes the
            // write; the reset therefore happens before the allocation below.
            std::ofstream ("/proc/self/clear_refs") << "5";
            {
                // Allocated within the measured span, so the render's own pixels count towards the
                // peak. The block frees it before the peak is read, which does not lower a
                // high-water mark.
                auto stand = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (benchWidth, benchHeight));
                std::memcpy (stand->getData(), render().getData(), stand->getPixelCount() * 4);
                ImageSaveProperties properties;
                properties.type = type;
                properties.quality = 0.8f;
                properties.exif = cameraExif();
                juce::String error;
                ImageFileSaver::save (*stand, false, properties, file, error);
            }
            // Kilobytes become units of 1024 * 1024 bytes: a rise of 204,800 kB gives 200.
            peakMegabytes = (double) (residentPeakKilobytes() - before) / 1024.0;
        }
        state.counters["peakMB"] = peakMegabytes;
        // Uses the same unit as the peak, so the two can be compared: 96,000,000 bytes is about
        // 91.6.
        state.counters["renderMB"] = (double) benchWidth * benchHeight * 4 / (1024.0 * 1024.0);
        file.deleteFile();
    }

    void BM_PeakRenderPlusJpegSave_24MP (benchmark::State& state) { peakOfRenderAndSave (state, ImageFileType::jpeg, "velimora-peak.jpg"); }
    void BM_PeakRenderPlusTiffSave_24MP (benchmark::State& state) { peakOfRenderAndSave (state, ImageFileType::tiff, "velimora-peak.tiff"); }
}

// The iteration counts are fixed because one 24 MP encode is long enough to time; the memory
// benchmarks need a single pass.
BENCHMARK (BM_SaveJpeg80_24MP)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_LibjpegTurboEncode80_24MP)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_SaveTiffLzw_24MP)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_LibtiffEncodeLzw_24MP)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_PeakRenderPlusJpegSave_24MP)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_PeakRenderPlusTiffSave_24MP)->Unit (benchmark::kMillisecond)->Iterations (1);
