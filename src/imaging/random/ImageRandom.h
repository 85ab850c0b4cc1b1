#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The two random sources of the image core.
//
// The shared image generator is one process-wide juce::Random (48-bit linear congruential) that
// effects reseed from their stored seeds before they generate or render strokes, so that the same
// settings paint the same picture. All effects share it: the order of the draws is part of the
// result. It has no lock of its own; renders that draw from it are serialised by the render lock.
//
// systemRandomFloat draws from the system generator for new random settings (randomise actions,
// ellipse dither, recipe composer). The application never reseeds it; it is safe to call from any thread.

// Reseeds the shared image generator with the sign-extended seed.
void seedImageRandom (int32_t seed) noexcept;

// Next float in [0, 1) of the shared image generator. Seeds it from the system first when nothing
// has seeded it yet.
float nextImageRandom() noexcept;

// Advances the shared image generator as `draws` calls of nextImageRandom would (none for draws <= 0),
// in a time that grows with the logarithm of draws.
void skipImageRandom (int64_t draws) noexcept;

// The generator state `draws` draws after `seed` (seed itself for draws <= 0), in a time that grows
// with the logarithm of draws: where a generator seeded with it would continue. Lets parallel work
// take its own run of the shared sequence.
int64_t imageRandomSeedAfter (int64_t seed, int64_t draws) noexcept;

// The shared image generator itself, for callers that need other draws (nextInt, nextBool, ...).
// It is seeded from the system on first access when nothing has seeded it yet.
juce::Random& getImageRandom() noexcept;

// Float in [0, 1) from the system generator; thread-safe.
float systemRandomFloat() noexcept;

// Reseeds the system generator, so that the random settings that follow repeat (developer tools);
// thread-safe.
void seedSystemRandom (juce::int64 seed) noexcept;
