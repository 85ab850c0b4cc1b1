// The records layers keep inside their property sets: light, shading, segment and placement, and the
// canvas layer's own set (with its edge placement) against a photo, read from a property-set stream.

#include "FuzzSupport.h"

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
    return { FuzzSupport::bytesOf (owner), FuzzSupport::bytesOf (canvasSet) };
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
    return 0;
}
