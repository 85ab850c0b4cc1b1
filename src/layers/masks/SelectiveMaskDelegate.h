#pragma once

namespace juce { class Component; }
class SelectMaskData;
struct SelectMaskRecipe;

// How the selective-mask wizard reports to the layer that opened it. Every operation runs on the
// message thread.
class SelectiveMaskDelegate
{
public:
    virtual ~SelectiveMaskDelegate() = default;

    /** The finished mask; the layer copies it. */
    virtual void selectiveMaskChanged (const SelectMaskData& mask) = 0;
    /** The recipe the mask was made with; the layer copies it. */
    virtual void selectMaskRecipeChanged (const SelectMaskRecipe& recipe) = 0;
    /** The wizard closed. */
    virtual void maskEditingEnded() = 0;
    /** A control of the wizard changed (handled like the layer's own controls). */
    virtual void controlChanged (juce::Component* source) = 0;
};
