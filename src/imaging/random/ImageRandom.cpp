#include "imaging/random/ImageRandom.h"

#include <mutex>

namespace
{
    struct SharedImageRandom
    {
        juce::Random random { 0 };
        bool seeded = false;
    };

    SharedImageRandom& sharedImageRandom() noexcept
    {
        static SharedImageRandom shared;
        return shared;
    }

    std::mutex& systemRandomMutex() noexcept
    {
        static std::mutex m;
        return m;
    }

    // The framework's own system generator refuses a seed, so the system generator is one of ours,
    // seeded from the framework's at first use.
    juce::Random& systemRandom() noexcept
    {
        static juce::Random random (juce::Random::getSystemRandom().nextInt64());
        return random;
    }
}

void seedImageRandom (int32_t seed) noexcept
{
    auto& shared = sharedImageRandom();
    shared.random.setSeed ((juce::int64) seed);
    shared.seeded = true;
}

juce::Random& getImageRandom() noexcept
{
    auto& shared = sharedImageRandom();
    if (! shared.seeded)
    {
        shared.random.setSeedRandomly();
        shared.seeded = true;
    }
    return shared.random;
}

float nextImageRandom() noexcept
{
    return getImageRandom().nextFloat();
}

float systemRandomFloat() noexcept
{
    // juce::Random is not safe for concurrent use: ellipse dither draws inside renders while
    // randomise actions draw on the message thread.
    std::lock_guard<std::mutex> lock (systemRandomMutex());
    return systemRandom().nextFloat();
}

void seedSystemRandom (juce::int64 seed) noexcept
{
    std::lock_guard<std::mutex> lock (systemRandomMutex());
    systemRandom().setSeed (seed);
}
