#pragma once

#include "widgets/core/SxComponent.h"

/** A layout row holding two or three controls side by side; deletes them with itself. */
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent ({}) { setSize (253, 0); }

    JUCE_DECLARE_NON_COPYABLE (SxLayoutControllerCombinedComponent)
};
