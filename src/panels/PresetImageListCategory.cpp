/*
 * Shows the presets of one folder as a row or grid of clickable thumbnails, with delete and heart
 * buttons that a one-second press fades in. setFolder leads to rebuild, which replaces the
 * scroller, lists the files and calls createTile for each. Buttons are named with their preset's
 * index, so presets and the tiles must change together. Rendered previews are kept by path, apart
 * from the tiles, and so outlive a rebuild. Mouse handlers, the long-press timer and buttonClicked
 * share pressConsumed and pressPending, which decide whether a release still counts as a click.
 */
#include "panels/PresetImageListCategory.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "panels/PresetFolders.h"
#include "panels/PresetImageListCallback.h"
#include "panels/PresetNaturalOrder.h"
#include "panels/browser/PresetFavourites.h"
#include "panels/browser/PresetImageListButton.h"
#include "panels/browser/PresetThumbnailCache.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/WhiteTurquoiseThickBorderComponent.h"

namespace
{
    constexpr int fadeMs = 300;

    // Uses one picture for the normal, hover and pressed states; only the normal opacity varies,
    // so a thumbnail at 0.9 brightens under the pointer. The zero alpha threshold makes
    // transparent parts clickable too.
    void showImages (juce::ImageButton& button, const juce::Image& image, float normal, bool keepProportions)
    {
        button.setImages (false, true, keepProportions, image, normal, juce::Colours::transparentBlack, image, 1.0f,
                          juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack, 0.0f);
    }
}

PresetImageListCategory::PresetImageListCategory() : SxComponent ("presetImageList")
{
    readFavourites();
}

PresetImageListCategory::~PresetImageListCategory()
{
    fader.cancelAllAnimations (false);
    deleteAllChildren();
}

//==============================================================================================
// Files

juce::Array<juce::File> PresetImageListCategory::listPresets (const juce::File& dir, const juce::String& projectExtension)
{
    auto found = PresetFolders::visibleEntries (dir, "*.pre*", juce::File::findFiles);
    if (projectExtension.isNotEmpty() && dir.getFileName() == "Projects")
    {
        auto projects = PresetFolders::visibleEntries (dir, "*." + projectExtension + "*", juce::File::findFiles);
        // A project extension that itself begins with "pre" matches both patterns, so files
        // already listed are not added twice.
        for (auto& preset : found)
            projects.addIfNotAlreadyThere (preset);
        found = projects;
    }
    // Only the names without extension are compared, so two files that differ just in extension
    // have no guaranteed order between them.
    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
    {
        return PresetNaturalOrder::less (a.getFileNameWithoutExtension(), b.getFileNameWithoutExtension());
    });
    return found;
}

juce::Image PresetImageListCategory::loadThumbnail (const juce::File& preset)
{
    return PresetThumbnailCache::shared().get (preset);
}

// The paths follow the sorted folder order of presets, not the favourites-first order on screen.
juce::StringArray PresetImageListCategory::snapshotPresetPaths() const
{
    juce::StringArray paths;
    for (auto& preset : presets)
        paths.add (preset.getFullPathName());
    return paths;
}

void PresetImageListCategory::setSettings (juce::PropertiesFile* file)
{
    // Tiles already built keep their hearts and places until the next rebuild; only the list in
    // memory is read again. A null file means the application's settings.
    settings = file;
    readFavourites();
}

void PresetImageListCategory::readFavourites()
{
    auto* file = settings != nullptr ? settings : AppServices::get().getSettingsFile();
    favourites = file != nullptr ? PresetFavourites::parse (file->getValue (PresetFavourites::settingsKey)) : juce::StringArray();
}

void PresetImageListCategory::saveFavourites()
{
    auto* file = settings != nullptr ? settings : AppServices::get().getSettingsFile();
    if (file == nullptr)
        return;
    file->setValue (PresetFavourites::settingsKey, PresetFavourites::join (favourites));
    file->saveIfNeeded();
}

//==============================================================================================
// Geometry

PresetImageListCategory::RowGeometry PresetImageListCategory::rowGeometry (int listWidth, int listHeight, int count)
{
    const int side = juce::jmax (1, listHeight - labelHeight - 13);
    // Each tile takes its side plus 5, with 5 more at the start. Four tiles of 100 make 425; in a
    // list 500 wide that is below 440, so the row is centred.
    const int width = count * side + 5 * count + 5;
    return { side, width, width < listWidth - 60 };
}

