/*
 * Shows preset folders as a bar over a list of thumbnails, with an optional level of groups above
 * them, and saves and opens projects from the same list. The folder tree is the shared state:
 * buildPanel scans it, selectGroup picks the current group in it, and the bar, the layout and
 * showCategory read their folders from it. A click arrives in segmentChanged, a group choice in
 * itemSelected, and both end by setting the list's folder, storing it and telling the callback.
 * Project work is put off by a short timer, with pendingProject carrying the file from the request
 * to timerCallback.
 */
#include "panels/PresetManagerCategory.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetSegmentController.h"
#include "panels/browser/PresetGroupButton.h"
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/popover/SxPopoverComboBox.h"

namespace
{
    // Holds the folder's path as the tree gives it, relative rather than absolute; it is consulted
    // before the index stored under the next key.
    const char* const lastFolderKey = "LastPresetFolder";
    const char* const lastCategoryKey = "LastPresetCategory";
}

PresetManagerCategory::PresetManagerCategory() = default;

// Both timers are stopped and the popover is detached before the members go, so neither can call
// back into a half-destroyed browser.
PresetManagerCategory::~PresetManagerCategory()
{
    stopTimer (writeProjectTimer);
    stopTimer (openProjectTimer);
    closeGroupPopover();
}

//==============================================================================================
// Folders

juce::Array<juce::File> PresetManagerCategory::getCategoryFolders()
{
    tree.root = effectPresetsFolder;
    // An empty signature means the tree has not been scanned yet; this lets callers ask for the
    // folders before the panel is built.
    if (tree.getSignature().isEmpty())
        tree.scan();
    return tree.getCategories();
}

// Reads the tree as it stands and, unlike getCategoryFolders, never scans. The order matches the
// category indices, so entry i of the bar stands for getCategories()[i].
juce::StringArray PresetManagerCategory::getCategoryNames() const
{
    juce::StringArray names;
    for (auto& folder : tree.getCategories())
        names.add (folder.getFileName());
    return names;
}

juce::File PresetManagerCategory::getCurrentPresetFolder() const
{
    return presetList != nullptr ? presetList->getFolder() : effectPresetsFolder;
}

void PresetManagerCategory::setProjectsEnabled (bool shouldOffer)
{
    // The flag lives in both the tree and the list. Before the panel is built only the tree gets
    // it, and buildPanel copies it to the new list.
    tree.projectsEnabled = shouldOffer;
    if (presetList != nullptr)
        presetList->projectsEnabled = shouldOffer;
}

bool PresetManagerCategory::showsProjects() const
{
    return tree.projectsEnabled && presetList != nullptr
           && presetList->getFolder().getFileName() == PresetFolderTree::projectsFolderName;
}

void PresetManagerCategory::setListFolder (const juce::File& folder)
{
    if (presetList != nullptr)
        presetList->setFolder (folder);
}

void PresetManagerCategory::storeLastPresetFolder (const juce::File& folder)
{
    if (settings == nullptr)
        return;
    const auto relative = tree.getRelativeFolderPath (folder);
    // The settings file is written only when the path differs, so showing the same folder again
    // costs no disk access.
    if (settings->getValue (lastFolderKey) != relative)
    {
        settings->setValue (lastFolderKey, relative);
        settings->saveIfNeeded();
    }
}

//==============================================================================================
// Building

void PresetManagerCategory::buildPanel()
{
    tree.root = effectPresetsFolder;
    if (built)
    {
        refresh();
        return;
    }
    built = true;
    tree.scan();

    // The list exists only after this call, so its project settings follow it, and the tree is
    // scanned beforehand because the bar is filled from it below.
    buildFrame ("60, 0, left + parent.width-60-150, top + " + juce::String (listTop), false);
    presetList->projectsEnabled = tree.projectsEnabled;
    presetList->projectExtension = projectExtension ? projectExtension() : juce::String();
    expansion.layoutOneRow = [this] { layoutGroupRow(); };

    groupButton = new PresetGroupButton();
    groupButton->addListener (this);
    mainInside->addChildComponent (groupButton);

    rebuildCategoryBar();
    // Raised after the bar has been filled, so the button stays above what was added to the panel
    // before it.
    groupButton->toFront (false);
    showFirstFolder();
}

