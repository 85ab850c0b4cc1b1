/*
 * Lets mouse events through to the document view while the panel is modal; the match is exact, so
 * a child of that view does not count.
 */
#include "widgets/panels/SxSlideInComponentDocumentActive.h"

#include "core/services/AppServices.h"

SxSlideInComponentDocumentActive::SxSlideInComponentDocumentActive (const juce::String& name,
                                                                    SxSlideInComponentCallback* callback)
    : SxSlideInComponent (name, callback)
{
}

bool SxSlideInComponentDocumentActive::canModalEventBeSentToComponent (const juce::Component* target)
{
    // Without the null test, a null target would match when there is no document view.
    return target != nullptr && target == AppServices::get().getDocumentViewComponent();
}
