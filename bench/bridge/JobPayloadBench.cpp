// Writing a 24 MP 16-bit RGBA host image payload (192 MB) and reading an equal result row by row, each
// beside a plain write or read of the same bytes; validating the payload, which reads only its lengths.
// Counters: "rss_growth_kb", the resident memory the timed work added beyond its buffers.

#include "BenchSupport.h"

#include "bridge/HostImagePayload.h"
#include "bridge/ResultPayload.h"
#include "bridge/ResultPayloadReader.h"
#include "bridge/ValidateInput.h"

#include <fcntl.h>
#include <unistd.h>

using namespace VelimoraPluginBridge;

namespace
{
    constexpr int32_t width = 6000, height = 4000, bytesPerPixel = 8;
    constexpr int32_t rowBytes = width * bytesPerPixel;
    constexpr size_t imageBytes = (size_t) rowBytes * height;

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
        ResultPayload::writeHead (writer, "Tolv Velimora Studio", "<actionData/>", (int64_t) imageBytes);
        writer.bytes (image().data(), imageBytes);
        if (! writer.close())
            std::abort();
    }
}

static void BM_HostImagePayloadWrite24MP16Bit (benchmark::State& state)
{
    const auto path = benchFile ("input.dat");
    image();
    for (auto _ : state)
        writeHostImage (path);
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) imageBytes);
    ImageLayout layout;
    if (! validateInput (path, layout) || layout.bytesPerPixel != 8)
        state.SkipWithError ("the written payload does not validate");
}
BENCHMARK (BM_HostImagePayloadWrite24MP16Bit)->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_PlainWriteReference24MP16Bit (benchmark::State& state)
{
    const auto path = benchFile ("plain.dat");
    image();
    for (auto _ : state)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (size_t done = 0; done < imageBytes;)
            done += (size_t) ::write (fd, image().data() + done, imageBytes - done);
        ::close (fd);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) imageBytes);
}
BENCHMARK (BM_PlainWriteReference24MP16Bit)->Unit (benchmark::kMillisecond)->Iterations (5);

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

static void BM_ResultPayloadReadRows24MP16Bit (benchmark::State& state)
{
    const auto path = benchFile ("output.dat");
    writeResult (path);
    std::vector<char> target (imageBytes);
    std::fill (target.begin(), target.end(), 0);
    const ImageLayout layout { width, height, rowBytes, bytesPerPixel };
    const auto before = residentKb();
    for (auto _ : state)
    {
        PayloadReader reader (path);
        ResultPayloadReader result (reader, layout);
        if (! result.readHead())
            std::abort();
        for (int32_t y = 0; y < height; ++y)
            result.readRow (target.data() + (size_t) y * rowBytes);
    }
    state.counters["rss_growth_kb"] = (double) (residentKb() - before);
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) imageBytes);
    if (target != image())
        state.SkipWithError ("the rows read differ from the rows written");
}
BENCHMARK (BM_ResultPayloadReadRows24MP16Bit)->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_PlainReadReference24MP16Bit (benchmark::State& state)
{
    const auto path = benchFile ("output.dat");
    writeResult (path);
    std::vector<char> target (imageBytes);
    std::fill (target.begin(), target.end(), 0);
    for (auto _ : state)
    {
        const int fd = ::open (path.c_str(), O_RDONLY);
        ::lseek (fd, 4 + 21 + 4 + 14 + 4, SEEK_SET);
        for (size_t done = 0; done < imageBytes;)
            done += (size_t) ::read (fd, target.data() + done, imageBytes - done);
        ::close (fd);
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) imageBytes);
}
BENCHMARK (BM_PlainReadReference24MP16Bit)->Unit (benchmark::kMillisecond)->Iterations (5);
