/*
 * Lets the user pick one picture from a grid in a side panel that slides in from the right, and
 * shows the pick on a button. buildList creates the button and the hidden panel; a click on the
 * button moves the panel into the main component, and timers finish the work when a slide ends.
 * buttonClicked serves the button, Close and the tiles, and tells them apart by component name, so
 * those names are part of the logic. A pick is stored in selectedIndex first and reported later
 * through the callback, which reads the index at that moment.
 */
#include "panels/imagelist/GenericImageList.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/base/GenericImageListCallback.h"
#include "panels/imagelist/ImageListModalContainer.h"
#include "panels/imagelist/SxDeleteChildrenComponent.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/WhiteTurquoiseBorderComponent.h"

namespace
{
    constexpr int panelExtra = 50;       // the panel reaches this far past the effect panel's width
    constexpr int panelWidth = 256;
    constexpr int panelTop = 33;
    constexpr int slideMs = 300;
    constexpr const char* closeSetting = "shouldCloseImageList";

    // Each timer runs once per start, because timerCallback stops it first. Three of them wait for
    // the length of a slide; notifyChoice waits slightly longer.
    enum Timers { settleOpen = 100, parkClosed = 101, notifyChoice = 102, releaseModal = 103 };

    // The same picture serves all three button states, which differ in opacity alone.
    void setButtonImage (juce::ImageButton& button, const juce::Image& image, float normal, float over, float down, bool keepProportions)
    {
        button.setImages (false, true, keepProportions, image, normal, {}, image, over, {}, image, down, {});
    }
}

GenericImageList::GenericImageList (bool, bool, const juce::String& layout, bool)
    : SxComponent ("ImageListMainComponent"), animator (std::make_unique<EaseComponentAnimator>())
{
    if (layout.isNotEmpty())
        setBoundsExpression (*this, layout);
}

GenericImageList::~GenericImageList()
{
    // The listener goes first, so ending the animations cannot reach the callback through
    // changeListenerCallback. The animations are then cancelled while the panel they move still
    // exists.
    if (listeningToAnimator)
        animator->removeChangeListener (this);
    animator->cancelAllAnimations (false);
    destroyPanel();
}

bool GenericImageList::shouldCloseOnChoice()
{
    auto* settings = AppServices::get().getSettingsFile();
    // Closing is the default, both without a settings file and while the setting has not been
    // stored yet.
    return settings == nullptr || settings->getBoolValue (closeSetting, true);
}

// Returns the tile size and the space between tiles. A width of 254 with 3 columns gives a cell of
// 238 / 3 - 12 = 67 and a gap of (254 - 201) / 4 = 13, so a row takes 3 * 67 + 4 * 13 = 253
// pixels. A column count of 0 or less counts as 1, which avoids dividing by zero.
std::pair<int, int> GenericImageList::gridMetrics (int scrollerWidth, int columnCount)
{
    const int n = columnCount <= 0 ? 1 : columnCount;
    const int cell = (scrollerWidth - 16) / n - 12;
    const int gap = (scrollerWidth - n * cell) / (n + 1);
    return { cell, gap };
}

// With a key given, the item names and count stay as they are. The panel is not rebuilt here
// either; reloadSource does that for a list that already has tiles.
void GenericImageList::setSource (const juce::String& group, const juce::String& key)
{
    groupName = group;
    databaseKey = key;
    if (key.isEmpty())
    {
        itemNames = getResourceNames (group, false);
        itemCount = itemNames.size();
    }
}

void GenericImageList::setColumns (int count)
{
    columns = count;
    // buildList leaves an existing grid alone, so the panel has to go before a new column count
    // can take effect.
    destroyPanel();
    refresh();
}

// When the panel already exists this lays out nothing new: buildList then just takes the panel off
// its parent and applies the selection again.
void GenericImageList::refresh()
{
    buildList (false);
    selectIndex (selectedIndex);
}

void GenericImageList::reloadSource()
{
    // The pictures are dropped by their old names, so this must run before setSource replaces the
    // name list.
    for (auto& name : itemNames)
        images.erase (groupName + name);
    destroyPanel();
    setSource (groupName, databaseKey);
    refresh();
}

