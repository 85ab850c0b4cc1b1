/*
 * Keeps one table of rows, each tying a property key to a member of the base or own settings with
 * its reset value and random rule, and walks it to save, load, reset or randomise a layer. Saving
 * and loading touch just the rows with a write position, while reset and randomise reach the
 * base's members too. Row order is the order of the random draws, so the write order is held
 * separately in the rows.
 */
#include "effects/stroke/impressionism/ImpressionismSettings.h"

#include "effects/stroke/VelimoraSettings.h"
#include "imaging/random/RandomFloatSource.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"

#include <cmath>
#include <tuple>
#include <variant>
#include <vector>

namespace
{
    using V = VelimoraSettings;
    using I = ImpressionismSettings;
    using Field = std::variant<float V::*, int V::*, bool V::*, juce::String V::*, float I::*, int I::*>;

    enum class Draw
    {
        none,
        resetValue,     // back to the reset value, no draw
        range,          // base + span x r
        truncated,      // trunc(span x r); span < 0 means the atlas count - 1
        spill,          // base + span x r when spill is drawn, else 0 without a draw
        overlayName,    // item int(r x count) of the overlay group
        gatedRange      // base + span x r, then 0 unless a second draw exceeds 0.7
    };

    // Marks a span that depends on the atlasCount passed to randomize. The test there is an exact
    // comparison, so another negative span would be used as it stands.
    constexpr float atlasSpan = -1.0f;
    constexpr float overlayGate = 0.7f;

    struct Row
    {
        const char* key;
        Field field;
        float resetValue;
        Draw draw = Draw::none;
        float base = 0.0f, span = 0.0f;
        // ownKeys and save look for positions 1 to 3, while load takes whatever is not 0, so a
        // fourth own key needs both loop limits raised as well.
        int writePosition = 0;   // own keys: 1, 2, 3 in write order; 0 for the base's keys
    };

    // Rows in randomise draw order. Own keys load with default 0.
    const std::vector<Row>& table()
    {
        // Built on the first call and shared from then on. Moving, adding or removing a row that
        // draws gives the later rows different numbers from the same random sequence.
        static const std::vector<Row> rows {
            { "specialRecipeBlend", &V::specialRecipeBlend, 0.0f },
            { "strokeFillStyle", &V::strokeFillStyle, 0.0f, Draw::resetValue },
            { "conformToMask", &V::conformToMask, 0.0f, Draw::resetValue },
            { "brushStyle", &V::brushStyle, 1.0f, Draw::truncated, 0.0f, atlasSpan },
            { "bristleCanvasStyle", &I::bristleCanvasStyle, 0.0f, Draw::truncated, 0.0f, 2.0f, 3 },
            { "paintDetail", &I::paintDetail, 0.5f, Draw::range, 0.2f, 0.8f, 1 },
            { "extraPaintDetail", &I::extraPaintDetail, 0.5f, Draw::range, 0.2f, 0.8f, 2 },
            { "strokeColorShift", &V::strokeColorShift, 0.0f, Draw::range, 0.1f, 0.6f },
            { "mBrushSize", &V::mBrushSize, 0.25f, Draw::range, 0.25f, 0.65f },
            { "brushThickness", &V::brushThickness, 0.75f, Draw::range, 0.5f, 0.5f },
            { "mVariation", &V::mVariation, 0.125f, Draw::range, 0.25f, 0.35f },
            { "canvasDepth", &V::canvasDepth, 0.25f, Draw::range, 0.25f, 0.35f },
            { "saturation", &V::saturation, 0.0f, Draw::range, 0.1f, 0.65f },
            { "bristleDepth", &V::bristleDepth, 0.35f, Draw::range, 0.25f, 0.65f },
            { "bristleStrength", &V::bristleStrength, 0.5f, Draw::range, 0.25f, 0.75f },
            { "spill", &V::spill, 0.0f, Draw::spill, 0.2f, 0.4f },
            { "seed", &V::seed, 0.0f, Draw::range, 0.0f, 100.0f },
            { "overlayTextureFileName", &V::overlayTextureFileName, 0.0f, Draw::overlayName },
            { "overlayStrength", &V::overlayStrength, 0.0f, Draw::gatedRange, 0.2f, 0.3f },
            { "hueShift", &V::hueShift, 0.0f },
        };
        return rows;
    }

    struct Target
    {
        V& base;
        I& own;

