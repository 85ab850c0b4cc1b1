#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/core/SxComponent.h"

#include <vector>

class PalettePreviewButton;
class SxColorPaletteListCallback;
class SxScroller;

/** The slide-in list of saved palettes over the colour column: a thumbnail of every palette that has
    a preview, with its name and a delete badge. A thumbnail hands its palette to the callback and
    closes the list; a badge deletes that palette's files at once and rebuilds the list 300 ms later at
    the same scroll position. Owns itself: deleted 400 ms after it starts sliding out. */
class SxColorPaletteList : public SxComponent,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    SxColorPaletteList();
    ~SxColorPaletteList() override;

    /** Reads the folder, adds the list beyond the column's right edge and slides it in. */
    void showPanel (SxColorPaletteListCallback* callback);

    /** The names and file paths of the folder's palettes, in listing order. */
    void buildEntries();
    /** The scrolling thumbnail grid inside the inside component. */
    void buildList();
    /** Deletes the palette at the index of the entries the list shows, and its preview. */
    bool deletePalette (int index);
    void refresh();

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void inputAttemptWhenModal() override;
    void close();

    /** Thumbnail side and gap for a scroller width. */
    static int thumbnailSide (int width) noexcept { return (width - 16) / 2 - 12; }
    static int thumbnailGap (int width) noexcept { return (width - 2 * thumbnailSide (width)) / 3; }

    juce::File folder;
    SxColorPaletteListCallback* callback = nullptr;
    juce::StringArray names;
    juce::StringArray paths;
    std::vector<PalettePreviewButton*> thumbnails;
    juce::Array<juce::ImageButton*> deleteButtons;
    SxComponent* insideComponent = nullptr;
    SxScroller* scroller = nullptr;
    EaseComponentAnimator animator;

private:
    int storedViewY = 0;
    bool closing = false;
};
