/*
 * Builds a scrolling grid of palette previews, slides it in as a modal component, and deletes
 * itself after sliding out. The names and paths arrays run in parallel, and each thumbnail and
 * badge carries its index into them as its button name, which is how a click finds its file.
 * showPanel has to come first, since it creates insideComponent, into which buildList puts the
 * scroller. Rebuilding and self-deletion both go through timers, so no button is destroyed while
 * its own click is still being handled.
 */
#include "widgets/colour/SxColorPaletteList.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/colour/PalettePreviewButton.h"
#include "widgets/colour/SxColorPaletteListCallback.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/panels/SxPanelComponent.h"

namespace
{
    // Timer identifiers, not durations: the intervals are passed to startTimer. For example,
    // slideInTimer has the id 50 but fires after 100 ms, and deleteTimer has the id 200 but fires
    // after 400 ms.
    enum Timers
    {
        slideInTimer = 50,
        deleteTimer = 200,
        refreshTimer = 300
    };
}

SxColorPaletteList::SxColorPaletteList() : SxComponent ("SxColorPaletteList"), folder (ColorPaletteFiles::getFolder()) {}

SxColorPaletteList::~SxColorPaletteList()
{
    stopTimer (slideInTimer);
    stopTimer (deleteTimer);
    stopTimer (refreshTimer);
    // close starts a 500 ms slide and a 400 ms deletion timer, so an animation of this component
    // can still be running here.
    animator.cancelAllAnimations (false);
    deleteAllChildren();
}

void SxColorPaletteList::showPanel (SxColorPaletteListCallback* newCallback)
{
    callback = newCallback;
    buildEntries();

    auto& services = AppServices::get();
    juce::Component* column = services.getSidePanelComponent();
    if (column == nullptr)
        column = services.getMainComponent();
    // A left edge of parent.width puts the list just beyond the right edge, so it is out of sight
    // until the slide-in moves it to x = 0.
    setBoundsExpression (*this, "parent.width, 0, left + parent.width, top+parent.height");
    if (column != nullptr)
        column->addAndMakeVisible (this);

    auto* panel = new SxPanelComponent (false, true);
    addAndMakeVisible (panel);
    setBoundsExpression (*panel, "0, 0, left + parent.width, top + parent.height");
    panel->setTitle ("Color Palette Presets");
    panel->buildPanel();

    insideComponent = new SxComponent ("PanelInsideComponent");
    addAndMakeVisible (insideComponent);
    // The 33 pixels left free at the bottom hold the Close button, which starts 30 pixels above
    // the bottom edge and is 23 high.
    setBoundsExpression (*insideComponent, "0, 0, left + parent.width, top + parent.height - 33");

    // Needs insideComponent with its bounds set, because the thumbnail size is worked out from the
    // scroller's width.
    buildList();

    auto* closeButton = new SxThreeImageButton ("closeButton", "Close", 0);
    addAndMakeVisible (closeButton);
    setBoundsExpression (*closeButton, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    closeButton->addListener (this);

    startTimer (slideInTimer, 100);
    services.showModalPanel (this, 0);
}

void SxColorPaletteList::buildEntries()
{
    names.clear();
    paths.clear();
    for (const auto& file : ColorPaletteFiles::scan (folder))
    {
        names.add (file.getFileNameWithoutExtension());
        paths.add (file.getFullPathName());
    }
}

void SxColorPaletteList::buildList()
{
    setInterceptsMouseClicks (false, true);

    scroller = new SxScroller ("ImageListScroller");
    insideComponent->addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "3, 27, left+parent.width - 6, top + parent.height - 27 - 5");
    scroller->setComponentID ("scrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);

    // A 300-pixel column gives a scroller width of 294, so side = (294 - 16) / 2 - 12 = 127 and
    // gap = (294 - 254) / 3 = 13.
    const int width = scroller->getWidth();
    const int side = thumbnailSide (width);
    const int gap = thumbnailGap (width);

    auto* content = new SxComponent ("insideComponent");
    // A provisional height; the real one is set once the thumbnails have been placed.
    content->setSize (width, 2 * side * paths.size());

    const auto frame = KitArtwork::load ("palette_frame_png");
    const auto badge = KitArtwork::load ("palette_delete_png");
    int x = gap, y = 10;
    bool placedAny = false, freshRow = false;
    for (int i = 0; i < paths.size(); ++i)
    {
        const juce::File palette (paths[i]);
        // A skipped palette still uses up its index, so button names stay in step with names and
        // paths. Positions in thumbnails and deleteButtons do not match those indices.
        if (! ColorPaletteFiles::previewFor (palette).existsAsFile())
            continue;

        // Added before the thumbnail so that it lies behind it, showing 8 pixels at the right and
        // bottom.
        auto* frameImage = new juce::ImageComponent();
        frameImage->setImage (frame, juce::RectanglePlacement::stretchToFit);
        frameImage->setBounds (x, y, side + 8, side + 8);
        frameImage->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (frameImage);

        auto* thumbnail = new PalettePreviewButton (juce::String (i), palette);
        thumbnail->setBufferedToImage (true);
        thumbnail->setBounds (x, y, side, side);
        thumbnail->addListener (this);
        content->addAndMakeVisible (thumbnail);
        thumbnails.push_back (thumbnail);

        // Bears the same index as its thumbnail; buttonClicked tells the two apart by looking in
        // deleteButtons.
        auto* remove = new juce::ImageButton (juce::String (i));
        remove->setImages (false, true, true, badge, 0.8f, {}, badge, 0.9f, {}, badge, 1.0f, {});
        remove->setBounds (0, 0, 23, 23);
        remove->addListener (this);
        thumbnail->addAndMakeVisible (remove);
        deleteButtons.add (remove);

        auto* label = new juce::Label ("textLabel", names[i]);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setBounds (x, y + side + 5, side, 12);
        label->setMinimumHorizontalScale (0.65f);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (label);

        placedAny = true;
        x += gap + side;
        // Wraps when another thumbnail would not fit. With width 294, side 127 and gap 13, x goes
        // 13, 153, 293: 127 + 153 = 280 fits, 127 + 293 = 420 does not, so a row holds two.
        freshRow = side + x > content->getWidth();
        if (freshRow)
        {
            y += gap + 15 + side;
            x = gap;
        }
    }
    // A row that has just been filled has already moved y below itself; a part-filled one must
    // still be added. With side 127 and gap 13, two palettes give 165 and three give 165 + 155 =
    // 320.
    if (placedAny)
        content->setSize (width, freshRow ? y : y + side + gap + 15);

    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontal = false;
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);
    // Comes after the content is in place, as there is nothing to scroll before that. The offset
    // is 0 on the first build and the one saved by refresh on later builds.
    scroller->setViewPosition (0, storedViewY);
}

