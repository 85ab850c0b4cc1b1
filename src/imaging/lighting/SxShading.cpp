/*
 * Holds a set of lights and an ambient colour, and shades in two ways. shadePixel lights one
 * packed colour for a given normal; renderRelief turns a height plane and a material's texture
 * into a byte image. prepare has to run first, and again after load or a change to the lights,
 * ambient colour or target size, because it derives the values both read. renderRelief uses its
 * own fixed light; the stored lights reach it only through brightnessFactor, which shadePixel does
 * not apply.
 */
#include "imaging/lighting/SxShading.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float piApprox = 3.141592f;
    constexpr int maxStoredLights = 10000;

    // Shift 0 is alpha, 8 red, 16 green and 24 blue.
    inline float unit (PackedColor c, int shift) noexcept { return (float) ((c >> shift) & 255u) / 255.0f; }

    // Bilinear sample of the relief texture in 8-bit fixed point.
    inline int sampleTexture (const SxImageAlphaByte& texture, float u, float v) noexcept
    {
        const ByteTap tx = byteTap (u, texture.getWidth());
        const ByteTap ty = byteTap (v, texture.getHeight());
        return bilinearByte (texture.getRow (ty.i0), texture.getRow (ty.i1), tx, ty.w);
    }

    // Constants of one relief render, worked out before the pixel loop.
    struct ReliefTexture
    {
        const SxImageAlphaByte* texture = nullptr;
        const SxFloatPlane* plane = nullptr;  // displacement source, null for none
        float factor = 0.0f;                  // 0.03 in fine mode, else 0.0405
        float strength = 0.0f;
        float displacement = 0.0f;
        bool tiled = false;
        float offsetX = 0.0f, offsetY = 0.0f, textureScale = 1.0f, sizeScale = 1.0f;
        float outWidth = 1.0f, outHeight = 1.0f;

        // Texture value at the output position (px, py).
        int valueAt (int px, int py) const noexcept
        {
            float x = (float) px, y = (float) py;
            if (plane != nullptr)
            {
                const int pw = plane->width, ph = plane->height;
                const float v = plane->at (std::clamp (px, 0, pw - 1), std::clamp (py, 0, ph - 1));
                const float gx = (float) pw * 0.5f, gy = (float) ph * 0.5f;
                // (x - gx) / gx runs from -1 at the left edge through 0 at the centre to about 1
                // at the right, so with positive displacement raised points sample nearer the
                // centre. With pw 200, x 150, v 10 and displacement 1, x moves by 13.75 to 136.25.
                // A plane set here is not empty, so gx and gy are at least 0.5.
                x = x - (x - gx) / gx * v * 2.75f * displacement;
                y = y - (y - gy) / gy * v * 2.75f * displacement;
                x = x < 0.0f ? 0.0f : (x >= (float) pw ? (float) (pw - 1) : x);
                y = y < 0.0f ? 0.0f : (y >= (float) ph ? (float) (ph - 1) : y);
            }

            const float tw = (float) texture->getWidth(), th = (float) texture->getHeight();
            float u, v;
            if (tiled)
            {
                // Both scales stretch the tile: x 300 with no offset, textureScale 0.5, sizeScale
                // 1 and a texture 256 wide gives 600, which wraps to 88.
                u = std::fmod ((x + offsetX) / textureScale / sizeScale, tw);
                v = std::fmod ((y + offsetY) / textureScale / sizeScale, th);
            }
            else
            {
                u = x * tw / outWidth;
                v = y * th / outHeight;
            }
            // Negative (or undefined) positions read the first texel; the last column and row are
            // the limit, so the sample never reads past a row.
            u = u > 0.0f ? std::min (u, tw - 1.0f) : 0.0f;
            v = v > 0.0f ? std::min (v, th - 1.0f) : 0.0f;
            return sampleTexture (*texture, u, v);
        }

        // What the texture adds to the height at (px, py).
        float heightAt (int px, int py) const noexcept
        {
            // The minus sign makes bright texels dents: value 255 at factor 0.0405 and strength
            // 0.3 lowers the height by about 0.31.
            return (float) valueAt (px, py) * factor * strength * -0.1f;
        }
    };
}

SxShading::SxShading()
{
    auto light = std::make_unique<SxLight>();
    light->selected = true;
    lights.push_back (std::move (light));
}

