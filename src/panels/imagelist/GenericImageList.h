#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <map>
#include <memory>
#include <vector>

class EaseComponentAnimator;
class GenericImageListCallback;
class ImageListModalContainer;
class SxCheckbox;
class SxScroller;

/** Picks one image of a resource-pack group. Closed, it is a small button showing the chosen image; a
    click slides a titled, scrolling grid of numbered thumbnails in over the right edge of the main
    window, with a "Close" button and an auto-close checkbox ("shouldCloseImageList", default on).
    Choosing a tile updates the button, closes the panel when auto-close is on, and tells the owner the
    chosen index. The owner hears the index also at the start and end of every slide, so it must ignore
    a notification that repeats its current choice. Images are cached by text key (group + item for
    tiles, the item alone for the button). */
class GenericImageList : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public juce::KeyListener
{
public:
    /** The flags and layout of the owners in this system: false, false, a full-size layout, false. */
    GenericImageList (bool, bool, const juce::String& layout, bool);
    ~GenericImageList() override;

    GenericImageListCallback* callback = nullptr;
    juce::String title { "null" };
    int columns = 0;
    int cellSize = 100;
    bool usesClosedButton = false;
    bool showSelectionMark = true;
    bool showNumbers = true;

    virtual bool isOpen() const noexcept { return openFlag; }
    /** As a click on the closed button. */
    virtual void open();
    /** Builds the grid (with tiles) and selects selectedIndex. */
    virtual void refresh();
    virtual void reloadSource();
    virtual void dropPanel() { destroyPanel(); }
    /** The group's names and count (an empty key: the resource pack). */
    virtual void setSource (const juce::String& group, const juce::String& key);
    virtual void setColumns (int count);
    void controlChanged (juce::Component* source) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void buttonClicked (juce::Button* button) override;
    virtual void selectIndex (int index);
    /** The last item whose name is the name's base name (no folder, no extension), in any case; 0 when
        none. */
    virtual void selectByName (const juce::String& name);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;
    virtual void closeFromOutside() { close(); }
    virtual void close();
    virtual juce::Image getItemImage (int index);
    virtual void buildList (bool withoutTiles);
    virtual void destroyPanel();

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}

    /** The grid's cell size and gap for a scroller width (columns 0 counts as 1). */
    static std::pair<int, int> gridMetrics (int scrollerWidth, int columns);

    int getSelectedIndex() const noexcept { return selectedIndex; }
    const juce::StringArray& getItemNames() const noexcept { return itemNames; }
    juce::ImageButton* getClosedButton() const noexcept { return closedButton; }
    ImageListModalContainer* getPanel() const noexcept { return panel.get(); }
    const std::vector<juce::ImageButton*>& getTiles() const noexcept { return tileButtons; }
    juce::Component* getSelectionMark() const noexcept { return selectionMark; }
    juce::Point<int> getSavedViewPosition() const noexcept { return savedViewPosition; }
    SxCheckbox* getAutoCloseCheckbox() const noexcept { return autoCloseCheckbox; }
    EaseComponentAnimator& getAnimator() noexcept { return *animator; }

    /** "shouldCloseImageList" of the main settings (true without settings). */
    static bool shouldCloseOnChoice();

private:
    void showOnClosedButton (int index);
    void markTile (int index);
    juce::Image cachedImage (const juce::String& key, const juce::String& item);
    juce::Component* effectPanel() const;
    int effectPanelHeight() const;

    juce::String groupName, databaseKey;
    juce::StringArray itemNames;
    int itemCount = 0;
    int selectedIndex = 0;
    juce::Point<int> savedViewPosition;
    bool openFlag = false;
    bool listeningToAnimator = false;

    juce::ImageButton* closedButton = nullptr;
    std::unique_ptr<ImageListModalContainer> panel;
    SxScroller* scroller = nullptr;
    std::vector<juce::ImageButton*> tileButtons;
    juce::ImageComponent* selectionMark = nullptr;
    juce::ImageButton* cancelButton = nullptr;
    SxCheckbox* autoCloseCheckbox = nullptr;
    std::unique_ptr<EaseComponentAnimator> animator;
    // The framework's image cache has no text keys.
    std::map<juce::String, juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE (GenericImageList)
};
