// The canvas layer's painted edge: the edge shape, the placed mask re-painted with brush dabs along the
// photo's structure, the broken-paint mask, the underpainting and the preview while the edge is moved.

#include "effects/surface/CanvasEffectV2.h"

#include "core/services/AppServices.h"
#include "effects/surface/CanvasEdgeShape.h"
#include "effects/surface/CanvasUnderpainting.h"
#include "gpu/dabs/renderers/SpriteRendererTextured.h"
#include "gpu/dabs/sprites/OwnedDabs.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/filters/TensorFields.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/base/LayerCallback.h"
#include "tools/SxPlacementTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr float pi = 3.14159265358979323846f;

    int clampInt (int v, int lo, int hi) noexcept { return std::min (hi, std::max (lo, v)); }

    // x * 100 / 255 rounded to the nearest integer.
    int previewAlpha (int e) noexcept
    {
        // Full coverage of 255 gives 100 and 128 gives 50, without a division.
        const int n = e * 100;
        return (n + ((n + 128) >> 8) + 128) >> 8;
    }

    // The dab's direction from the structure field: along the dominant edge, jittered, or any angle
    // where the field has no dominant direction.
    float dabAngle (const TensorField& field, float x, float y, int mw, int mh, float r6)
    {
        // Jittered dabs may be centred outside the mask; they take the direction of the nearest
        // border point.
        const float cx = std::min ((float) (mw - 1), std::max (0.0f, x));
        const float cy = std::min ((float) (mh - 1), std::max (0.0f, y));
        const int fx = clampInt ((int) (cx * (float) field.width() / (float) mw), 0, field.width() - 1);
        const int fy = clampInt ((int) (cy * (float) field.height() / (float) mh), 0, field.height() - 1);
        const float a = field.at (fx, fy, TensorField::xx), b = field.at (fx, fy, TensorField::xy), c = field.at (fx, fy, TensorField::yy);
        // The root measures how far one direction outweighs the other. Below 5 % of the tensor's
        // total the angle is random: a = c = 1 with b = 0 gives 0 against 0.1. The tiny constant
        // sends an all-zero tensor here as well.
        if (std::sqrt ((a - c) * (a - c) + 4.0f * b * b) <= 0.05f * (std::abs (a) + std::abs (c) + 0.000001f))
            return r6 * pi;
        // Half the arctangent is the angle of the tensor's main axis: a = 1, b = c = 0 gives 0,
        // and c = 1, a = b = 0 gives a quarter turn. The jitter is at most 0.35 radians to either
        // side.
        return 0.5f * std::atan2 (2.0f * b, a - c) + (r6 - 0.5f) * 0.7f;
    }

    // Draws the dabs onto an opaque black image and returns its grey at the mask's size. The dabs are
    // drawn at scale (at most the working size, whatever the document size: a full-resolution render
    // rasterises them as the preview did) and the grey is brought up to the mask's size bilinearly.
    SxRef<SxImageAlphaByte> drawGrey (SpriteRenderer& renderer, const std::vector<Sprite*>& dabs, int width, int height, float scale)
    {
        const bool scaled = scale < 1.0f;
        const int dw = scaled ? std::max (1, (int) std::ceil ((float) width * scale)) : width;
        const int dh = scaled ? std::max (1, (int) std::ceil ((float) height * scale)) : height;
        std::vector<Sprite> copies;
        std::vector<Sprite*> drawn;
        if (scaled)
        {
            // Scaled drawing works on copies, because the caller uses the same dabs again at full
            // size for the broken paint.
            copies.reserve (dabs.size());
            for (auto* d : dabs)
            {
                copies.push_back (*d);
                auto& c = copies.back();
                c.setPosition (d->position.x * scale, d->position.y * scale);
                c.setSize (d->size.x * scale, d->size.y * scale);
            }
            // Pointers are collected once copies has its final length, so no later growth can move
            // the sprites they point to.
            for (auto& c : copies)
                drawn.push_back (&c);
        }
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (dw, dh));
        // Pixels that no dab covers stay black and read as 0 in the returned mask.
        image->fill (packColor (255, 0, 0, 0));
        renderer.renderTiled (*image, scaled ? drawn : dabs, true, image.get(), true, true, false);
        auto grey = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (0, 0));
        alphaFromRgbaMean (*grey, *image);
        if (! scaled)
            return grey;
        // The colour image is no longer needed, so it is released before the full-size mask is
        // allocated.
        image = {};
        auto full = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
        resampleAlphaRect (*full, *grey, SxBox (0.0f, 0.0f, (float) (dw - 1), (float) (dh - 1)),
                           SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)), alphaBilinear);
        return full;
    }

    // The spread (max - min) of the placed mask over the nine points R apart around each pixel: where it
    // is 0 the mask is flat and the edge strokes change nothing.
    SxRef<SxImageAlphaByte> spreadOf (const SxImageAlphaByte& mask, int radius)
    {
        const int w = mask.getWidth(), h = mask.getHeight();
        auto result = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
        auto& spread = *result;
        parallelForRows (h, rowsForPixels (w, 1 << 15), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                // Sample rows and columns are clamped to the image, so near a border the outer
                // points repeat the edge pixels and add no contrast of their own.
                const uint8_t* rows[3] = { mask.getRow (std::max (0, y - radius)), mask.getRow (y), mask.getRow (std::min (h - 1, y + radius)) };
                uint8_t* out = spread.getRow (y);
                for (int x = 0; x < w; ++x)
                {
                    const int xs[3] = { std::max (0, x - radius), x, std::min (w - 1, x + radius) };
                    // Starting from the reversed extremes lets the first sample set both. A
                    // neighbourhood of 200 throughout gives 0; one touching both 0 and 255 gives
                    // 255.
                    int mn = 255, mx = 0;
                    for (auto* row : rows)
                        for (int xi : xs)
                        {
                            mn = std::min (mn, (int) row[xi]);
                            mx = std::max (mx, (int) row[xi]);
                        }
                    out[x] = (uint8_t) (mx - mn);
                }
            }
        });
        return result;
    }

    // Along the border the dabs replace the outline in proportion to the local contrast of the placed
    // mask; where the mask is flat (deep inside the painting or out on the bare canvas) nothing changes.
    void mergeStrokes (SxImageAlphaByte& composite, const SxImageAlphaByte& strokes, const SxImageAlphaByte& spread)
    {
        const int w = composite.getWidth(), h = composite.getHeight();
        parallelForRows (h, rowsForPixels (w, 1 << 16), [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const uint8_t* contrast = spread.getRow (y);
                const uint8_t* stroke = strokes.getRow (y);
                uint8_t* out = composite.getRow (y);
                for (int x = 0; x < w; ++x)
                    if (contrast[x] != 0)
                    {
                        const int o = out[x];
                        // Contrast is the weight of the stroke: 200 with stroke 100 and contrast
                        // 51 becomes 180, and contrast 255 takes the stroke's value outright.
                        out[x] = (uint8_t) (int) ((float) o + (float) (stroke[x] - o) * (float) contrast[x] / 255.0f);
                    }
            }
        });
    }

    // Where a dab's pixels can matter, on a grid of square cells. Dabs that reach no such cell are left
    // out of the drawing: the pixels they would paint are never read, so every value read is the same.
    class DabCells
    {
    public:
        static constexpr int cell = 32;

        // Cells holding a pixel for which wanted (pixel of mask) holds.
        template <typename Wanted>
        DabCells (const SxImageAlphaByte& mask, Wanted wanted)
            : columns ((mask.getWidth() + cell - 1) / cell), rows ((mask.getHeight() + cell - 1) / cell),
              marked ((size_t) (columns * rows), 0), grey ((size_t) (columns * rows), 0)
        {
            // The grid is rounded up, so a width of 100 has four columns and the last is only
            // partly filled.
            const int w = mask.getWidth(), h = mask.getHeight();
            // Work is split by rows of cells, not rows of pixels, so no two threads write the same
            // marked byte.
            parallelForRows (rows, 1, [&] (int first, int end)
            {
                for (int cy = first; cy < end; ++cy)
                    for (int y = cy * cell; y < std::min (h, (cy + 1) * cell); ++y)
                    {
                        const uint8_t* p = mask.getRow (y);
                        for (int x = 0; x < w; ++x)
                            marked[(size_t) (cy * columns + x / cell)] |= (uint8_t) wanted (p[x]);
                    }
            });
        }

        // The dabs that reach a marked cell.
        std::vector<Sprite*> reaching (const std::vector<Sprite*>& dabs) const
        {
            std::vector<Sprite*> kept;
            for (auto* d : dabs)
                if (anyCell (*d, [this] (size_t c) { return marked[c] != 0; }))
                    kept.push_back (d);
            return kept;
        }

        // The same in drawing order, for dabs drawn onto black: a black dab only where a grey one drawn
        // before it reached.
        std::vector<Sprite*> reachingOverBlack (const std::vector<Sprite*>& dabs)
        {
            // The dabs must come in drawing order, since each grey dab kept changes what later
            // black ones can affect. The grey marks stay in the object, so it serves one list.
            std::vector<Sprite*> kept;
            for (auto* d : dabs)
            {
                // The mask drops the low byte, which holds alpha, so an opaque black dab counts as
                // black. Black over untouched black changes nothing and can be left out.
                const bool black = (d->color1 & 0xFFFFFF00u) == 0;
                if (! anyCell (*d, [this, black] (size_t c) { return marked[c] != 0 && (! black || grey[c] != 0); }))
                    continue;
                kept.push_back (d);
                // Returning false keeps the visit going, so all cells of the dab are marked and
                // not just the first.
                if (! black)
                    anyCell (*d, [this] (size_t c) { grey[c] = 1; return false; });
            }
            return kept;
        }

    private:
        // The dab's cells: its bounding circle's square, grown by two pixels.
        template <typename Visit>
        bool anyCell (const Sprite& dab, Visit visit) const
        {
            // A circle around the centre covers the dab at any rotation: a 30 x 40 dab has radius
            // 25, plus 2 pixels of margin. It may keep a dab that misses the cell, but does not
            // lose one over its rotation.
            const float cx = dab.position.x + dab.size.x * 0.5f, cy = dab.position.y + dab.size.y * 0.5f;
            const float r = 0.5f * std::sqrt (dab.size.x * dab.size.x + dab.size.y * dab.size.y) + 2.0f;
            // Dabs wholly outside the grid are refused before the clamping below, which would
            // otherwise move them into border cells.
            if (! std::isfinite (r) || cx + r < 0.0f || cy + r < 0.0f || cx - r >= (float) (columns * cell) || cy - r >= (float) (rows * cell))
                return false;
            const int x0 = clampInt ((int) std::floor ((cx - r) / cell), 0, columns - 1), x1 = clampInt ((int) std::floor ((cx + r) / cell), 0, columns - 1);
            const int y0 = clampInt ((int) std::floor ((cy - r) / cell), 0, rows - 1), y1 = clampInt ((int) std::floor ((cy + r) / cell), 0, rows - 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (visit ((size_t) (y * columns + x)))
                        return true;
            return false;
        }

        // Declared before the vectors, because members are initialised in this order and the
        // vector sizes are computed from these two.
        int columns, rows;
        std::vector<uint8_t> marked, grey;
    };

    SxRef<SxImageAlphaByte> weaveOf (int canvasStyle)
    {
        // Style 0 takes the large weave and any other value the medium one. A missing texture
        // gives an empty reference.
        auto weave = loadResourceAlpha ("Canvas", canvasStyle != 0 ? "Canvas_Medium_t" : "Canvas_Large_t");
        return weave.get() != nullptr && ! weave->isEmpty() ? weave : SxRef<SxImageAlphaByte>();
    }
}