void SxShading::save (SxPropertySet& owner, const juce::String& key) const
{
    SxPropertySet set;
    set.setColour ("ambientLight", ambientColor);
    set.setFloat ("caustic", caustic);
    set.setFloat ("highlightWidth", highlightWidth);
    set.setBool ("edgeIlliminate", edgeIlluminate);  // stored files use this spelling
    set.setBool ("illuminateAsTranslucent", translucent);
    // load rebuilds the keys light0, light1 and so on from this count, so it must match the
    // entries written below.
    set.setInt ("lightCount", (int) lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
        lights[i]->save (set, "light" + juce::String ((int) i));

    owner.setRecord (key, set);
}

void SxShading::load (const SxPropertySet& owner, const juce::String& key)
{
    SxPropertySet set;
    if (! owner.getRecord (key, set))
        return;
    ambientColor = set.getColour ("ambientLight");
    caustic = set.getFloatValue ("caustic", 0.0f);
    highlightWidth = set.getFloatValue ("highlightWidth", 0.0f);
    edgeIlluminate = set.getIntValue ("edgeIlliminate", 0) != 0;
    translucent = set.getIntValue ("illuminateAsTranslucent", 0) != 0;

    // Every light needs its own entry, so a count beyond the entries present (or a damaged huge
    // count) only adds default lights up to a sane limit.
    const int count = std::min (set.getIntValue ("lightCount", 0), maxStoredLights);
    // Cleared only once a record was found, so a failed read keeps the old lights. A record with a
    // missing or negative count leaves no lights at all.
    lights.clear();
    for (int i = 0; i < count; ++i)
    {
        auto light = std::make_unique<SxLight>();
        light->load (set, "light" + juce::String (i));
        lights.push_back (std::move (light));
    }
}

void SxShading::prepare (int targetWidth, int targetHeight, bool normalise)
{
    for (auto& light : lights)
    {
        // Azimuth is in turns, and elevation 0.5 with modifiers 0 and 1 becomes a quarter of pi.
        // With azimuth -0.375 the direction is about (-0.5, -0.5, 0.707).
        const float a = light->azimuth * piApprox * 2.0f;
        const float e = (light->lightElevationUpperModifier - light->lightElevationLowerModifier)
                            * (light->elevation * piApprox * 0.5f)
                        + light->lightElevationLowerModifier;
        light->direction[0] = std::cos (a) * std::cos (e);
        light->direction[1] = std::sin (a) * std::cos (e);
        light->direction[2] = std::sin (e);

        const float s = light->lightStrength;
        const float ca = unit (light->lightColor, 0), cr = unit (light->lightColor, 8);
        const float cg = unit (light->lightColor, 16), cb = unit (light->lightColor, 24);
        if (light->lightType == 0)
        {
            // Strength 0.75 gives k = 1, where the colour passes unscaled. Alpha is multiplied by
            // the strength once more, so it follows the square of the strength.
            const float k = s / 0.75f;
            light->colourTerm[0] = ca * s * k;
            light->colourTerm[1] = cr * k;
            light->colourTerm[2] = cg * k;
            light->colourTerm[3] = cb * k;
        }
        else
        {
            light->colourTerm[0] = ca * s * 0.7f;
            light->colourTerm[1] = cr;
            light->colourTerm[2] = cg;
            light->colourTerm[3] = cb;
        }
    }

    // The ambient alpha acts as the ambient strength, scaling the three colours.
    const float aa = unit (ambientColor, 0);
    ambientTerm[0] = aa;
    ambientTerm[1] = aa * unit (ambientColor, 8);
    ambientTerm[2] = aa * unit (ambientColor, 16);
    ambientTerm[3] = aa * unit (ambientColor, 24);

    brightnessFactor = 1.0f;
    if (normalise)
    {
        // A grey of 64 facing straight out is shaded with the terms just derived, so this has to
        // follow the light loop and the ambient terms. With black ambient and one default light it
        // comes out at 30, making the factor 64 / 30, about 2.13.
        PackedColor probe = packColor (255, 64, 64, 64);
        shadePixel (probe, 0.0f, 0.0f, 1.0f);
        const float sum = (float) ((probe >> 8) & 255u) + (float) ((probe >> 16) & 255u) + (float) ((probe >> 24) & 255u);
        const int mean = (int) (sum / 3.0f);
        // No light reaches the probe (no ambient and no type-0 light above the horizon): keep 1.
        if (mean > 0)
            brightnessFactor = 64.0f / (float) mean;
    }

    // A target without pixels counts as one pixel wide, so the normal's z stays finite.
    sizeScale = (float) std::max (1, std::max (targetWidth, targetHeight)) / 1024.0f;
    // renderRelief sets height differences against this z, so a smaller one means stronger relief.
    // A 2048 pixel side halves it against 1024, and a greater reliefDepth lowers it too.
    normalZ = 0.2f / sizeScale / reliefDepth;
    imageWidth = (float) targetWidth;
    imageHeight = (float) targetHeight;
    renderValues[0] = 1.0f;
    renderValues[1] = renderValues[2] = renderValues[3] = 0.0f;
}

void SxShading::shadePixel (PackedColor& pixel, float nx, float ny, float nz) const noexcept
{
    const float p[4] = { unit (pixel, 0), unit (pixel, 8), unit (pixel, 16), unit (pixel, 24) };
    float c[4] = { ambientTerm[0] * p[0], ambientTerm[1] * p[1], ambientTerm[2] * p[2], ambientTerm[3] * p[3] };

    for (const auto& light : lights)
    {
        if (light->lightType != 0)
            continue;
        const float d = light->direction[0] * nx + light->direction[1] * ny + light->direction[2] * nz;
        // A surface turned away from a light gets nothing from it, rather than a negative amount
        // that would dim the other lights.
        if (d > 0.0f)
            for (int i = 0; i < 4; ++i)
                c[i] += d * (light->colourTerm[i] * p[i]);
    }

    // Alpha starts from the pixel's own value and light adds to it, while the colours consist of
    // received light alone: with no ambient and no light they become black.
    pixel = packColor (clampTruncToByte ((p[0] + c[0]) * 255.0f),
                       clampTruncToByte (std::max (0.0f, c[1]) * 255.0f),
                       clampTruncToByte (std::max (0.0f, c[2]) * 255.0f),
                       clampTruncToByte (std::max (0.0f, c[3]) * 255.0f));
}

void SxShading::renderRelief (SxImageAlphaByte& out, const SxFloatPlane* heightPlane, const SxMaterial& material,
                              SxBox box) const
{
    if (out.isEmpty())
        return;
    const int w = out.getWidth(), h = out.getHeight();
    clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)));
    const int left = (int) box.minX, top = (int) box.minY, right = (int) box.maxX, bottom = (int) box.maxY;
    if (bottom < top || right < left)
        return;

    // The fixed light comes from low x and low y at 45 degrees, whatever lights holds.
    float lx = -0.5f, ly = -0.5f, lz = 0.70710677f;
    normalizeVector3 (lx, ly, lz);

    const SxFloatPlane* plane = heightPlane != nullptr && ! heightPlane->isEmpty() ? heightPlane : nullptr;

    ReliefTexture tex;
    const bool textured = material.texture != nullptr && ! material.texture->isEmpty() && material.textureStrength != 0.0f;
    if (textured)
    {
        tex.texture = material.texture;
        tex.factor = material.fineMode ? 0.03f : 0.0405f;
        tex.strength = material.textureStrength;
        tex.displacement = material.displacement;
        // Displacement follows the plane that SxMaterial::prepare stored in the material, not the
        // heightPlane argument.
        tex.plane = material.displacement != 0.0f && ! material.heightPlane.isEmpty() ? &material.heightPlane : nullptr;
        tex.tiled = material.tiled;
        tex.offsetX = material.textureOffsetX;
        tex.offsetY = material.textureOffsetY;
        tex.textureScale = material.textureScale;
        tex.sizeScale = material.sizeScale;
        tex.outWidth = (float) w;
        tex.outHeight = (float) h;
    }

    const float nz = normalZ * 0.5f;
    const float specular = material.specularAmount * 2.0f;
    const float exponent = material.specularExponent;
    const float multiplier = material.specularMultiplier;
    const float brightness = brightnessFactor;

    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int r0, int r1)
    {
        for (int y = top + r0; y < top + r1; ++y)
        {
            // Neighbours are clamped to the image, not to the box, so a partial render gives the
            // same pixels as a full one.
            const int up = std::max (y - 1, 0), down = std::min (y + 1, h - 1);
            uint8_t* row = out.getRow (y);
            for (int x = left; x <= right; ++x)
            {
                const int l = std::max (x - 1, 0), r = std::min (x + 1, w - 1);
                float hl = 0.0f, hr = 0.0f, hu = 0.0f, hd = 0.0f;
                if (plane != nullptr)
                {
                    // a plane smaller than out is read at its clamped edge
                    const int pw = plane->width - 1, ph = plane->height - 1;
                    const int py = std::min (y, ph), px = std::min (x, pw);
                    hl = plane->at (std::min (l, pw), py);
                    hr = plane->at (std::min (r, pw), py);
                    hu = plane->at (px, std::min (up, ph));
                    hd = plane->at (px, std::min (down, ph));
                }
                if (textured)
                {
                    // The texture is sampled at the same four neighbours, so it bends the normal
                    // through the same differences as the plane.
                    hl += tex.heightAt (l, y);
                    hr += tex.heightAt (r, y);
                    hu += tex.heightAt (x, up);
                    hd += tex.heightAt (x, down);
                }

                float nx = hl - hr, ny = hu - hd, nzz = nz;
                normalizeVector3 (nx, ny, nzz);
                const float d = nx * lx + ny * ly + nzz * lz;

                // Only the positive branch calls pow, as a negative base with a fractional
                // exponent gives not-a-number. With the default material and brightness 1, a flat
                // pixel (d about 0.707) gives 122 and one facing the light gives 231.
                float o;
                if (d < 0.0f)
                    o = 0.0f;
                else if (d == 0.0f)
                    o = 0.125f;
                else
                    o = d * 0.5f + 0.125f + specular * (std::pow (d, exponent) * multiplier) * 0.5f;
                row[x] = clampTruncToByte (o * brightness * 255.0f);
            }
        }
    });
}