        // The member type held by the field picks the struct and the conversion: an int drops the
        // fraction, a bool is true for anything but 0. A text member matches no branch and stays
        // unchanged, hence setText.
        void set (const Field& field, float value)
        {
            std::visit ([&] (auto member)
            {
                using M = decltype (member);
                if constexpr (std::is_same_v<M, float V::*>) base.*member = value;
                else if constexpr (std::is_same_v<M, int V::*>) base.*member = (int) value;
                else if constexpr (std::is_same_v<M, bool V::*>) base.*member = value != 0.0f;
                else if constexpr (std::is_same_v<M, float I::*>) own.*member = value;
                else if constexpr (std::is_same_v<M, int I::*>) own.*member = (int) value;
            }, field);
        }

        void setText (const Field& field, const juce::String& text)
        {
            if (auto* member = std::get_if<juce::String V::*> (&field))
                base.**member = text;
        }
    };
}

juce::StringArray ImpressionismSettingsTable::ownKeys()
{
    juce::StringArray keys;
    // One scan per position, because the rows stand in draw order: bristleCanvasStyle comes before
    // paintDetail in the table but has position 3, so it is listed last.
    for (int position = 1; position <= 3; ++position)
        for (const auto& row : table())
            if (row.writePosition == position)
                keys.add (row.key);
    return keys;
}

void ImpressionismSettingsTable::save (const ImpressionismSettings& own, SxPropertySet& set)
{
    for (int position = 1; position <= 3; ++position)
    {
        for (const auto& row : table())
        {
            if (row.writePosition != position)
                continue;
            if (auto* real = std::get_if<float I::*> (&row.field))
                set.setFloat (row.key, own.**real);
            else if (auto* integer = std::get_if<int I::*> (&row.field))
                set.setInt (row.key, own.**integer);
        }
    }
}

void ImpressionismSettingsTable::load (ImpressionismSettings& own, const SxPropertySet& set)
{
    // Reading goes by key, so one pass is enough where save needs three. The fallback is 0, not
    // the row's resetValue: without a stored key paintDetail becomes 0, while reset gives 0.5.
    for (const auto& row : table())
    {
        if (row.writePosition == 0)
            continue;
        if (auto* real = std::get_if<float I::*> (&row.field))
        {
            const float value = set.getFloatValue (row.key, 0.0f);
            own.**real = std::isfinite (value) ? value : 0.0f;
        }
        else if (auto* integer = std::get_if<int I::*> (&row.field))
        {
            own.**integer = readStoredInt (set, row.key, 0);
        }
    }
}

void ImpressionismSettingsTable::reset (VelimoraSettings& base, ImpressionismSettings& own)
{
    Target target { base, own };
    for (const auto& row : table())
    {
        if (std::holds_alternative<juce::String V::*> (row.field))
            target.setText (row.field, VelimoraSettingsTable::defaultOverlayName);
        else
            target.set (row.field, row.resetValue);
    }
}

void ImpressionismSettingsTable::randomize (VelimoraSettings& base, ImpressionismSettings& own, RandomFloatSource& random,
                                            int atlasCount, bool drawsSpill, const std::vector<RandomRange>& ranges)
{
    Target target { base, own };
    for (const auto& row : table())
    {
        switch (row.draw)
        {
            case Draw::none:
                break;
            case Draw::resetValue:
                target.set (row.field, row.resetValue);
                break;
            case Draw::range:
            {
                // An entry in ranges replaces both numbers for its key, and the later of two
                // entries for one key wins. Only this case looks at ranges, so an entry for spill
                // or overlayStrength has no effect.
                float lo = row.base, span = row.span;
                for (const auto& range : ranges)
                    if (juce::String (range.key) == row.key)
                        std::tie (lo, span) = std::make_pair (range.base, range.span);
                target.set (row.field, lo + span * random.nextFloat());
                break;
            }
            case Draw::truncated:
            {
                // An atlasCount of 4 gives span 3, and r = 0.5 then gives 1.5, stored as 1. A
                // count of 0 or 1 gives 0, but the draw is still taken.
                const float span = row.span == atlasSpan ? (float) std::max (0, atlasCount - 1) : row.span;
                target.set (row.field, std::trunc (span * random.nextFloat()));
                break;
            }
            case Draw::spill:
                // Without drawsSpill no number is used up, so seed and the overlay rows receive
                // earlier numbers of the sequence than they would otherwise.
                target.set (row.field, drawsSpill ? row.base + row.span * random.nextFloat() : 0.0f);
                break;
            case Draw::overlayName:
                target.setText (row.field, VelimoraSettingsTable::overlayNameForDraw (random.nextFloat()));
                break;
            case Draw::gatedRange:
            {
                // A separate statement fixes the order: strength first, gate second. Both draws
                // are used up even when the value is dropped: 0.5 then 0.8 stores 0.35, 0.5 then
                // 0.6 stores 0.
                const float value = row.base + row.span * random.nextFloat();
                target.set (row.field, random.nextFloat() > overlayGate ? value : 0.0f);
                break;
            }
        }
    }
}