juce::Image GenericImageList::cachedImage (const juce::String& key, const juce::String& item)
{
    auto found = images.find (key);
    if (found != images.end())
        return found->second;
    auto image = loadResourceImage (groupName, item);
    // A failed load is not stored, so the next request tries again instead of returning an invalid
    // image for good.
    if (image.isValid())
        images[key] = image;
    return image;
}

juce::Image GenericImageList::getItemImage (int index)
{
    // An index outside the name list gives an invalid image, not an error.
    if (! juce::isPositiveAndBelow (index, itemNames.size()))
        return {};
    return cachedImage (groupName + itemNames[index], itemNames[index]);
}

juce::Component* GenericImageList::effectPanel() const
{
    auto* main = AppServices::get().getMainComponent();
    return main != nullptr ? main->findChildWithID ("effectControlComponent") : nullptr;
}

int GenericImageList::effectPanelHeight() const
{
    if (auto* effect = effectPanel())
        return effect->getHeight();
    // Stands in for the height while there is no main component or no effect panel in it.
    return 256;
}

// Builds the button once and the panel whenever it has been destroyed, and leaves the panel
// without a parent, ready for the next opening. With withoutTiles set, the frame of the panel is
// made but the grid stays empty.
void GenericImageList::buildList (bool withoutTiles)
{
    // A scroller or any tile means that the panel is complete. destroyPanel clears both, which is
    // what makes the next call build again.
    if (scroller == nullptr && tileButtons.empty())
    {
        // Clicks pass through this component itself and still reach its children, such as the
        // closed button.
        setInterceptsMouseClicks (false, true);
        if (closedButton == nullptr)
        {
            closedButton = new juce::ImageButton ("ImageButtonClosed");
            setButtonImage (*closedButton, KitArtwork::load ("imagelist_placeholder_png"), 0.8f, 0.9f, 1.0f, false);
            setBoundsExpression (*closedButton, "2, 2, left + parent.width - 4, top + parent.height - 4");
            closedButton->addListener (this);
            auto* frame = new juce::ImageComponent();
            frame->setImage (KitArtwork::load ("imagelist_frame_png"), juce::RectanglePlacement::stretchToFit);
            frame->setInterceptsMouseClicks (false, false);
            setBoundsExpression (*frame, "2, 2, left + parent.width - 2, top + parent.height - 2");
            auto* border = new WhiteTurquoiseBorderComponent();
            border->setName ("TempImageComp");
            border->setInterceptsMouseClicks (false, false);
            setBoundsExpression (*border, "0, 0, left + parent.width, top + parent.height");
            addAndMakeVisible (frame);
            addAndMakeVisible (border);
            addAndMakeVisible (closedButton);
        }

        if (panel != nullptr)
            panel->deleteAllChildren();
        else
        {
            panel = std::make_unique<ImageListModalContainer> (*this);
            if (auto* effect = effectPanel())
            {
                // The effect panel is a parent for the time of building, so that the bounds
                // expression below has a parent to refer to. The end of buildList takes the panel
                // off again.
                effect->addAndMakeVisible (*panel);
                panel->toFront (false);
            }
            setBoundsExpression (*panel, juce::String::formatted ("parent.width + 1, 0, left + parent.width + %d, top+parent.height", panelExtra));
        }
        // Without a size from a layout the panel becomes 256 + 50 = 306 wide, since the scroller
        // and the grid are measured from it.
        if (panel->getWidth() == 0)
            panel->setSize (panelWidth + panelExtra, effectPanelHeight());

        auto colourBar = [this] (uint32_t rgb, const juce::String& bounds)
        {
            auto* bar = new SxColorComponent();
            bar->setComponentID ("titleBar");
            bar->setColor (rgb);
            panel->addAndMakeVisible (bar);
            setBoundsExpression (*bar, bounds);
        };
        // Of the 306 pixels 50 hang past the right edge of the main component when the list is
        // open, so children that must stay visible subtract this amount.
        const auto extra = juce::String (panelExtra);
        colourBar (packedFromColour (juce::Colour (34, 34, 34)), "0, 29, left+parent.width + " + extra + ", top+parent.height");
        colourBar (packedFromColour (juce::Colour (65, 65, 65)), "0, parent.height - 70, left+parent.width + " + extra + ", top+parent.height");
        colourBar (packedFromColour (juce::Colour (65, 65, 65)), "0, 0, left+parent.width + " + extra + ", top+30");
        auto* shade = new juce::ImageComponent();
        shade->setImage (KitArtwork::load ("topbar_shadow_png"), juce::RectanglePlacement::stretchToFit);
        panel->addAndMakeVisible (shade);
        setBoundsExpression (*shade, "0, 0, left + parent.width, top+8");

        scroller = new SxScroller ("ImageListScroller");
        scroller->setComponentID ("scrollerComponent");
        panel->addAndMakeVisible (scroller);
        // The last value is a bottom edge, not a height: the list ends one pixel above the bar
        // that starts at parent.height - 70.
        setBoundsExpression (*scroller, "2, 35, left + parent.width - " + extra + " - 2, parent.height - 71");
        auto* titleLabel = new juce::Label ("presetEffectTitleLabel", title);
        titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        titleLabel->setFont (juce::Font (14.0f));
        titleLabel->setJustificationType (juce::Justification::centred);
        panel->addAndMakeVisible (titleLabel);
        setBoundsExpression (*titleLabel, "0, 3, left + parent.width-" + extra + "-5, top + 23");

        // If the layout has not given the scroller a width yet, the same value is worked out from
        // the panel: 306 - 50 - 2 = 254.
        const int scrollerWidth = scroller->getWidth() > 0 ? scroller->getWidth() : panel->getWidth() - panelExtra - 2;
        const auto [cell, gap] = gridMetrics (scrollerWidth, columns);
        cellSize = cell;
        auto* content = new SxDeleteChildrenComponent ("insideComponent");
        // The height is provisional and is replaced once the rows are known. The width must be
        // right already, because the line break below tests against it.
        content->setBounds (0, 0, scrollerWidth, 2 * itemCount * cellSize);
        content->setVisible (true);
        int x = gap, y = 5;
        if (! withoutTiles)
            for (int i = 0; i < itemCount; ++i)
            {
                // Added before its tile and therefore below it. It is 8 pixels larger, so it shows
                // along the right and bottom edges.
                auto* shadow = new juce::ImageComponent();
                shadow->setImage (KitArtwork::load ("imagelist_shadow_png"), juce::RectanglePlacement::stretchToFit);
                shadow->setInterceptsMouseClicks (false, false);
                shadow->setBounds (x, y, cellSize + 8, cellSize + 8);
                content->addAndMakeVisible (shadow);

                // The name is the item's index as text; buttonClicked turns it back into a number.
                auto* tile = new juce::ImageButton (juce::String (i));
                tile->setImages (false, true, true, getItemImage (i), 1.0f, {}, getItemImage (i), 1.0f, {}, getItemImage (i), 0.7f, {});
                tile->setBufferedToImage (true);
                tile->setBounds (x, y, cellSize, cellSize);
                tile->addListener (this);
                content->addAndMakeVisible (tile);
                tileButtons.push_back (tile);
                if (showNumbers)
                {
                    // Disc and number are children of the tile and let clicks through, so that
                    // pressing them still chooses the tile. The disc takes 30 % of the cell, 20
                    // pixels for a cell of 67, and numbers start at 1.
                    const int disc = (int) (cellSize * 0.3);
                    auto* badge = new juce::ImageComponent();
                    badge->setImage (KitArtwork::load ("imagelist_number_disc_png"), juce::RectanglePlacement::stretchToFit);
                    badge->setInterceptsMouseClicks (false, false);
                    badge->setSize (disc, disc);
                    tile->addAndMakeVisible (badge);
                    badge->setCentrePosition (tile->getLocalBounds().getCentre());
                    auto* number = new juce::Label ("numberLabel", juce::String (i + 1));
                    number->setFont (juce::Font (9.0f));
                    number->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
                    number->setMinimumHorizontalScale (0.65f);
                    number->setJustificationType (juce::Justification::centred);
                    number->setInterceptsMouseClicks (false, false);
                    number->setSize ((int) (cellSize * 0.3 + 4), (int) (cellSize * 0.3));
                    tile->addAndMakeVisible (number);
                    number->setCentrePosition (tile->getLocalBounds().getCentre());
                }
                if (i == 0)
                {
                    // One mark serves the whole grid. It is made with the first tile and moved by
                    // markTile, which also brings it in front of the tiles added after it.
                    selectionMark = new juce::ImageComponent();
                    selectionMark->setImage (KitArtwork::load ("imagelist_selection_png"), juce::RectanglePlacement::stretchToFit);
                    selectionMark->setInterceptsMouseClicks (false, false);
                    selectionMark->setBounds (x - 3, y - 3, cellSize + 6, cellSize + 6);
                    if (showSelectionMark)
                        content->addAndMakeVisible (selectionMark);
                }
                x += gap + cellSize;
                // With cell 67 and gap 13 in a width of 254 the tiles start at 13, 93 and 173. The
                // next would start at 253 and end at 320, so it goes to a new row 80 pixels lower.
                if (x + cellSize > content->getWidth())
                {
                    x = gap;
                    y += gap + cellSize;
                }
            }

        cancelButton = new juce::ImageButton ("ImageListCancel");
        const auto normal = KitArtwork::load ("imagelist_close_png"), down = KitArtwork::load ("imagelist_close_down_png");
        cancelButton->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
        cancelButton->addListener (this);
        panel->addAndMakeVisible (cancelButton);
        // The extra 25 is half of the 50 hidden pixels, which puts the button in the middle of the
        // visible 256: 153 - 46 - 25 = 82, and 82 + 46 = 128.
        setBoundsExpression (*cancelButton, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
        auto* closeLabel = new juce::Label ("cancelImageListLabel", "Close");
        closeLabel->setFont (juce::Font (12.0f));
        closeLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        closeLabel->setJustificationType (juce::Justification::centred);
        closeLabel->setInterceptsMouseClicks (false, false);
        closeLabel->setSize (190, 23);
        cancelButton->addAndMakeVisible (closeLabel);
        closeLabel->setCentreRelative (0.5f, 0.5f);

        autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
        if (autoCloseCheckbox->label != nullptr)
            autoCloseCheckbox->label->setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
        autoCloseCheckbox->setChecked (shouldCloseOnChoice());
        panel->addAndMakeVisible (autoCloseCheckbox);
        setBoundsExpression (*autoCloseCheckbox, "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");

        // The last row is covered: the content ends one gap below it.
        int height = y;
        // After a full last row y already points below it; after a partial one y is still that
        // row. With cell 67 and gap 13, three tiles in three columns give 85, and a fourth tile at
        // y = 85 gives 165.
        if (! tileButtons.empty() && tileButtons.back()->getY() >= height)
            height = y + gap + cellSize;
        content->setSize (content->getWidth(), height);

        scroller->setScrollBarsShown (true, false);
        scroller->setScrollBarThickness (10);
        scroller->setViewedComponent (content, true);
        savedViewPosition = scroller->getViewPosition();
    }
    if (panel != nullptr)
        if (auto* holder = panel->getParentComponent())
            holder->removeChildComponent (panel.get());
    selectIndex (selectedIndex);
}

// Takes the panel off its parent, releases it and clears the pointers to its parts, which must not
// be used after it is gone. The closed button belongs to this component and stays.
void GenericImageList::destroyPanel()
{
    if (panel != nullptr)
        if (auto* holder = panel->getParentComponent())
            holder->removeChildComponent (panel.get());
    panel.reset();
    scroller = nullptr;
    selectionMark = nullptr;
    cancelButton = nullptr;
    autoCloseCheckbox = nullptr;
    tileButtons.clear();
}

void GenericImageList::showOnClosedButton (int index)
{
    // An index without an item leaves the previous picture on the button.
    if (closedButton == nullptr || ! juce::isPositiveAndBelow (index, itemNames.size()))
        return;
    setButtonImage (*closedButton, cachedImage (itemNames[index], itemNames[index]), 0.8f, 0.9f, 1.0f, false);
}

void GenericImageList::markTile (int index)
{
    if (selectionMark == nullptr)
        return;
    if (! juce::isPositiveAndBelow (index, (int) tileButtons.size()))
    {
        // With no tile to mark, the mark is moved out of sight and can be brought back later.
        selectionMark->setTopLeftPosition (-200, -200);
        return;
    }
    const auto* tile = tileButtons[(size_t) index];
    selectionMark->setTopLeftPosition (tile->getX() - 3, tile->getY() - 3);
    selectionMark->toFront (false);
}

// Selects without telling the callback. The index is stored even when no tile matches it; mark and
// scroll position then stay unchanged.
void GenericImageList::selectIndex (int index)
{
    selectedIndex = index;
    if (juce::isPositiveAndBelow (index, (int) tileButtons.size()))
    {
        markTile (index);
        // Places the tile about one and a half cells below the top at the next opening. With a
        // cell of 67, a tile at y = 245 gives 245 - 100 = 145. Results up to 9, negative ones
        // included, become 0.
        const int d = tileButtons[(size_t) index]->getY() - (int) (1.5 * cellSize);
        savedViewPosition = { 0, d <= 9 ? 0 : d };
    }
    showOnClosedButton (index);
}

void GenericImageList::selectByName (const juce::String& name)
{
    // Strips folder and extension, so "a/Blue.png" is compared as "Blue", ignoring case. If
    // several items match, the last one wins; if none does, the first item is selected.
    const auto base = name.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
    int index = 0;
    for (int i = 0; i < itemNames.size(); ++i)
        if (itemNames[i].equalsIgnoreCase (base))
            index = i;
    selectIndex (index);
    markTile (index);
}

void GenericImageList::open()
{
    // Acts as a click on the closed button, so the same checks apply as for the user, including
    // the one for a running slide.
    if (closedButton != nullptr)
        buttonClicked (closedButton);
}

void GenericImageList::buttonClicked (juce::Button* button)
{
    if (! listeningToAnimator)
    {
        animator->addChangeListener (this);
        listeningToAnimator = true;
    }
    const auto name = button->getName();
    if (name == "ImageButtonClosed")
    {
        auto* main = AppServices::get().getMainComponent();
        // A click during a slide is ignored, so the button's name and the panel's position stay in
        // step.
        if (panel == nullptr || animator->isAnimating (panel.get()) || main == nullptr)
            return;
        main->addAndMakeVisible (*panel);
        const int x = main->getWidth() + 1;
        panel->setBounds (x, panelTop, panelWidth + panelExtra, effectPanelHeight());
        // Lets Escape reach keyPressed while the panel has the focus. JUCE holds a key listener
        // once, so repeating this at each opening does not stack up.
        panel->addKeyListener (this);
        panel->setWantsKeyboardFocus (true);
        panel->grabKeyboardFocus();
        // In a main component 1000 wide the panel starts at 1001 and stops at 1001 + 50 - 306 - 1
        // = 744, which leaves 256 pixels visible.
        animator->animateComponent (panel.get(), panel->getBounds().withX (panel->getX() + panelExtra - panel->getWidth() - 1),
                                    1.0f, slideMs, false, 10, 0.5, 0.5);
        if (scroller != nullptr)
            scroller->setViewPosition (savedViewPosition);
        startTimer (settleOpen, slideMs);
        // A park timer left from the previous closing would take the newly opened panel off the
        // screen.
        stopTimer (parkClosed);
        // The name holds the state of the toggle: under the new name the next click closes the
        // list.
        closedButton->setName ("ImageButtonOpened");
        AppServices::get().showModalPanel (panel.get(), 0);
        // The setting may have changed since the panel was built, so the box is set again at each
        // opening.
        if (autoCloseCheckbox != nullptr)
            autoCloseCheckbox->setChecked (shouldCloseOnChoice());
        openFlag = true;
        return;
    }
    if (name == "ImageButtonOpened" || name == "ImageListCancel")
    {
        close();
        return;
    }
    // A tile.
    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();
    // The index is stored before either way of reporting is started, because both read it when
    // they fire.
    selectedIndex = name.getIntValue();
    markTile (selectedIndex);
    showOnClosedButton (selectedIndex);
    // With auto-close the report waits 350 ms, past the 300 ms slide. Otherwise it comes from an
    // async update after this click has been handled, and quick clicks may merge into one report
    // of the latest index.
    if (shouldCloseOnChoice())
    {
        close();
        startTimer (notifyChoice, 350);
        openFlag = false;
    }
    else
        triggerAsyncUpdate();
}

void GenericImageList::close()
{
    if (panel == nullptr || animator->isAnimating (panel.get()))
        return;
    // 257 is the visible width plus 1, which brings the panel back to where the opening slide
    // began, such as from 744 to 1001.
    animator->animateComponent (panel.get(), panel->getBounds().translated (257, 0), 1.0f, slideMs, false, 9, 0.5, 0.5);
    startTimer (parkClosed, slideMs);
    startTimer (releaseModal, slideMs);
    // If the settle timer were still to fire, it would place the panel at its open position again.
    stopTimer (settleOpen);
    if (closedButton != nullptr)
        closedButton->setName ("ImageButtonClosed");
    openFlag = false;
}

void GenericImageList::timerCallback (int timerId)
{
    // Stopped before the work is done, as these timers would otherwise repeat. The cases test the
    // panel again because it may have been destroyed while the timer ran.
    stopTimer (timerId);
    switch (timerId)
    {
        case settleOpen:
            // Swaps the fixed bounds at the end of the slide for an expression of the same place,
            // parent.width - 256 and 33, so that the open panel follows changes in size.
            if (panel != nullptr)
                setBoundsExpression (*panel, juce::String::formatted ("parent.width - %d, %d, left + %d + %d, top + effectControlComponent.height",
                                                                      panelWidth, panelTop, panelWidth, panelExtra));
            break;
        case parkClosed:
            if (panel != nullptr)
            {
                auto* main = AppServices::get().getMainComponent();
                // Moves the panel just outside the right edge and then off its parent, so it takes
                // no part in the main component until the next opening.
                panel->setBounds ((main != nullptr ? main->getWidth() : 0) + 1, panelTop, panelWidth + panelExtra, effectPanelHeight());
                if (auto* holder = panel->getParentComponent())
                    holder->removeChildComponent (panel.get());
            }
            break;
        case notifyChoice:
            triggerAsyncUpdate();
            break;
        case releaseModal:
            if (panel != nullptr)
                AppServices::get().dismissModalPanel (panel.get());
            break;
        default:
            break;
    }
}

void GenericImageList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A change message from the animator repeats the current selection, so a callback can hear the
    // same index more than once and without a new choice.
    if (callback != nullptr)
        callback->imageListItemChosen (this, selectedIndex);
}

void GenericImageList::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback->imageListItemChosen (this, selectedIndex);
}

void GenericImageList::controlChanged (juce::Component* source)
{
    // The null test matters because autoCloseCheckbox is itself null while no panel exists, and a
    // null source would then pass the comparison.
    if (source == nullptr || source != autoCloseCheckbox)
        return;
    if (auto* settings = AppServices::get().getSettingsFile())
    {
        settings->setValue (closeSetting, autoCloseCheckbox->isChecked());
        // Written out at once, so the choice does not depend on a later save of the settings.
        settings->saveIfNeeded();
    }
}

bool GenericImageList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Other keys, and Escape while no panel is built, return false so that they can be handled
    // elsewhere. Escape otherwise takes the same path as the Close button.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || cancelButton == nullptr)
        return false;
    buttonClicked (cancelButton);
    return true;
}
