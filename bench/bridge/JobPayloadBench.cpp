// Writing a 24 MP 16-bit RGBA host image payload (192 MB) and reading an equal result row by row, each
// timed against a plain write or read of the same bytes in the same iterations; validating the payload,
// which reads only its lengths. Counters: "ratio" (payload time over plain time) and "rss_growth_kb",
// the resident memory the timed work added beyond its buffers.

#include "BenchSupport.h"

#include "bridge/payloads/HostImagePayload.h"
#include "bridge/payloads/ResultPayload.h"
#include "bridge/payloads/ResultPayloadReader.h"
#include "bridge/payloads/ValidateInput.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{
    constexpr int32_t width = 6000, height = 4000, bytesPerPixel = 8;
    constexpr int32_t rowBytes = width * bytesPerPixel;
    constexpr size_t imageBytes = (size_t) rowBytes * height;
    const std::string resultName = "Tolv Velimora Studio", resultSettings = "<actionData/>";

    const std::vector<char>& image()
    {
        static const std::vector<char> pixels = [] {
            std::vector<char> p (imageBytes);
            for (size_t i = 0; i < p.size(); ++i)
                p[i] = (char) (i * 31 >> 3);
            return p;
        }();
        return pixels;
    }

    std::string benchFile (const char* name)
    {
        static const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velimora-bench-jobs");
        folder.createDirectory();
        return folder.getChildFile (name).getFullPathName().toStdString();
    }

    HostImagePayload head()
    {
        HostImagePayload p;
        p.imageMode = 11;
        p.inHiPlane = 3;
        p.right = width;
        p.bottom = height;
        p.rowBytes = rowBytes;
        return p;
    }

    int64_t residentKb()
    {
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return (int64_t) resident * (int64_t) ::sysconf (_SC_PAGESIZE) / 1024;
    }

    void writeHostImage (const std::string& path)
    {
        PayloadWriter writer (path);
        head().writeHead (writer);
        writer.length ((int64_t) imageBytes);
        for (int32_t y = 0; y < height; ++y)
            writer.bytes (image().data() + (size_t) y * rowBytes, (size_t) rowBytes);
        writer.length (0);
        if (! writer.close())
            std::abort();
    }

    void writeResult (const std::string& path)
    {
        PayloadWriter writer (path);
        ResultPayload::writeHead (writer, resultName, resultSettings, (int64_t) imageBytes);
        writer.bytes (image().data(), imageBytes);
        if (! writer.close())
            std::abort();
    }

    double secondsOf (const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // The references move the bytes in 1 MiB calls, as a plain file copy does.
    constexpr size_t plainChunk = 1 << 20;

    void plainWrite (const std::string& path)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (size_t done = 0; done < imageBytes;)
            done += (size_t) ::write (fd, image().data() + done, std::min (plainChunk, imageBytes - done));
        ::close (fd);
    }

    void plainRead (const std::string& path, std::vector<char>& target, off_t offset)
    {
        const int fd = ::open (path.c_str(), O_RDONLY);
        for (size_t done = 0; done < imageBytes;)
            done += (size_t) ::pread (fd, target.data() + done, std::min (plainChunk, imageBytes - done), offset + (off_t) done);
        ::close (fd);
    }
}

// Each iteration times the payload and, alternately before or after it, a plain write of the same bytes
// to a file of its own; "ratio" is the payload's time over the plain write's.
static void BM_HostImagePayloadWrite24MP16Bit (benchmark::State& state)
{
    const auto path = benchFile ("input.dat");
    const auto plainPath = benchFile ("plain.dat");
    image();
    double payload = 0, plain = 0;
    int n = 0;
    for (auto _ : state)
    {
        if (n++ % 2 == 0)
            plain += secondsOf ([&] { plainWrite (plainPath); });
        const double seconds = secondsOf ([&] { writeHostImage (path); });
        if (n % 2 == 0)
            plain += secondsOf ([&] { plainWrite (plainPath); });
        payload += seconds;
        state.SetIterationTime (seconds);
    }
    state.counters["ratio"] = payload / plain;
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) imageBytes);
    ImageLayout layout;
    if (! validateInput (path, layout) || layout.bytesPerPixel != 8)
        state.SkipWithError ("the written payload does not validate");
}
BENCHMARK (BM_HostImagePayloadWrite24MP16Bit)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (8);

static void BM_ValidateInput24MP16Bit (benchmark::State& state)
{
    const auto path = benchFile ("input.dat");
    writeHostImage (path);
    const auto before = residentKb();
    ImageLayout layout;
    for (auto _ : state)
        benchmark::DoNotOptimize (validateInput (path, layout));
    state.counters["rss_growth_kb"] = (double) (residentKb() - before);
    if (! validateInput (path, layout) || layout.width != width)
        state.SkipWithError ("the payload does not validate");
}
BENCHMARK (BM_ValidateInput24MP16Bit)->Unit (benchmark::kMicrosecond);

// Reads the result row by row into an image, each iteration beside a plain read of the same bytes in
// 1 MiB calls (alternately before or after it); "ratio" is the payload's time over the plain read's.
static void BM_ResultPayloadReadRows24MP16Bit (benchmark::State& state)
{
    const auto path = benchFile ("output.dat");
    writeResult (path);
    std::vector<char> target (imageBytes, 0), plainTarget (imageBytes, 0);
    const ImageLayout layout { width, height, rowBytes, bytesPerPixel };
    const auto pixelsAt = (off_t) (3 * 4 + resultName.size() + 1 + resultSettings.size() + 1);
    const auto before = residentKb();
    double payload = 0, plain = 0;
    int n = 0;
    for (auto _ : state)
    {
        if (n++ % 2 == 0)
            plain += secondsOf ([&] { plainRead (path, plainTarget, pixelsAt); });
        const double seconds = secondsOf ([&] {
            PayloadReader reader (path);
            ResultPayloadReader result (reader, layout);
            if (! result.readHead())
                std::abort();
            for (int32_t y = 0; y < height; ++y)
                result.readRow (target.data() + (size_t) y * rowBytes);
        });
        if (n % 2 == 0)
            plain += secondsOf ([&] { plainRead (path, plainTarget, pixelsAt); });
        payload += seconds;
        state.SetIterationTime (seconds);
    }
    state.counters["ratio"] = payload / plain;
    state.counters["rss_growth_kb"] = (double) (residentKb() - before);
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) imageBytes);
    if (target != image() || plainTarget != image())
        state.SkipWithError ("the rows read differ from the rows written");
}
BENCHMARK (BM_ResultPayloadReadRows24MP16Bit)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (8);
