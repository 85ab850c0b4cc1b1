#pragma once

class PresetSegmentController;
namespace juce { class Button; }

// The owner of a style-browser bar, told which entry the user chose.
class PresetSegmentControllerCallback
{
public:
    virtual ~PresetSegmentControllerCallback() = default;

    virtual void segmentChanged (int index, PresetSegmentController* bar, juce::Button* entry)
    {
        (void) index; (void) bar; (void) entry;
    }
};