// Picks the start folder in this order: the remembered folder, then (without groups) the stored
// index, then the first folder that isn't "Projects". Nothing is stored or reported, since the
// user has chosen nothing yet.
void PresetManagerCategory::showFirstFolder()
{
    juce::File remembered;
    if (settings != nullptr && (usesLayerStack || tree.hasGroups()))
        remembered = tree.resolveFolder (settings->getValue (lastFolderKey));

    // With nothing remembered a first start shows presets, not the empty "Projects" folder.
    const auto firstShown = [this] (const juce::Array<juce::File>& folders)
    {
        return tree.projectsEnabled && folders.size() > 1
                   && folders[0].getFileName() == PresetFolderTree::projectsFolderName ? 1 : 0;
    };
    if (tree.hasGroups())
    {
        const int group = remembered == juce::File() ? -1 : tree.findGroup (remembered, true);
        // A group that cannot be found falls back to the first one shown. With "Projects" and
        // "Film" as the groups that is index 1; with "Projects" alone it is index 0.
        selectGroup (group >= 0 ? group : firstShown (tree.getGroups()), false, remembered, false);
        return;
    }
    if (tree.getCategories().isEmpty())
    {
        setListFolder (effectPresetsFolder);
        return;
    }
    int index = remembered == juce::File() ? -1 : tree.findCategory (remembered, true);
    if (remembered == juce::File() && usesLayerStack && settings != nullptr)
    {
        const int stored = settings->getIntValue (lastCategoryKey, 0);
        // Zero is also the default for a missing value, so it counts as nothing stored. With 5
        // categories, 1 to 4 are accepted, while 0, 5 or more become -1 and lead to firstShown.
        index = stored > 0 && stored < tree.getCategories().size() ? stored : -1;
    }
    showCategory (index >= 0 ? index : firstShown (tree.getCategories()), false, false);
}

void PresetManagerCategory::refresh()
{
    // The folder and the signature must be read before the scan: the first finds the user's place
    // again in the new tree, the second tells whether anything changed.
    const auto current = getCurrentPresetFolder();
    const auto before = tree.getSignature();
    if (tree.scan() == before)
    {
        if (presetList != nullptr)
            presetList->rebuild();
        return;
    }
    if (! tree.hasGroups())
    {
        rebuildCategoryBar();
        // A folder that has vanished gives a negative index, which jmax turns into 0, so the first
        // category is shown instead.
        if (! tree.getCategories().isEmpty())
            showCategory (juce::jmax (0, tree.findCategory (current, true)), false, false);
        else
            setListFolder (effectPresetsFolder);
        return;
    }
    selectGroup (juce::jmax (0, tree.findGroup (current, true)), false, current, false);
}

void PresetManagerCategory::rebuildCategoryBar()
{
    if (barHolder == nullptr)
        return;
    fillCategoryBar (getCategoryNames(), true);
    layoutGroupRow();
}

void PresetManagerCategory::resized()
{
    // Widened, the rows are laid out again by the expansion once the size has settled.
    if (expansion.isMultiRow())
        updateArrowButtons();
    else if (scrollerParent != nullptr && presetScroller != nullptr && barHolder != nullptr)
        layoutGroupRow();
}

// Lays out the strip above the thumbnails: group button, bar and arrows. It must run again
// whenever the groups, the bar's width or the panel's size change, as all three enter the sums.
void PresetManagerCategory::layoutGroupRow()
{
    if (scrollerParent == nullptr || groupButton == nullptr)
        return;
    juce::StringArray names;
    for (auto& group : tree.getGroups())
        names.add (group.getFileName());
    const int width = PresetGroupButton::widthForNames (names);
    groupButton->setVisible (tree.hasGroups());
    setBoundsExpression (*groupButton, "0, 0, left + " + juce::String (width) + ", top + " + juce::String (listTop));

    // The right edge stays 133 from the parent's right whatever the margin. In a parent 1000 wide
    // without groups the strip runs from 60 to 867; with a button 100 wide it runs from 130 to
    // 867.
    const int margin = tree.hasGroups() ? width + 30 : 60;
    setBoundsExpression (*scrollerParent, juce::String (margin) + ", 0, left + parent.width - " + juce::String (margin + 133)
                                              + ", top + " + juce::String (listTop));
    scrollerParent->setVisible (! tree.getCategories().isEmpty());

    const int holderWidth = barHolder->getWidth();
    // A bar narrower than the strip is centred: 500 in a strip of 800 starts at 150. A wider one
    // gets the full strip and scrolls.
    if (holderWidth < scrollerParent->getWidth())
        presetScroller->setBounds ((scrollerParent->getWidth() - holderWidth) / 2, 0, holderWidth, listTop);
    else
        presetScroller->setBounds (0, 0, scrollerParent->getWidth(), listTop);
    updateArrowButtons();
    expansion.refreshMultiRowLayout();
}

