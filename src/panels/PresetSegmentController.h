#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ColorComponent;
class PresetSegmentControllerCallback;

/** The style browser's bar of tiled buttons (categories, applications): one image button per entry
    with its text on a label, exactly one entry drawn selected (its pressed picture). A click on another
    entry selects it and reports it; clicks on the selected one, while disabled, or on transparent parts
    of a tile do nothing. Programmatic selection reports nothing. */
class PresetSegmentController : public juce::Component,
                                public juce::Button::Listener
{
public:
    explicit PresetSegmentController (bool centred);
    ~PresetSegmentController() override;

    /** Appends an entry (not yet shown): defaultWidth becomes half the first entry's picture width. */
    void addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& text);
    /** Places the entries (once, after adding them) and selects the first. */
    void layoutSegments();
    void setSelectedIndex (int index);
    void buttonClicked (juce::Button* entry) override;
    void setEnabled (bool shouldBeEnabled);
    void paint (juce::Graphics&) override {}

    int getSegmentWidth (int index) const;
    int getSegmentX (int n) const;
    int getTotalWidth() const;
    int getMaxSegmentWidth() const;
    int getNumSegments() const noexcept { return (int) entries.size(); }
    juce::ImageButton* getSegment (int index) const;
    int getSelectedIndex() const;
    /** The component the entries sit on (laid out by the bar; the browser's row layouts move it). */
    juce::Component* getBacking() const noexcept;

    const bool centred;
    int defaultWidth = 0;
    int entryHeight = 0;
    bool sizeToText = false;
    juce::Colour selectedLabelColour { juce::Colours::white };
    juce::Colour labelColour { juce::Colours::black };
    PresetSegmentControllerCallback* callback = nullptr;

    /** Entries answer clicks only on pixels at least this opaque. */
    static constexpr float hitAlpha = 0.5f;

private:
    void setEntryImages (juce::ImageButton& entry, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    juce::Label* labelOf (juce::ImageButton& entry) const;

    std::vector<int> widths;
    std::vector<juce::ImageButton*> entries;
    juce::StringArray texts;
    juce::ImageButton* selectedEntry = nullptr;
    juce::Image savedNormal, savedOver, savedDown;
    ColorComponent* backing = nullptr;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE (PresetSegmentController)
};
