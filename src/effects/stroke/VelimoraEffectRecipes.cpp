// VelimoraEffect: the stroke size and planned strokes of the painting recipes, and the brush preview.

#include "effects/stroke/VelimoraEffect.h"

#include "effects/stroke/painting/BrushPreview.h"
#include "effects/stroke/ColourSourceFit.h"
#include "effects/stroke/ManualBrushValues.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/random/RandomFloatSource.h"
#include "layers/base/LayerCallback.h"
#include "core/services/AppServices.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Recipes and previews always use the full-size atlas.
    RenderContext fullSizeContext()
    {
        RenderContext context;
        context.renderScale = 1.0f;
        context.preview = false;
        return context;
    }

    // Replaces NaN and infinity, so that a bad number in a recipe cannot spread into sizes,
    // positions and angles.
    float finiteOr (float value, float fallback) { return std::isfinite (value) ? value : fallback; }
}

// Passes on the size factor and the index text and drops the density, bristle and two integer
// results of loadBrushSheet. The returned reference may be null, which the callers check.
SxRef<SxImageRgbaBytes> VelimoraEffect::loadFullSizeAtlas (float& sizeFactor, juce::String& indexText)
{
    float density = 1.0f, bristle = 1.0f;
    int extra1 = 0, extra2 = 0;
    return loadBrushSheet (density, sizeFactor, bristle, indexText, fullSizeContext(), extra1, extra2);
}

// The atlas is loaded just for its size factor. With scale factors 0.5 and 2, an image factor of
// 1.5 and a scaled size of 40, the result is 2 * 1.5 * 40 = 120. It is 0 when there is no layer
// callback or no atlas.
float VelimoraEffect::getStrokeSize()
{
    if (layerCallback == nullptr)
        return 0.0f;
    float sizeFactor = 1.0f;
    juce::String index;
    if (loadFullSizeAtlas (sizeFactor, index).get() == nullptr)
        return 0.0f;
    const Factors f = getRecipeStrokeScale();
    return std::max (f.a, f.b) * mainImageScaleFactor() * getScaledStrokeSize (sizeFactor);
}

float VelimoraEffect::mainImageScaleFactor() const
{
    return AppServices::get().getImageScaleFactor();
}

// Turns planned strokes, placed as fractions of the source image, into one new sprite list. A
// positive a makes size a multiple of a; otherwise size runs from 0 to 1 across the multi-brush
// range. Each false return happens before strokeLists is touched, so a failed call leaves the
// layer as it was.
bool VelimoraEffect::addRecipeStrokes (const std::vector<RecipeStroke>& strokes, float a)
{
    if (strokes.empty() || layerCallback == nullptr)
        return false;
    const auto* source = layerCallback->getSourceImage();
    if (source == nullptr || source->isEmpty())
        return false;

    float sizeFactor = 1.0f;
    juce::String index;
    auto atlas = loadFullSizeAtlas (sizeFactor, index);
    if (atlas.get() == nullptr || index.isEmpty())
        return false;
    SpriteSheet sheet;
    // detach gives up this function's reference to the atlas, so atlas must not be used after this
    // line.
    sheet.loadIndex (atlas.detach(), index, 1.0f);
    const int tipCount = sheet.getNumTips();
    if (tipCount == 0)
        return false;

    const auto* services = AppServices::installed();
    const auto bounds = services != nullptr ? services->getWorkingImageBounds()
                                        : juce::Rectangle<int> (0, 0, ColourSourceFit::workingBoundsExtent,
                                                                ColourSourceFit::workingBoundsExtent);
    const float boundsSide = (float) std::max (bounds.getWidth() + 1, bounds.getHeight() + 1);
    const float sourceWidth = (float) source->getWidth(), sourceHeight = (float) source->getHeight();
    // Ratio of the longer source side to the longer working side: a source 4000 wide with bounds
    // 1999 wide gives 4000 / 2000 = 2. It is applied in the branch for a of zero or less.
    const float scale0 = std::max (sourceWidth, sourceHeight) / std::max (boundsSide, 1.0f);
    const Factors f = getRecipeStrokeScale();
    const float largerScale = std::max (f.a, f.b);
    // Maps a strength of 0 to 1 onto 0.05 to 1, so the canvas strength range below does not
    // collapse to nothing at 0.
    const float bristle = settings.bristleStrength * 0.95f + 0.05f;
    auto& random = getRandomSource();

    SpriteList list;
    list.values[0] = 0.0f;
    list.values[1] = settings.bristleStrength;
    list.values[2] = settings.bristleDepth;
    for (const auto& stroke : strokes)
    {
        auto* dab = new Sprite3Color();
        list.dabs.push_back (dab);
        // A draw of 0.6 with 4 tips gives 2.4 and so tip 2; the clamp covers a draw of exactly 1.
        // Each stroke takes four draws in a fixed order (tip, two fade tips, canvas strength), so
        // moving one changes the look of the strokes after it.
        const int tip = juce::jlimit (0, tipCount - 1, (int) (random.nextFloat() * (float) tipCount));

        const float size = finiteOr (stroke.size, 0.0f);
        float extent;
        // Dividing by the larger scale makes up for the multiplication by f below. For size 0.5, a
        // of 200 and scales 2 and 1, the extent is 50, which the scale 2 brings back to 100.
        if (a > 0.0f)
            extent = largerScale > 0.0f ? size * a / largerScale : size * a;
        else
            extent = adjustManualDabSize (((getMultiBrushSizeMax() - getMultiBrushSizeMin()) * juce::jlimit (0.0f, 1.0f, size)
                                           + getMultiBrushSizeMin()) * 0.85f) * scale0;
        SxVertex fitted = sheet.fitTipSize (tip, { extent, extent });
        fitted.x *= f.a;
        fitted.y *= f.b;
        if (a > 0.0f)
        {
            // Fitting to the tip can change the longer side, so it is brought back to size * a
            // with the proportions kept: 80 by 20 with a target of 100 gives k = 1.25 and 100 by
            // 25. The 0.001 floor prevents a division by zero.
            const float k = size * a / std::max (std::max (fitted.x, fitted.y), 0.001f);
            fitted.x *= k;
            fitted.y *= k;
        }

        dab->setTip (sheet, tip);
        dab->setSize (fitted.x, fitted.y);
        const float cx = sourceWidth * finiteOr (stroke.x, 0.0f), cy = sourceHeight * finiteOr (stroke.y, 0.0f);
        // The stroke gives the centre while the sprite takes its top left corner: in a source 1000
        // wide, x of 0.25 is 250, and a dab 100 wide starts at 200.
        dab->setPosition (cx - fitted.x / 2.0f, cy - fitted.y / 2.0f);
        dab->setRotation (finiteOr (stroke.angle, 0.0f));
        dab->setOpacity (1.0f);
        dab->fadeTip1 = juce::jlimit (0, 15, (int) (16.0f * random.nextFloat()));
        dab->fadeTip2 = juce::jlimit (0, 15, (int) (16.0f * random.nextFloat()));
        dab->setCanvasStrength (bristle * 0.95f * random.nextFloat());
        // Converting a float outside the int range is undefined in C++, hence the first clamp. The
        // second one gives a stroke centred outside the image the colour of the nearest edge
        // pixel.
        const int px = juce::jlimit (0, source->getWidth() - 1, (int) juce::jlimit (-1.0e9f, 1.0e9f, cx));
        const int py = juce::jlimit (0, source->getHeight() - 1, (int) juce::jlimit (-1.0e9f, 1.0e9f, cy));
        const PackedColor colour = source->getPixel (px, py);
        dab->setColors (colour, colour, colour);
        dab->setOptions (0.5f, 0.0f, 0.0f);
    }

    {
        // A render on another thread walks the stroke lists.
        const ScopedRenderLock lock (renderLock);
        // The list is complete before the lock is taken, so a render is held up just for the move.
        strokeLists.push_back (std::move (list));
        strokeListsLoaded = true;
    }
    setNeedsRender (true);
    return true;
}