//==============================================================================================
void CanvasEffectV2::generateEdgeMask (RenderContext&)
{
    // placementChanged reads edgeMask under the same lock while the edge is dragged, so the mask
    // may not be replaced outside it.
    const juce::ScopedLock lock (canvasLock);
    // The flag is read and cleared in one step, so a rebuild requested after this point stays set
    // for the next call.
    if (edgeNeedsRebuild.exchange (false))
        edgeMask = {};
    if (edgeStyleMode == CanvasEdge::none)
    {
        edgeMask = {};
        return;
    }
    const int w = renderImage ? renderImage->getWidth() : 0, h = renderImage ? renderImage->getHeight() : 0;
    // A mask of the right size is kept, so a change of style, variation or stroke size takes
    // effect only through edgeNeedsRebuild.
    if (edgeMask && edgeMask->getWidth() == w && edgeMask->getHeight() == h)
        return;
    edgeMask = {};
    if (w <= 0 || h <= 0)
        return;
    edgeMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
    CanvasEdge::fillEdgeMask (*edgeMask, edgeStyleMode, CanvasEdge::seedOf (edgeVariation), strokeSizeStrength);
}

void CanvasEffectV2::renderEdgeMasks (RenderContext& context)
{
    // The results are cleared first, then built in order: placed outline, dabs along the photo's
    // structure, strokes merged into the outline, broken paint. An early return after the outline
    // is placed leaves the unbrushed outline and no broken mask. generateEdgeMask must have run
    // before, since edgeMask is only read here.
    brokenEdgeMask = {};
    edgeCompositeMask = {};
    edgeDabBoxes.clear();
    const auto* stack = context.currentImage;
    if (edgeStyleMode == CanvasEdge::none || ! renderImage || renderImage->isEmpty() || stack == nullptr || stack->isEmpty()
        || ! edgeMask || edgeMask->isEmpty())
        return;

    // The edge shape drawn through the placement; outside the edge box the mask stays 0.
    const int mw = renderImage->getWidth(), mh = renderImage->getHeight();
    edgeCompositeMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (mw, mh));
    // The placement is copied, so updating its geometry leaves the layer's own placement
    // untouched.
    SxPlacement placed = edgePlacement;
    placed.updateGeometry();
    placed.renderAlphaThrough (*edgeCompositeMask, *edgeMask, nullptr, false, context.fullResolution, 1.0f);

    // The photo's structure, which the dabs follow.
    const TensorField field = diffusionTensorsFromImage (*stack, false, false, 1.75f, 1.0f);
    if (field.isEmpty())
        return;

    // The dab colours come from the placed mask fitted into the working bounds.
    const auto bounds = AppServices::get().getWorkingImageBounds();
    SxBox fitted (0.0f, 0.0f, (float) (stack->getWidth() - 1), (float) (stack->getHeight() - 1));
    CanvasEdge::fitAspectInBounds (fitted, SxBox ((float) bounds.getX(), (float) bounds.getY(),
                                                  (float) bounds.getRight(), (float) bounds.getBottom()));
    // The fitted box includes its last pixel, so 0 to 799 makes 800; the lower limit of 1 keeps a
    // very thin image from vanishing.
    const int workW = std::max (1, (int) (fitted.maxX - fitted.minX) + 1), workH = std::max (1, (int) (fitted.maxY - fitted.minY) + 1);
    SxImageAlphaByte working (workW, workH);
    resampleAlphaRect (working, *edgeCompositeMask, SxBox (0.0f, 0.0f, (float) (mw - 1), (float) (mh - 1)),
                       SxBox (0.0f, 0.0f, (float) (workW - 1), (float) (workH - 1)), alphaBoxAverage);

    // Brush tips.
    auto atlas = loadResourceRgba (context.preview ? "Brushes_02_Small" : "Brushes_02", "Brushes_06");
    const auto index = loadResourceText ("Brushes_02", "Brushes_06_Atlas");
    if (atlas.get() == nullptr || atlas->isEmpty() || index.isEmpty())
        return;
    seedImageRandom ((int32_t) CanvasEdge::seedOf (edgeVariation));
    SpriteSheet sheet;
    // Both atlas sizes share one index text, so its coordinates are scaled to a quarter for the
    // small preview atlas. detach() hands the image over, and atlas is not used after this.
    sheet.loadIndex (atlas.detach(), index, context.preview ? 0.25f : 1.0f);
    const int tips = sheet.getNumTips();
    if (tips <= 0)
        return;

    // At render scale 1 a stroke setting of 0 gives 12.75 pixels and a setting of 1 gives 34.
    const float S = (15.0f + 25.0f * strokeSizeStrength) * context.renderScale * 0.85f;
    const float z = sheet.getSmallestTipSize ({ S, S });
    // z is a divisor below; the negated comparison also turns away a value that is not a number.
    if (! (z > 0.0f) || ! std::isfinite (z))
        return;
    const float B = 0.25f + 0.75f * canvasBlendStrength;
    const float k = 1.2f + 0.25f * B;
    // The dab count follows the smallest tip so that neighbours overlap: width 1000, z 20 and k
    // 1.45 give 83 columns.
    const double gxWanted = std::trunc (1.15 * (double) k * (double) mw / (double) z);
    const double gyWanted = std::trunc (1.15 * (double) k * (double) mh / (double) z);
    // The limit of about four million dabs is checked in double, before the casts to int could
    // overflow.
    if (! (gxWanted * gyWanted < (double) (1 << 22)))
        return;
    const int gx = std::max (1, (int) gxWanted), gy = std::max (1, (int) gyWanted);
    const float cw = (float) mw / (float) gx, ch = (float) mh / (float) gy;
    // Factor from mask pixels to the working mask. It is taken from the widths and used for both
    // axes, which relies on the fitted box keeping the aspect.
    const float q = (float) workW / (float) mw;

    OwnedDabs dabs;
    dabs.list.reserve ((size_t) (gx + 2) * (size_t) (gy + 2));
    // The grid runs one step past the far edge, so the right and bottom borders are covered even
    // where the jitter pulls dabs inwards.
    for (int j = 0; j <= gy + 1; ++j)
        for (int i = 0; i <= gx + 1; ++i)
        {
            const float r1 = nextImageRandom(), r2 = nextImageRandom();
            // x and y are the dab's centre, shifted by up to half of S: a grid point at 100 with S
            // 20 and r1 0.75 lands at 105.
            const float x = std::trunc (std::trunc ((float) i * cw) + r1 * S - 0.5f * S);
            const float y = std::trunc (std::trunc ((float) j * ch) + r2 * S - 0.5f * S);
            auto dab = std::make_unique<Sprite>();
            dab->setCanvasStrength ((0.15f + 0.75f * nextImageRandom()) * B * 0.85f);
            const int tip = clampInt ((int) (nextImageRandom() * (float) tips), 0, tips - 1);
            const SxVertex fit = sheet.fitTipSize (tip, { S, S });
            const float M = std::max (fit.x, fit.y);
            const float variation = 0.65f + 0.85f * nextImageRandom();
            // The short side is raised to 65 % of the long one, so a 20 x 5 tip becomes 20 x 13
            // before the variation of 0.65 to 1.5.
            const float width = std::max (fit.x, 0.65f * M) * variation, height = std::max (fit.y, 0.65f * M) * variation;
            dab->setTip (sheet, tip);
            dab->setSize (width, height);
            dab->setPosition (x - width / 2.0f, y - height / 2.0f);
            const uint8_t grey = working.at (clampInt ((int) (x * q), 0, workW - 1), clampInt ((int) (y * q), 0, workH - 1));
            const PackedColor colour = packColor (255, grey, grey, grey);
            dab->setColors (colour, colour, colour);
            dab->setOpacity (1.0f);
            // The last random number of the dab is drawn before the size test below, so a dropped
            // dab uses up as many as a kept one and the rest of the layout does not shift.
            dab->setRotation (dabAngle (field, x, y, mw, mh, nextImageRandom()) + pi / 2.0f);
            if (width < 1.0f || height < 1.0f)
                continue;
            dabs.list.push_back (dab.release());
        }

    // Shuffled from the same generator, so the layout repeats for the same settings.
    const int n = (int) dabs.list.size();
    // Without the shuffle the dabs would overlap row by row, each covering the one before it.
    for (int i = 0; i < n; ++i)
        std::swap (dabs.list[(size_t) i], dabs.list[(size_t) clampInt ((int) (nextImageRandom() * (float) n), 0, n - 1)]);
    // The boxes are recorded here, before the broken paint enlarges the dabs, and do not allow for
    // rotation.
    for (auto* d : dabs.list)
        edgeDabBoxes.push_back (SxBox (d->position.x, d->position.y, d->position.x + d->size.x, d->position.y + d->size.y));

    SpriteSheetList sheets;
    sheets.push_back (&sheet);
    sheets.equalizeSheetSizes();
    auto weave = weaveOf (canvasStyle);
    // Only large masks are drawn reduced: mask width 4000 with working width 1000 gives 0.25. The
    // weave scale shrinks by the same factor, so the texture keeps its size relative to the dabs.
    const float drawScale = std::min (1.0f, q);
    SpriteRendererTextured renderer (sheets, weave.get(), context.renderScale * 0.25f * drawScale);

    // The edge strokes, merged where the placed mask has contrast.
    const auto spread = spreadOf (*edgeCompositeMask, std::max (1, (int) (1.5f * S)));
    {
        // mergeStrokes skips pixels with spread 0, so dabs that touch no other pixels need not be
        // drawn. The spread was taken before the merge overwrites the mask it came from.
        const DabCells merging (*spread, [] (uint8_t v) { return v != 0; });
        const auto strokes = drawGrey (renderer, merging.reaching (dabs.list), mw, mh, drawScale);
        mergeStrokes (*edgeCompositeMask, *strokes, *spread);
    }

    // Broken paint: the same dabs, larger and greyed by the dry-brush pattern of the edge box. It is read
    // only where the painting is not whole.
    if (oilStudyGroundStrength > 0.0f)
    {
        const uint32_t seed = CanvasEdge::seedOf (edgeVariation);
        const float aspect = (float) edgeMask->getWidth() / (float) edgeMask->getHeight();
        for (auto* d : dabs.list)
        {
            // The centre is worked out before the dab is resized, because position is the top left
            // corner.
            const float cx = d->position.x + d->size.x / 2.0f, cy = d->position.y + d->size.y / 2.0f;
            float u = cx, v = cy;
            // The mapping overwrites u and v, so it works on copies and cx, cy remain for placing
            // the enlarged dab.
            placed.mapToUnitSquare (u, v);
            const float value = CanvasEdge::brokenPaintValue (seed, edgeStyleMode == CanvasEdge::squareEdge, u, v, aspect, 0.0f,
                                                             strokeSizeStrength);
            const auto grey = (uint8_t) (int) (value * 255.0f + 0.5f);
            const PackedColor colour = packColor (255, grey, grey, grey);
            d->setColors (colour, colour, colour);
            // A 20 x 10 dab has M 17 and grows to 35 x 29.75, so slim dabs gain more width and
            // close gaps in the pattern.
            const float M = 0.85f * std::max (d->size.x, d->size.y);
            const float width = 1.75f * std::max (M, d->size.x), height = 1.75f * std::max (M, d->size.y);
            d->setSize (width, height);
            d->setPosition (cx - width / 2.0f, cy - height / 2.0f);
            d->setCanvasStrength (0.2f);
        }
        // This tests the mask after the strokes were merged, so the block must follow the merge;
        // otherwise pixels opened by a stroke could lack broken paint.
        DabCells open (*edgeCompositeMask, [] (uint8_t v) { return v != 255; });
        brokenEdgeMask = drawGrey (renderer, open.reachingOverBlack (dabs.list), mw, mh, drawScale);
    }
    // The renderer lets go of its objects before the sheet textures it was built on are deleted,
    // and both happen while the local sheet still exists.
    renderer.releaseGlObjects();
    sheets.deleteTextures();
}

