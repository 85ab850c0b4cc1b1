#pragma once

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <malloc.h>
#include <fstream>
#include <string>
#include <vector>

// The reference every speed figure is divided by: a memcpy of the same number of destination bytes,
// timed in the same run so a noisy machine cancels out.
inline void runMemcpyReference (benchmark::State& state, size_t bytes)
{
    std::vector<uint8_t> source (bytes, 1), target (bytes, 0);
    for (auto _ : state)
    {
        std::memcpy (target.data(), source.data(), bytes);
        benchmark::DoNotOptimize (target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes);
}

// A photo of the shared fixtures (shared/fixtures/photos above the source folder); a missing file when
// the fixtures are not there.
inline juce::File benchFixturePhoto (const juce::String& name)
{
    for (auto folder = juce::File (VELIMORA_SOURCE_DIR); ! folder.isRoot(); folder = folder.getParentDirectory())
        if (folder.getChildFile ("shared/fixtures/photos").isDirectory())
            return folder.getChildFile ("shared/fixtures/photos").getChildFile (name);
    return {};
}

// A field of /proc/self/status in kB ("VmHWM:" the peak resident memory, "VmRSS:" the current), or -1.
inline long procStatusKb (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::stol (line.substr (std::strlen (field)));
    return -1;
}

// Starts the peak resident memory (VmHWM) again from the current size, after handing the allocator's
// free pages back, so one row's leftovers do not count as the next row's peak.
inline void resetPeakMemory()
{
    malloc_trim (0);
    std::ofstream ("/proc/self/clear_refs") << "5";
}
