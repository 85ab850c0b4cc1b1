#include "effects/stroke/StrokeEffectPrototypes.h"

#include "effects/stroke/VelimoraEffect.h"
#include "layers/stack/LayerRegistry.h"

void registerStrokeEffectPrototypes()
{
    // The registry never deletes its prototypes; they live as long as the process.
    static VelimoraEffect allaPrima;
    registerLayerPrototype (&allaPrima);
}
