// Impressionism: dabs painted by hand with the brush tools.

#include "effects/stroke/impressionism/Impressionism.h"

#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "effects/stroke/impressionism/ImpressionismHandDabs.h"
#include "effects/stroke/painting/HandDabs.h"
#include "effects/stroke/painting/HandPaintingBatch.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"

void Impressionism::paintDab (const SxVertex& centre, SxBrush* brush, bool erase)
{
    // With point masks the base class handles both painting and erasing, and nothing below runs.
    if (usesPointMasks())
    {
        VelimoraEffect::paintDab (centre, brush, erase);
        return;
    }
    const HandPaintingBatch batch;
    auto& gpu = getGpuObjects();
    if (paintedImage.get() == nullptr || colorSource.get() == nullptr || gpu.brushSheet == nullptr)
        return;
    if (fillMask.get() == nullptr)
        fillMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (paintedImage->getWidth(), paintedImage->getHeight()));
    manualStrokeInProgress = true;
    const auto& hand = ManualBrushValues::shared();

    if (erase)
    {
        // The erase dab takes its size from the shared manual brush values, not from the brush
        // argument, and needs neither the orientation field nor the dab settings below.
        currentStroke.add ({ HandDabs::makeEraseDab (centre, hand.manualBrushSize) }, true);
        return;
    }

    ImpressionismHandDabs::Inputs in;
    in.colourSource = colorSource.get();
    in.sheet = gpu.brushSheet.get();
    // The inputs hold a bare pointer to the field, so this local must stay in scope until
    // paintAround returns.
    const auto field = photoOrientationField();
    in.orientation = field.get();
    in.width = paintedImage->getWidth();
    in.height = paintedImage->getHeight();
    in.dabBase = getManualDabSize();
    in.bristleStrength = settings.bristleStrength;
    in.variation = settings.mVariation;
    const auto k = getDabSizeFactors();
    in.k0 = k.k0;
    in.k1 = k.k1;
    in.maxCount = getMaxHandDabs();
    in.angleHook = this;
    std::vector<Sprite*> made;
    // Without a brush the size is 0: scatter vanishes and the area ratio falls back to 1, which
    // normally leaves a single dab on the centre.
    ImpressionismHandDabs::paintAround (made, in, centre, brush != nullptr ? brush->getSize() : 0.0f);
    currentStroke.add (made, false);
}

void Impressionism::prepareHandDabRenderer (SpriteRenderer2ColorBrush& renderer, bool erasing)
{
    renderer.spill = erasing ? 0.0f : getConformStrength() * settings.spill;
    // Depth here is twelve times what render() passes for the same settings. Erasing leaves the
    // renderer's depth as it was and just turns spill off.
    if (! erasing)
        renderer.depth = getDepthStrengthFactor() * settings.bristleDepth * 12.0f;
}
