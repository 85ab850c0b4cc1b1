#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Layer;
class SubLayer;

// The two process-wide lists of prototypes that stored class names are created from: layer kinds and
// FX kinds, searched in registration order. The main component fills them at start-up; afterwards they
// are only read. The registries never delete their prototypes.

/** Appends a layer prototype (no duplicate check). */
void registerLayerPrototype (Layer* prototype);

/** Appends an FX prototype. */
void registerSubLayerPrototype (SubLayer* prototype);

/** The FX prototypes in registration order (the layer panel's FX call-out lists them). */
const std::vector<SubLayer*>& getSubLayerPrototypes();

/** A new layer (owned by the caller, default settings) of the kind whose class name equals name
    exactly, looked up first among the layers, then among the FX; nullptr when none. Names of older
    files are mapped first ("StylizedColorV4Effect", "StylizedColorV4SubLayer"). */
std::unique_ptr<Layer> createLayerByClassName (const juce::String& name);

/** The current class name of an older stored one; other names unchanged. */
juce::String currentLayerClassName (const juce::String& storedName);

/** Empties both lists without deleting the prototypes (tests). */
void clearLayerPrototypes();
