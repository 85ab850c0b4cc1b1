/*
 * Checks the shading settings and the two kinds of rendering built on them. Settings with their
 * list of lights are saved to and loaded from a property set. For rendering, prepare must run
 * first, since it derives the light directions, size scale and brightness factor that shadePixel
 * and renderRelief rely on. Relief also needs a material prepared with its height plane. Expected
 * pixel values are worked out by hand where the surface is flat; the textured case is tested for
 * repeatability and variation instead.
 */
#include "imaging/lighting/SxShading.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Passes the address of the vector's own buffer, so the vector must stay alive and keep its
    // size while the plane is in use. Values lie row by row: the one at x, y has index y * w + x.
    SxFloatPlane planeOf (const std::vector<float>& values, int w, int h) { return { values.data(), w, h }; }

    bool allBytesEqual (const SxImageAlphaByte& image, int value)
    {
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            if (image.getData()[i] != value)
                return false;
        return true;
    }
}

TEST (SxShadingSettings, ConstructedWithOneSelectedDefaultLight)
{
    SxShading shading;
    ASSERT_EQ (shading.lights.size(), 1u);
    EXPECT_TRUE (shading.lights[0]->selected);
    EXPECT_EQ (shading.lights[0]->azimuth, -0.375f);
    EXPECT_EQ (shading.ambientColor, packColor (127, 255, 255, 255));
}

TEST (SxShadingSettings, TwoLightsRoundTripInOrder)
{
    SxShading shading;
    shading.ambientColor = packColor (90, 10, 20, 30);
    shading.caustic = 0.5f;
    shading.highlightWidth = 0.75f;
    shading.edgeIlluminate = true;
    shading.translucent = true;
    shading.lights[0]->azimuth = 0.125f;
    auto second = std::make_unique<SxLight>();
    second->azimuth = 0.25f;
    second->lightType = 1;
    // The list owns its lights through unique pointers, so second is null after the move and must
    // not be used again.
    shading.lights.push_back (std::move (second));

    SxPropertySet owner;
    shading.save (owner, "SxShading");

    const auto xml = owner.getXmlValue ("SxShading");
    ASSERT_NE (xml, nullptr);
    SxPropertySet stored;
    stored.restoreFromXml (*xml);
    // The comparison is exact in spelling and order, so renaming or reordering a key in save fails
    // here. The lights follow lightCount as light0, light1 and so on, numbered from 0.
    const juce::StringArray expectedKeys { "ambientLight.red", "ambientLight.green", "ambientLight.blue",
        "ambientLight.alpha", "caustic", "highlightWidth", "edgeIlliminate", "illuminateAsTranslucent",
        "lightCount", "light0", "light1" };
    EXPECT_EQ (stored.getAllProperties().getAllKeys(), expectedKeys);

    SxShading loaded;
    loaded.load (owner, "SxShading");
    EXPECT_EQ (loaded.ambientColor, shading.ambientColor);
    EXPECT_EQ (loaded.caustic, 0.5f);
    EXPECT_EQ (loaded.highlightWidth, 0.75f);
    EXPECT_TRUE (loaded.edgeIlluminate);
    EXPECT_TRUE (loaded.translucent);
    // A new SxShading already holds one light, so a size of 2 and not 3 shows that loading
    // replaces the list instead of adding to it.
    ASSERT_EQ (loaded.lights.size(), 2u);
    EXPECT_EQ (loaded.lights[0]->azimuth, 0.125f);
    EXPECT_TRUE (loaded.lights[0]->selected);
    EXPECT_EQ (loaded.lights[1]->azimuth, 0.25f);
    EXPECT_EQ (loaded.lights[1]->lightType, 1);
    EXPECT_FALSE (loaded.lights[1]->selected);
}

TEST (SxShadingSettings, LoadCases)
{
    {
        SCOPED_TRACE ("missing key changes nothing");
        SxShading shading;
        shading.caustic = 0.3f;
        shading.load (SxPropertySet(), "SxShading");
        EXPECT_EQ (shading.caustic, 0.3f);
        EXPECT_EQ (shading.lights.size(), 1u);
    }
    {
        SCOPED_TRACE ("missing lightCount empties the list; missing keys read 0");
        SxPropertySet inner;
        inner.setFloat ("caustic", 0.5f);
        SxPropertySet owner;
        owner.setValue ("SxShading", inner.createXml().get());
        SxShading shading;
        // A record that exists but lacks keys is not the same as a missing record: here the
        // constructor's light is removed, and the ambient colour loses all four channels, alpha
        // included.
        shading.load (owner, "SxShading");
        EXPECT_TRUE (shading.lights.empty());
        EXPECT_EQ (shading.caustic, 0.5f);
        EXPECT_EQ (shading.highlightWidth, 0.0f);
        EXPECT_EQ (shading.ambientColor, 0u);
    }
}

