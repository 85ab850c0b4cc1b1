// Layer stack records: a property-set stream holding a saved stack or a selection of its layers (layer
// classes, their settings text, FX sub-layers), loaded into a stack of test layer kinds and appended to
// one; every layer and FX reads its settings (loadSubLayer, Layer::loadSettings).

#include "FuzzSupport.h"

#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStackRecord.h"
#include "support/TestLayerKinds.h"

namespace
{
    using namespace TestLayerKinds;

    // The kinds a record may name, registered once for the process.
    struct Kinds
    {
        ColourLayer colour;
        SourceLayer source;
        CanvasLayer canvas;
        InvertBeforeFx invert;
        HalveAlphaAfterFx halve;
        Kinds()
        {
            registerLayerPrototype (&colour);
            registerLayerPrototype (&source);
            registerLayerPrototype (&canvas);
            registerSubLayerPrototype (&invert);
            registerSubLayerPrototype (&halve);
        }
    };

    void registerKinds()
    {
        static Kinds kinds;
    }
}

VELIMORA_FUZZ_SEEDS (layer_stack_record)
{
    registerKinds();
    LayerManager stack;
    stack.appendLayer (new PhotoLayer (4, 4, packColor (255, 128, 128, 128)));
    auto* colour = new ColourLayer();
    colour->level = 3;
    colour->setLayerName ("Trees");
    stack.appendLayer (colour);
    stack.appendLayer (new CanvasLayer());
    colour->appendSubLayer (new InvertBeforeFx());
    colour->appendSubLayer (new HalveAlphaAfterFx());
    FuzzSupport::Seeds seeds;
    SxPropertySet whole, selected;
    stack.saveLayerStack (whole, {});
    colour->setSelected (true);
    LayerStackRecord::saveSelected (stack, selected);
    for (const auto* record : { &whole, &selected })
        seeds.push_back (FuzzSupport::bytesOf (*record));
    return seeds;
}

VELIMORA_FUZZ_TARGET (layer_stack_record)
{
    registerKinds();
    SxPropertySet record;
    FuzzSupport::readSet (record, data, size);
    LayerManager stack;
    stack.appendLayer (new PhotoLayer (4, 4, packColor (255, 128, 128, 128)));
    stack.loadLayerStack (record, nullptr, {}, false);
    LayerStackRecord::appendFrom (stack, record, nullptr, false);
    // Every stored text as settings text too.
    const auto& values = record.getAllProperties().getAllValues();
    for (int i = 0; i < values.size() && i < 16; ++i)
    {
        SxPropertySet settings;
        LayerStackRecord::restoreSettings (values[i], settings);
    }
    return 0;
}
