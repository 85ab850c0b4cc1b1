#pragma once

#include "framework-adaptations/ModalReleaseTarget.h"
#include "widgets/core/KitCallOuts.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <vector>

// A stand-in for the kit's call-out boxes: a plain component holding the content at its top left, in
// the requested parent. A release outside it (through the modal release hook) or close() tells the
// owner once, as the kit's call-out does. Installed for the fixture's lifetime.
namespace FakeCallOuts
{
    class CallOut : public juce::Component,
                    public ModalReleaseTarget
    {
    public:
        explicit CallOut (const KitCallOuts::Request& r) : request (r)
        {
            setName ("FakeCallOut");
            addAndMakeVisible (r.content);
            setSize (r.content->getWidth(), r.content->getHeight());
            if (r.parent != nullptr)
                r.parent->addAndMakeVisible (this);
        }
        ~CallOut() override
        {
            if (request.content != nullptr && request.content->getParentComponent() == this)
                removeChildComponent (request.content);
        }
        void mouseUpOutsideWhenModal() override
        {
            if (closed)
                return;
            closed = true;
            setVisible (false);
            if (auto* owner = request.owner)
            {
                request.owner = nullptr;
                owner->controlChanged (this);
            }
        }

        KitCallOuts::Request request;
        bool closed = false;
    };

    class Factory : public KitCallOuts::Factory
    {
    public:
        Factory() { KitCallOuts::setFactory (this); }
        ~Factory() override { KitCallOuts::setFactory (nullptr); }

        juce::Component* open (const KitCallOuts::Request& request) override
        {
            requests.push_back (request);
            auto* box = new CallOut (request);
            opened.push_back (box);
            return box;
        }
        void close (juce::Component* callOut) override
        {
            ++closes;
            if (auto* box = dynamic_cast<CallOut*> (callOut))
                box->mouseUpOutsideWhenModal();
        }
        /** Call-outs opened and not yet deleted. */
        int live() const
        {
            int count = 0;
            for (auto& box : opened)
                count += box != nullptr ? 1 : 0;
            return count;
        }

        std::vector<KitCallOuts::Request> requests;
        std::vector<juce::Component::SafePointer<juce::Component>> opened;
        int closes = 0;
    };
}
