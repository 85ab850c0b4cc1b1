// The benchmarks' main: the allocator set up as the application sets it, so peaks are the application's.

#include "imaging/buffers/FreedMemory.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    FreedMemory::returnLargeBlocksWhenFreed();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