PresetImageListCategory::GridGeometry PresetImageListCategory::gridGeometry (int cellBase, int listWidth)
{
    const int base = juce::jmax (cellBase, 92);
    const int side = base - 52;
    // With cellBase 100 and a list 400 wide, the side is 48 and 378 / 64 gives 5 columns; the 150
    // pixels left after tiles and scroll bar make 6 gaps of 25.
    const int columns = juce::jmax (1, (listWidth - 22) / (base - 36));
    int gap = (listWidth - columns * side - 10) / (columns + 1);
    // Reached only when the list is too narrow for a column and the minimum of one applies. With
    // cellBase 92 and a width of 50 the gap would be 0, so 5 is used.
    if (gap < 6)
        gap = 5;
    return { side, columns, gap, gridRowPitch (cellBase) };
}

//==============================================================================================
// Building

void PresetImageListCategory::setFolder (const juce::File& newFolder)
{
    folder = newFolder;
    rebuild();
}

void PresetImageListCategory::rebuild()
{
    fader.cancelAllAnimations (false);
    // The pointer lists are emptied before the scroller is deleted, so nothing here refers to
    // tiles of the old build.
    tiles.clear();
    deleteControls.clear();
    hearts.clear();
    layerMarks.clear();
    border = nullptr;
    content = nullptr;
    delete scroller;
    scroller = nullptr;

    presets = listPresets (folder, projectsEnabled ? projectExtension : juce::String());
    // Rendered previews win; the others' pictures come from the cache, decoded together.
    juce::Array<juce::File> unrendered;
    // Runs parallel to unrendered and maps each picture back to its preset. If only preset 1 of 0
    // to 3 has a preview, this holds 0, 2, 3 and pictures[1] goes to thumbnails[2].
    juce::Array<int> unrenderedIndex;
    for (int i = 0; i < presets.size(); ++i)
        if (! cachedPreview (presets[i].getFullPathName()).isValid())
        {
            unrendered.add (presets[i]);
            unrenderedIndex.add (i);
        }
    const auto pictures = PresetThumbnailCache::shared().getAll (unrendered);
    juce::Array<juce::Image> thumbnails;
    thumbnails.resize (presets.size());
    for (int j = 0; j < unrendered.size(); ++j)
        thumbnails.set (unrenderedIndex[j], pictures[j]);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontal = ! gridLayout;
    scroller->horizontalWheel = ! gridLayout;
    // Listening to nested children as well lets a press on a tile or heart reach mouseDown here
    // and start the long-press timer.
    scroller->addMouseListener (this, true);
    addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "0, 0, parent.width, parent.height");
    if (presets.isEmpty())
        return;

    content = new juce::Component ("insideComponent");
    const int n = presets.size();
    const auto row = rowGeometry (getWidth(), getHeight(), n);
    const auto grid = gridGeometry (gridCellBase, getWidth());
    tileSize = gridLayout ? grid.tileSize : row.tileSize;
    // These are the bounds for the row layout; the grid sets its own below. resized later compares
    // this height with the list's to see whether the tile size is out of date.
    content->setBounds (0, 0, row.contentWidth, getHeight());
    content->setVisible (true);

    // Favourites first, each group in folder order.
    int placed = 0, x = 5, y = 5;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i)
        {
            // The first pass takes favourites, the second the rest: a, b, c with b and c as
            // favourites are placed b, c, a. The index i given to the tile stays the one in
            // presets.
            if (favourites.contains (presets[i].getFileNameWithoutExtension()) != (pass == 0))
                continue;
            if (gridLayout)
            {
                // With 5 columns, tiles of 48 and gaps of 25, the eighth tile (placed = 7) is in
                // column 2 of the second row, at x = 2 * 73 + 25 = 171.
                x = (placed % grid.columns) * (tileSize + grid.gap) + grid.gap;
                y = (placed / grid.columns) * grid.rowPitch + 5;
            }
            createTile (i, x, y, placed == 0, thumbnails[i]);
            ++placed;
            x += tileSize + 5;
        }

    scroller->setScrollBarThickness (10);
    if (gridLayout)
    {
        const int rows = (placed + grid.columns - 1) / grid.columns;
        content->setBounds (0, 0, getWidth() - 10, rows * grid.rowPitch + 5);
        scroller->setScrollBarsShown (true, false);
    }
    else
    {
        scroller->setScrollBarsShown (false, true);
        if (row.centred)
            setBoundsExpression (*scroller, "(parent.width - " + juce::String (row.contentWidth) + ") / 2, 0, left + "
                                                + juce::String (row.contentWidth) + ", top + " + juce::String (getHeight()));
    }
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);
    // Holds for one build only; a deletion sets it again just before it rebuilds.
    editControlsOnBuild = false;
}

