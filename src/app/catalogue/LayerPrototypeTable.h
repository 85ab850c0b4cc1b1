#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class Layer;

// The product's layer kinds, in the order they are registered at start-up: which registry takes each
// and where the catalogue lists it. A row whose class is not part of the system yet has no factory and
// is skipped.
namespace LayerPrototypeTable
{
    enum class Registry { layers, subLayers };
    enum class Place { notListed, velimoraPro, impasto, autoPaint };

    struct Row
    {
        const char* className;
        Registry registry;
        Place place;
    };

    // The 27 rows in registration order.
    const std::vector<Row>& rows();

    // A new default-constructed layer of the row's class, or nullptr when the class is not built yet.
    std::unique_ptr<Layer> create (const juce::String& className);

    // Registers every row's kind in the layer registries (unless the canvas is registered already), for the
    // tools and tests that create layers by class name without a main component. The prototypes live until
    // the process ends.
    void registerWithoutMainComponent();

    // The sub-category names of the places.
    inline const char* const velimoraProName = "Velimora Pro";
    inline const char* const impastoName = "Impasto";
    inline const char* const autoPaintName = "Auto Paint";
}