void CanvasEffectV2::applyUnderpainting (SxImageRgbaBytes& target, const SxImageRgbaBytes* stack, const SxBox& rectangle) const
{
    // The last three conditions match those under which renderEdgeMasks makes the broken mask, so
    // it must have run with the same settings.
    if (stack == nullptr || edgeStyleMode == CanvasEdge::none || ! edgeCompositeMask || ! brokenEdgeMask || ! (oilStudyGroundStrength > 0.0f))
        return;
    CanvasUnderpainting::Inputs in;
    in.stack = stack;
    in.edgeComposite = edgeCompositeMask.get();
    in.broken = brokenEdgeMask.get();
    in.ground = oilStudyGroundColor;
    in.strength = oilStudyGroundStrength;
    in.mode = oilStudyGroundStyle;
    CanvasUnderpainting::apply (target, in, rectangle);
}

//==============================================================================================
// The placement tool's owner.

std::vector<SxPlacement*> CanvasEffectV2::getPlacementsToEdit()
{
    if (edgeStyleMode == CanvasEdge::none)
        return {};
    // The pointer leads to the layer's own member, so the tool's edits act on edgePlacement
    // directly.
    return { &edgePlacement };
}

std::vector<SxPlacement*> CanvasEffectV2::getPlacements (SxPlacementTool*)
{
    return getPlacementsToEdit();
}

