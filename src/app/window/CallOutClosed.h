#pragma once

#include "widgets/core/SxControlChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Told when a call-out closes by itself (a release outside it): runs the action in a later message, so
// the call-out is never deleted inside its own notification. Dropping this object cancels the action.
struct CallOutClosed : SxControlChangedCallback
{
    explicit CallOutClosed (std::function<void()> whenClosed) : action (std::move (whenClosed)) {}

    void controlChanged (juce::Component*) override
    {
        juce::MessageManager::callAsync ([safe = juce::WeakReference<CallOutClosed> (this)]
        {
            if (safe != nullptr && safe->action)
                safe->action();
        });
    }

    std::function<void()> action;
    JUCE_DECLARE_WEAK_REFERENCEABLE (CallOutClosed)
};
