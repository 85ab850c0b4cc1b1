#include "app/VelimoraAppComponent.h"

juce::StringArray VelimoraAppComponent::getCategoryNames() const
{
    return { "Impression", "Realism", "Alla Prima", "Wet-on-Wet", "Broken Color", "Impasto", "Pointillism",
             "User Presets" };
}
