#pragma once

#include "framework-adaptations/ModalReleaseTarget.h"
#include "widgets/core/SxModelInputCallback.h"
#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every kit container and panel.

    The control protocol: a control is known by its component name; a control bound to a settings
    field writes that field first and then tells its owner; the owner calls update to copy fields back
    into controls, silently; children are placed by layout expressions (setBoundsExpression); a
    component owns the children it adds, and its destructor deletes those still attached. */
class SxComponent : public juce::Component,
                    public SxUpdateComponent,
                    public SxModelInputCallback,
                    public ModalReleaseTarget
{
public:
    explicit SxComponent (const juce::String& name);
    ~SxComponent() override;

    /** Nothing here; containers forward it to the controls they hold. */
    void update() override;

    /** A release landed outside this modal component: tells modalInputCallback, if set. Modal panels
        override it to close or dismiss themselves. */
    void mouseUpOutsideWhenModal() override;

    /** Installs the modal release hook once the component is in a window. */
    void parentHierarchyChanged() override;

    /** Not owned; nullptr after construction. */
    SxModelInputCallback* modalInputCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxComponent)
};
