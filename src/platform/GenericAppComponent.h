#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The application's main component as the lower subsystems see it: a few virtual hooks that the
// product's main component answers. It starts as this small base class; the application frame
// derives from it. Tests subclass it to inject what they need (for example a resource pack stream).
class GenericAppComponent
{
public:
    GenericAppComponent() = default;
    virtual ~GenericAppComponent();

    // The application's folder and settings name; the generic frame answers "Lumendrix".
    virtual juce::String getAppFolderName() const;

    // Base name of the resource pack file ("<name>.bin"); the generic frame answers getAppFolderName().
    virtual juce::String getResourcePackName() const;

    // A stream to read the resource pack from instead of the installed file, owned by the caller, or
    // nullptr (the application's own components always answer nullptr).
    virtual std::unique_ptr<juce::InputStream> createResourcePackStream() const;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponent)
};

// The process-wide main component, or nullptr before start-up has made one.
GenericAppComponent* getMainAppComponent() noexcept;

// Installs (or with nullptr removes) the process-wide main component; it is not owned. A component
// that is destroyed while installed removes itself.
void setMainAppComponent (GenericAppComponent* component) noexcept;
