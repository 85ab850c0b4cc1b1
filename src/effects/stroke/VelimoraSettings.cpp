/*
 * Saves, loads, resets and randomises the brush-stroke settings by walking one static table. A row
 * ties a stored key to a member pointer and carries its reset value, load default, random range
 * and place in the random sequence, so the four operations need no code of their own per setting.
 * Table order decides the order of writing, while a separate draw number decides the order of
 * random draws. The manual brush values sit in their own struct, which save and load reach but
 * reset and randomise do not.
 */
#include "effects/stroke/VelimoraSettings.h"

#include "effects/stroke/ManualBrushValues.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>

namespace
{
    using S = VelimoraSettings;
    using M = ManualBrushValues;
    using Group = VelimoraKeyGroup;

    // Tells the walking functions which member pointer of a row to follow and which setter to
    // call. flagAsInt is a bool written as integer 0 or 1; load reads both flag kinds the same
    // way.
    enum class Type { real, shared, integer, flag, flagAsInt, text };

    // How randomise treats a row.
    enum class Draw
    {
        none,
        range,         // base + span x r
        gatedRange,    // base + span x r, then 0 unless a second draw exceeds the gate
        resetValue,    // back to the reset value, no draw
        overlayName    // item int(r x count) of the overlay group
    };

    // Applied by load alone: clampUnit is checked for real rows and stripImageExtension for text
    // rows, so either has no effect on a row of another type.
    enum class Read { plain, clampUnit, stripImageExtension };

    // Exactly one of the member pointers is set, the one matching type; the rest stay null and
    // must not be followed. The builder functions below keep that pairing, and they fill key and
    // type by position, so those two must remain the first members.
    struct Row
    {
        const char* key;
        Type type;
        Group group = Group::own;
        float S::* real = nullptr;
        float M::* shared = nullptr;
        int S::* integer = nullptr;
        bool S::* flag = nullptr;
        juce::String S::* text = nullptr;
        bool resets = true;
        float resetValue = 0.0f;
        float loadDefault = 0.0f;
        Draw draw = Draw::none;
        // Place in the random sequence, independent of the row's place in the table.
        int drawOrder = 0;
        float randomBase = 0.0f;
        float randomSpan = 0.0f;
        Read read = Read::plain;

        // The setters return a reference to the temporary row so that calls can be chained inside
        // the table; the finished row is copied into the list before that temporary ends.
        Row& writtenFirst() { group = Group::beforeBaseKeys; return *this; }
        Row& writtenLast() { group = Group::afterNestedSets; return *this; }
        Row& notReset() { resets = false; return *this; }
        // The kind must suit the row type, because randomise does not check it: the two range
        // kinds write through the real pointer, overlayName through the text pointer.
        Row& drawn (int order, float base, float span, Draw kind = Draw::range)
        {
            draw = kind; drawOrder = order; randomBase = base; randomSpan = span;
            return *this;
        }
        Row& randomisedToReset() { draw = Draw::resetValue; return *this; }
        Row& reading (Read r) { read = r; return *this; }
    };

    Row real (const char* key, float S::* field, float resetValue, float loadDefault)
    {
        Row r { key, Type::real };
        r.real = field; r.resetValue = resetValue; r.loadDefault = loadDefault;
        return r;
    }

    // Shared rows are marked as not reset because reset receives no ManualBrushValues to write to.
    Row shared (const char* key, float M::* field, float loadDefault)
    {
        Row r { key, Type::shared };
        r.shared = field; r.resets = false; r.loadDefault = loadDefault;
        return r;
    }

    // Both defaults travel as floats and are cast back on use, which is exact for whole numbers up
    // to 2^24.
    Row integer (const char* key, int S::* field, int resetValue, int loadDefault)
    {
        Row r { key, Type::integer };
        r.integer = field; r.resetValue = (float) resetValue; r.loadDefault = (float) loadDefault;
        return r;
    }

    Row flag (const char* key, bool S::* field, bool resetValue, bool loadDefault, Type type = Type::flag)
    {
        Row r { key, type };
        r.flag = field; r.resetValue = resetValue ? 1.0f : 0.0f; r.loadDefault = loadDefault ? 1.0f : 0.0f;
        return r;
    }

    Row text (const char* key, juce::String S::* field)
    {
        Row r { key, Type::text };
        r.text = field;
        return r;
    }

