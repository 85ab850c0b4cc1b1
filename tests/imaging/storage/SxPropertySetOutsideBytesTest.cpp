// Stored bytes that are not valid UTF-8 must read, write back exactly, and never reach the framework's
// UTF-8, number or XML code unchecked.

#include "imaging/storage/SxPropertySet.h"

#include "imaging/lighting/SxLight.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
    std::string plainForm (const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        std::string bytes (4, '\0');
        bytes[0] = (char) pairs.size();
        for (const auto& [k, v] : pairs)
            bytes += k + '\0' + v + '\0';
        return bytes;
    }

    std::string written (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writeToStreamUncompressed (out);
        return std::string ((const char*) out.getData(), out.getDataSize());
    }
}

TEST (SxPropertySetOutsideBytes, InvalidUtf8KeysAndValuesRoundTripExactly)
{
    const std::vector<std::pair<std::string, std::string>> pairs = {
        { "\x80", "\xC1\xA4" }, { "ok", "a\xE2\x82" }, { "k\xF4\x8F\xBF\xBF", "\xFF\xFE" }, { "plain", "text" },
    };
    const auto bytes = plainForm (pairs);
    SxPropertySet set;
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (set.readFromStream (in));
    EXPECT_EQ (set.getAllProperties().size(), 4);
    EXPECT_EQ (written (set), bytes);

    // And through the compressed form.
    juce::MemoryOutputStream compressed;
    set.writeToStream (compressed);
    SxPropertySet again;
    juce::MemoryInputStream in2 (compressed.getData(), compressed.getDataSize(), false);
    ASSERT_TRUE (again.readFromStream (in2));
    EXPECT_EQ (written (again), bytes);
}

TEST (SxPropertySetOutsideBytes, HugeNumbersAreClamped)
{
    SxPropertySet set;
    set.setString ("big", "1e9999999999");
    set.setString ("long", "99999999999999999999");
    EXPECT_FLOAT_EQ (set.getFloatValue ("big"), std::numeric_limits<float>::max());
    EXPECT_EQ (set.getDoubleValue ("big"), std::numeric_limits<double>::max());
    EXPECT_EQ (set.getIntValue ("long"), std::numeric_limits<int>::max());
    EXPECT_TRUE (set.getBoolValue ("long"));
    EXPECT_EQ (set.getIntValue ("missing", 7), 7);
    set.setString ("nan", "nan");
    EXPECT_FLOAT_EQ (set.getFloatValue ("nan", 0.25f), 0.25f);
    EXPECT_DOUBLE_EQ (set.getDoubleValue ("nan", 0.5), 0.5);
    EXPECT_FLOAT_EQ (getFloatValue (set, "big", 0.0f), std::numeric_limits<float>::max());
}

TEST (SxPropertySetOutsideBytes, DamagedRecordsLoadAsDefaults)
{
    // A record value cut inside a multi-byte sequence, one the framework's parser never leaves, and one
    // it reads past the end of. The damaged ones leave the light as it was; the third is well-formed
    // (and empty of entries).
    const std::pair<std::string, bool> records[] = {
        { "<?xml version=\"1.0\"?><plist><dict><key>lightStrength</key><string>0.5\xE2\x82", true },
        { "<a>&#x", true },
        { "<a><?x?>b</a>", false },
    };
    for (const auto& [record, damaged] : records)
    {
        const auto bytes = plainForm ({ { "light", record } });
        SxPropertySet set;
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        set.readFromStream (in);
        SxLight light;
        light.load (set, "light");
        EXPECT_EQ (light.lightStrength, damaged ? SxLight().lightStrength : 0.0f);
    }

    // A stored number beyond the float range inside a record.
    SxPropertySet inner;
    inner.setString ("lightStrength", "1e9999999999");
    SxPropertySet outer;
    outer.setValue ("light", inner.createXml().get());
    SxLight light;
    light.load (outer, "light");
    EXPECT_FLOAT_EQ (light.lightStrength, std::numeric_limits<float>::max());
}
