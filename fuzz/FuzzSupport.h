#pragma once

// What every fuzz target file shares. A target file defines its seeds (inputs made by our own writers)
// and its body:
//
//   VELIMORA_FUZZ_SEEDS (reader) { return { ... }; }
//   VELIMORA_FUZZ_TARGET (reader) { ...; return 0; }
//
// Fuzz build (VELIMORA_FUZZ_ENTRY): the body is the fuzzer's entry point, and when the environment
// variable VELIMORA_FUZZ_WRITE_SEEDS names a folder, the target writes its seeds there and exits.
// Normal build: both are registered by name for the regression test.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SxPropertySet;

namespace FuzzSupport
{
    using Seeds = std::vector<std::string>;
    using Body = int (*) (const uint8_t*, size_t);
    using SeedMaker = Seeds (*)();

    struct Target
    {
        const char* name;
        Body body = nullptr;
        SeedMaker seeds = nullptr;
    };

    bool addBody (const char* name, Body body);
    bool addSeeds (const char* name, SeedMaker seeds);
    const std::vector<Target>& allTargets();

    // Writes seed-<n> files into the folder named by VELIMORA_FUZZ_WRITE_SEEDS and exits, if it is set.
    void writeSeedsIfAsked (const Seeds& seeds);

    // The bytes of a memory block or stream, as a seed.
    std::string bytesOf (const juce::MemoryBlock& block);
    std::string bytesOf (const juce::MemoryOutputStream& stream);
    // A property set in its uncompressed stored form, as a seed.
    std::string bytesOf (const SxPropertySet& set);

    // Reads a property set from the fuzzer's bytes, as a document's stream is read.
    void readSet (SxPropertySet& set, const uint8_t* data, size_t size);
}

#if VELIMORA_FUZZ_ENTRY
  #define VELIMORA_FUZZ_SEEDS(reader) \
      static FuzzSupport::Seeds fuzzSeeds(); \
      extern "C" int LLVMFuzzerInitialize (int*, char***) { FuzzSupport::writeSeedsIfAsked (fuzzSeeds()); return 0; } \
      static FuzzSupport::Seeds fuzzSeeds()
  #define VELIMORA_FUZZ_TARGET(reader) \
      extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
#else
  #define VELIMORA_FUZZ_SEEDS(reader) \
      static FuzzSupport::Seeds reader##Seeds(); \
      static const bool reader##SeedsAdded = FuzzSupport::addSeeds (#reader, reader##Seeds); \
      static FuzzSupport::Seeds reader##Seeds()
  #define VELIMORA_FUZZ_TARGET(reader) \
      static int reader##Body (const uint8_t*, size_t); \
      static const bool reader##BodyAdded = FuzzSupport::addBody (#reader, reader##Body); \
      static int reader##Body (const uint8_t* data, size_t size)
#endif

namespace FuzzSupport
{
    // A broken promise of the reader under test: reported and aborted, so the fuzzer keeps the input.
    void require (bool condition, const char* what);
}
