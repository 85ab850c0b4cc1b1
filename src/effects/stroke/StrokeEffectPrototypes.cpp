/*
 * Creates one static instance of each brush-stroke effect on the first call and passes its address
 * to the layer registry. Further calls would pass the same addresses again, since the statics are
 * built once.
 */
#include "effects/stroke/StrokeEffectPrototypes.h"

#include "effects/stroke/variants/GardenVelimoraEffect.h"
#include "effects/stroke/variants/ImpressionEffect.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "layers/stack/LayerRegistry.h"

void registerStrokeEffectPrototypes()
{
    // The registry never deletes its prototypes; they live as long as the process.
    static VelimoraEffect allaPrima;
    registerLayerPrototype (&allaPrima);
    static Impressionism impressionism;
    registerLayerPrototype (&impressionism);
    static ImpressionEffect tache;
    registerLayerPrototype (&tache);
    static GardenVelimoraEffect enPleinAir;
    registerLayerPrototype (&enPleinAir);
}
