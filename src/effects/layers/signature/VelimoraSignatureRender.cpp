/*
 * Turns the signature settings into brush dabs painted over the picture below. render makes a grey
 * mask of the text or strokes at box size, places it on a document-sized mask, jitters dabs over a
 * grid, keeps those whose centre meets enough ink, turns them by a tensor field of that mask and
 * composites them into renderImage. getRenderedImage calls render when the layer is stale, then
 * rebuilds the asked rectangle from the picture below and the kept signaturePaintImage. The random
 * sequence is seeded from strokeSeed, so the number and order of draws decide where dabs land.
 */
#include "effects/layers/signature/VelimoraSignatureLayer.h"

#include "core/services/AppServices.h"
#include "effects/layers/signature/SignatureFonts.h"
#include "effects/stroke/RenderSteps.h"
#include "framework-adaptations/GlyphArrangementSpacing.h"
#include "gpu/dabs/renderers/SpriteRendererTextured.h"
#include "gpu/dabs/sprites/OwnedDabs.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/dabs/sprites/SpriteSheetList.h"
#include "gpu/drivers/ReliefLightingGpu.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/DabStamping.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/KeptResourceImages.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/sampling/ScaledTile.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <utility>
#include <vector>

namespace
{
    constexpr float pi = 3.14159265358979f;
    // The largest mask side a box may ask for.
    constexpr int maxMaskSide = 16384;

    // The upper bound wins if the range is inverted: clampInt (5, 0, -1) gives -1, so index
    // callers need a size of at least 1.
    int clampInt (int v, int lo, int hi) noexcept { return std::min (hi, std::max (lo, v)); }

    // Modes 0 to 2 set a horizontal flag alone; any other stored value falls to centredTop, which
    // also pins the text to the top.
    juce::Justification justificationFor (int alignmentMode)
    {
        switch (alignmentMode)
        {
            case 0: return juce::Justification::left;
            case 1: return juce::Justification::horizontallyCentred;
            case 2: return juce::Justification::right;
            default: return juce::Justification::centredTop;
        }
    }

    // The rows and columns of the mask's non-zero pixels: right < left when there is none.
    struct InkBounds
    {
        int left = 0, top = 0, right = -1, bottom = -1;
    };

    // Starts from an inverted box, so min and max need no first-hit case and a mask without ink
    // keeps right below left.
    InkBounds inkBounds (const SxImageAlphaByte& mask)
    {
        const int w = mask.getWidth(), h = mask.getHeight();
        InkBounds ink { w, h, -1, -1 };
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = mask.getRow (y);
            int x = 0;
            // Skips blank pixels eight at a time. The word is only compared with zero, so byte
            // order does not matter, and memcpy allows an unaligned address. At width 20 the words
            // cover x 0 to 15 and the byte loop below takes 16 to 19.
            for (uint64_t word = 0; x + 8 <= w; x += 8)
            {
                std::memcpy (&word, row + x, sizeof word);
                if (word != 0)
                    break;
            }
            while (x < w && row[x] == 0)
                ++x;
            if (x == w)
                continue;
            // The row has a non-zero pixel at x, so this backward scan must stop there and needs
            // no bounds test.
            int last = w - 1;
            while (row[last] == 0)
                --last;
            ink.left = std::min (ink.left, x);
            ink.right = std::max (ink.right, last);
            ink.top = std::min (ink.top, y);
            ink.bottom = y;
        }
        return ink;
    }

    // The image's colours under alpha 0 (a copy faded wholly), in one pass.
    SxRef<SxImageRgbaBytes> transparentCopyOf (const SxImageRgbaBytes& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        auto copy = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        // Each row is copied and then cleared by its own call, so the rows may run in parallel in
        // any order.
        forRows (wholeSpan (w, h), [&] (int y)
        {
            uint8_t* out = copy->getRow (y);
            std::memcpy (out, image.getRow (y), (size_t) w * 4);
            for (int x = 0; x < w; ++x)
                out[(size_t) x * 4 + PixelOffset::alpha] = 0;
        });
        return copy;
    }

    // Hashes the float's bit pattern, not its value: 0.0 and -0.0 count as different. The
    // multiplication makes the result depend on the order of the values, and its unsigned overflow
    // wraps by design of the type.
    juce::uint64 mixHash (juce::uint64 h, float v) noexcept
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &v, sizeof bits);
        return (h ^ bits) * 1099511628211ull;
    }
}

