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
    return juce::Random::getSystemRandom().nextFloat();
}
