#pragma once

#include "widgets/core/SxComponent.h"

#include <vector>

class PresetImageListCallback;
class SxScroller;

/** The style browser's row of preset thumbnails: the files "*.pre*" of one folder (hidden files left
    out) in natural order, each a square tile showing the preview inside the file, or for older presets
    the picture of the same base name with ".jpg" (decoded by the image core's own decoders; none: a
    plain tile) and the preset's name under it. A
    click on a tile reports the preset to the callback. */
class PresetImageListCategory : public SxComponent,
                                public juce::Button::Listener
{
public:
    PresetImageListCategory();
    ~PresetImageListCategory() override;

    /** The presets of the folder in list order. */
    static juce::Array<juce::File> listPresets (const juce::File& folder);
    /** The preview inside the preset file, else the picture beside it (same base name, ".jpg"); a null
        image when there is none or it cannot be decoded. Pictures over 16 MB are not read. */
    static juce::Image loadThumbnail (const juce::File& preset);

    /** Shows the presets of the folder. */
    void setFolder (const juce::File& folder);
    juce::File getFolder() const { return folder; }
    /** Makes the tiles again from the folder. */
    void rebuild();
    void resized() override;
    void buttonClicked (juce::Button* tile) override;

    const juce::Array<juce::File>& getPresets() const noexcept { return presets; }
    SxScroller* getScroller() const noexcept { return scroller; }

    PresetImageListCallback* callback = nullptr;

    static constexpr int captionHeight = 16;

private:
    void layoutTiles();

    juce::File folder;
    juce::Array<juce::File> presets;
    SxScroller* scroller = nullptr;
    SxComponent* strip = nullptr;
    std::vector<juce::Button*> tiles;

    JUCE_DECLARE_NON_COPYABLE (PresetImageListCategory)
};
