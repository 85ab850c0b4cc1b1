// The records layers keep inside their property sets: light, shading, segment and placement, read from a
// property-set stream.

#include "FuzzSupport.h"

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
    return { FuzzSupport::bytesOf (owner) };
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
    return 0;
}
