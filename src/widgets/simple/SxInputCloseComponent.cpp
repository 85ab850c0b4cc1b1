/*
 * Becomes modal through the app services, and leaves by exitModalState when none are installed at
 * closing time.
 */
#include "widgets/simple/SxInputCloseComponent.h"

#include "core/services/AppServices.h"

SxInputCloseComponent::SxInputCloseComponent (const juce::String& name) : SxComponent (name)
{
    AppServices::get().showModalPanel (this, 0);
}

void SxInputCloseComponent::mouseUpOutsideWhenModal()
{
    if (auto* services = AppServices::installed())
        services->dismissModalPanel (this);
    else
        exitModalState (0);
    if (modalInputCallback != nullptr)
        modalInputCallback->modalInputAttempted (this);
    // Comes last because the calls above still use this object.
    delete this;
}
