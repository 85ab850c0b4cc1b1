#pragma once

#include <cstdint>

// Resources compiled into the program, looked up by name. The table holds one entry, "icon_png":
// the application's 1024 x 1024 RGBA icon as a PNG file (drawn by tools/app-icon at build time).

// The bytes of the named resource and their count, or nullptr and 0. The name is compared by its hash
// (embeddedResourceHash), so another name with the same hash finds the same resource.
const uint8_t* findEmbeddedResource (const char* name, int& size) noexcept;

// h = h * 31 + byte over the name's bytes, each byte taken as a signed 8-bit value, modulo 2^32.
uint32_t embeddedResourceHash (const char* name) noexcept;