//==============================================================================================
// Categories and groups

void PresetManagerCategory::scrollBarTo (int index)
{
    if (presetScroller == nullptr || categoryBar == nullptr)
        return;
    // Brings the entry's centre to the middle of the view: an entry at 400, 100 wide, in a view of
    // 300 gives 450 - 150 = 300. Entries near the left end give a negative x.
    const int x = (int) (categoryBar->getSegmentX (index) + categoryBar->getSegmentWidth (index) * 0.5)
                  - presetScroller->getViewWidth() / 2;
    presetScroller->animateScrollTo ({ x, 0 }, false, true);
}

// The common last step for showing a category. The flags are separate because start-up and refresh
// must neither overwrite the remembered folder nor report a choice.
void PresetManagerCategory::showCategory (int index, bool remember, bool notify)
{
    // The index must be valid in the tree and in the bar, since it is used on both and they are
    // filled separately.
    if (categoryBar == nullptr || index < 0 || index >= juce::jmin (tree.getCategories().size(), categoryBar->getNumSegments()))
        return;
    categoryBar->setSelectedIndex (index);
    scrollBarTo (index);
    const auto folder = tree.getCategories()[index];
    setListFolder (folder);
    if (remember && settings != nullptr)
    {
        settings->setValue (lastCategoryKey, index);
        storeLastPresetFolder (folder);
    }
    if (notify && callback != nullptr)
        callback->presetFolderChanged (index, 0, true);
}

void PresetManagerCategory::selectGroup (int index, bool remember, const juce::File& folder, bool notify)
{
    if (! tree.hasGroups() || presetList == nullptr)
        return;
    // The group must be current before the bar is rebuilt, because getCategories then returns that
    // group's folders.
    tree.setCurrentGroup (index);
    const auto group = tree.getGroups()[tree.getCurrentGroup()];
    groupButton->setButtonText (group.getFileName());
    groupButton->setTooltip ("Preset group: " + group.getFileName() + ". Click to choose another group.");
    rebuildCategoryBar();

    if (! tree.getCategories().isEmpty())
    {
        auto target = folder;
        // Without a given folder the last stored one is tried, which helps when it lies in this
        // group. If it isn't found, the first category is shown.
        if (target == juce::File() && settings != nullptr && settings->getValue (lastFolderKey).isNotEmpty())
            target = effectPresetsFolder.getChildFile (settings->getValue (lastFolderKey));
        showCategory (juce::jmax (0, tree.findCategory (target, true)), remember, notify);
        return;
    }
    // A group without folders of its own has no categories to pick, so the list shows the group's
    // folder itself.
    setListFolder (group);
    if (remember)
        storeLastPresetFolder (group);
    if (notify && callback != nullptr)
        callback->presetFolderChanged (0, 0, true);
}

// Works from the outside in: a different group is switched first and takes the folder along, a
// group without categories shows itself, and otherwise the category is looked up in the current
// group. A folder found in neither changes nothing.
void PresetManagerCategory::showFolder (const juce::File& folder, bool notify)
{
    if (! built)
        buildPanel();
    const int group = tree.findGroup (folder, false);
    if (group >= 0 && group != tree.getCurrentGroup())
    {
        selectGroup (group, true, folder, notify);
        return;
    }
    if (group >= 0 && tree.getCategories().isEmpty())
    {
        const auto groupFolder = tree.getGroups()[group];
        setListFolder (groupFolder);
        storeLastPresetFolder (groupFolder);
        if (notify && callback != nullptr)
            callback->presetFolderChanged (0, 0, true);
        return;
    }
    const int index = tree.findCategory (folder, false);
    if (index < 0)
        return;
    // With notify the choice takes the same path as a click, so a disabled browser ignores it.
    // Without it the folder is shown and remembered silently.
    if (notify && categoryBar != nullptr && index < categoryBar->getNumSegments())
        segmentChanged (index, categoryBar, categoryBar->getSegment (index));
    else
        showCategory (index, true, notify);
}

void PresetManagerCategory::selectCategory (int index)
{
    if (! built)
        buildPanel();
    showCategory (index, false, false);
}

