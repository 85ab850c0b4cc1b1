/*
 * Evaluates one easing curve, chosen by kind, from the time scaled to the duration. Most formulas
 * use s, which runs from 0 to 1, while the in-out curves mainly use e, which runs from 0 to 2 and
 * changes branch at the halfway point. The elastic and bounce kinds share two helpers. The
 * duration d must not be zero, since both scaled times divide by it.
 */
#include "widgets/animation/Easing.h"

#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979f;

    // Four parabolas, each shifted and lifted to meet the one before. At x = 1 / 2.75 the first
    // gives c, and the second gives c * (0.25 + 0.75), also c.
    float bounceOut (float u, float c, float d)
    {
        float x = u / d;
        if (x < 1.0f / 2.75f)
            return c * (7.5625f * x * x);
        if (x < 2.0f / 2.75f)
        {
            x -= 1.5f / 2.75f;
            return c * (7.5625f * x * x + 0.75f);
        }
        if (x < 2.5f / 2.75f)
        {
            x -= 2.25f / 2.75f;
            return c * (7.5625f * x * x + 0.9375f);
        }
        x -= 2.625f / 2.75f;
        return c * (7.5625f * x * x + 0.984375f);
    }

    // A sine of period p, shifted by a quarter period so that phase 0 gives -1. That value makes
    // the elastic curves meet their end points.
    float elasticWave (float phase, float d, float p)
    {
        return std::sin ((phase * d - p / 4.0f) * (2.0f * pi) / p);
    }
}

float computeEasing (int kind, float t, float b, float c, float d)
{
    const float s = t / d;
    const float e = t / (d / 2.0f);
    switch (kind)
    {
        case 0: return b + c - c * std::cos (s * (pi / 2.0f));
        case 1: return b + c * std::sin (s * (pi / 2.0f));
        case 2: return b - (c / 2.0f) * (std::cos (pi * t / d) - 1.0f);
        case 3: return b + c * s * s;
        case 4: return b - c * s * (s - 2.0f);
        case 5:
            if (e < 1.0f)
                return b + (c / 2.0f) * e * e;
            return b - (c / 2.0f) * ((e - 1.0f) * (e - 3.0f) - 1.0f);
        // t must not pass d here: with s above 1 the root's argument is negative and the result is
        // not a number.
        case 6: return b - c * (std::sqrt (1.0f - s * s) - 1.0f);
        case 7: return b + c * std::sqrt (1.0f - (s - 1.0f) * (s - 1.0f));
        case 8:
            if (e < 1.0f)
                return b - (c / 2.0f) * (std::sqrt (1.0f - e * e) - 1.0f);
            return b + (c / 2.0f) * (std::sqrt (1.0f - (e - 2.0f) * (e - 2.0f)) + 1.0f);
        case 9: return b + c * s * s * (2.70158f * s - 1.70158f);
        // Backs away before advancing: at s = 0.3 the value is about 0.08 * c on the far side of
        // b.
        case 10:
        {
            const float q = s - 1.0f;
            return b + c * (q * q * (2.70158f * q + 1.70158f) + 1.0f);
        }
        case 11:
            if (e < 1.0f)
                return b + (c / 2.0f) * e * e * (3.5949094f * e - 2.5949094f);
            return b + (c / 2.0f) * ((e - 2.0f) * (e - 2.0f) * (3.5949094f * (e - 2.0f) + 2.5949094f) + 2.0f);
        case 12:
        {
            // The power of two is still 2^-10 at the start, not zero, so the end points are
            // returned directly to be exact.
            if (t == 0.0f)
                return b;
            if (s == 1.0f)
                return b + c;
            const float p = 0.3f * d;
            return b - c * (float) std::pow (2.0, 10.0 * (double) (s - 1.0f)) * elasticWave (s - 1.0f, d, p);
        }
        case 13:
        {
            if (t == 0.0f)
                return b;
            if (s == 1.0f)
                return b + c;
            const float p = 0.3f * d;
            return b + c + c * (float) std::pow (2.0, -10.0 * (double) s) * elasticWave (s, d, p);
        }
        case 14:
        {
            if (t == 0.0f)
                return b;
            if (e == 2.0f)
                return b + c;
            const float p = 0.45f * d;
            if (e < 1.0f)
                return b - 0.5f * c * (float) std::pow (2.0, 10.0 * (double) (e - 1.0f)) * elasticWave (e - 1.0f, d, p);
            // Both halves give b + c / 2 at e = 1, where the wave is -1, so the curve has no jump
            // there.
            return b + c + 0.5f * c * (float) std::pow (2.0, -10.0 * (double) (e - 1.0f)) * elasticWave (e - 1.0f, d, p);
        }
        // Bounce in is bounce out run backwards in time and subtracted from the end value.
        case 15: return b + c - bounceOut (d - t, c, d);
        case 16: return b + bounceOut (t, c, d);
        case 17:
            // Each half plays a whole bounce at double speed and half height; both give b + c / 2
            // at the midpoint.
            if (t < d / 2.0f)
                return b + 0.5f * (c - bounceOut (d - 2.0f * t, c, d));
            return b + c / 2.0f + 0.5f * bounceOut (2.0f * t - d, c, d);
        default: return 0.0f;
    }
}