// The finite test comes before the cast because converting NaN or an out-of-range float to int is
// undefined. Fractions are dropped: 700.9 gives 700, 0.4 gives 0 and 20000 gives 16384.
int VelimoraSignatureLayer::boxSide (float side)
{
    if (! std::isfinite (side) || side <= 0.0f)
        return 0;
    return (int) std::min (side, (float) maxMaskSide);
}

juce::Font VelimoraSignatureLayer::fontForId (int id)
{
    // A stored id may be any int: the lowest has no predecessor.
    if (id == std::numeric_limits<int>::min())
        return juce::Font();
    if (const auto* font = SignatureFonts::entry (id - 1))
        return *font;
    return juce::Font();
}

// Returns a mask object for any size. A side of 0 gives an empty one, which render tests with
// isEmpty before copying or placing it.
SxRef<SxImageAlphaByte> VelimoraSignatureLayer::buildSignatureMask (int width, int height) const
{
    const int w = clampInt (width, 0, maxMaskSide), h = clampInt (height, 0, maxMaskSide);
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
    if (w <= 0 || h <= 0)
        return mask;

    if (sigStyle != 0)
    {
        // The brush follows the longer side of the mask, so strokes keep their weight relative to
        // the box: 700 pixels give trunc (700 / 1024 * 20) = 13.
        SxBrush brush (std::trunc ((float) std::max (w, h) / 1024.0f * 20.0f), 1.0f, 1.0f);
        brush.buildDab();
        const SxVertex target ((float) w, (float) h), drawingSpace (700.0f, 250.0f);
        for (const auto& stroke : drawLists)
        {
            // Works on a copy: the stored strokes stay in the 700 x 250 drawing space and can be
            // redrawn for a box of another size.
            auto points = stroke;
            for (auto& p : points)
                scaleByMode (p, target, drawingSpace, scaleStretch);
            // Smoothing follows the scaling, so its 1.0 applies to mask pixels and not to drawing
            // units.
            smoothPolyline (points, 1.0f);
            for (const auto& p : points)
                stampMaskDab (*mask, nullptr, p, 255, brush, 1.0f);
        }
        return mask;
    }

    if (text.isEmpty())
        return mask;
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics object before the image is converted to a mask below.
        juce::Graphics g (image);
        g.setOpacity (1.0f);
        // The channels average (0 + 255 + 255) / 3 = 170, the grey of the glyph interiors.
        // Changing this colour would change the mask and, through it, the opacity of the dabs.
        // Painted strokes are stamped at 255 instead.
        g.setColour (juce::Colour (0, 255, 255));
        juce::GlyphArrangement glyphs;
        const float spacing = textSpacingMode == 0 ? 0.65f : 1.2f;
        addFittedTextWithSpacing (glyphs, fontForId (currentSelectedFont), text, justificationFor (alignmentMode), 3550.0f,
                                  7.0f, 0.0f, 0.0f, (float) w, (float) h, spacing);
        glyphs.draw (g);
    }
    return SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (image));
}