void PresetManagerCategory::selectFolder (const juce::String& nameOrPath)
{
    const auto folder = tree.resolveFolder (nameOrPath);
    if (folder != juce::File())
        showFolder (folder, true);
}

void PresetManagerCategory::setEnabled (bool shouldBeEnabled)
{
    PresetManager::setEnabled (shouldBeEnabled);
    if (groupButton != nullptr)
        groupButton->setEnabled (shouldBeEnabled);
}

void PresetManagerCategory::segmentChanged (int index, PresetSegmentController* bar, juce::Button* entry)
{
    // The folder shows at once: no waiting for the scroll here.
    if (bar != categoryBar)
    {
        // Other bars, such as the application bar, keep the base's handling, which waits for the
        // scroll to end.
        PresetManager::segmentChanged (index, bar, entry);
        return;
    }
    if (! enabled || categoryBar == nullptr)
        return;
    scrollBarTo (index);
    if (settings != nullptr)
    {
        settings->setValue (lastCategoryKey, index);
        if (index >= 0 && index < tree.getCategories().size())
            settings->setValue (lastFolderKey, tree.getRelativeFolderPath (tree.getCategories()[index]));
        settings->saveIfNeeded();
    }
    if (index >= 0 && index < tree.getCategories().size())
    {
        categoryBar->setSelectedIndex (index);
        setListFolder (tree.getCategories()[index]);
    }
    if (callback != nullptr)
        callback->presetFolderChanged (index, 0, true);
}

//==============================================================================================
// The group list

int PresetManagerCategory::groupItemHeight (int buttonTop, int buttonHeight, int windowHeight, int groupCount)
{
    // The larger space above or below the button, less 48, is shared among the rows. With the
    // button at 600, 28 high, in a window of 700, 600 - 48 = 552 remains: 10 groups give 55,
    // capped to 29, so 26; 20 give 27, so 24; 30 give 18, so the minimum of 22. The inner jmax
    // avoids dividing by zero.
    const int space = (juce::jmax (windowHeight - (buttonTop + buttonHeight), buttonTop) - 48) / juce::jmax (1, groupCount);
    return space < 25 ? 22 : juce::jmin (space, 29) - 3;
}

int PresetManagerCategory::groupListWidth (const juce::StringArray& names)
{
    const juce::Font font (14.0f);
    int widest = 0;
    for (auto& name : names)
        widest = juce::jmax (widest, juce::roundToInt (std::ceil (font.getStringWidthFloat (name))));
    // The limits meet without a jump: a widest name of 69 gives 110, 70 gives 70 + 40 = 110, and
    // 200 or more gives 240.
    return widest > 69 ? juce::jmin (widest, 200) + 40 : 110;
}

void PresetManagerCategory::closeGroupPopover()
{
    if (groupPopover == nullptr)
        return;
    auto* popover = groupPopover;
    // The field and the callback are cleared first, so a dismissal reported while the call-out
    // closes finds nothing to act on and the popover is deleted just once.
    groupPopover = nullptr;
    popover->callback = nullptr;
    if (auto* callOut = popover->getCallOut())
        AppServices::get().dismissModalPanel (callOut);
    delete popover;
}

void PresetManagerCategory::showGroupPopover()
{
    if (! tree.hasGroups() || groupButton == nullptr || ! enabled)
        return;
    closeGroupPopover();
    const int count = tree.getGroups().size();
    int itemHeight = 26;
    // A component without a parent is its own top level; there is then no window to measure and
    // the height of 26 stands.
    if (auto* window = groupButton->getTopLevelComponent(); window != nullptr && window != groupButton)
    {
        const int top = window->getLocalPoint (groupButton, juce::Point<int>()).y;
        itemHeight = groupItemHeight (top, groupButton->getHeight(), window->getHeight(), count);
    }
    juce::StringArray names;
    for (auto& group : tree.getGroups())
        names.add (group.getFileName());

    // Each row takes 3 more than its item height, matching the 3 subtracted in groupItemHeight: 5
    // groups at 26 make 145.
    groupPopover = new SxPopoverComboBox ("presetGroupList", groupListWidth (names), count * (itemHeight + 3), 0);
    groupPopover->setItemHeight (itemHeight);
    groupPopover->callback = this;
    for (int i = 0; i < count; ++i)
        groupPopover->addItem (names[i], 14, i == tree.getCurrentGroup() ? juce::Colour (0, 186, 202) : juce::Colour (250, 250, 250));
    groupPopover->showPopover (groupButton);
}