void CanvasEffectV2::setDocumentOverlay (SxImageRgbaBytes* image)
{
    SxTool::setDocumentOverlay (placementTool, image);
}

void CanvasEffectV2::placementChanged (SxPlacementTool* tool, SxPlacement*, const SxPlacement&, bool finished)
{
    if (edgeStyleMode == CanvasEdge::none)
        return;
    if (finished)
    {
        // The overlay is withdrawn before the preview is released, so the tool is not left with a
        // pointer to a freed image.
        setDocumentOverlay (nullptr);
        {
            const juce::ScopedLock lock (canvasLock);
            placementPreview = {};
        }
        // Called after the lock is released, since the change may lead to code that takes
        // canvasLock itself.
        afterControlChange();
        return;
    }

    {
        const juce::ScopedLock lock (canvasLock);
        // The half-size image is made at the first move and reused until the drag finishes; a
        // width of 1001 gives 500.
        if (! placementPreview)
        {
            const auto* own = renderImage ? renderImage.get() : getCallbackSourceImage();
            if (own == nullptr || own->isEmpty())
                return;
            placementPreview = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes ((int) ((float) own->getWidth() * 0.5f),
                                                                                   (int) ((float) own->getHeight() * 0.5f)));
            placementPreview->clear();
        }
        // Without an edge mask, or for another tool, nothing is drawn and the overlay keeps its
        // present content, which is clear when just created.
        if (edgeMask && tool != nullptr && tool == placementTool)
            drawPlacementPreview();
    }
    setDocumentOverlay (placementPreview.get());
}

