/*
 * Finds the one compiled-in resource by comparing name hashes, not text.
 */
#include "imaging/resources/EmbeddedResources.h"

// Generated at build time by tools/app-icon.
extern const unsigned char velimoraIconPng[];
extern const int velimoraIconPngSize;

uint32_t embeddedResourceHash (const char* name) noexcept
{
    uint32_t h = 0;
    // "ab" gives 97 * 31 + 98 = 3105.
    for (const char* p = name; *p != 0; ++p)
        h = h * 31u + (uint32_t) (int32_t) (signed char) *p;
    return h;
}

const uint8_t* findEmbeddedResource (const char* name, int& size) noexcept
{
    // Set before the checks, so a failed lookup leaves 0 here.
    size = 0;
    if (name == nullptr || *name == 0)
        return nullptr;
    static const uint32_t iconHash = embeddedResourceHash ("icon_png");
    if (embeddedResourceHash (name) == iconHash)
    {
        size = velimoraIconPngSize;
        return velimoraIconPng;
    }
    return nullptr;
}