TEST (SxShadingSettings, LoadCapsAHugeLightCount)
{
    SxPropertySet inner;
    // Far more lights than could reasonably be allocated. The test sets an upper bound of 10000
    // without fixing the exact cap, and also wants at least one light although the record has no
    // light0 entry.
    inner.setInt ("lightCount", 2000000000);
    SxPropertySet owner;
    owner.setValue ("SxShading", inner.createXml().get());
    SxShading shading;
    shading.load (owner, "SxShading");
    EXPECT_LE (shading.lights.size(), 10000u);
    EXPECT_FALSE (shading.lights.empty());
}

TEST (SxShadingPrepare, ProbeGives62SoTheBrightnessFactorIs64Over62)
{
    SxShading shading;
    shading.prepare (2048, 1024, true);
    // The probe is the grey 64 pixel facing the viewer that AmbientAndLightByHand also shades: it
    // comes out as 62, so a factor of 64 / 62 = 1.032 brings flat areas back to their own
    // brightness.
    EXPECT_FLOAT_EQ (shading.brightnessFactor, 64.0f / 62.0f);
    EXPECT_FLOAT_EQ (shading.sizeScale, 2.0f);
    EXPECT_FLOAT_EQ (shading.normalZ, 0.1f);
    EXPECT_NEAR (shading.lights[0]->direction[0], -0.5f, 1e-5f);
    EXPECT_NEAR (shading.lights[0]->direction[1], -0.5f, 1e-5f);
    EXPECT_NEAR (shading.lights[0]->direction[2], 0.70710677f, 1e-5f);

    // Preparing again without brightness correction must reset the factor left by the first call,
    // not keep 64 / 62.
    shading.prepare (100, 100, false);
    EXPECT_EQ (shading.brightnessFactor, 1.0f);
}

TEST (SxShadingPrepare, BrightnessFactorIsOneWhenNoLightReachesTheProbe)
{
    SxShading shading;
    // Ambient alpha acts as the ambient strength, so 0 switches ambient light off although its
    // colour is white. With the light below the horizon as well, the probe is black and 64 / 0 has
    // no usable result, hence the factor 1.
    shading.ambientColor = packColor (0, 255, 255, 255);
    shading.lights[0]->elevation = -0.5f;  // below the horizon
    shading.prepare (100, 100, true);
    EXPECT_EQ (shading.brightnessFactor, 1.0f);
}