void CanvasEffectV2::drawPlacementPreview()
{
    // The caller must hold canvasLock and have checked that both placementPreview and edgeMask
    // exist.
    auto& preview = *placementPreview;
    preview.clear();
    if (preview.isEmpty())
        return;
    SxPlacement half = edgePlacement;
    // Centre and size are halved to match the preview's scale, and the geometry is then recomputed
    // from them.
    half.centre = SxVertex (edgePlacement.centre.x * 0.5f, edgePlacement.centre.y * 0.5f);
    half.size = SxVertex (edgePlacement.size.x * 0.5f, edgePlacement.size.y * 0.5f);
    half.updateGeometry();
    SxBox box = half.getBoundingBox();
    clipRectToBounds (box, SxBox (0.0f, 0.0f, (float) (preview.getWidth() - 1), (float) (preview.getHeight() - 1)));
    // Clipping can turn the box inside out when the placement lies wholly off the image; the
    // cleared preview is then already right.
    if (box.maxX < box.minX || box.maxY < box.minY)
        return;
    const auto& mask = *edgeMask;
    const int mw = mask.getWidth(), mh = mask.getHeight();
    for (int y = (int) box.minY; y <= (int) box.maxY; ++y)
        for (int x = (int) box.minX; x <= (int) box.maxX; ++x)
        {
            float u = (float) x, v = (float) y;
            half.mapToUnitSquare (u, v);
            // The bounding box of a turned placement also holds pixels outside the shape, and
            // these are left transparent.
            if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                continue;
            const int e = mask.at (clampInt ((int) (u * (float) mw), 0, mw - 1), clampInt ((int) (v * (float) mh), 0, mh - 1));
            // The painted area appears as a black veil whose alpha does not exceed 100, so the
            // picture stays visible under it.
            preview.setPixel (packColor ((uint8_t) previewAlpha (e), 0, 0, 0), x, y);
        }
}
