#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Sprite;
class SxPropertySet;

// One stroke list of a brush-stroke effect: its dabs in drawing order (owned by the effect), a name,
// a locked flag (the effect keeps the dabs' colours when it recolours) and three values of the effect.
//
// Stored as one block (little-endian): int32 258, the name as UTF-8 and a zero byte, the three values
// as float32, locked as int32, the dab count n as int32, then per dab its type name ("Sprite" or
// "Sprite3Color", zero-terminated) and its stream form. The block is kept as the framework's base-64
// text under the list's key.
struct SpriteList
{
    static constexpr int formatVersion = 258;

    std::vector<Sprite*> dabs;
    juce::String name;
    bool locked = false;
    float values[3] = { 0.0f, 0.0f, 0.0f };

    static void save (const SpriteList& list, SxPropertySet& owner, const juce::String& key);

    // Replaces the list's dab references with new dabs read from the block (the caller owns them).
    // A missing or empty key leaves the list without dabs and its other fields unchanged. A block cut
    // short reads zeros for what is missing, but creates no more dabs than its remaining bytes could hold.
    static void load (SpriteList& list, const SxPropertySet& owner, const juce::String& key);

    // The dab of a stored type name: a Sprite3Color for exactly "Sprite3Color", otherwise a Sprite.
    static Sprite* createDab (const juce::String& typeName);
};