void PresetImageListCategory::createTile (int index, int x, int y, bool first, const juce::Image& thumbnail)
{
    const auto& file = presets[index];
    // Becomes the name of the tile, delete button and heart, and buttonClicked turns it back into
    // an index into presets.
    const auto id = juce::String (index);

    auto* shadow = new juce::ImageComponent ("presetShadow");
    shadow->setImage (KitArtwork::load ("imagelist_shadow_png"), juce::RectanglePlacement::stretchToFit);
    shadow->setInterceptsMouseClicks (false, false);
    shadow->setBounds (x, y, tileSize + 6, tileSize + 6);
    content->addAndMakeVisible (shadow);

    auto* label = new juce::Label ("presetLabel", file.getFileNameWithoutExtension());
    label->setFont (juce::Font (13.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setMinimumHorizontalScale (1.0f);
    label->setInterceptsMouseClicks (false, false);
    label->setSize (85, labelHeight);
    label->setCentrePosition (x + tileSize / 2, y + tileSize + labelHeight / 2);
    content->addAndMakeVisible (label);

    auto* tile = new PresetImageListButton (id, *this, file.getFullPathName());
    tile->nameLabel = label;
    // A rendered preview wins over the thumbnail. It fills the square at full opacity, while a
    // thumbnail keeps its proportions and is slightly dimmed until hovered.
    auto image = cachedPreview (file.getFullPathName());
    const bool rendered = image.isValid();
    if (! rendered)
        image = thumbnail;
    showImages (*tile, image, rendered ? 1.0f : 0.9f, ! rendered);
    tile->setButtonText (file.getFileNameWithoutExtension());
    // findTile compares this property, so it has to be asked for the file name with its extension,
    // not the name on the label.
    tile->getProperties().set ("presetFile", file.getFileName());
    tile->setComponentID (file.getFileName());
    tile->setBounds (x, y, tileSize, tileSize);
    tile->addListener (this);
    content->addAndMakeVisible (tile);
    tiles.push_back (tile);

    if (first)
    {
        auto* frame = new WhiteTurquoiseThickBorderComponent();
        frame->setName ("borderImageComp");
        frame->setInterceptsMouseClicks (false, false);
        frame->setBounds (x, y, tileSize, tileSize);
        frame->setAlpha (0.0f);
        content->addChildComponent (frame);
        border = frame;
    }

    auto* remove = new SxImageButton (id);
    const auto disc = KitArtwork::load ("preset_delete_png");
    showImages (*remove, disc, 1.0f, true);
    remove->setBounds (x + (int) (0.05 * tileSize), y + 2, 29, 29);
    remove->setAlpha (editControlsOnBuild ? 1.0f : 0.0f);
    // An invisible button would still take clicks meant for the tile beneath it, so clicks are let
    // through outside edit mode.
    remove->setInterceptsMouseClicks (editControlsOnBuild, false);
    remove->setTooltip ("Permanently deletes this preset");
    remove->getProperties().set ("presetControl", "delete");
    remove->addListener (this);
    content->addAndMakeVisible (remove);
    deleteControls.push_back (remove);

    const bool favourite = favourites.contains (file.getFileNameWithoutExtension());
    auto* heart = new SxImageButton (id);
    showImages (*heart, KitArtwork::load (favourite ? "preset_heart_red_png" : "preset_heart_outline_png"), 1.0f, true);
    heart->setBounds (x + (int) (0.65 * tileSize), y + 5, 23, 23);
    // A favourite's heart stays visible outside edit mode as a mark, but it can be clicked only
    // while the edit controls are on.
    const bool heartShown = ! heartsSuppressed && (editControlsOnBuild || favourite);
    heart->setAlpha (heartShown ? 1.0f : 0.0f);
    heart->setInterceptsMouseClicks (editControlsOnBuild && ! heartsSuppressed, false);
    heart->setTooltip ("Moves this preset to the beginning");
    heart->getProperties().set ("presetControl", "heart");
    heart->getProperties().set ("favourite", favourite);
    heart->addListener (this);
    content->addAndMakeVisible (heart);
    hearts.push_back (heart);

    if (file.getFileExtension().equalsIgnoreCase (".prel"))
    {
        auto* mark = new SxImageComponent (id);
        mark->setImage (KitArtwork::load ("preset_layer_mark_png"), juce::RectanglePlacement::stretchToFit);
        mark->setBounds (x + (int) (0.05 * tileSize) + 2, y + 5, 23, 23);
        // The mark lies almost where the delete button does, so the two are shown in turn, with
        // opposite opacity.
        mark->setAlpha (editControlsOnBuild ? 0.0f : 1.0f);
        mark->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (mark);
        layerMarks.push_back (mark);
    }
}

void PresetImageListCategory::paint (juce::Graphics& g)
{
    // Opaque: the browser's background does not show through.
    g.fillAll (juce::Colour (52, 52, 52));
}

void PresetImageListCategory::resized()
{
    if (content == nullptr || scroller == nullptr || gridLayout)
    {
        if (content == nullptr && ! presets.isEmpty())
            rebuild();
        return;
    }
    // A new height changes the tile size: build again; a new width only re-centres the row.
    if (content->getHeight() != getHeight())
    {
        rebuild();
        return;
    }
    const int w = content->getWidth();
    if (w < getWidth())
        setBoundsExpression (*scroller, "(parent.width - " + juce::String (w) + ") / 2, 0, left + " + juce::String (w)
                                            + ", top + " + juce::String (getHeight()));
    else
        setBoundsExpression (*scroller, "0, 0, parent.width, parent.height");
}

juce::Button* PresetImageListCategory::findTile (const juce::String& presetName) const
{
    for (auto* tile : tiles)
        if (tile->getProperties()["presetFile"].toString() == presetName)
            return tile;
    return nullptr;
}

juce::Button* PresetImageListCategory::getDeleteControl (int index) const
{
    // The vector is in screen order, favourites first, while index refers to presets. The number
    // in the name has to be searched for; using index as a position would return another preset's
    // button.
    for (auto* control : deleteControls)
        if (control->getName().getIntValue() == index)
            return control;
    return nullptr;
}

juce::Button* PresetImageListCategory::getHeart (int index) const
{
    for (auto* control : hearts)
        if (control->getName().getIntValue() == index)
            return control;
    return nullptr;
}

//==============================================================================================
// Previews

juce::Image PresetImageListCategory::cachedPreview (const juce::String& path) const
{
    // Paths are compared without regard to case. An unknown path yields an invalid image, which
    // callers test with isValid to fall back on the thumbnail.
    for (auto& [cachedPath, image] : renderedPreviews)
        if (cachedPath.equalsIgnoreCase (path))
            return image;
    return {};
}

void PresetImageListCategory::storeRenderedPreview (const juce::String& presetPath, const juce::Image& image)
{
    bool replaced = false;
    for (auto& entry : renderedPreviews)
        if (entry.first.equalsIgnoreCase (presetPath))
        {
            entry.second = image;
            replaced = true;
        }
    if (! replaced)
        renderedPreviews.emplace_back (presetPath, image);
    // A tile already on screen changes its picture at once; a preset without a tile gets the
    // stored image when createTile next builds it.
    for (auto* tile : tiles)
        if (auto* thumbnail = dynamic_cast<PresetImageListButton*> (tile); thumbnail != nullptr
            && thumbnail->presetPath.equalsIgnoreCase (presetPath))
            showImages (*thumbnail, image, 1.0f, false);
}

void PresetImageListCategory::forgetRenderedPreview (const juce::String& presetPath)
{
    renderedPreviews.erase (std::remove_if (renderedPreviews.begin(), renderedPreviews.end(),
                                            [&presetPath] (const auto& entry) { return entry.first.equalsIgnoreCase (presetPath); }),
                            renderedPreviews.end());
}

void PresetImageListCategory::clearSelectionAndPreviews()
{
    // Tiles on screen keep the pictures they have; the thumbnails come back with the next rebuild.
    // The border is faded out but stays in place for the next selection.
    renderedPreviews.clear();
    selectedPath.clear();
    if (border != nullptr)
        fader.animateComponent (border, border->getBounds(), 0.0f, fadeMs, false, 1.0, 1.0);
}

void PresetImageListCategory::scrollToSelection()
{
    if (selectedPath.isEmpty() || border == nullptr || scroller == nullptr || content == nullptr)
        return;
    for (auto* tile : tiles)
        if (auto* thumbnail = dynamic_cast<PresetImageListButton*> (tile); thumbnail != nullptr
            && thumbnail->presetPath.equalsIgnoreCase (selectedPath))
        {
            fader.cancelAnimation (border, false);
            border->setTopLeftPosition (tile->getPosition());
            border->setAlpha (1.0f);
            border->setVisible (true);
            border->toFront (false);
            if (gridLayout)
            {
                // Puts the tile in the middle of the view, then keeps the position within the
                // content. A tile at y = 300, 48 high, in a view of 200 gives 300 + 24 - 100 =
                // 224. The inner jmax covers content shorter than the view.
                const int yy = tile->getY() + tile->getHeight() / 2 - scroller->getViewHeight() / 2;
                scroller->setViewPosition (0, juce::jlimit (0, juce::jmax (0, content->getHeight() - scroller->getViewHeight()), yy));
            }
            else
            {
                const int xx = tile->getX() + tile->getWidth() / 2 - scroller->getViewWidth() / 2;
                scroller->setViewPosition (juce::jlimit (0, juce::jmax (0, content->getWidth() - scroller->getViewWidth()), xx), 0);
            }
            return;
        }
}

//==============================================================================================
// Edit mode and clicks

bool PresetImageListCategory::isEditModeShown() const
{
    // Edit mode has no flag of its own: it is read from the first delete control, and a list
    // without presets is never in edit mode.
    return ! deleteControls.empty() && deleteControls.front()->getAlpha() > 0.0f;
}

void PresetImageListCategory::fadeControls (bool show)
{
    auto fade = [this] (juce::Component* c, float alpha)
    {
        fader.cancelAnimation (c, false);
        fader.animateComponent (c, c->getBounds(), alpha, fadeMs, false, 1.0, 1.0);
    };
    for (auto* control : deleteControls)
    {
        control->setInterceptsMouseClicks (show, false);
        fade (control, show ? 1.0f : 0.0f);
    }
    for (auto* mark : layerMarks)
        fade (mark, show ? 0.0f : 1.0f);
    for (auto* heart : hearts)
    {
        const bool favourite = heart->getProperties()["favourite"];
        if (show && heartsSuppressed)
            continue;
        heart->setInterceptsMouseClicks (show, false);
        // When the controls go, the hearts of favourites keep their opacity and only stop taking
        // clicks.
        if (show || ! favourite)
            fade (heart, show ? 1.0f : 0.0f);
    }
}

void PresetImageListCategory::toggleEditMode()
{
    if (deleteControls.empty())
        return;
    // The press that caused the switch is used up, so its release neither chooses the preset under
    // the pointer nor switches edit mode back.
    pressConsumed = true;
    if (isEditModeShown())
    {
        AppServices::get().dismissModalPanel (this);
        fadeControls (false);
        // Shown is read from the first delete control's alpha: it leaves at once.
        fader.cancelAnimation (deleteControls.front(), false);
        deleteControls.front()->setAlpha (0.0f);
        heartsSuppressed = false;
        // The delay outlasts the 300 ms fade, which rebuild would cut off. The timer rebuilds only
        // if a heart was changed meanwhile.
        startTimer (favouritesRebuildTimer, 350);
    }
    else
    {
        AppServices::get().showModalPanel (this, 0);
        fadeControls (true);
        // The fade starts from zero opacity, so the first control is set to full at once;
        // otherwise isEditModeShown could still answer false.
        fader.cancelAnimation (deleteControls.front(), false);
        deleteControls.front()->setAlpha (1.0f);
    }
}

void PresetImageListCategory::mouseUpOutsideWhenModal()
{
    toggleEditMode();
}

void PresetImageListCategory::mouseDown (const juce::MouseEvent& e)
{
    pressConsumed = false;
    pressPending = true;
    pressAt = e.getScreenPosition();
    startTimer (longPressTimer, 1000);
}

void PresetImageListCategory::mouseDrag (const juce::MouseEvent& e)
{
    if (pressPending && e.getScreenPosition().getDistanceFrom (pressAt) >= dragLimit)
    {
        // A press that moves this far is a scroll: the long press can no longer fire, and
        // buttonClicked ignores the click.
        pressConsumed = true;
        pressPending = false;
    }
}

void PresetImageListCategory::mouseUp (const juce::MouseEvent&)
{
    stopTimer (longPressTimer);
    // JUCE runs a button's own mouseUp, and with it buttonClicked, before the listeners' mouseUp.
    // A heart click sets this flag there, so the same release does not end edit mode here.
    if (ignoreNextRelease)
    {
        ignoreNextRelease = false;
        return;
    }
    if (pressConsumed)
    {
        pressConsumed = false;
        pressPending = false;
        return;
    }
    pressPending = false;
    // In edit mode a plain release ends the mode, unless the list is still gliding from a scroll.
    if (photoOpen() && isEditModeShown() && (scroller == nullptr || ! scroller->isGliding()))
        toggleEditMode();
}

void PresetImageListCategory::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == longPressTimer && photoOpen() && pressPending)
    {
        pressPending = false;
        toggleEditMode();
    }
    else if (timerId == favouritesRebuildTimer && favouritesChanged)
    {
        favouritesChanged = false;
        rebuild();
    }
}