    // One row per setting, in the order the keys are written. Text rows reset to and load with the
    // default overlay name.
    const std::vector<Row>& table()
    {
        // Built once, on first use. The two numbers of a row are the reset value and the load
        // default, and they often differ: after a reset mBrushSize is 0.25, but a set without that
        // key loads it as 0. Moving a row within its group changes the order of the written keys,
        // not the random sequence.
        static const std::vector<Row> rows {
            real ("specialRecipeBlend", &S::specialRecipeBlend, 0.0f, 0.0f).writtenFirst().reading (Read::clampUnit),
            real ("seed", &S::seed, 0.0f, 0.0f).drawn (10, 0.0f, 100.0f),
            real ("mBrushSize", &S::mBrushSize, 0.25f, 0.0f).drawn (2, 0.25f, 0.35f),
            real ("brushThickness", &S::brushThickness, 0.75f, 0.0f).drawn (3, 0.5f, 0.5f),
            shared ("manualBrushSize", &M::manualBrushSize, 120.0f),
            shared ("manualBrushOpacity", &M::manualBrushOpacity, 0.75f),
            shared ("manualBrushOffOpacity", &M::manualBrushOffOpacity, 1.0f),
            shared ("multiBrushSize", &M::multiBrushSize, 45.0f),
            integer ("brushStyle", &S::brushStyle, 1, 0),
            integer ("autoBrushSize", &S::autoBrushSize, 0, 0).notReset(),
            integer ("strokeFillStyle", &S::strokeFillStyle, 0, 0).randomisedToReset(),
            flag ("conformToMask", &S::conformToMask, false, false).randomisedToReset(),
            flag ("initialFill", &S::initialFill, true, false, Type::flagAsInt).notReset(),
            real ("overlayStrength", &S::overlayStrength, 0.0f, 0.0f).drawn (12, 0.2f, 0.3f, Draw::gatedRange),
            text ("overlayTextureFileName", &S::overlayTextureFileName)
                .drawn (11, 0.0f, 1.0f, Draw::overlayName).reading (Read::stripImageExtension),
            real ("mVariation", &S::mVariation, 0.125f, 0.0f).drawn (4, 0.25f, 0.35f),
            real ("canvasDepth", &S::canvasDepth, 0.25f, 0.0f).drawn (5, 0.25f, 0.35f),
            real ("saturation", &S::saturation, 0.0f, 0.0f).drawn (6, 0.1f, 0.65f),
            real ("hueShift", &S::hueShift, 0.0f, 0.0f),
            real ("strokeColorShift", &S::strokeColorShift, 0.0f, 0.0f),
            real ("bristleDepth", &S::bristleDepth, 0.35f, 0.0f).drawn (7, 0.25f, 0.5f),
            real ("bristleStrength", &S::bristleStrength, 0.35f, 0.0f).drawn (8, 0.25f, 0.75f),
            real ("spill", &S::spill, 0.0f, 0.1f).drawn (9, 0.2f, 0.4f),
            real ("detailBrushSize", &S::detailBrushSize, 0.15f, 0.15f).writtenLast().drawn (1, 0.05f, 0.35f),
        };
        return rows;
    }

    // A second draw above this keeps the drawn overlay strength.
    constexpr float overlayGate = 0.7f;

    // Non-finite values are replaced here, before any clamping, because a NaN fails both
    // comparisons of jlimit and would pass through it.
    float readFloat (const SxPropertySet& set, const Row& row)
    {
        const float value = set.getFloatValue (row.key, row.loadDefault);
        return std::isfinite (value) ? value : row.loadDefault;
    }

    juce::String withoutImageExtension (const juce::String& name)
    {
        // Both suffixes have four characters, and one at most is cut. The comparison is
        // case-sensitive: "Artistic_03.png" becomes "Artistic_03", while "Artistic_03.PNG" stays
        // as it is.
        if (name.endsWith (".jpg") || name.endsWith (".png"))
            return name.dropLastCharacters (4);
        return name;
    }

}

juce::String VelimoraSettingsTable::overlayNameForDraw (float r)
{
    const int count = getResourceCount (overlayGroup);
    const auto names = getResourceNames (overlayGroup, false);
    if (count <= 0 || names.isEmpty())
        return defaultOverlayName;
    // With 9 items a draw of 0.5 gives int(4.5) = 4. A draw of 1.0 would give 9, one past the end,
    // so the index is limited to the list that is actually read.
    const int index = juce::jlimit (0, names.size() - 1, (int) (r * (float) count));
    return names[index];
}

juce::StringArray VelimoraSettingsTable::keys (VelimoraKeyGroup group)
{
    juce::StringArray result;
    for (const auto& row : table())
        if (row.group == group)
            result.add (row.key);
    return result;
}

