#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxControlChangedCallback;

/** Where the kit's popover list and brush previews get their call-outs from: the kit's call-out boxes
    (SxCallOutBox, or SxHorizontalCallOutBox for sideways requests) unless another factory is
    installed, as tests do. */
namespace KitCallOuts
{
    struct Request
    {
        /** Shown in the call-out, not owned by it. */
        juce::Component* content = nullptr;
        /** The area the arrow points at, in the parent's coordinates. */
        juce::Rectangle<int> target;
        juce::Component* parent = nullptr;
        /** 0: any side; 1: only below or above. */
        int placementOption = 0;
        /** Sideways placement (the arrow on the left or right), as the brush preview uses. */
        bool horizontal = false;
        /** The arrow's size; negative keeps the call-out's own. */
        float arrowSize = -1.0f;
        /** Told once when the call-out closes by itself (a release outside it); may be nullptr. */
        SxControlChangedCallback* owner = nullptr;
    };

    class Factory
    {
    public:
        virtual ~Factory() = default;
        /** A new call-out showing the content, in its parent, visible; the caller owns it. */
        virtual juce::Component* open (const Request& request) = 0;
        /** Closes a call-out as a release outside it would (it hides and tells its owner, once). */
        virtual void close (juce::Component* callOut) = 0;
    };

    /** The installed factory, else the kit's own. */
    Factory* getFactory() noexcept;
    /** Installs a factory (not owned), or with nullptr goes back to the kit's own. */
    void setFactory (Factory* factory) noexcept;
}
