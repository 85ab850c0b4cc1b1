// A host image editor on the command line: loads the filter plug-in library and runs the filter once on
// an RGB(A) image of its own (FakePluginHost), then prints what came back, one fact a line:
//   results <prepare> <start> [<continue>] <finish>
//   settings <the "aeSA" text the host recorded, or (none)>
//   output <width>x<height> changed <bytes that differ from the input> untouched <bytes still unwritten>
//   timing write <s> reference-write <s> copy <s> reference-read <s>    (with --bench)
//   ratio write <plug-in / plain write> copy <plug-in / plain read>
// --bench times the start step's write of "input.dat" (from the host's delivery until "ready.dat",
// written right after it) and the continue step's copy of "output.dat" into the host's buffer beside a plain write and
// read of the same bytes in the same folder (1 MiB at a time, the file read just written by another
// process as the application's result is; the faster of one before and one after the filter's run).
// Usage: velimora_plugin_test_host <library> [--size WxH] [--planes N] [--windows] [--settings TEXT]
//        [--play-dialog] [--bench] [--save-output FILE]
// --windows lets the plug-in show its wait window (otherwise the host says it shows none); --save-output
// writes the output's pixels, rows packed (width x planes bytes each), to a file for review.
#include "support/FakePluginHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    double now()
    {
        timespec t {};
        ::clock_gettime (CLOCK_REALTIME, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    // The one job folder of the plug-in's jobs folder, or empty.
    std::string jobFolder()
    {
        const char* runtime = std::getenv ("XDG_RUNTIME_DIR");
        if (runtime == nullptr)
            return {};
        const std::string jobs = std::string (runtime) + "/VelimoraPluginJobs";
        std::string found;
        if (DIR* listing = ::opendir (jobs.c_str()))
        {
            while (const auto* entry = ::readdir (listing))
                if (std::strstr (entry->d_name, ".velimorapluginjob") != nullptr)
                    found = jobs + "/" + entry->d_name;
            ::closedir (listing);
        }
        return found;
    }

    double modificationTime (const std::string& path)
    {
        struct stat info {};
        if (::stat (path.c_str(), &info) != 0)
            return 0.0;
        return (double) info.st_mtim.tv_sec + (double) info.st_mtim.tv_nsec * 1e-9;
    }

    // Writes bytes to path a megabyte at a time; false on a failure.
    bool writeFile (const std::string& path, const std::vector<uint8_t>& bytes)
    {
        constexpr size_t chunk = 1 << 20;
        const int out = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        size_t at = 0;
        while (out >= 0 && at < bytes.size())
        {
            const auto n = ::write (out, bytes.data() + at, std::min (chunk, bytes.size() - at));
            if (n <= 0)
                break;
            at += (size_t) n;
        }
        return out >= 0 && ::close (out) == 0 && at == bytes.size();
    }

    // Seconds to write bytes as one file beside the jobs, and to read back into back (in memory already)
    // a file of them just written by another process, as the plug-in reads the application's result.
    std::pair<double, double> referenceCopy (const std::string& folder, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& back)
    {
        constexpr size_t chunk = 1 << 20;
        const auto path = folder + "/reference.dat";
        const double start = now();
        writeFile (path, bytes);
        const double written = now() - start;
        ::unlink (path.c_str());

        if (const pid_t writer = ::fork(); writer == 0)
            ::_exit (writeFile (path, bytes) ? 0 : 1);
        else if (writer > 0)
            ::waitpid (writer, nullptr, 0);
        const double readStart = now();
        const int in = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
        for (size_t at = 0; in >= 0 && at < back.size();)
        {
            const auto n = ::read (in, back.data() + at, std::min (chunk, back.size() - at));
            if (n <= 0)
                break;
            at += (size_t) n;
        }
        ::close (in);
        const double read = now() - readStart;
        ::unlink (path.c_str());
        return { written, read };
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <library> [options]\n", argv[0]);
        return 2;
    }
    FakePluginHost host (argv[1]);
    if (! host.loaded())
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1], host.loadError().c_str());
        return 2;
    }
    bool bench = false;
    std::string savedOutput;
    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--size" && i + 1 < argc)
            std::sscanf (argv[++i], "%dx%d", &host.width, &host.height);
        else if (option == "--planes" && i + 1 < argc)
            host.planes = host.deliverablePlanes = std::atoi (argv[++i]);
        else if (option == "--windows")
            host.showsNoWindows = false;
        else if (option == "--settings" && i + 1 < argc)
        {
            host.hasSettings = true;
            host.settings = argv[++i];
        }
        else if (option == "--play-dialog")
            host.playInfo = velimoraPlayDialogDisplay;
        else if (option == "--bench")
            bench = true;
        else if (option == "--save-output" && i + 1 < argc)
            savedOutput = argv[++i];
    }
    host.rowPadding = 0;
    host.prepare();

    // The plain copy is timed before and after the filter's run, the same bytes into the same folder.
    std::pair<double, double> referenceBefore {};
    std::vector<uint8_t> readBack;
    if (bench)
    {
        const char* runtime = std::getenv ("XDG_RUNTIME_DIR");
        const auto jobs = std::string (runtime != nullptr ? runtime : "/tmp") + "/VelimoraPluginJobs";
        ::mkdir (jobs.c_str(), 0700);
        host.deliver (host.planes);
        readBack.assign (host.input.size(), 0xee);   // in memory already, as the host's output buffer is
        referenceBefore = referenceCopy (jobs, host.input, readBack);
    }

    std::vector<int16_t> results { host.call (velimoraSelectorPrepare), host.call (velimoraSelectorStart) };
    const double fetched = host.lastFetchTime;
    const auto folder = jobFolder();
    // "ready.dat" is written once, right after "input.dat" was written, closed and checked.
    const double inputWritten = modificationTime (folder + "/ready.dat");
    double copySeconds = 0.0;
    if (results.back() == velimoraNoErr)
    {
        const double start = now();
        results.push_back (host.call (velimoraSelectorContinue));
        copySeconds = host.lastOutputTime - start;
    }
    results.push_back (host.call (velimoraSelectorFinish));

    std::printf ("results");
    for (const auto result : results)
        std::printf (" %d", result);
    std::printf ("\nsettings %s\n", host.recordedSettings().c_str());

    size_t changed = 0, untouched = 0;
    const int planes = host.deliveredPlanes;
    const int rowBytes = host.rowBytesFor (planes);
    for (int y = 0; y < host.height && ! host.output.empty(); ++y)
        for (int i = 0; i < host.width * planes; ++i)
        {
            const auto at = (size_t) y * (size_t) rowBytes + (size_t) i;
            untouched += host.output[at] == 0xee ? 1 : 0;
            changed += host.output[at] != host.input[at] ? 1 : 0;
        }
    std::printf ("output %dx%d changed %zu untouched %zu\n", host.width, host.height, changed, untouched);
    if (! savedOutput.empty() && ! host.output.empty())
    {
        std::vector<uint8_t> packed;
        for (int y = 0; y < host.height; ++y)
        {
            const auto* row = host.output.data() + (size_t) y * (size_t) rowBytes;
            packed.insert (packed.end(), row, row + (size_t) host.width * (size_t) planes);
        }
        if (! writeFile (savedOutput, packed))
            std::fprintf (stderr, "cannot write %s\n", savedOutput.c_str());
    }

    if (bench && ! folder.empty())
    {
        const auto jobs = folder.substr (0, folder.find_last_of ('/'));
        const auto after = referenceCopy (jobs, host.input, readBack);
        const double writeSeconds = std::min (referenceBefore.first, after.first);
        const double readSeconds = std::min (referenceBefore.second, after.second);
        std::printf ("timing write %.4f reference-write %.4f copy %.4f reference-read %.4f\n",
                     inputWritten - fetched, writeSeconds, copySeconds, readSeconds);
        std::printf ("ratio write %.2f copy %.2f\n", (inputWritten - fetched) / writeSeconds, copySeconds / readSeconds);
    }
    return 0;
}
