/*
 * Builds the preset panel lazily and connects its parts: a scrolling category bar with two arrows,
 * the thumbnail list, a few buttons and, where several applications are offered, a strip to choose
 * one. The bars exist only after buildPanel, so the public calls either trigger it or test the
 * pointers first. A choice on a bar reaches segmentChanged, which centres the entry and tells the
 * callback, at once or after the scroll. A clicked preset passes the expansion first and is loaded
 * only while a photo is open. Sliding animates the panel, then a timer fixes its place with a
 * bounds expression and saves the opened state.
 */
#include "panels/PresetManager.h"

#include "framework-adaptations/BoundsExpression.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetSegmentController.h"
#include "widgets/buttons/SxExpandTabButton.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/SxLabel.h"

namespace
{
    // The normal picture also serves as the hover picture, so only a press changes the look. The
    // caller must add the button to a parent, which then has to delete it.
    SxImageButton* makeImageButton (const juce::String& name, const char* normalName, const char* pressedName)
    {
        auto* button = new SxImageButton (name);
        const auto normal = KitArtwork::load (normalName);
        const auto pressed = KitArtwork::load (pressedName);
        button->setImages (false, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                           juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack, 0.0f);
        return button;
    }

    SxColorComponent* makeColourField (juce::Colour colour)
    {
        auto* field = new SxColorComponent();
        field->setColor (packedFromColour (colour));
        return field;
    }

    // The scroll bars stay hidden, so the row moves by the wheel, by the arrow buttons or by
    // centring a chosen entry.
    SxScroller* makeBarScroller (const char* name)
    {
        auto* scroller = new SxScroller (name);
        scroller->horizontal = true;
        scroller->horizontalWheel = true;
        scroller->setScrollBarsShown (false, false);
        return scroller;
    }
}

PresetManager::PresetManager()
{
    setName ("styleBrowser");
}

PresetManager::~PresetManager()
{
    // Timers go first, so that no pending choice or slide end can fire while the members below are
    // being deleted.
    stopTimer (closedTimer);
    stopTimer (openedTimer);
    stopTimer (categoryChosenTimer);
    stopTimer (appChosenTimer);
    // Cleared before the view is taken out, because a change of the visible area would otherwise
    // call back into a panel that is being torn down.
    if (presetScroller != nullptr)
        presetScroller->callback = nullptr;
    // The scrollers' views are ours: a scroller would delete their children as well as them.
    if (presetScroller != nullptr)
        presetScroller->setViewedComponent (nullptr, false);
    if (appScroller != nullptr)
        appScroller->setViewedComponent (nullptr, false);
    // barHolder is a plain juce::Component, which does not delete its children, so the bar inside
    // it is deleted by hand. Both scrollers have let go of their views by now, so nothing is
    // deleted twice.
    delete categoryBar;
    delete barHolder;
    delete appBar;
    deleteAllChildren();
}

//==============================================================================================
// Building