// Draws either a scatter of many dabs or one centred dab. The image is replaced after the last
// check that can fail, so a false return leaves the caller's image unchanged.
bool VelimoraEffect::renderBrushPreview (juce::Image& image, int width, int height, bool manualBrushPreview,
                                         bool paintOffPreview)
{
    if (width <= 0 || height <= 0)
        return false;
    if (brushPreview == nullptr)
        brushPreview = std::make_unique<BrushPreview>();
    auto& preview = *brushPreview;
    // The built preview is kept between calls, and the atlas is loaded again when the brush style
    // has changed.
    if (! preview.isBuiltFor (settings.brushStyle))
    {
        float sizeFactor = 1.0f;
        juce::String index;
        auto atlas = loadFullSizeAtlas (sizeFactor, index);
        if (atlas.get() == nullptr || index.isEmpty())
            return false;
        if (! preview.build (settings.brushStyle, atlas.detach(), index))
            return false;
    }
    const auto& tip = preview.getTipImage();
    // The sheet is reached only when the tip image is valid, so the order of these two tests
    // matters.
    if (! tip.isValid() || preview.getSheet()->getNumTips() == 0)
        return false;

    const float d = getManualDabSize();
    const Factors weights = getPreviewColorWeights();
    SxVertex fitted = preview.getSheet()->fitTipSize (preview.getMiddleTip(), { d, d });
    fitted.x *= weights.a;
    fitted.y *= weights.b;

    image = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;

    if (manualBrushPreview)
    {
        const float m = ManualBrushValues::shared().manualBrushSize;
        const int n = BrushPreview::manyDabCount (m, d);
        // Scales dabs so that one of the largest multi-brush size fills 45 percent of the width
        // before the preview scale: with width 200 and maximum 100, 85 units become 90 pixels.
        const float k = 0.45f * w / (getMultiBrushSizeMax() * 0.85f) * getPreviewScale();
        const float p = std::max (fitted.x * k, 1.0f), q = std::max (fitted.y * k, 1.0f);
        // The scatter radius grows with the brush size: 175 in a 200 by 100 preview gives 45, and
        // the larger divisor of the paint-off preview gives 31.5.
        const float spread = std::max (m / (paintOffPreview ? 250.0f : 175.0f) * std::min (w, h) * 0.45f, 0.0f);
        const auto& picture = preview.getInvertedTipImage().isValid() ? preview.getInvertedTipImage() : tip;
        for (const auto& dab : BrushPreview::scatter (n, spread, 0.3f * p, w / 2.0f, h / 2.0f))
            BrushPreview::drawDab (g, picture, p, q, dab.angle, dab.x, dab.y);
        return true;
    }

    const float zoom = AppServices::get().getDocumentZoom();
    SxVertex size (getPreviewScale() * zoom * fitted.x, getPreviewScale() * zoom * fitted.y);
    const float larger = std::max (size.x, size.y);
    if (larger > 0.95f * w)
    {
        // Both sides shrink by the same ratio to keep the tip's proportions: at width 200, a dab
        // of 380 by 190 becomes 190 by 95.
        size.x *= 0.95f * w / larger;
        size.y *= 0.95f * w / larger;
    }
    BrushPreview::drawDab (g, tip, std::max (size.x, 1.0f), std::max (size.y, 1.0f), 0.0f, w / 2.0f, h / 2.0f);
    return true;
}
