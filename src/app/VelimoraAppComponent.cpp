/*
 * Gives the generic main component its product-specific application id and style category names,
 * and starts the plug-in installer with its default helpers.
 */
#include "app/VelimoraAppComponent.h"

#include "app/plugininstall/PluginInstaller.h"
#include "core/system/OpenPanel.h"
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

void VelimoraAppComponent::openPluginInstaller()
{
    // The three helpers are owned here and only lent by reference, so they are destroyed as soon
    // as show has returned.
    const auto dialogs = PluginInstaller::createDefaultDialogs();
    const auto panel = OpenPanel::createDefault();
    const auto administrator = PluginInstaller::createDefaultAdministrator();
    PluginInstaller::show (PluginInstaller::Environment::standard(), *dialogs, *panel, *administrator);
}