void PresetManager::buildFrame (const juce::String& scrollerParentBounds, bool withAppStrip)
{
    // Added first, so it lies behind everything that follows; the order of the add calls in this
    // method is the stacking order.
    auto* background = makeColourField (juce::Colour (77, 77, 77));
    background->setOpaque (true);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");
    if (withAppStrip)
    {
        auto* strip = makeColourField (juce::Colour (65, 65, 65));
        background->addAndMakeVisible (strip);
        setBoundsExpression (*strip, "0, 0, left + parent.width, top + 30");
        // buildAppBar hangs its scroller in here later and returns early while this is null.
        appBarParent = background;
    }

    // Holds the tab bar, the scroller and the arrows, so with an application strip the whole group
    // moves down by the strip's 30 pixels.
    mainInside = new SxComponent ({});
    mainInside->setComponentID ("mainInsideComponent");
    addAndMakeVisible (mainInside);
    setBoundsExpression (*mainInside, withAppStrip ? "0, 30, left + parent.width, top + parent.height"
                                                                          : "0, 0, left + parent.width, top + parent.height");

    auto* tabBar = makeColourField (juce::Colour (58, 58, 58));
    tabBar->setComponentID ("presetTabBarBackground");
    mainInside->addAndMakeVisible (tabBar);
    setBoundsExpression (*tabBar, "0, 0, left + parent.width, top + " + juce::String (listTop));

    scrollerParent = new SxComponent ({});
    // The arrows' bounds expressions refer to the component by this ID, so the two have to change
    // together.
    scrollerParent->setComponentID ("scrollerParent");
    mainInside->addAndMakeVisible (scrollerParent);
    setBoundsExpression (*scrollerParent, scrollerParentBounds);

    presetScroller = makeBarScroller ("PresetScroller");
    presetScroller->setComponentID ("PresetScrollerComponent");
    presetScroller->callback = this;
    scrollerParent->addAndMakeVisible (presetScroller);
    // The width of 32 is provisional: fillCategoryBar sizes the holder to the real bar, and
    // resized() then fits the scroller to it.
    presetScroller->setBounds (0, 0, 32, listTop);
    barHolder = new juce::Component ("presetBarHolder");
    barHolder->setSize (32, listTop);
    // With false the holder remains the panel's property, which is why the destructor deletes it.
    presetScroller->setViewedComponent (barHolder, false);
    // Listening to nested children too lets the scroller hear mouse events that land on the
    // segments and not on the bare holder.
    barHolder->addMouseListener (presetScroller, true);

    leftArrow = makeImageButton ("leftArrowButton", "preset_left_arrow_png", "preset_left_arrow_pressed_png");
    rightArrow = makeImageButton ("rightArrowButton", "preset_right_arrow_png", "preset_right_arrow_pressed_png");
    for (auto* arrow : { leftArrow, rightArrow })
    {
        arrow->addListener (this);
        // Added hidden; updateArrowButtons shows an arrow only when there is something to scroll
        // to on its side.
        mainInside->addChildComponent (arrow);
    }
    // The arrows flank the bar's room. When that starts at x = 60, the left arrow covers 30 to 60
    // and the right one begins where the room ends.
    setBoundsExpression (*leftArrow, "scrollerParent.left - 30, 0, left + 30, top + " + juce::String (listTop));
    setBoundsExpression (*rightArrow, "scrollerParent.right, 0, left + 30, top + " + juce::String (listTop));

    presetList = new PresetImageListCategory();
    presetList->callback = this;
    presetList->setSettings (settings);
    // Wrapped in a lambda so that the panel's function is looked up at each call; one that is
    // assigned or replaced after the build still takes effect.
    presetList->hasWorkingImage = [this] { return hasWorkingImage && hasWorkingImage(); };
    presetList->setOpaque (true);
    // Below the application strip the list sits in the inside component with the bar.
    (withAppStrip ? mainInside : static_cast<juce::Component*> (this))->addAndMakeVisible (presetList);
    setBoundsExpression (*presetList, "0, " + juce::String (listTop) + ", left + parent.width, top + " + juce::String (listHeight));

    struct Spec { const char* name; const char* bounds; const char* tooltip; };
    const Spec buttons[] = {
        { "addPresetButton", "parent.width - 103, -8, left + 44, top + 44",
          "Save Preset. This saves the current settings to a file located in the 'Style Browser' and allows you to apply the settings to future projects." },
        { "removePresetButton", "parent.width - 55, -8, left + 44, top + 44",
          "Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use them to delete. If you delete a default preset (one that came with the app), go to the File menu in Preferences and choose 'Rebuild Default Presets'." },
    };
    for (auto& spec : buttons)
    {
        const bool add = juce::String (spec.name) == "addPresetButton";
        auto* button = makeImageButton (spec.name, add ? "layer_add_normal_png" : "layer_remove_normal_png",
                                        add ? "layer_add_pressed_png" : "layer_remove_pressed_png");
        button->setTooltip (spec.tooltip);
        button->addListener (this);
        // These have to be direct children of the panel, since setEnabled looks them up by name
        // among its own children only.
        addAndMakeVisible (button);
        setBoundsExpression (*button, spec.bounds);
    }

    // The expansion works on these raw pointers and does not get the bar here: fillCategoryBar
    // makes a new one each time and hands it over itself.
    expansion.parts.tabBarBackground = tabBar;
    expansion.parts.list = presetList;
    expansion.parts.scroller = presetScroller;
    expansion.parts.scrollerParent = scrollerParent;
    expansion.parts.barHolder = barHolder;
    expansion.parts.mainInside = mainInside;
    // The expansion calls back through these three functions, so one-row layout, arrows and preset
    // loading have a single implementation, in this class.
    expansion.layoutOneRow = [this] { resized(); };
    expansion.updateArrows = [this] { updateArrowButtons(); };
    expansion.loadPreset = [this] (const juce::File& file) { loadPreset (file); };
}