void PresetManagerCategory::itemSelected (SxPopoverComboBox* popover, int index)
{
    if (popover != groupPopover)
        return;
    groupPopover = nullptr;   // it frees itself once this report has returned
    // Choosing the current group again changes nothing, so the category shown is kept.
    if (index >= 0 && index < tree.getGroups().size() && index != tree.getCurrentGroup())
        selectGroup (index, true, {}, true);
}

void PresetManagerCategory::popoverDismissed (SxPopoverComboBox* popover)
{
    if (popover == groupPopover)
        groupPopover = nullptr;
}

//==============================================================================================
// Buttons, presets and projects

void PresetManagerCategory::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == groupButton)
    {
        showGroupPopover();
        return;
    }
    // The same add button saves a project while "Projects" is shown and a preset elsewhere. Both
    // are held back while a project write is pending.
    if (button != nullptr && button->getName() == "addPresetButton" && showsProjects())
    {
        if (! isTimerRunning (writeProjectTimer))
            new SxNamingDialog ("PresetSaveDialog", this, "Save Project");
        return;
    }
    if (button != nullptr && button->getName() == "addPresetButton" && isTimerRunning (writeProjectTimer))
        return;
    PresetManager::buttonClicked (button);
}

void PresetManagerCategory::namingDialogFinished (const juce::String& name, SxNamingDialog*)
{
    if (name.isEmpty() || presetList == nullptr || ! writeProject)
        return;
    const auto extension = projectExtension ? projectExtension() : juce::String ("tvpp");
    // Set before the question is asked, because the answer arrives later and carries only a
    // result. The name "Beach" with the extension "tvpp" gives "Beach.tvpp".
    pendingProject = presetList->getFolder().getChildFile (name + "." + extension);
    if (pendingProject.existsAsFile())
    {
        // The box returns at once and answers later, when the browser may already be deleted; the
        // safe pointer is then null and the answer is dropped.
        juce::Component::SafePointer<PresetManagerCategory> self (this);
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, "Replace Project?",
                                            "You already have a project named \"" + name + "\". Would you like to replace it?",
                                            {}, {}, this,
                                            juce::ModalCallbackFunction::create ([self] (int result)
                                            {
                                                if (self != nullptr)
                                                    self->replaceProjectAnswered (result);
                                            }));
        return;
    }
    replaceProjectAnswered (1);
}

void PresetManagerCategory::replaceProjectAnswered (int result)
{
    if (result != 1)
        return;
    if (showActivityOverlay)
        showActivityOverlay (savingProjectText);
    // The delay returns control to the message loop, so the overlay can be painted before the
    // write occupies the same thread.
    startTimer (writeProjectTimer, 100);
}

void PresetManagerCategory::loadPreset (const juce::File& file)
{
    if (tree.projectsEnabled && file.getParentDirectory().getFileName() == PresetFolderTree::projectsFolderName
        && file.hasFileExtension (projectExtension ? projectExtension() : juce::String ("tvpp")))
    {
        // A second click within the 100 ms replaces the file without restarting the timer, so the
        // last project clicked is the one opened.
        pendingProject = file;
        if (! isTimerRunning (openProjectTimer))
        {
            if (showActivityOverlay)
                showActivityOverlay (openingProjectText);
            startTimer (openProjectTimer, 100);
        }
        return;
    }
    PresetManager::loadPreset (file);
}

void PresetManagerCategory::timerCallback (int timerId)
{
    if (timerId == writeProjectTimer)
    {
        // These timers repeat until stopped; left running, this one would write the project again
        // every 100 ms.
        stopTimer (timerId);
        if (writeProject)
            writeProject (pendingProject);
        // The panel is already built, so this rescans the folders and rebuilds at least the list,
        // which makes a new project's tile appear.
        buildPanel();
        if (hideActivityOverlay)
            hideActivityOverlay();
        return;
    }
    if (timerId == openProjectTimer)
    {
        // Stopped before the open, which may show dialogs that keep the message loop running and
        // would let the timer fire again.
        stopTimer (timerId);
        // The open asks its own questions and shows its own progress.
        if (hideActivityOverlay)
            hideActivityOverlay();
        if (openProject)
            openProject (pendingProject);
        return;
    }
    PresetManager::timerCallback (timerId);
}
