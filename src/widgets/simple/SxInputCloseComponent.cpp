#include "widgets/simple/SxInputCloseComponent.h"

#include "platform/GenericAppComponent.h"

SxInputCloseComponent::SxInputCloseComponent (const juce::String& name) : SxComponent (name)
{
    if (auto* main = getMainAppComponent())
        main->showModalPanel (this, 0);
}

void SxInputCloseComponent::mouseUpOutsideWhenModal()
{
    if (auto* main = getMainAppComponent())
        main->dismissModalPanel (this);
    else
        exitModalState (0);
    if (modalInputCallback != nullptr)
        modalInputCallback->modalInputAttempted (this);
    delete this;
}
