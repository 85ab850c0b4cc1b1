#pragma once

#include "widgets/core/SxComponent.h"

#include <functional>
#include <vector>

class PresetImageListCallback;
class SxImageComponent;
class SxScroller;

/** The style browser's row of preset thumbnails: the files "*.pre*" of one folder (in the "Projects"
    folder, with projects offered, the project files too) in natural order, favourites first. Each tile
    shows the preview rendered from the open photo, else the ".jpg" of the same base name, else the
    preview inside the file, with the name under it. A click on a tile reports the preset. A long press
    (or the owner) turns on edit mode: delete controls and hearts on every tile; a heart moves the
    preset to the front at the next build, a delete removes the file and its picture. Edit mode ends
    with another long press, a click, a click outside, or the last delete. */
class PresetImageListCategory : public SxComponent,
                                public juce::Button::Listener,
                                public juce::MultiTimer
{
public:
    PresetImageListCategory();
    ~PresetImageListCategory() override;

    /** The presets of a folder in natural order; with an extension, project files of that extension
        too when the folder is named "Projects". */
    static juce::Array<juce::File> listPresets (const juce::File& folder, const juce::String& projectExtension = {});
    /** The picture of a preset (the ".jpg" beside it, else its own preview), decoded once per change
        of the files. */
    static juce::Image loadThumbnail (const juce::File& preset);

    /** Where the tiles of a one-row list of this height go. */
    struct RowGeometry
    {
        int tileSize, contentWidth;
        bool centred;
    };
    static RowGeometry rowGeometry (int listWidth, int listHeight, int count);
    /** Where the tiles of the grid go (cell base as the owner sets it). */
    struct GridGeometry
    {
        int tileSize, columns, gap, rowPitch;
    };
    static GridGeometry gridGeometry (int cellBase, int listWidth);
    static int gridRowPitch (int cellBase) { return juce::jmax (cellBase, 92) - 13; }

    void setFolder (const juce::File& folder);
    juce::File getFolder() const { return folder; }
    /** Reads the folder again and makes the tiles. */
    void rebuild();
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseUpOutsideWhenModal() override;

    void toggleEditMode();
    bool isEditModeShown() const;
    void storeRenderedPreview (const juce::String& presetPath, const juce::Image& image);
    /** Drops the rendered preview of a preset (it was written anew): its tile shows its file's picture. */
    void forgetRenderedPreview (const juce::String& presetPath);
    void clearSelectionAndPreviews();
    void scrollToSelection();
    /** The paths of the listed presets, for a worker (a copy: the list may change meanwhile). */
    juce::StringArray snapshotPresetPaths() const;

    const juce::Array<juce::File>& getPresets() const noexcept { return presets; }
    const juce::StringArray& getFavourites() const noexcept { return favourites; }
    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Button* findTile (const juce::String& presetName) const;
    juce::Button* getDeleteControl (int index) const;
    juce::Button* getHeart (int index) const;
    bool isPressConsumed() const noexcept { return pressConsumed; }

    /** The settings file the favourites are read from (at once) and saved to. */
    void setSettings (juce::PropertiesFile* file);

    PresetImageListCallback* callback = nullptr;
    std::function<bool()> hasWorkingImage;
    bool projectsEnabled = false;
    juce::String projectExtension;
    bool heartsSuppressed = false;
    bool gridLayout = false;
    int gridCellBase = 128;

    static constexpr int labelHeight = 39;
    static constexpr int dragLimit = 9;
    enum TimerIds { longPressTimer = 100, favouritesRebuildTimer = 200 };

private:
    void readFavourites();
    void saveFavourites();
    void createTile (int index, int x, int y, bool first, const juce::Image& thumbnail);
    bool photoOpen() const { return hasWorkingImage && hasWorkingImage(); }
    juce::Image cachedPreview (const juce::String& path) const;
    void fadeControls (bool show);

    juce::PropertiesFile* settings = nullptr;
    juce::File folder;
    juce::Array<juce::File> presets;
    juce::StringArray favourites;
    std::vector<std::pair<juce::String, juce::Image>> renderedPreviews;
    juce::String selectedPath;
    SxScroller* scroller = nullptr;
    juce::Component* content = nullptr;
    juce::Component* border = nullptr;
    std::vector<juce::Button*> tiles, deleteControls, hearts;
    std::vector<juce::Component*> layerMarks;
    juce::ComponentAnimator fader;
    int tileSize = 100;
    bool pressConsumed = false, pressPending = false, editControlsOnBuild = false;
    bool favouritesChanged = false, ignoreNextRelease = false;
    juce::Point<int> pressAt;

    JUCE_DECLARE_NON_COPYABLE (PresetImageListCategory)
};
