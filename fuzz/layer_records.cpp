// The records layers keep inside their property sets: light, shading, segment and placement, the
// canvas layer's own set (with its edge placement) against a photo, the texture relief layer's set and
// the aged paint layer's set (with a point stroke), read from a property-set stream.

#include "FuzzSupport.h"

#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/aged/AgedPaint.h"
#include "effects/surface/CanvasEffectV2.h"
#include "support/SourceImageCallback.h"

#include "imaging/geometry/SxPlacement.h"
#include "imaging/geometry/SxSegment.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/storage/SxPropertySet.h"

VELIMORA_FUZZ_SEEDS (layer_records)
{
    SxPropertySet owner;
    SxLight().save (owner, "light");
    SxShading().save (owner, "shading");
    SxSegment().save (owner, "segment");
    SxPlacement().save (owner, "placement", SxVertex (640.0f, 480.0f, 1.0f), 0);
    SourceImageCallback photo (64, 48);
    CanvasEffectV2 canvas;
    canvas.setLayerCallback (&photo);
    canvas.canvasColorFromImage = true;
    SxPropertySet canvasSet;
    canvas.saveSettings (canvasSet, SaveOptions());
    canvas.setLayerCallback (nullptr);
    AbrasionEffect relief;
    relief.styleMode = 1;
    SxPropertySet reliefSet;
    relief.saveSettings (reliefSet, SaveOptions());
    AgedPaint aged;
    PointMaskStroke stroke;
    stroke.points = { SxVertex (4.0f, 5.0f), SxVertex (30.0f, 20.0f) };
    stroke.brushSize = 12.0f;
    aged.pointStrokes.push_back (stroke);
    aged.documentSize = SxVertex (64.0f, 48.0f);
    SxPropertySet agedSet;
    aged.saveSettings (agedSet, SaveOptions());
    return { FuzzSupport::bytesOf (owner), FuzzSupport::bytesOf (canvasSet), FuzzSupport::bytesOf (reliefSet),
             FuzzSupport::bytesOf (agedSet) };
}

VELIMORA_FUZZ_TARGET (layer_records)
{
    SxPropertySet owner;
    FuzzSupport::readSet (owner, data, size);
    SxLight light;
    light.load (owner, "light");
    SxShading shading;
    shading.load (owner, "shading");
    SxSegment segment;
    segment.load (owner, "segment");
    SxPlacement placement;
    placement.load (owner, "placement", SxVertex (640.0f, 480.0f, 1.0f), 0);

    // The canvas layer's set, loaded against a small photo: every value bounded, the colour picked.
    SourceImageCallback photo (64, 48);
    CanvasEffectV2 canvas;
    canvas.setLayerCallback (&photo);
    canvas.loadSettings (owner, SaveOptions());
    SxPropertySet again;
    canvas.saveSettings (again, SaveOptions());
    canvas.setLayerCallback (nullptr);

    // The texture relief layer's set: clamped values, a bounded seed, rubThrough 1.
    AbrasionEffect relief;
    relief.loadSettings (owner, SaveOptions());
    SxPropertySet reliefAgain;
    relief.saveSettings (reliefAgain, SaveOptions());

    // The aged paint layer's set against a small photo: settings kept to 0..1, strokes rescaled and bounded.
    AgedPaint aged;
    aged.setLayerCallback (&photo);
    aged.loadSettings (owner, SaveOptions());
    SxPropertySet agedAgain;
    aged.saveSettings (agedAgain, SaveOptions());
    aged.setLayerCallback (nullptr);
    return 0;
}