void PresetManager::buildPanel()
{
    // Later calls build nothing; they select the current category again, which sets the list's
    // folder anew. An index below 0 (no selection) becomes 0.
    if (built)
    {
        if (presetList != nullptr && categoryBar != nullptr)
            selectCategory (juce::jmax (0, categoryBar->getSelectedIndex()));
        return;
    }
    // Set before any building, because selectCategory at the end calls buildPanel while this is
    // false and the two would call each other without end.
    built = true;
    // Without the strip the bar leaves 60 pixels on the left and 110 on the right for arrows and
    // buttons: in a panel 800 wide it runs from 60 to 690. With the strip it takes the full width.
    const auto room = showsAppChoice() ? "0, 0, left + parent.width, top + " + juce::String (listTop)
                                       : "60, 0, left + parent.width-60-110, top + " + juce::String (listTop);
    buildFrame (room, showsAppChoice());
    fillCategoryBar (getCategoryNames(), false);

    if (usesLayerStack)
    {
        // The bar is hidden but still filled, since selectCategory needs its segments to accept an
        // index. Hiding the parent also keeps the arrows away, as updateArrowButtons checks it.
        scrollerParent->setVisible (false);
        auto* title = new SxLabel ({}, "PRESETS");
        title->setFont (juce::Font (15.0f));
        title->setJustificationType (juce::Justification::centred);
        title->setColour (juce::Label::textColourId, juce::Colour (67, 67, 67));
        title->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (title);
        setBoundsExpression (*title, "parent.width / 2 - 40, 0, left + 80, 30");
    }
    if (showsAppChoice())
        buildAppBar();

    auto* randomize = makeImageButton ("randomizeEffectButton", "randomize_effect_normal_png", "randomize_effect_down_png");
    randomize->setTooltip ("Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
    randomize->addListener (this);
    // Added hidden, so it appears only after a later setVisible. Its place is just left of the add
    // button: it ends at parent.width - 106, the other starts at parent.width - 103.
    addChildComponent (randomize);
    setBoundsExpression (*randomize, "parent.width - 150, -8, left + 44, top + 44");
    randomize->toFront (false);

    // The scrollers must have their size before the first category is selected.
    resized();
    selectCategory (0);
}

void PresetManager::buildAppBar()
{
    if (appBarParent == nullptr || callback == nullptr)
        return;
    auto* frame = makeColourField (juce::Colour (77, 77, 77));
    frame->setComponentID ("appSelectionScrollerParent");
    appBarParent->addAndMakeVisible (frame);
    setBoundsExpression (*frame, "60, 0, left + parent.width-60-110, top + 30");
    // From here on the narrower frame is the parent, leaving the strip's two ends free.
    appBarParent = frame;

    appScroller = makeBarScroller ("appSelectionScroller");
    frame->addAndMakeVisible (appScroller);
    setBoundsExpression (*appScroller, "0, 0, left + parent.width, top + 30");

    appBar = new PresetSegmentController (true);
    appBar->setName ("appSelectionSegmentController");
    appBar->callback = this;
    appBar->selectedLabelColour = juce::Colours::black;
    appBar->labelColour = juce::Colours::white.withAlpha (0.0f);
    appBar->setBounds (0, 0, 32, 30);
    const auto names = callback->getAppNames();
    for (int i = 0; i < names.size(); ++i)
    {
        const bool last = i == names.size() - 1;
        appBar->addSegment (KitArtwork::load (last ? "preset_app_tile_last_png" : "preset_app_tile_png"),
                            KitArtwork::load (last ? "preset_app_tile_last_png" : "preset_app_tile_png"),
                            KitArtwork::load (last ? "preset_app_tile_last_pressed_png" : "preset_app_tile_pressed_png"), names[i]);
    }
    appBar->layoutSegments();
    // At least 1 wide, so that an empty list of names still gives the scroller a view with a real
    // size.
    appBar->setSize (juce::jmax (1, appBar->getTotalWidth()), 30);
    appBar->setEnabled (enabled);
    appScroller->setViewedComponent (appBar, false);
    appBar->addMouseListener (appScroller, true);
    // Replaces the bounds expression set above, which served to give the scroller its first size
    // and height; resized() repeats this step whenever the panel changes size.
    layoutOneRowScroller (*appScroller, *frame, appBar->getWidth());
}

juce::Button* PresetManager::addChangeAppButton()
{
    // Asking again returns the existing button, so callers need not remember whether it was made.
    if (changeAppButton != nullptr)
        return changeAppButton;
    auto* button = new SxRoundRectangleButton ("changeAppButton", "Change App", "Choose which application you would like to use.", 0,
                                               packedFromColour (juce::Colour (79, 195, 212)), packedFromColour (juce::Colour (129, 129, 129)),
                                               packedFromColour (juce::Colour (49, 49, 49)), packedFromColour (juce::Colour (59, 59, 59)));
    button->addListener (this);
    button->setEnabled (false);
    addAndMakeVisible (button);
    setBoundsExpression (*button, "50, 3, left + 120, top + 22");
    changeAppButton = button;
    return button;
}

void PresetManager::fillCategoryBar (const juce::StringArray& names, bool sizeToText)
{
    if (barHolder == nullptr)
        return;
    // The old bar goes with its segments and its selection; whoever calls this has to select a
    // category afterwards. Pointers to the old bar are invalid from here until expansion.parts.bar
    // is renewed at the end.
    delete categoryBar;
    categoryBar = new PresetSegmentController (true);
    categoryBar->setName ("presetSegmentController");
    categoryBar->callback = this;
    categoryBar->sizeToText = sizeToText;
    barHolder->addAndMakeVisible (categoryBar);
    categoryBar->setBounds (0, 0, 32, listTop);
    const auto tile = KitArtwork::load ("preset_tile_png");
    const auto pressedTile = KitArtwork::load ("preset_tile_pressed_png");
    for (auto& name : names)
        categoryBar->addSegment (tile, tile, pressedTile, name);
    categoryBar->layoutSegments();
    categoryBar->setEnabled (enabled);
    // The holder takes the width of the segments first and the bar then fills the holder, so both
    // agree and arrows and centring can measure either.
    barHolder->setSize (juce::jmax (1, categoryBar->getTotalWidth()), listTop);
    categoryBar->setBounds (barHolder->getLocalBounds());
    barHolder->setVisible (true);
    // An offset kept from a longer bar could lie beyond the end of the new one.
    presetScroller->setViewPosition (0, 0);
    expansion.parts.bar = categoryBar;
}

void PresetManager::buildCategoryBar()
{
    if (barHolder == nullptr)
        return;
    // The names are asked for again, the scroller is fitted to the new width, and buildPanel, on a
    // panel already built, only selects a category so that the list follows the new bar.
    fillCategoryBar (getCategoryNames(), false);
    resized();
    buildPanel();
    expansion.refreshMultiRowLayout();
}

//==============================================================================================
// Categories and applications

juce::StringArray PresetManager::getCategoryNames() const
{
    // Keeps the order of currentCategories, because selectCategory uses a segment's index to find
    // the category. The bar shows displayName, while the folder is named after typeName.
    juce::StringArray names;
    if (currentCategories)
        for (auto& category : currentCategories())
            names.add (category.displayName);
    return names;
}

juce::File PresetManager::getCurrentPresetFolder() const
{
    // A folder already shown wins. Before that, the answer is the base folder for a layer stack or
    // when there are no categories, else the first category's folder.
    if (presetList != nullptr && presetList->getFolder() != juce::File())
        return presetList->getFolder();
    if (usesLayerStack || ! currentCategories)
        return effectPresetsFolder;
    const auto categories = currentCategories();
    return categories.empty() ? effectPresetsFolder : effectPresetsFolder.getChildFile (categories.front().typeName);
}

void PresetManager::selectCategory (int index)
{
    if (! built)
        buildPanel();
    if (categoryBar == nullptr || presetList == nullptr || index < 0 || index >= categoryBar->getNumSegments())
        return;
    categoryBar->setSelectedIndex (index);
    // The categories are fetched afresh and may be fewer than the segments made earlier, hence a
    // second range check in addition to the one against the bar.
    const auto categories = currentCategories ? currentCategories() : std::vector<Category>();
    if (index >= (int) categories.size())
        return;
    presetList->setFolder (usesLayerStack ? effectPresetsFolder
                                          : effectPresetsFolder.getChildFile (categories[(size_t) index].typeName));
}

void PresetManager::selectCategoryByName (const juce::String& name)
{
    if (presetList == nullptr || categoryBar == nullptr)
        buildPanel();
    // An unknown name leaves the selection as it is; when two categories share a name, the last of
    // them stays selected.
    const auto names = getCategoryNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name)
            selectCategory (i);
}

