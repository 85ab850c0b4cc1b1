#pragma once

#include "widgets/buttons/SxImageButton.h"

#include <memory>

class PresetImageButtonHoverOverComponent;
class PresetImageListCategory;
class SxCallOutBox;

/** A thumbnail of the preset list. Its release does not click while the list has taken the press (a
    drag or a long press). While the mouse rests on it a call-out beside it shows a large preview; one
    such call-out shows at a time, and it closes when the mouse leaves, on a release, or after 10 s. */
class PresetImageListButton : public SxImageButton,
                              private juce::Timer
{
public:
    PresetImageListButton (const juce::String& name, PresetImageListCategory& list, const juce::String& path);
    ~PresetImageListButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;

    /** The call-out showing now (any thumbnail's), or nullptr. */
    static SxCallOutBox* getCurrentHoverCallOut();
    PresetImageButtonHoverOverComponent* getHoverPreview() const noexcept { return hoverPreview.get(); }

    PresetImageListCategory& owner;
    const juce::String presetPath;
    /** The name under the tile (the preview shows its text); not owned. */
    juce::Label* nameLabel = nullptr;

    static constexpr int hoverMs = 10000;

private:
    void timerCallback() override;
    void closeHover();

    std::unique_ptr<PresetImageButtonHoverOverComponent> hoverPreview;
    std::unique_ptr<SxCallOutBox> hoverCallOut;

    JUCE_DECLARE_NON_COPYABLE (PresetImageListButton)
};
