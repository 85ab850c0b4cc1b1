#pragma once

#include "panels/PresetManager.h"
#include "panels/browser/PresetFolderTree.h"
#include "widgets/dialogs/SxNamingDialogCallback.h"
#include "widgets/popover/SxPopoverComboBoxCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetGroupButton;

/** The style browser along the bottom of the main window: a bar of preset folders (categories) over a
    row of the thumbnails of one of them, with the add and remove preset buttons. When a category
    folder holds folders of its own, the top folders become preset groups, chosen with the group button
    and its list; the bar then shows the current group's folders. With projects enabled a "Projects"
    folder comes first: the add button saves the photo's project there and a click on one of its tiles
    opens that project. The folder shown last is remembered ("LastPresetFolder", "LastPresetCategory").
    Sliding, the expansion and the list's callbacks are the base's. */
class PresetManagerCategory : public PresetManager,
                              public SxNamingDialogCallback,
                              public SxPopoverComboBoxCallback
{
public:
    PresetManagerCategory();
    ~PresetManagerCategory() override;

    /** The first call builds the children and shows the remembered folder; later calls rescan the
        folders and rebuild the bar only when the tree changed, else just the list. */
    void buildPanel() override;
    /** The folders the bar shows (scanned when not yet). */
    juce::Array<juce::File> getCategoryFolders();
    juce::StringArray getCategoryNames() const override;
    /** The folder the list shows. */
    juce::File getCurrentPresetFolder() const override;
    void selectCategory (int index) override;

    /** Shows the folder a stored name or path resolves to, as a click would (the main component calls
        it with the folder of a preset it picked at random). */
    void selectFolder (const juce::String& nameOrPath);
    /** Shows a folder: its group, then its category; tells the main component when notify is set. */
    void showFolder (const juce::File& folder, bool notify);
    void setProjectsEnabled (bool enabled);
    bool areProjectsEnabled() const noexcept { return tree.projectsEnabled; }
    /** A thumbnail was clicked: a project of "Projects" opens, a preset loads when a photo is open. */
    void loadPreset (const juce::File& file) override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void setEnabled (bool enabled) override;
    void resized() override;
    void segmentChanged (int index, PresetSegmentController* bar, juce::Button* entry) override;
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;
    void itemSelected (SxPopoverComboBox* popover, int index) override;
    void popoverDismissed (SxPopoverComboBox* popover) override;
    /** The answer to "Replace Project?": 1 writes the project. */
    void replaceProjectAnswered (int result);

    /** The group list's row height for a button whose top is at y in a window h high (22 to 26). */
    static int groupItemHeight (int buttonTop, int buttonHeight, int windowHeight, int groupCount);
    /** The group list's width for these names (110 to 240). */
    static int groupListWidth (const juce::StringArray& names);

    PresetGroupButton* getGroupButton() const noexcept { return groupButton; }
    SxPopoverComboBox* getGroupPopover() const noexcept { return groupPopover; }
    const PresetFolderTree& getFolderTree() const noexcept { return tree; }

    /** What the browser asks of the main component for projects. */
    std::function<juce::String()> projectExtension;
    std::function<bool (const juce::File&)> writeProject;
    std::function<void (const juce::File&)> openProject;
    std::function<void (const juce::String&)> showActivityOverlay;
    std::function<void()> hideActivityOverlay;

    static constexpr const char* savingProjectText = "Saving Project...";
    static constexpr const char* openingProjectText = "Laoding Project...";
    enum ProjectTimerIds { writeProjectTimer = 1000, openProjectTimer = 1001 };

private:
    void storeLastPresetFolder (const juce::File& folder);
    void setListFolder (const juce::File& folder);
    void rebuildCategoryBar();
    void layoutGroupRow();
    void scrollBarTo (int index);
    void showCategory (int index, bool remember, bool notify);
    void selectGroup (int index, bool remember, const juce::File& folder, bool notify);
    void showFirstFolder();
    void refresh();
    void showGroupPopover();
    void closeGroupPopover();
    bool showsProjects() const;

    PresetFolderTree tree;
    PresetGroupButton* groupButton = nullptr;
    SxPopoverComboBox* groupPopover = nullptr;
    juce::File pendingProject;

    JUCE_DECLARE_NON_COPYABLE (PresetManagerCategory)
};
