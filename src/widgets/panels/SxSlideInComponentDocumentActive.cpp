#include "widgets/panels/SxSlideInComponentDocumentActive.h"

#include "platform/GenericAppComponent.h"
#include "platform/document/GenericAppDocument.h"

SxSlideInComponentDocumentActive::SxSlideInComponentDocumentActive (const juce::String& name,
                                                                    SxSlideInComponentCallback* callback)
    : SxSlideInComponent (name, callback)
{
}

bool SxSlideInComponentDocumentActive::canModalEventBeSentToComponent (const juce::Component* target)
{
    auto* app = getMainAppComponent();
    return app != nullptr && target != nullptr
        && target == static_cast<const juce::Component*> (app->getDocumentView());
}
