#pragma once

// Where new random settings come from: floats in [0, 1), one per draw. Randomise actions take one so a
// test can script the draws; the default is the system generator (systemRandomFloat).
class RandomFloatSource
{
public:
    virtual ~RandomFloatSource() = default;

    /** The next float in [0, 1). */
    virtual float nextFloat() = 0;

    /** The source that draws from systemRandomFloat; shared, thread-safe. */
    static RandomFloatSource& system() noexcept;
};
