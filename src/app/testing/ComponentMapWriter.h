#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// For tests that drive the real application through the window system: while the variable
// VELIMORA_COMPONENT_MAP names a file, the application rewrites that file (when it changed, at most
// every 200 ms) as JSON describing every component of its windows and its commands:
//   {"components":[{"name","id","bounds":[x,y,w,h],"visible","enabled","text"}, ...],
//    "commands":[{"id","name","enabled"}, ...],
//    "modal": the name of the currently modal component, or null,
//    "mouseDowns": the mouse presses the application has received, on any window (blocked ones too),
//    "document": {"photoStamp", "maskRegenerations", "layers":[{"class","maskMode","maskStamp",
//                 "maskCurves","bands","ellipses"}, ...], "activeTool": its button's name, "photoWidth",
//                 "photoHeight": the full-size photo's} for the product's stack, or null}
// Bounds are screen pixels; "visible" means showing on screen (itself and every parent visible).
// The file is written beside its target and renamed into place, so a reader never sees half of it.
class ComponentMapWriter : private juce::Timer
{
public:
    /** Writes to the file; commands come from the manager when one is given (not owned). */
    ComponentMapWriter (const juce::File& target, juce::ApplicationCommandManager* commands);
    ~ComponentMapWriter() override;

    /** The writer the variable asks for, or nullptr when it is unset or empty. */
    static std::unique_ptr<ComponentMapWriter> createFromEnvironment (juce::ApplicationCommandManager* commands);

    /** The map as it stands now. */
    juce::String describe() const;
    /** Writes the map now when it differs from the last one written. */
    void writeIfChanged();

    /** The text a component shows (button caption, label, editor, slider value, combo box), or empty. */
    static juce::String textOf (const juce::Component& component);

    static constexpr int intervalMs = 200;

private:
    void timerCallback() override { writeIfChanged(); }

    // Counts presses, so a test can tell a click the application received from one still on its way.
    struct PressCounter : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    juce::File target;
    juce::ApplicationCommandManager* commands;
    PressCounter pressCounter;
    juce::String lastWritten;

    JUCE_DECLARE_NON_COPYABLE (ComponentMapWriter)
};
