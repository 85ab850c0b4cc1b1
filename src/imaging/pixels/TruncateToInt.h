#pragma once

// Truncation toward zero of a value that settings or stored files may push out of range: values past
// the int range saturate and not-a-number gives 0, where a plain cast would be undefined.
constexpr inline int truncToInt (double v) noexcept
{
    if (! (v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int) v;
}