bool PresetManager::showsAppChoice() const
{
    if (hostMode (7) || callback == nullptr)
        return false;
    // A single application leaves nothing to choose. buildPanel asks this several times, and the
    // answers must agree, since the strip made by buildFrame is what buildAppBar fills.
    return callback->getAppNames().size() > 1 && ! hostMode (2) && ! hostMode (9) && ! hostMode (10);
}

void PresetManager::selectApp (int index)
{
    if (appBar == nullptr || index < 0 || index >= appBar->getNumSegments())
        return;
    appBar->setSelectedIndex (index);
    // Has to come after the selection and before the centring: the category bar is filled again
    // from currentCategories for the application now chosen.
    buildCategoryBar();
    centreEntry (*appScroller, *appBar, index);
}

void PresetManager::appMenuFinished (int result)
{
    // Menu IDs are the name's index plus 1, as 0 means the menu was dismissed: picking the second
    // name gives 2 and reports index 1.
    if (result > 0 && callback != nullptr)
        callback->appChosenByIndex (result - 1, 0, true);
}

bool PresetManager::centreEntry (SxScroller& scroller, PresetSegmentController& bar, int index)
{
    // Puts the middle of the segment in the middle of the view. A segment at 300, 100 wide, in a
    // view of 400 gives 50 + 300 - 200 = 150. Near the left end the result is negative (-150 for a
    // segment at 0), so no limit is applied here.
    const int x = (int) (bar.getSegmentWidth (index) * 0.5 + bar.getSegmentX (index) - scroller.getViewWidth() * 0.5);
    return scroller.animateScrollTo ({ x, 0 }, false, true);
}

