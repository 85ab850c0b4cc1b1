/*
 * Opens and closes the kit's call-outs through a replaceable factory. The built-in factory picks
 * the box class from the request, then attaches the owner callback; close goes through the same
 * path as a release outside the box.
 */
#include "widgets/core/KitCallOuts.h"

#include "widgets/callouts/SxHorizontalCallOutBox.h"

namespace
{
    class KitFactory : public KitCallOuts::Factory
    {
    public:
        juce::Component* open (const KitCallOuts::Request& request) override
        {
            if (request.content == nullptr)
                return nullptr;
            SxCallOutBox* box = nullptr;
            if (request.horizontal)
                box = new SxHorizontalCallOutBox (*request.content, request.target, request.parent);
            else
                box = new SxCallOutBox (*request.content, request.target, request.parent, request.placementOption);
            box->ownerCallback = request.owner;
            // Zero counts as a requested size; only negative values keep the box's own.
            if (request.arrowSize >= 0.0f)
            {
                box->setArrowSize (request.arrowSize);
                // The constructor placed the box with its own arrow size, so it is placed again
                // for the new one.
                box->updatePosition (box->getTargetArea(), box->getAvailableArea());
            }
            return box;
        }

        void close (juce::Component* callOut) override
        {
            if (auto* box = dynamic_cast<SxCallOutBox*> (callOut))
                box->mouseUpOutsideWhenModal();
        }
    };

    KitCallOuts::Factory* installedFactory = nullptr;
}

KitCallOuts::Factory* KitCallOuts::getFactory() noexcept
{
    static KitFactory kitFactory;
    return installedFactory != nullptr ? installedFactory : &kitFactory;
}

void KitCallOuts::setFactory (Factory* factory) noexcept
{
    // The previous factory is not deleted.
    installedFactory = factory;
}
