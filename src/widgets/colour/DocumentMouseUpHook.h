#pragma once

#include "core/services/GenericAppDocumentMouseInterceptCallback.h"

/** The document view's mouse hook for a class that is itself a component: the view's release arrives
    as documentMouseUp, apart from the component's own mouseUp. */
class DocumentMouseUpHook : public GenericAppDocumentMouseInterceptCallback
{
public:
    virtual void documentMouseUp (const juce::MouseEvent&) = 0;

private:
    void mouseUp (const juce::MouseEvent& e) final { documentMouseUp (e); }

protected:
    ~DocumentMouseUpHook() = default;
};
