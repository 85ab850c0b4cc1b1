/*
 * Keeps the table of fuzz targets and the helpers that their seeds and bodies share. In the normal
 * build a target's seeds and body are registered by separate calls during static initialisation,
 * and both land in one entry found by name. In the fuzz build the macros bypass the table and pass
 * the seeds to writeSeedsIfAsked at start-up.
 */
#include "FuzzSupport.h"

#include "imaging/storage/SxPropertySet.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{
    namespace
    {
        // A local static is built on first use, so it is ready whichever file's initialisers run
        // first.
        std::vector<Target>& registry()
        {
            static std::vector<Target> targets;
            return targets;
        }

        // Whichever half registers first creates the entry, with the other pointer still null. The
        // reference lasts only until the next push_back, which may move the entries, so callers
        // use it at once.
        Target& targetNamed (const char* name)
        {
            for (auto& t : registry())
                if (std::string (t.name) == name)
                    return t;
            registry().push_back ({ name });
            return registry().back();
        }
    }

    bool addBody (const char* name, Body body)
    {
        targetNamed (name).body = body;
        // The result lets the macro make this call from the initialiser of a static bool.
        return true;
    }

    bool addSeeds (const char* name, SeedMaker seeds)
    {
        targetNamed (name).seeds = seeds;
        return true;
    }

    const std::vector<Target>& allTargets()
    {
        return registry();
    }

    void writeSeedsIfAsked (const Seeds& seeds)
    {
        const char* folder = std::getenv ("VELIMORA_FUZZ_WRITE_SEEDS");
        if (folder == nullptr || *folder == 0)
            return;
        // A relative name is resolved against the working directory; an absolute path is taken as
        // it is.
        const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (folder));
        dir.createDirectory();
        int n = 0;
        for (const auto& seed : seeds)
            dir.getChildFile ("seed-" + juce::String (n++)).replaceWithData (seed.data(), seed.size());
        // Leaves before the fuzzer starts its own run.
        std::exit (0);
    }

    std::string bytesOf (const juce::MemoryBlock& block)
    {
        // The explicit length keeps zero bytes inside the data.
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    std::string bytesOf (const juce::MemoryOutputStream& stream)
    {
        return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
    }

    std::string bytesOf (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writeToStreamUncompressed (out);
        return bytesOf (out);
    }

    void readSet (SxPropertySet& set, const uint8_t* data, size_t size)
    {
        // With false the stream reads the caller's bytes in place, without a copy.
        juce::MemoryInputStream in (data, size, false);
        set.readFromStream (in);
    }
}

namespace FuzzSupport
{
    void require (bool condition, const char* what)
    {
        if (condition)
            return;
        std::fprintf (stderr, "fuzz check failed: %s\n", what);
        // Aborting is what the fuzzer records as a crash.
        std::abort();
    }
}