void VelimoraSettingsTable::save (const VelimoraSettings& s, const ManualBrushValues& shared, SxPropertySet& set,
                                  VelimoraKeyGroup group)
{
    for (const auto& row : table())
    {
        // One call writes one group, so a full save takes a call for each of the three groups,
        // with the caller placing its other keys in between.
        if (row.group != group)
            continue;
        switch (row.type)
        {
            case Type::real:      set.setFloat (row.key, s.*row.real); break;
            case Type::shared:    set.setFloat (row.key, shared.*row.shared); break;
            case Type::integer:   set.setInt (row.key, s.*row.integer); break;
            case Type::flag:      set.setBool (row.key, s.*row.flag); break;
            case Type::flagAsInt: set.setInt (row.key, s.*row.flag ? 1 : 0); break;
            case Type::text:      set.setString (row.key, s.*row.text); break;
        }
    }
}

void VelimoraSettingsTable::load (VelimoraSettings& s, ManualBrushValues& shared, const SxPropertySet& set)
{
    // Groups are ignored here: values are looked up by key, so the order of writing does not
    // matter and one call covers the whole table.
    for (const auto& row : table())
    {
        switch (row.type)
        {
            case Type::real:
            {
                const float value = readFloat (set, row);
                s.*row.real = row.read == Read::clampUnit ? juce::jlimit (0.0f, 1.0f, value) : value;
                break;
            }
            case Type::shared:
                shared.*row.shared = readFloat (set, row);
                break;
            case Type::integer:
                s.*row.integer = readStoredInt (set, row.key, (int) row.loadDefault);
                break;
            case Type::flag:
            case Type::flagAsInt:
                s.*row.flag = readStoredInt (set, row.key, row.loadDefault != 0.0f ? 1 : 0) != 0;
                break;
            case Type::text:
            {
                const auto value = set.getValue (row.key, defaultOverlayName);
                s.*row.text = row.read == Read::stripImageExtension ? withoutImageExtension (value) : value;
                break;
            }
        }
    }
}

void VelimoraSettingsTable::reset (VelimoraSettings& s)
{
    for (const auto& row : table())
    {
        if (! row.resets)
            continue;
        switch (row.type)
        {
            case Type::real:      s.*row.real = row.resetValue; break;
            case Type::integer:   s.*row.integer = (int) row.resetValue; break;
            case Type::flag:
            case Type::flagAsInt: s.*row.flag = row.resetValue != 0.0f; break;
            case Type::text:      s.*row.text = defaultOverlayName; break;
            case Type::shared:    break;
        }
    }
}

void VelimoraSettingsTable::randomize (VelimoraSettings& s, RandomFloatSource& random)
{
    std::vector<const Row*> drawn;
    for (const auto& row : table())
    {
        // These rows are settled in the first pass and use up no random number, so adding or
        // removing one leaves the other settings' draws unchanged. Rows with Draw::none, such as
        // brushStyle and hueShift, keep their current values.
        if (row.draw == Draw::resetValue)
        {
            if (row.type == Type::integer)
                s.*row.integer = (int) row.resetValue;
            else if (row.flag != nullptr)
                s.*row.flag = row.resetValue != 0.0f;
        }
        else if (row.draw != Draw::none)
        {
            drawn.push_back (&row);
        }
    }
    // The order of draws decides which setting gets which number, so a given random sequence
    // yields the same settings only while the draw numbers stay put. detailBrushSize, last in the
    // table, is drawn first.
    std::stable_sort (drawn.begin(), drawn.end(), [] (const Row* a, const Row* b) { return a->drawOrder < b->drawOrder; });

    for (const Row* row : drawn)
    {
        // Taken before the switch, so each sorted row uses one number whatever its kind.
        const float r = random.nextFloat();
        switch (row->draw)
        {
            case Draw::range:
                // For mBrushSize, with base 0.25 and span 0.35, a draw of 0.5 gives 0.425.
                s.*row->real = row->randomBase + row->randomSpan * r;
                break;
            case Draw::gatedRange:
                s.*row->real = row->randomBase + row->randomSpan * r;
                // This second number is taken whatever the first one was. With a first draw of 0.5
                // the strength is 0.2 + 0.3 x 0.5 = 0.35; a second draw of 0.8 keeps it, while
                // 0.6, or exactly the gate value, sets it to 0.
                if (! (random.nextFloat() > overlayGate))
                    s.*row->real = 0.0f;
                break;
            case Draw::overlayName:
                s.*row->text = overlayNameForDraw (r);
                break;
            case Draw::none:
            case Draw::resetValue:
                break;
        }
    }
}
