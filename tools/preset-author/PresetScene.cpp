/*
 * Builds a three-layer stack on a photo and renders it for a preset. The constructor analyses the
 * photo first, then makes and appends the layers from the bottom up, and lastly writes the
 * preset's keys over the painting layer's drawn settings. Whoever creates a scene seeds the system
 * generator beforehand and checks getError before rendering. The photo fields are shared state
 * outside the scene, which is why the destructor clears them. The landscape generator stands apart
 * and uses no random numbers.
 */
#include "PresetScene.h"

#include "app/catalogue/LayerPrototypeTable.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include <cmath>

PresetScene::PresetScene (SxRef<SxImageRgbaBytes> source, const juce::String& paintingKind,
                          const std::vector<std::pair<juce::String, juce::String>>& keys)
    : photo (std::move (source))
{
    // Set before any layer is appended, so the stack can already ask this scene for its images and
    // scale.
    stack.setCallback (this);
    // The layers read the photo's fields as they are made, as when the application opens a photo.
    analysePhotoFields (*photo);
    auto photoLayer = std::make_unique<StaticImageLayer>();
    photoLayer->setPhoto (photo.get());
    append (std::move (photoLayer));
    if (append (LayerPrototypeTable::create ("CanvasEffectV2")) == nullptr)
        error = "the canvas layer is not built";
    auto* painting = append (LayerPrototypeTable::create (paintingKind));
    // This message replaces an earlier one about the canvas, as error holds a single reason.
    if (painting == nullptr)
        error = "unknown layer kind: " + paintingKind;
    else if (! keys.empty())
    {
        SxPropertySet set;
        // The current settings are saved first and the keys laid over them, so settings that the
        // preset does not name keep the values drawn from the seed.
        painting->saveSettings (set, SaveOptions());
        for (const auto& [key, value] : keys)
            set.setValue (key, value);
        painting->loadSettings (set, SaveOptions());
    }
}

PresetScene::~PresetScene()
{
    // Scenes should live one after another: clearing these shared fields would also take them from
    // a second scene still in use.
    setPhotoOrientationField (nullptr);
    setPhotoCoherenceField (nullptr);
    setPhotoEdgeField (nullptr);
}

Layer* PresetScene::append (std::unique_ptr<Layer> layer)
{
    if (layer == nullptr)
        return nullptr;
    // The stack takes over the layer here; the returned pointer is only for reaching it while the
    // stack keeps it.
    auto* raw = layer.release();
    raw->setLayerCallback (this);
    stack.appendLayer (raw);
    return raw;
}

float PresetScene::getRenderScale()
{
    // The longer side counts: a 900 x 600 photo gives 900 / 1024, about 0.88.
    return (float) std::max (photo->getWidth(), photo->getHeight()) / 1024.0f;
}

SxImageRgbaBytes* PresetScene::render()
{
    // Marks every layer, so no image from an earlier render is reused.
    stack.markAllNeedRender();
    return stack.renderStack (nullptr, false, false);
}

SxRef<SxImageRgbaBytes> PresetScene::makeLandscape (int width, int height)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    const auto mix = [] (float a, float b, float t) { return a + (b - a) * t; };
    const auto byte = [] (float v) { return (uint8_t) juce::jlimit (0, 255, (int) std::lround (v)); };
    const float horizon = (float) height * 0.45f;
    const float sunX = (float) width * 0.72f, sunY = (float) height * 0.2f, sunR = (float) height * 0.08f;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            // Fixed ripples stand in for the grain of a photo.
            const float grain = 6.0f * std::sin (fx * 0.37f + fy * 0.11f) * std::cos (fy * 0.29f - fx * 0.07f);
            float r, g, b;
            const float hill = horizon + (float) height * (0.06f * std::sin (fx / (float) width * 6.1f)
                                                           + 0.03f * std::sin (fx / (float) width * 17.0f + 1.3f));
            const float sun = std::hypot (fx - sunX, fy - sunY);
            if (fy < hill)
            {
                // Where the hill line dips below the horizon, t passes 1 and mix extrapolates. At
                // height 600 the horizon is 270 and the line stays above 324, so t stays below 1.2
                // and red can reach about 256; byte clamps it.
                const float t = fy / horizon;
                r = mix (70.0f, 225.0f, t); g = mix (120.0f, 205.0f, t); b = mix (200.0f, 175.0f, t);
                if (sun < sunR)
                    r = 255.0f, g = 226.0f, b = 140.0f;
                else if (sun < sunR * 2.5f)
                {
                    // Falls from 1 at the sun's rim to 0 at 2.5 radii: with a radius of 48, a
                    // pixel 84 from the centre gets 1 - 36 / 72 = 0.5.
                    const float glow = 1.0f - (sun - sunR) / (sunR * 1.5f);
                    r = mix (r, 255.0f, glow * 0.6f); g = mix (g, 215.0f, glow * 0.6f); b = mix (b, 150.0f, glow * 0.4f);
                }
            }
            else
            {
                const float t = (fy - hill) / ((float) height - hill + 1.0f);
                r = mix (95.0f, 150.0f, t); g = mix (140.0f, 120.0f, t); b = mix (70.0f, 45.0f, t);
                // Rows of a field.
                const float furrow = std::sin ((fx * 0.02f + fy * 0.12f) * (1.0f + t));
                r += 12.0f * furrow; g += 10.0f * furrow;
            }
            // Trees: dark round crowns along the horizon.
            for (int k = 0; k < 7; ++k)
            {
                const float cx = (float) width * (0.06f + 0.085f * (float) k), cy = horizon + (float) height * 0.02f;
                const float cr = (float) height * (0.05f + 0.012f * (float) (k % 3));
                // The 0.8 makes a crown 1.25 times as tall as it is wide. Where crowns overlap,
                // the later one wins.
                if (std::hypot (fx - cx, (fy - cy) * 0.8f) < cr)
                {
                    const float shade = (fx - cx) / cr;
                    r = 40.0f - 12.0f * shade; g = 85.0f - 20.0f * shade; b = 45.0f - 10.0f * shade;
                }
            }
            // A house with a red roof.
            const float hx = (float) width * 0.78f, hy = horizon + (float) height * 0.08f;
            const float hw = (float) width * 0.1f, hh = (float) height * 0.1f;
            if (fx > hx && fx < hx + hw && fy > hy && fy < hy + hh)
                r = 232.0f, g = 222.0f, b = 196.0f;
            // The roof widens by 1.4 to each side per row: at height 600 it is 36 rows high,
            // reaching 50.4 from its middle at the eaves, while the walls of a 900 wide picture
            // reach 45.
            if (fy <= hy && fy > hy - hh * 0.6f && std::abs (fx - (hx + hw * 0.5f)) < (fy - (hy - hh * 0.6f)) * 1.4f)
                r = 180.0f, g = 60.0f, b = 40.0f;
            image->setPixel (packColor (255, byte (r + grain), byte (g + grain), byte (b + grain)), x, y);
        }
    }
    return image;
}
