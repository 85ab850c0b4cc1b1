#pragma once

#include "imaging/random/RandomFloatSource.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <vector>

// A random source that hands out a script of values in order and counts the draws. Running past the
// end of the script fails the test (and then gives 0).
class ScriptedRandom : public RandomFloatSource
{
public:
    explicit ScriptedRandom (std::vector<float> script) : values (std::move (script)) {}

    float nextFloat() override
    {
        if (draws >= values.size())
        {
            ADD_FAILURE() << "random script exhausted after " << draws << " draws";
            return 0.0f;
        }
        return values[draws++];
    }

    size_t getDrawCount() const noexcept { return draws; }

private:
    std::vector<float> values;
    size_t draws = 0;
};

// A random source drawing from a seeded generator: the same values for the same seed.
class SeededRandom : public RandomFloatSource
{
public:
    explicit SeededRandom (juce::int64 seed) : random (seed) {}
    float nextFloat() override { return random.nextFloat(); }

private:
    juce::Random random;
};
