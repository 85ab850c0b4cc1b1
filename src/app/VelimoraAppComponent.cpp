#include "app/VelimoraAppComponent.h"

#include "framework-adaptations/PluginSession.h"

juce::String VelimoraAppComponent::getBundleIdentifier() const
{
    return PluginSession::getApplicationId();
}

juce::StringArray VelimoraAppComponent::getCategoryNames() const
{
    return { "Impression", "Realism", "Alla Prima", "Wet-on-Wet", "Broken Color", "Impasto", "Pointillism",
             "User Presets" };
}