void PresetManager::segmentChanged (int index, PresetSegmentController* bar, juce::Button*)
{
    // Reports from a bar other than the two current ones are dropped, as is every choice while the
    // panel is disabled.
    if (! enabled || bar == nullptr || (bar != categoryBar && bar != appBar))
        return;
    const bool app = bar == appBar;
    auto* scroller = app ? appScroller : presetScroller;
    const bool moves = scroller != nullptr && centreEntry (*scroller, *bar, index);
    // A category still waiting to be reported is dropped by a new choice on either bar, so it
    // cannot arrive after a change of application.
    stopTimer (categoryChosenTimer);
    if (moves)
    {
        // Told once the scroll has ended; a second choice meanwhile replaces the first.
        (app ? pendingApp : pendingCategory) = index;
        startTimer (app ? appChosenTimer : categoryChosenTimer, scrollWaitMs);
        return;
    }
    if (callback == nullptr)
        return;
    if (app)
        callback->appChosenByIndex (index, 0, true);
    else
        callback->effectChosen (index);
}

void PresetManager::setEnabled (bool shouldBeEnabled)
{
    // Kept as a flag because bars made later take it over and segmentChanged checks it. The
    // component's own enabled state is left alone, so the arrows and the list still respond.
    enabled = shouldBeEnabled;
    if (categoryBar != nullptr)
        categoryBar->setEnabled (shouldBeEnabled);
    if (appBar != nullptr)
        appBar->setEnabled (shouldBeEnabled);
    if (changeAppButton != nullptr)
        changeAppButton->setEnabled (shouldBeEnabled);
    for (auto* name : { "addPresetButton", "removePresetButton", "randomizeEffectButton" })
        for (auto* child : getChildren())
            if (child->getName() == name)
                child->setEnabled (shouldBeEnabled);
}

//==============================================================================================
// Layout

void PresetManager::layoutOneRowScroller (SxScroller& scroller, juce::Component& parent, int contentWidth)
{
    // A positioner left in place would put the bounds of its expression back at the next change of
    // the parent.
    scroller.setPositioner (nullptr);
    const int h = scroller.getHeight() > 0 ? scroller.getHeight() : listTop;
    // A short bar is centred, a long one fills the parent and scrolls. In a parent of 630, content
    // of 400 gets x = 115 and its own width, while content of 900 gets 0 and 630.
    if (contentWidth < parent.getWidth())
        scroller.setBounds ((parent.getWidth() - contentWidth) / 2, 0, contentWidth, h);
    else
        scroller.setBounds (0, 0, parent.getWidth(), h);
}