void PresetImageListCategory::buttonClicked (juce::Button* button)
{
    if (pressConsumed)
        return;
    const int index = button->getName().getIntValue();
    if (index < 0 || index >= presets.size())
        return;
    // A copy rather than a reference, so it stays valid if presets is replaced by a rebuild.
    const auto file = presets[index];
    const auto baseName = file.getFileNameWithoutExtension();
    const auto control = button->getProperties()["presetControl"].toString();

    if (control == "delete")
    {
        // Nothing else changes unless the file is gone: a failed deletion leaves favourites,
        // preview and tiles as they were.
        if (! photoOpen() || ! file.deleteFile() || file.existsAsFile())
            return;
        favourites.removeString (baseName);
        forgetRenderedPreview (file.getFullPathName());
        if (callback != nullptr)
            callback->presetDeleted (file);
        for (auto& picture : PresetFolders::visibleEntries (file.getParentDirectory(), "*.jpg", juce::File::findFiles))
            if (picture.getFileNameWithoutExtension() == baseName)
                picture.deleteFile();
        stopTimer (longPressTimer);
        // The new tiles appear with their edit controls on, so several presets can be deleted one
        // after another.
        editControlsOnBuild = true;
        pressPending = false;
        rebuild();
        // After the last preset there is no delete control left, and toggleEditMode would return
        // at once, so the modal state is ended here.
        if (deleteControls.empty())
            AppServices::get().dismissModalPanel (this);
        return;
    }
    if (control == "heart")
    {
        if (! photoOpen() || ! isEditModeShown())
            return;
        const bool favourite = favourites.contains (baseName);
        if (favourite)
            favourites.removeString (baseName);
        else
            favourites.add (baseName);
        // fadeControls reads this property, not the favourites list, to decide which hearts stay
        // visible, so the two have to change together.
        button->getProperties().set ("favourite", ! favourite);
        if (auto* image = dynamic_cast<juce::ImageButton*> (button))
            showImages (*image, KitArtwork::load (favourite ? "preset_heart_outline_png" : "preset_heart_red_png"), 1.0f, true);
        // Tiles do not jump while hearts are being set: the new order waits for the rebuild after
        // edit mode ends, although the choice is saved right away.
        favouritesChanged = true;
        ignoreNextRelease = true;
        saveFavourites();
        return;
    }

    if (isEditModeShown())
        toggleEditMode();
    if (border != nullptr)
    {
        border->setTopLeftPosition (button->getPosition());
        border->setVisible (true);
        border->toFront (false);
        fader.animateComponent (border, border->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
    }
    // Set before the callback, so an owner that calls scrollToSelection from presetChosen already
    // finds the new selection.
    selectedPath = file.getFullPathName();
    if (callback != nullptr)
        callback->presetChosen (file);
}
