/*
 * Keeps a duplicate-free list of kit controls and forwards update to them. Entries hold safe
 * pointers, so deleted controls turn null and are purged before each forwarding. An entry either
 * depends on the parent it was registered under or stays through any move.
 */
#include "widgets/core/SxUpdateList.h"

namespace
{
    template <typename Entries>
    bool listed (const Entries& entries, juce::Component* control)
    {
        for (const auto& e : entries)
            if (e.control.getComponent() == control)
                return true;
        return false;
    }
}

void SxUpdateList::add (juce::Component* control)
{
    // The cast also rejects nullptr, so the parent lookup below is safe.
    if (dynamic_cast<SxUpdateComponent*> (control) == nullptr || listed (controls, control))
        return;
    controls.add ({ control, control->getParentComponent(), true });
}

void SxUpdateList::addAnywhere (juce::Component* control)
{
    if (dynamic_cast<SxUpdateComponent*> (control) == nullptr || listed (controls, control))
        return;
    controls.add ({ control, nullptr, false });
}

void SxUpdateList::remove (juce::Component* control)
{
    controls.removeIf ([control] (const Entry& e) { return e.control.getComponent() == control; });
}

void SxUpdateList::dropDeparted()
{
    // The framework tells a parent of a removed child only while the child is showing, so a control
    // that left the component it was registered in is dropped here too.
    controls.removeIf ([] (const Entry& e)
                       {
                           auto* c = e.control.getComponent();
                           return c == nullptr || (e.followsParent && c->getParentComponent() != e.parentWhenAdded);
                       });
}

void SxUpdateList::followChildren (juce::Component& container)
{
    // Dropping comes first: a control moved here from another parent loses its old entry and is
    // registered again under this container. Otherwise it would count as listed and be dropped
    // later.
    dropDeparted();
    for (auto* child : container.getChildren())
        add (child);
}

void SxUpdateList::updateAll()
{
    dropDeparted();
    // An update may change the list, so the loop runs over a copy.
    const auto snapshot = controls;
    for (const auto& e : snapshot)
        if (auto* c = e.control.getComponent())
            if (auto* control = dynamic_cast<SxUpdateComponent*> (c))
                control->update();
}