void PresetManager::resized()
{
    // While several rows are shown the expansion lays out the bar, and the one-row bounds would
    // undo that. Its layoutOneRow function leads here too and has an effect only once isMultiRow()
    // is false.
    if (expansion.isMultiRow())
    {
        updateArrowButtons();
        return;
    }
    if (scrollerParent != nullptr && presetScroller != nullptr && barHolder != nullptr)
        layoutOneRowScroller (*presetScroller, *scrollerParent, barHolder->getWidth());
    if (appScroller != nullptr && appBar != nullptr && appScroller->getParentComponent() != nullptr)
        layoutOneRowScroller (*appScroller, *appScroller->getParentComponent(), appBar->getWidth());
    updateArrowButtons();
}

void PresetManager::scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>&)
{
    if (scroller == presetScroller)
        updateArrowButtons();
}

void PresetManager::updateArrowButtons()
{
    if (presetScroller == nullptr || leftArrow == nullptr || barHolder == nullptr)
        return;
    // The furthest scroll position. A bar of 900 in a view of 630 gives 270: at 0 only the right
    // arrow shows, at 270 only the left one, in between both. A bar that fits gives 0 or less and
    // hides both.
    const int range = barHolder->getWidth() - presetScroller->getViewWidth();
    const bool shown = scrollerParent->isVisible() && range > 0;
    const int x = presetScroller->getViewPositionX();
    leftArrow->setVisible (shown && x > 0);
    rightArrow->setVisible (shown && x < range);
}

//==============================================================================================
// Buttons and presets

void PresetManager::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The expansion's tab is recognised by its pointer; the other buttons are told apart by name,
    // so the names given when they are made must match the ones below.
    if (button == expansion.getTab())
    {
        expansion.tabClicked();
        return;
    }
    const auto name = button->getName();
    if (name == "changeAppButton" && callback != nullptr)
    {
        appMenu = std::make_unique<juce::PopupMenu>();
        const auto names = callback->getAppNames();
        for (int i = 0; i < names.size(); ++i)
            appMenu->addItem (i + 1, names[i], true, false);
        if (auto* main = getParentComponent())
            appMenu->setLookAndFeel (&main->getLookAndFeel());
        // The menu answers later, and the panel may be deleted while it is open; the safe pointer
        // is then null and the answer is ignored.
        juce::Component::SafePointer<PresetManager> self (this);
        appMenu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button), [self] (int result)
        {
            if (self != nullptr)
                self->appMenuFinished (result);
        });
    }
    else if (name == "presetArrowDownButton")
        slideClose();
    else if (name == "upArrowButton")
        slideOpen();
    else if (name == "addPresetButton")
    {
        if (showSavePresetDialog)
            showSavePresetDialog();
    }
    else if (name == "removePresetButton")
    {
        if (presetList != nullptr)
        {
            // Set before the toggle, so that it already holds when edit mode comes on.
            presetList->heartsSuppressed = true;
            presetList->toggleEditMode();
        }
    }
    else if (name == "randomizeEffectButton")
    {
        if (callback != nullptr)
            callback->randomizeEffect();
    }
    else if ((name == "leftArrowButton" || name == "rightArrowButton") && presetScroller != nullptr && barHolder != nullptr)
    {
        const int view = presetScroller->getViewWidth();
        // Moves by four fifths of the view, keeping a fifth of the old entries in sight, but by at
        // least 60: a view of 630 steps 504, a view of 50 steps 60.
        const int step = juce::jmax (60, 4 * view / 5);
        const int target = presetScroller->getViewPositionX() + (name == "leftArrowButton" ? -step : step);
        // Limited to the bar's ends: with a bar of 900 and a view of 630, a step from 0 to 504
        // stops at 270. The inner jmax keeps the upper limit from going below 0 when the bar is
        // narrower than the view.
        presetScroller->animateScrollTo ({ juce::jlimit (0, juce::jmax (0, barHolder->getWidth() - view), target), 0 }, false, true);
    }
}

