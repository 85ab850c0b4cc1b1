/*
 * Moves a light's settings into and out of a nested property set. save and load walk one table of
 * member pointers, and the type of each pointer picks the setter or getter, so a new row is stored
 * and read without further code. direction and colourTerm have no rows because they are derived,
 * so a loaded light needs them computed again before it is used.
 */
#include "imaging/lighting/SxLight.h"

#include "imaging/geometry/SxGeometry.h"
#include "imaging/storage/SxPropertySet.h"

#include <variant>

namespace
{
    // One stored setting of a light: its key, the field it fills and the value a missing key reads as.
    // Rows are in the order the keys are written.
    struct LightSetting
    {
        const char* key;
        std::variant<int SxLight::*, float SxLight::*, bool SxLight::*, PackedColor SxLight::*> field;
        float loadDefault;
    };

    // loadDefault applies when the record exists but lacks the key, and it can differ from the
    // class's initial values: a missing shadowRadius loads as 0, not 10.
    const LightSetting lightSettings[] = {
        { "lightType", &SxLight::lightType, 0.0f },
        { "lightDirection.azimuth", &SxLight::azimuth, 0.0f },
        { "lightDirection.elevation", &SxLight::elevation, 0.0f },
        { "lightColor", &SxLight::lightColor, 0.0f },
        { "lightStrength", &SxLight::lightStrength, 0.0f },
        { "shadowColor", &SxLight::shadowColor, 0.0f },
        { "shadowStrength", &SxLight::shadowStrength, 0.0f },
        { "shadowHeight", &SxLight::shadowHeight, 0.0f },
        { "shadowRadius", &SxLight::shadowRadius, 0.0f },
        { "featherDistance", &SxLight::featherDistance, 0.0f },
        { "selected", &SxLight::selected, 0.0f },
        { "lightElevationLowerModifier", &SxLight::lightElevationLowerModifier, 0.0f },
        { "lightElevationUpperModifier", &SxLight::lightElevationUpperModifier, 1.0f },
    };

    // Overload set for std::visit.
    template <typename... F> struct Overloaded : F... { using F::operator()...; };
    template <typename... F> Overloaded (F...) -> Overloaded<F...>;
}

SxLight::SxLight()
{
    // The array has no initialiser in the class, so it is filled here. The vector matches the
    // initial azimuth of -0.375 turns and elevation of 0.5, that is -135 and 45 degrees.
    direction[0] = -0.5f;
    direction[1] = -0.5f;
    direction[2] = 0.70710677f;
    normalizeVector3 (direction[0], direction[1], direction[2]);
}

void SxLight::save (SxPropertySet& parent, const juce::String& key) const
{
    SxPropertySet set;
    for (const auto& row : lightSettings)
    {
        // std::visit needs a lambda for each type in the variant, so a new field type fails to
        // compile until save and load both handle it.
        std::visit (Overloaded {
            [&] (int SxLight::* f) { set.setInt (row.key, this->*f); },
            [&] (float SxLight::* f) { set.setFloat (row.key, this->*f); },
            [&] (bool SxLight::* f) { set.setInt (row.key, (this->*f) ? 1 : 0); },  // stored as an integer
            [&] (PackedColor SxLight::* f) { set.setColour (row.key, this->*f); },
        }, row.field);
    }
    parent.setRecord (key, set);
}

void SxLight::load (const SxPropertySet& parent, const juce::String& key)
{
    SxPropertySet set;
    if (! parent.getRecord (key, set))
        return;
    for (const auto& row : lightSettings)
    {
        std::visit (Overloaded {
            [&] (int SxLight::* f) { this->*f = set.getIntValue (row.key, (int) row.loadDefault); },
            [&] (float SxLight::* f) { this->*f = set.getFloatValue (row.key, row.loadDefault); },
            [&] (bool SxLight::* f) { this->*f = set.getIntValue (row.key, (int) row.loadDefault) != 0; },
            [&] (PackedColor SxLight::* f) { this->*f = set.getColour (row.key); },
        }, row.field);
    }
}
