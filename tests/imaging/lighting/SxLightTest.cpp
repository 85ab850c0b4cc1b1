/*
 * Checks how a light's settings travel to and from a property set. Saving writes the fields as a
 * nested XML record under one key, and loading reads that record back into a light. The tests tell
 * apart three kinds of input: no usable record, which changes nothing; a record with missing keys,
 * which overwrites the fields with fixed fallbacks; and odd colour numbers, which are reduced to
 * bytes. The direction vector is not part of the record.
 */
#include "imaging/lighting/SxLight.h"
#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

namespace
{
    // Leaves out direction, because loading does not restore it. Floats are compared exactly, so
    // the round trip uses values such as 0.125 and 0.875 that binary floats hold without rounding.
    void expectSameStoredFields (const SxLight& a, const SxLight& b)
    {
        EXPECT_EQ (a.lightType, b.lightType);
        EXPECT_EQ (a.azimuth, b.azimuth);
        EXPECT_EQ (a.elevation, b.elevation);
        EXPECT_EQ (a.lightColor, b.lightColor);
        EXPECT_EQ (a.lightStrength, b.lightStrength);
        EXPECT_EQ (a.shadowColor, b.shadowColor);
        EXPECT_EQ (a.shadowStrength, b.shadowStrength);
        EXPECT_EQ (a.shadowHeight, b.shadowHeight);
        EXPECT_EQ (a.shadowRadius, b.shadowRadius);
        EXPECT_EQ (a.featherDistance, b.featherDistance);
        EXPECT_EQ (a.selected, b.selected);
        EXPECT_EQ (a.lightElevationLowerModifier, b.lightElevationLowerModifier);
        EXPECT_EQ (a.lightElevationUpperModifier, b.lightElevationUpperModifier);
    }

    // Stores the given entries as a nested light record under "light".
    SxPropertySet ownerWithRecord (std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        SxPropertySet inner;
        for (const auto& e : entries)
            inner.setString (e.first, e.second);
        SxPropertySet owner;
        // The XML element belongs to a temporary that is destroyed at the end of this statement,
        // so its pointer is valid just for this call.
        owner.setValue ("light", inner.createXml().get());
        return owner;
    }
}

TEST (SxLightRecord, DefaultsAndDirection)
{
    SxLight light;
    EXPECT_EQ (light.lightType, 0);
    EXPECT_EQ (light.azimuth, -0.375f);
    EXPECT_EQ (light.lightColor, packColor (127, 255, 255, 255));
    EXPECT_EQ (light.shadowColor, packColor (255, 0, 0, 0));
    EXPECT_FALSE (light.selected);
    // The numbers fit an azimuth counted in full turns: -0.375 * 360 = -135 degrees, whose cosine
    // and sine are both -0.7071. Scaled by the horizontal length 0.7071 of a 45 degree elevation,
    // that gives -0.5 for x and y.
    EXPECT_NEAR (light.direction[0], -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction[1], -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction[2], 0.70710677f, 1e-6f);
}

TEST (SxLightRecord, SaveWritesTheKeysInOrderAndLoadRestoresEveryField)
{
    SxLight light;
    light.lightType = 2;
    light.azimuth = 0.125f;
    light.elevation = 0.75f;
    // Four different channel values, so that two swapped channels would show up after loading. The
    // first argument is alpha, which is why lightColor.alpha is stored as 10.
    light.lightColor = packColor (10, 20, 30, 40);
    light.lightStrength = 0.25f;
    light.shadowColor = packColor (200, 1, 2, 3);
    light.shadowStrength = 0.5f;
    light.shadowHeight = 12.5f;
    light.shadowRadius = 3.0f;
    light.featherDistance = 0.625f;
    light.selected = true;
    light.lightElevationLowerModifier = 0.25f;
    light.lightElevationUpperModifier = 0.875f;

    SxPropertySet owner;
    light.save (owner, "light0");

    const auto xml = owner.getXmlValue ("light0");
    ASSERT_NE (xml, nullptr);
    SxPropertySet inner;
    inner.restoreFromXml (*xml);
    const juce::StringArray expectedKeys { "lightType", "lightDirection.azimuth", "lightDirection.elevation",
        "lightColor.red", "lightColor.green", "lightColor.blue", "lightColor.alpha", "lightStrength",
        "shadowColor.red", "shadowColor.green", "shadowColor.blue", "shadowColor.alpha", "shadowStrength",
        "shadowHeight", "shadowRadius", "featherDistance", "selected", "lightElevationLowerModifier",
        "lightElevationUpperModifier" };
    EXPECT_EQ (inner.getAllProperties().getAllKeys(), expectedKeys);
    EXPECT_EQ (inner.getValue ("lightColor.alpha"), "10");
    EXPECT_EQ (inner.getValue ("selected"), "1");

    SxLight loaded;
    // No unit vector can hold 7, so any recalculation of the direction during loading would be
    // noticed.
    loaded.direction[0] = 7.0f;
    loaded.load (owner, "light0");
    expectSameStoredFields (loaded, light);
    EXPECT_EQ (loaded.direction[0], 7.0f) << "loading leaves the direction alone";
}

TEST (SxLightRecord, LoadCases)
{
    const SxLight defaults;
    {
        SCOPED_TRACE ("missing key leaves the light unchanged");
        SxLight light;
        light.load (SxPropertySet(), "light");
        expectSameStoredFields (light, defaults);
    }
    {
        SCOPED_TRACE ("a value that is not XML leaves the light unchanged");
        SxPropertySet owner;
        owner.setString ("light", "not a record");
        SxLight light;
        light.load (owner, "light");
        expectSameStoredFields (light, defaults);
    }
    {
        SCOPED_TRACE ("missing inner keys read 0, the upper modifier 1");
        SxLight light;
        // One key is enough to make the record valid. From then on absent keys do not keep the
        // light's defaults: azimuth goes from -0.375 to 0.
        light.load (ownerWithRecord ({ { "lightType", "0" } }), "light");
        EXPECT_EQ (light.azimuth, 0.0f);
        EXPECT_EQ (light.lightStrength, 0.0f);
        EXPECT_EQ (light.lightColor, 0u);
        EXPECT_EQ (light.lightElevationLowerModifier, 0.0f);
        EXPECT_EQ (light.lightElevationUpperModifier, 1.0f);
    }
    {
        SCOPED_TRACE ("colour values truncate and keep the low eight bits");
        SxLight light;
        light.load (ownerWithRecord ({ { "lightColor.red", "255.9" }, { "lightColor.green", "256" },
                                       { "lightColor.blue", "1e30" }, { "lightColor.alpha", "nan" },
                                       { "shadowColor.red", "-1" } }), "light");
        // Red 255.9 truncates to 255, green 256 has low eight bits of 0, and the out-of-range 1e30
        // and the NaN both end as 0.
        EXPECT_EQ (light.lightColor, packColor (0, 255, 0, 0));
        // Red sits in bits 8 to 15 of a packed colour, and -1 has all of its low eight bits set,
        // which gives 255.
        EXPECT_EQ ((light.shadowColor >> 8) & 255u, 255u);
    }
}
