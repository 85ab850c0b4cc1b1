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

int64_t imageRandomSeedAfter (int64_t seed, int64_t draws) noexcept
{
    if (draws <= 0)
        return seed;
    // The generator's step s' = (a s + c) mod 2^48, composed with itself by squaring.
    constexpr uint64_t mask = 0xffffffffffffull;
    uint64_t stepA = 0x5deece66dull, stepC = 11, a = 1, c = 0;
    for (auto k = (uint64_t) draws; k != 0; k >>= 1)
    {
        if ((k & 1u) != 0)
        {
            a = (a * stepA) & mask;
            c = (c * stepA + stepC) & mask;
        }
        stepC = (stepC * stepA + stepC) & mask;
        stepA = (stepA * stepA) & mask;
    }
    return (int64_t) ((a * (uint64_t) seed + c) & mask);
}

void skipImageRandom (int64_t draws) noexcept
{
    if (draws <= 0)
        return;
    auto& random = getImageRandom();
    random.setSeed ((juce::int64) imageRandomSeedAfter ((int64_t) random.getSeed(), draws));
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
