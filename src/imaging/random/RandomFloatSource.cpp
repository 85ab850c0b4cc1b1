/*
 * Supplies the default random source: one object without state, built on first use, whose draws go
 * to systemRandomFloat.
 */
#include "imaging/random/RandomFloatSource.h"

#include "imaging/random/ImageRandom.h"

namespace
{
    class SystemRandomFloatSource final : public RandomFloatSource
    {
    public:
        float nextFloat() override { return systemRandomFloat(); }
    };
}

RandomFloatSource& RandomFloatSource::system() noexcept
{
    static SystemRandomFloatSource source;
    return source;
}
