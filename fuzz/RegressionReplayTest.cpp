// Every fuzz target's seeds and every input that ever made one fail (fuzz/regressions/<reader>/),
// run through the target's body in the ordinary test suite.

#include "FuzzSupport.h"

#include <gtest/gtest.h>

namespace
{
    void runOne (const FuzzSupport::Target& target, const std::string& bytes, const juce::String& name)
    {
        SCOPED_TRACE (name.toStdString());
        // A copy of exactly the input's size, so reading past its end is caught by the sanitizers.
        std::vector<uint8_t> copy (bytes.begin(), bytes.end());
        // Empty input arrives as a null pointer with size 0, so every body must accept that pair
        // and, like any other input, return 0.
        EXPECT_EQ (target.body (copy.empty() ? nullptr : copy.data(), copy.size()), 0);
    }
}

TEST (FuzzRegressions, EveryTargetHasABodyAndSeeds)
{
    // With nothing registered, the loops here and in SeedsRun would pass without testing anything.
    ASSERT_FALSE (FuzzSupport::allTargets().empty());
    for (const auto& target : FuzzSupport::allTargets())
    {
        EXPECT_NE (target.body, nullptr) << target.name;
        // An assertion, unlike the body check above, because the next line calls the pointer.
        ASSERT_NE (target.seeds, nullptr) << target.name;
        EXPECT_FALSE (target.seeds().empty()) << target.name;
    }
}

TEST (FuzzRegressions, SeedsRun)
{
    for (const auto& target : FuzzSupport::allTargets())
    {
        SCOPED_TRACE (target.name);
        int n = 0;
        // The numbering matches the seed-<n> files of writeSeedsIfAsked, so a failing seed can be
        // found by name.
        for (const auto& seed : target.seeds())
            runOne (target, seed, "seed-" + juce::String (n++));
    }
}

TEST (FuzzRegressions, EveryKeptFailureRuns)
{
    const juce::File root (VELIMORA_FUZZ_REGRESSIONS_DIR);
    int replayed = 0;
    for (const auto& dir : root.findChildFiles (juce::File::findDirectories, false))
    {
        const FuzzSupport::Target* target = nullptr;
        // The folder name must equal the registered name exactly, so renaming a target means
        // renaming its folder.
        for (const auto& t : FuzzSupport::allTargets())
            if (dir.getFileName() == t.name)
                target = &t;
        // Stops the whole test, since the pointer is dereferenced below.
        ASSERT_NE (target, nullptr) << "no fuzz target named " << dir.getFileName();
        for (const auto& file : dir.findChildFiles (juce::File::findFiles, false))
        {
            // Hidden files and Markdown notes may sit beside the inputs; they are neither run nor
            // counted.
            if (file.getFileName().startsWithChar ('.') || file.hasFileExtension ("md"))
                continue;
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            runOne (*target, std::string ((const char*) bytes.getData(), bytes.getSize()),
                    dir.getFileName() + "/" + file.getFileName());
            ++replayed;
        }
    }
    // A wrong or empty root folder would give the loop nothing to do, and the test would pass
    // without this check.
    EXPECT_GT (replayed, 0);
}