bool SxColorPaletteList::deletePalette (int index)
{
    // By the path the list was built from: the folder may have changed since.
    if (index < 0 || index >= paths.size())
        return false;
    const juce::File palette (paths[index]);
    // deleteFile also returns true for a file that does not exist, so a palette already removed
    // elsewhere still leads to a refresh. If either deletion fails, no refresh is scheduled.
    if (! palette.deleteFile() || ! ColorPaletteFiles::previewFor (palette).deleteFile())
        return false;
    // The rebuild deletes the badge whose click led here, so it has to wait until that click has
    // returned.
    startTimer (refreshTimer, 300);
    return true;
}

void SxColorPaletteList::refresh()
{
    if (insideComponent == nullptr)
        return;
    // Read before the children are deleted, because the scroller is one of them. The pointers and
    // arrays that refer to deleted components are then reset before the list is built again.
    if (scroller != nullptr)
        storedViewY = scroller->getViewPositionY();
    insideComponent->deleteAllChildren();
    scroller = nullptr;
    thumbnails.clear();
    deleteButtons.clear();
    buildEntries();
    buildList();
}

void SxColorPaletteList::buttonClicked (juce::Button* button)
{
    // Tested by name before the index is parsed: "closeButton" has no leading number and would be
    // read as index 0, the first palette.
    if (button->getName() == "closeButton")
    {
        close();
        return;
    }
    const int index = button->getName().getIntValue();
    if (deleteButtons.contains (static_cast<juce::ImageButton*> (button)))
    {
        deletePalette (index);
        return;
    }
    if (index < 0 || index >= paths.size())
        return;
    // Read when chosen: opening the list reads only the previews.
    if (callback != nullptr)
        callback->paletteChosen (names[index], ColorPaletteFiles::read (juce::File (paths[index])));
    close();
}

void SxColorPaletteList::timerCallback (int timerId)
{
    // Makes each timer fire once, since a MultiTimer repeats until stopped. It has to happen
    // before the switch, as no member may be touched after delete this.
    stopTimer (timerId);
    switch (timerId)
    {
        case slideInTimer:
            animator.animateComponent (this, { 0, 0, getWidth(), getHeight() }, 1.0f, 300, false, 10, 0.5, 0.5);
            break;
        case deleteTimer:
            delete this;
            break;
        case refreshTimer:
            refresh();
            break;
        default:
            break;
    }
}

void SxColorPaletteList::inputAttemptWhenModal()
{
    close();
}

void SxColorPaletteList::close()
{
    // A second call would restart the slide and put off the deletion.
    if (closing)
        return;
    closing = true;
    // Without this, closing within the first 100 ms would let the slide-in start afterwards and
    // pull the list back.
    stopTimer (slideInTimer);
    animator.animateComponent (this, { getWidth() + 1, 0, getWidth(), getHeight() }, 1.0f, 500, false, 10, 0.5, 0.5);
    startTimer (deleteTimer, 400);
    // The list can outlive the installed services; it then ends its modal state itself.
    if (auto* services = AppServices::installed())
        services->dismissModalPanel (this);
    else
        exitModalState (0);
}