TEST (SxShadingPixel, AmbientAndLightByHand)
{
    SxShading shading;
    // Brightness correction is off, so the factor is 1 and the hand-computed values below are not
    // rescaled.
    shading.prepare (1024, 1024, false);
    struct Case { const char* name; int lightType; float nz; PackedColor expected; };
    const Case cases[] = {
        // ambient 127/255 * 64/255 plus 0.70710677 * (0.5 / 0.75) * 64/255 -> 62; alpha saturates
        { "facing the light", 0, 1.0f, packColor (255, 62, 62, 62) },
        // ambient only: 127/255 * 64/255 * 255 = 31.9
        { "facing away", 0, -1.0f, packColor (255, 31, 31, 31) },
        { "other light types do not light", 1, 1.0f, packColor (255, 31, 31, 31) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        shading.lights[0]->lightType = c.lightType;
        // shadePixel changes the pixel in place, so each case starts from a fresh grey 64.
        PackedColor p = packColor (255, 64, 64, 64);
        // With a normal of (0, 0, nz) only the light's z of 0.7071 counts in the dot product:
        // 0.7071 when nz is 1, and negative when nz is -1, where the light adds nothing.
        shading.shadePixel (p, 0.0f, 0.0f, c.nz);
        EXPECT_EQ (p, c.expected);
    }
}

TEST (SxShadingRelief, FlatPlaneGives122AndSlopeFacingAwayGives0)
{
    SxShading shading;
    shading.prepare (16, 16, false);
    SxMaterial material;
    std::vector<float> flat (16 * 16, 5.0f), away (16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            away[(size_t) (y * 16 + x)] = -100.0f * (float) x;

    struct Case { const char* name; const std::vector<float>* values; bool usePlane; int expected; };
    const Case cases[] = {
        // D = 0.70710677: 0.35355338 + 0.125 + 0.15 * D^17.015625 * 1.875 = 0.47933 -> 122
        { "flat plane", &flat, true, 122 },
        { "no plane is flat", &flat, false, 122 },
        { "facing away", &away, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const SxFloatPlane plane = planeOf (*c.values, 16, 16);
        material.prepare (&plane, false);
        SxImageAlphaByte out (16, 16);
        // Box corners are inclusive: 0 to 15 covers all 16 columns and rows, and allBytesEqual
        // then checks the edge pixels too, so the borders must not be shaded differently.
        shading.renderRelief (out, c.usePlane ? &plane : nullptr, material, SxBox (0, 0, 15, 15));
        EXPECT_TRUE (allBytesEqual (out, c.expected));
    }

    SxImageAlphaByte untouched (16, 16);
    const SxFloatPlane plane = planeOf (flat, 16, 16);
    // The same flat plane gives 122 with a valid box, so a single written pixel would stand out
    // from the initial zeros.
    shading.renderRelief (untouched, &plane, material, SxBox (0, 9, 15, 3));
    EXPECT_TRUE (allBytesEqual (untouched, 0)) << "a box with bottom above top writes nothing";
}

TEST (SxShadingRelief, MaterialDerivedTerms)
{
    SxMaterial material;
    material.prepare (nullptr, true);
    // These are the exponent and multiplier used in the hand calculation for the flat plane. They
    // come from the material's defaults and need no height plane.
    EXPECT_FLOAT_EQ (material.specularExponent, 17.015625f);
    EXPECT_FLOAT_EQ (material.specularMultiplier, 1.875f);
    EXPECT_EQ (material.sizeScale, 1.0f);
    EXPECT_TRUE (material.fineMode);
}

TEST (SxShadingRelief, DisplacedTextureSamplesStayInsideTheTexture)
{
    // A height plane larger than the output pushes displaced positions far past the texture's width:
    // they must land on its last column, not past the row. A constant texture adds no relief.
    SxShading shading;
    shading.prepare (16, 16, false);
    std::vector<float> big (64 * 64, 0.0f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            big[(size_t) (y * 64 + x)] = 40.0f;
    const SxFloatPlane plane = planeOf (big, 64, 64);

    SxImageAlphaByte texture (8, 8);
    // The last valid column is 7, so in the bottom row the last byte has index 7 * 8 + 7 = 63. A
    // sample displaced by a height of 40 without a limit would read beyond the buffer there.
    texture.fillBox (SxBox (0, 0, 7, 7), 200);
    for (bool tiled : { false, true })
    {
        SCOPED_TRACE (tiled ? "tiled" : "stretched");
        SxMaterial material;
        material.texture = &texture;
        material.displacement = 1.0f;
        material.tiled = tiled;
        material.prepare (&plane, false);
        SxImageAlphaByte out (16, 16);
        // The heights act only through the prepared material here, as the relief itself gets no
        // plane and counts as flat. The default box stands for the whole image, since all 256
        // pixels must reach the flat value 122.
        shading.renderRelief (out, nullptr, material, SxBox());
        EXPECT_TRUE (allBytesEqual (out, 122));
    }
}

TEST (SxShadingRelief, TexturedReliefIsDeterministicAndVaries)
{
    SxShading shading;
    shading.prepare (300, 200, true);
    std::vector<float> heights (300 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            heights[(size_t) (y * 300 + x)] = 0.02f * (float) ((x * 7 + y * 3) % 50);
    const SxFloatPlane plane = planeOf (heights, 300, 200);

    SxImageAlphaByte texture (32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            texture.at (x, y) = (uint8_t) ((x * 37 + y * 91) & 255);

    SxMaterial material;
    material.texture = &texture;
    material.tiled = true;
    material.displacement = 0.5f;
    material.prepare (&plane, false);

    SxImageAlphaByte a (300, 200), b (300, 200);
    shading.renderRelief (a, &plane, material, SxBox());
    shading.renderRelief (b, &plane, material, SxBox());
    // Two renders with the same input must match byte for byte, so no pixel may depend on what an
    // earlier render left behind or on the order in which pixels are processed.
    EXPECT_EQ (0, std::memcmp (a.getData(), b.getData(), a.getPixelCount()));
    int lo = 255, hi = 0;
    for (size_t i = 0; i < a.getPixelCount(); ++i)
    {
        lo = std::min<int> (lo, a.getData()[i]);
        hi = std::max<int> (hi, a.getData()[i]);
    }
    // Guards against a render that is repeatable just because it is constant: lo and hi would then
    // be equal.
    EXPECT_LT (lo, hi);
}