void PresetManager::loadPreset (const juce::File& file)
{
    if (callback != nullptr && hasWorkingImage && hasWorkingImage())
        callback->loadPresetFile (file);
}

void PresetManager::presetChosen (const juce::File& preset)
{
    // The expansion may take the preset and hold it back; it can hand it over later through the
    // loadPreset function set in buildFrame, which leads to the same check for an open photo.
    if (! expansion.deferPreset (preset))
        loadPreset (preset);
}

void PresetManager::presetDeleted (const juce::File&)
{
    if (callback != nullptr)
        callback->presetListChanged();
}

void PresetManager::storeRenderedPreview (const juce::String& presetPath, const juce::Image& image)
{
    // Previews that arrive before the list has been built are dropped.
    if (presetList != nullptr)
        presetList->storeRenderedPreview (presetPath, image);
}

void PresetManager::forgetRenderedPreview (const juce::String& presetPath)
{
    if (presetList != nullptr)
        presetList->forgetRenderedPreview (presetPath);
}

void PresetManager::clearPresetList()
{
    if (presetList != nullptr)
        presetList->clearSelectionAndPreviews();
}

//==============================================================================================
// Sliding and the expansion's dock

void PresetManager::addExpandTab()
{
    expansion.addExpandTab (this);
}

juce::Component* PresetManager::getPanelComponent()
{
    // When the expansion has a dock, that is what slides and gets the bounds expressions in place
    // of the panel itself.
    if (auto* dock = expansion.getDock())
        return dock;
    return this;
}

void PresetManager::slideOpen()
{
    auto* panel = getPanelComponent();
    if (isAnimating())
        return;
    // Removed so that the expression cannot pull the panel back during the animation;
    // timerCallback sets a new one when the slide is over.
    panel->setPositioner (nullptr);
    slideHeight = panel->getHeight();
    // One pixel further than the final place: a panel 200 high, closed at y = 600 in a parent of
    // 600, moves to 399, and the expression set afterwards puts it at 400.
    animator.animateComponent (panel, panel->getBounds().translated (0, -(panel->getHeight() + 1)), 1.0f, 150, false, 1, 0.5, 0.5);
    startTimer (openedTimer, 150);
}

void PresetManager::slideClose()
{
    // Comes before the panel and its height are read, so that both are taken as the expansion
    // leaves them. It also happens when a running slide makes the rest return.
    expansion.setExpanded (false, false);
    auto* panel = getPanelComponent();
    if (isAnimating())
        return;
    panel->setPositioner (nullptr);
    slideHeight = panel->getHeight();
    animator.animateComponent (panel, panel->getBounds().translated (0, panel->getHeight() + 1), 1.0f, 150, false, 0, 0.5, 0.5);
    startTimer (closedTimer, 150);
}

void PresetManager::storeOpened (bool opened)
{
    if (settings == nullptr)
        return;
    settings->setValue ("PresetManagerOpened", opened);
    settings->saveIfNeeded();
}

void PresetManager::timerCallback (int timerId)
{
    // Each timer fires once. It is stopped before the work, so that a callback that leads to a new
    // choice can start it again without the new wait being cancelled here.
    stopTimer (timerId);
    if (timerId == categoryChosenTimer || timerId == appChosenTimer)
    {
        if (callback == nullptr)
            return;
        if (timerId == appChosenTimer)
            callback->appChosenByIndex (pendingApp, 0, true);
        else
            callback->effectChosen (pendingCategory);
        return;
    }
    if (timerId != openedTimer && timerId != closedTimer)
        return;
    // The height before the slide: the animation's last step may not have landed yet.
    const auto h = juce::String (slideHeight);
    auto* panel = getPanelComponent();
    // Ends the animation where it stands, with false for no jump to its target, because the
    // expression below decides the final place and a further step would move the panel off it.
    animator.cancelAnimation (panel, false);
    if (timerId == openedTimer)
    {
        setBoundsExpression (*panel, "0, parent.height - " + h + ", left + parent.width, top + " + h);
        storeOpened (true);
    }
    else
    {
        // Closed means directly below the parent's bottom edge at full height, which is the
        // position slideOpen starts from. Both expressions follow the parent when it changes size.
        setBoundsExpression (*panel, "0, parent.height, left + parent.width, top + " + h);
        storeOpened (false);
    }
}
