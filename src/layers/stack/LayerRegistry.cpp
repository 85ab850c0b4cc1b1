/*
 * Turns a stored class name into a new layer by asking registered prototypes to create an
 * instance. Both lists hold borrowed pointers, so a prototype must outlive its entry. Lookup first
 * maps old names, then searches layers before FX.
 */
#include "layers/stack/LayerRegistry.h"

#include "layers/base/SubLayer.h"

#include <vector>

namespace
{
    std::vector<Layer*>& layerPrototypes()
    {
        // Built on first use, so a registration made during static initialisation still finds a
        // live list.
        static std::vector<Layer*> list;
        return list;
    }

    std::vector<SubLayer*>& subLayerPrototypes()
    {
        static std::vector<SubLayer*> list;
        return list;
    }

    template <typename Prototype>
    std::unique_ptr<Layer> createFrom (const std::vector<Prototype*>& prototypes, const juce::String& name)
    {
        // The first match wins; a later prototype with the same class name is never reached.
        for (auto* prototype : prototypes)
            if (prototype->getClassName() == name)
                return prototype->createInstance();
        return nullptr;
    }
}

void registerLayerPrototype (Layer* prototype)
{
    if (prototype != nullptr)
        layerPrototypes().push_back (prototype);
}

const std::vector<SubLayer*>& getSubLayerPrototypes()
{
    // This is the live list, not a copy: later registrations and clearLayerPrototypes show through
    // the reference.
    return subLayerPrototypes();
}

void registerSubLayerPrototype (SubLayer* prototype)
{
    if (prototype != nullptr)
        subLayerPrototypes().push_back (prototype);
}

juce::String currentLayerClassName (const juce::String& storedName)
{
    if (storedName == "StylizedColorV4Effect")
        return "StylizedColorEffect";
    if (storedName == "StylizedColorV4SubLayer")
        return "StylizedColorSubLayer";
    return storedName;
}

std::unique_ptr<Layer> createLayerByClassName (const juce::String& name)
{
    const auto className = currentLayerClassName (name);
    // An empty name stops here instead of being compared with the prototypes.
    if (className.isEmpty())
        return nullptr;
    if (auto layer = createFrom (layerPrototypes(), className))
        return layer;
    return createFrom (subLayerPrototypes(), className);
}

void clearLayerPrototypes()
{
    layerPrototypes().clear();
    subLayerPrototypes().clear();
}