void VelimoraSignatureLayer::render (RenderContext& context)
{
    Layer::render (context);
    const ScopedRenderLock lock (renderLock);
    // Cleared before the size checks, so even a render that leaves early ends the pending state.
    textEditPending = false;
    auto* stack = context.currentImage;
    if (stack == nullptr || stack->isEmpty() || ! renderImage || renderImage->getWidth() != stack->getWidth()
        || renderImage->getHeight() != stack->getHeight())
        return;
    const int W = stack->getWidth(), H = stack->getHeight();

    // The signature's mask at box size, placed on the document.
    auto mask = buildSignatureMask (boxSide (edgePlacement.size.x), boxSide (edgePlacement.size.y));
    {
        // The copy is made outside maskLock, so a reader waits only for the swap of the reference.
        auto copy = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (mask->getWidth(), mask->getHeight()));
        if (! mask->isEmpty())
            std::memcpy (copy->getData(), mask->getData(), mask->getPixelCount());
        const juce::ScopedLock maskScope (maskLock);
        placedMaskCopy = copy;
    }
    SxImageAlphaByte placed (W, H);
    edgePlacement.updateGeometry();
    if (! mask->isEmpty())
        edgePlacement.renderAlphaThrough (placed, *mask, nullptr, false, context.fullResolution, 1.0f);
    // A box mask may hold 16384 x 16384 bytes, about 268 million, so it is let go before the dabs
    // are laid.
    mask = {};

    // The field reads only the placed mask and is worked out around its ink alone: it runs beside the
    // copies, the tip load and the laying of the dabs, whose rotations wait for it.
    auto field = std::async (std::launch::async, [&placed, whole = wholeGridField]
    {
        return whole ? diffusionTensorsFromMask (placed, false, false, 1.75f, 1.0f) : diffusionTensorsNearMask (placed, 1.75f, 1.0f);
    });

    // The result starts as the plain picture, so a render that lays no dabs passes it through
    // unchanged.
    renderImage->copyPixelsFrom (*stack);
    // A transparent canvas holding the colours of the picture below.
    signaturePaintImage = transparentCopyOf (*stack);

    // The colour of the dabs: the signature colour where the photo is.
    const SxImageRgbaBytes* photo = context.sourceImage != nullptr && context.sourceImage->getWidth() == W
                                            && context.sourceImage->getHeight() == H
                                        ? context.sourceImage
                                        : nullptr;
    // The low byte of a PackedColor is its alpha. Only that byte is scaled by the photo's alpha;
    // the colour bytes stay. Without a photo of the document's size the signature colour is used
    // as it is.
    const auto colourAt = [this, photo] (int x, int y)
    {
        if (photo == nullptr)
            return sigColor;
        const auto alpha = alphaScaledBy ((uint8_t) (sigColor & 0xffu), (uint8_t) (photo->getPixel (x, y) & 0xffu));
        return (sigColor & ~(PackedColor) 0xffu) | alpha;
    };

    // Tips.
    auto tipImage = keptResourceRgba (context.preview ? "Brushes_02_Small" : "Brushes_02", "Brushes_05");
    const auto tipIndex = loadResourceText ("Brushes_02", "Brushes_05_Atlas");
    SpriteSheet sheet;
    const bool atlasPresent = tipImage.get() != nullptr && ! tipImage->isEmpty() && tipIndex.isNotEmpty();
    // The same index text serves both tip images, so the small preview image needs the factor
    // 0.25. tipImage gives up its image here and must not be used afterwards.
    if (atlasPresent)
        sheet.loadIndex (tipImage.detach(), tipIndex, context.preview ? 0.25f : 1.0f);
    const int tips = sheet.getNumTips();

    // Runs from 0.6 to 1.2 over the slider's range. It scales both grid axes, so the full volume
    // lays about four times as many cells as the lowest.
    const float volume = 0.6f + 0.6f * brushThickness;
    const float boxShare = juce::jlimit (0.15f, 1.0f, edgePlacement.size.x / (float) W);
    // The dab size follows brush size, box share and render scale. With mBrushSize 0.5, a box half
    // the document's width and scale 1: 0.5 * (0.875 * 25 + 15) = 18.4.
    const float d = boxShare * ((1.5f * mBrushSize + 0.125f) * 25.0f + 15.0f) * context.renderScale;
    const int seed = RenderSteps::roundedSeed (strokeSeed);
    seedImageRandom (seed);

    OwnedDabs dabs;
    // The pixels the dabs may touch: the rest of the painted image stays transparent.
    SxBox touched (std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                   std::numeric_limits<float>::lowest());
    lastDabHash = 1469598103934665603ull;
    if (tips > 0 && d > 0.0f && std::isfinite (d))
    {
        // A tiny tip at a small render scale would ask for millions of cells: the tip is at least one
        // pixel and the grid is thinned to the dab cap.
        const float t = std::max (1.0f, sheet.getSmallestTipSize ({ d, d }));
        // Worked out in double so that a huge grid can be measured before the cast to int. With W
        // 1000, t 20 and volume 0.9: trunc (50 * 1.35625 * 0.9) + 2 = 63 columns.
        double nxWanted = std::trunc ((double) W / t * 1.35625 * volume) + 2.0;
        double nyWanted = std::trunc ((double) H / t * 1.35625 * volume) + 2.0;
        if (nxWanted * nyWanted > (double) maxDabs)
        {
            // Dividing both sides by the root of the excess keeps the grid's proportions: 4096 x
            // 1024 is four times the cap, so f is 2 and the grid becomes 2048 x 512, exactly
            // maxDabs.
            const double f = std::sqrt (nxWanted * nyWanted / (double) maxDabs);
            nxWanted = std::max (1.0, std::floor (nxWanted / f));
            nyWanted = std::max (1.0, std::floor (nyWanted / f));
        }
        const int nx = (int) nxWanted, ny = (int) nyWanted;
        const bool painted = sigColorStrength > 0.01f;
        if (painted)
            dabs.list.reserve ((size_t) nx * (size_t) ny / 8);
        // A cell draws two numbers, five when painted. A cell whose dab centre cannot reach the ink
        // would lay nothing: its draws are skipped, not made.
        const int64_t drawsPerCell = painted ? 5 : 2;
        // At a strength of 0.01 or less no dab could pass the opacity test, so the default empty
        // bounds stand and mayInk refuses every row.
        const InkBounds ink = painted ? inkBounds (placed) : InkBounds();
        // A centre is jittered by at most d / 2 from its cell; the extra 2 leaves room for
        // truncation to whole pixels. With d 18 the reach is 11.
        const double reach = std::min ((double) d, 1.0e9) / 2.0 + 2.0;
        // The span is clamped to the image because a centre outside it reads the mask at the
        // nearest edge pixel. Unclamped, ink on the border could be missed. Empty bounds, with
        // first above last, fail the test.
        const auto mayInk = [&reach] (int at, int first, int last, int size)
        {
            const double lo = std::max (0.0, (double) at - reach), hi = std::min ((double) size - 1.0, (double) at + reach);
            return hi >= (double) first && lo <= (double) last;
        };
        int64_t skipped = 0;
        // The cell of each dab, in laying order: rotations follow once the field is ready.
        std::vector<std::pair<int, int>> cells;
        for (int j = 0; j < ny; ++j)
        {
            const int y0 = (int) ((float) j * (float) H / (float) ny);
            if (! mayInk (y0, ink.top, ink.bottom, H))
            {
                skipped += drawsPerCell * nx;
                continue;
            }
            for (int i = 0; i < nx; ++i)
            {
                const int x0 = (int) ((float) i * (float) W / (float) nx);
                if (! mayInk (x0, ink.left, ink.right, W))
                {
                    skipped += drawsPerCell;
                    continue;
                }
                // Makes up for the cells passed over, so this cell gets the numbers it would have
                // had if they had all drawn. Three skipped cells mean 15 numbers.
                skipImageRandom (skipped);
                skipped = 0;
                // All five numbers are drawn before any test can leave the cell; otherwise one
                // rejected dab would shift the numbers of all later cells.
                const float r1 = nextImageRandom(), r2 = nextImageRandom();
                const float r3 = nextImageRandom(), r4 = nextImageRandom(), r5 = nextImageRandom();
                const int px = (int) ((float) x0 + (d * r1 - d / 2.0f));
                const int py = (int) ((float) y0 + (d * r2 - d / 2.0f));
                // The clamped point serves for reading mask, photo and field; the dab itself stays
                // at px, py, which may lie outside the picture.
                const int cx = clampInt (px, 0, W - 1), cy = clampInt (py, 0, H - 1);
                // The mask's grey weakens the dab: strength 0.6 on a grey of 170 gives 0.4.
                const float dabOpacity = sigColorStrength * (float) placed.at (cx, cy) / 255.0f;
                // Most cells lie outside the signature: they leave before the tip is fitted.
                if (! (dabOpacity > 0.01f))
                    continue;
                const int tip = clampInt ((int) (r4 * (float) tips), 0, tips - 1);
                const SxVertex fit = sheet.fitTipSize (tip, { d, d });
                // The variation only enlarges: at most 1.2 times, when both r5 and
                // tipSizeVariation are 1.
                const float k = 1.0f + 0.2f * r5 * tipSizeVariation;
                const float width = fit.x * k, height = fit.y * k;
                // Written as a negated test so that a NaN size is dropped too.
                if (! (width >= 1.0f && height >= 1.0f))
                    continue;
                auto dab = std::make_unique<Sprite>();
                dab->setCanvasStrength ((0.75f * r3 + 0.15f) * 0.625f);
                dab->setTip (sheet, tip);
                dab->setSize (width, height);
                dab->setPosition ((float) px - width / 2.0f, (float) py - height / 2.0f);
                const PackedColor c = colourAt (cx, cy);
                dab->setColors (c, c, c);
                dab->setOpacity (dabOpacity);
                // Grows in step with dabs.list, so cells[i] belongs to dabs.list[i] until the
                // shuffle.
                cells.emplace_back (cx, cy);
                // Whatever the rotation, the dab stays within its half diagonal of its centre.
                const float reach = 0.5f * std::hypot (width, height) + 4.0f;
                touched.minX = std::min (touched.minX, (float) px - reach);
                touched.minY = std::min (touched.minY, (float) py - reach);
                touched.maxX = std::max (touched.maxX, (float) px + reach);
                touched.maxY = std::max (touched.maxY, (float) py + reach);
                dabs.list.push_back (dab.release());
            }
        }
        // The cells skipped at the end count too, so the shuffle starts at the same place in the
        // sequence wherever the ink lies.
        skipImageRandom (skipped);
        // Waits for the task and passes on any exception it threw. A future can be read once only.
        signatureTensorField = field.get();
        const int fw = signatureTensorField.width(), fh = signatureTensorField.height();
        for (size_t i = 0; i < cells.size(); ++i)
        {
            float rotation = pi / 2.0f;
            if (fw > 0 && fh > 0)
            {
                // The field may be coarser than the document: with W 1000 and fw 250, column 500
                // reads field column 125.
                const int tx = clampInt ((int) ((float) cells[i].first * (float) fw / (float) W), 0, fw - 1);
                const int ty = clampInt ((int) ((float) cells[i].second * (float) fh / (float) H), 0, fh - 1);
                rotation = std::atan2 (signatureTensorField.at (tx, ty, TensorField::xy),
                                       signatureTensorField.at (tx, ty, TensorField::xx)) + pi / 2.0f;
            }
            dabs.list[i]->setRotation (rotation);
        }
        const int n = (int) dabs.list.size();
        // Shuffles the laying order so that overlaps do not run row by row. It must follow the
        // rotations, because it breaks the pairing with cells.
        for (int i = 0; i < n; ++i)
            std::swap (dabs.list[(size_t) i], dabs.list[(size_t) clampInt ((int) (nextImageRandom() * (float) n), 0, n - 1)]);
        // Taken after the shuffle, so the hash also reflects the drawing order. Tip and colour are
        // not part of it.
        for (const auto* dab : dabs.list)
        {
            lastDabHash = mixHash (lastDabHash, dab->position.x);
            lastDabHash = mixHash (lastDabHash, dab->position.y);
            lastDabHash = mixHash (lastDabHash, dab->size.x);
            lastDabHash = mixHash (lastDabHash, dab->rotation);
            lastDabHash = mixHash (lastDabHash, dab->opacity);
        }
    }
    lastDabCount = (int) dabs.list.size();
    lastDabs.clear();
    // Copies are kept because the dabs themselves belong to this render.
    if (keepDabs)
        for (const auto* dab : dabs.list)
            lastDabs.push_back (*dab);

    // Canvas texture of the stack.
    int canvasStyle = 0;
    float c = 0.15625f;
    if (layerManager != nullptr)
    {
        const auto& shared = layerManager->getSharedSettings();
        canvasStyle = shared.getIntValue ("velimoraCanvasStyle", 0);
        // A stored scale of 0 gives 0.125 and 1 gives 0.375; without a layer manager the 0.15625
        // above stands.
        c = 0.125f + 0.25f * shared.getFloatValue ("velimoraCanvasScale", 0.0f);
    }
    auto canvas = keptResourceAlpha ("Canvas", canvasStyle != 0 ? "Canvas_Medium_t" : "Canvas_Large_t");
    const float textureScale = context.renderScale * c;

    if (! dabs.list.empty())
    {
        SpriteSheetList sheets;
        sheets.push_back (&sheet);
        sheets.equalizeSheetSizes();
        SpriteRendererTextured renderer (sheets, canvas.get(), textureScale);
        renderer.renderTiled (*signaturePaintImage, dabs.list, true, nullptr, true, true, false);
        renderer.releaseGlObjects();
        sheets.deleteTextures();
        if (canvas.get() != nullptr && ! canvas->isEmpty())
        {
            // Uses the renderer's texture scale, so the lit relief matches the grain the dabs were
            // painted with.
            const ScaledTile tile (*canvas, textureScale);
            reliefLightingGpuDefaultLightInBox (signaturePaintImage.get(), &tile.getImage(), tile.getScaleX(), 0.375f, 1.0f,
                                                1.0f, touched);
        }
        // Rounded outwards so that partly covered pixels are composited: 10.7 to 20.2 becomes 10
        // to 21. The clip ends at W - 1 and H - 1, the last valid pixels.
        SxBox pixels (std::floor (touched.minX), std::floor (touched.minY), std::ceil (touched.maxX), std::ceil (touched.maxY));
        clipRectToBounds (pixels, SxBox (0.0f, 0.0f, (float) (W - 1), (float) (H - 1)));
        compositeOver (*renderImage, *signaturePaintImage, pixels);
    }
    // Leaves the generator in a state that depends on the seed alone and not on how many numbers
    // this render used.
    seedImageRandom (seed + 1000);
    signatureTensorField = TensorField();
    endSharedGLContextUse();
}

// Layer opacity enters here and not in render, so the kept paint image serves for any opacity.
SxImageRgbaBytes* VelimoraSignatureLayer::getRenderedImage (RenderContext& context)
{
    auto* below = context.currentImage;
    if (below == nullptr || below->isEmpty())
        return renderImage.get();
    const int W = below->getWidth(), H = below->getHeight();
    if (needsRender() || ! renderImage || renderImage->getWidth() != W || renderImage->getHeight() != H)
    {
        render (context);
        setNeedsRender (false);
    }
    auto* target = renderImage.get();
    // render can return early and leave an image of another size, so the size is checked again
    // before any pixels are copied.
    if (target == nullptr || target->getWidth() != W || target->getHeight() != H)
        return target;
    setRenderTransform (context);
    SxBox rect = context.renderRect;
    clipRectToBounds (rect, SxBox (0.0f, 0.0f, (float) (W - 1), (float) (H - 1)));
    // Puts the picture below back first; without this the signature would be laid over the one
    // already composited and grow denser with each call.
    copyRect (*target, *below, rect, SxVertex (rect.minX, rect.minY));
    if (signaturePaintImage && signaturePaintImage->getWidth() == W && signaturePaintImage->getHeight() == H)
        compositeOverWithOpacity (*target, *signaturePaintImage, rect, opacity);
    // The full-resolution paint image is dropped once composited, so compositing the signature
    // again takes a new render.
    if (context.fullResolution)
        signaturePaintImage = {};
    return target;
}
