/*
 * Wraps the framework's drop-down so that picks by code, arrow keys and pop-up list meet in
 * select, which decides whether listeners hear of them. showPopup builds the list and shows it
 * without waiting; popupFinished receives the answer, takes the list's host down and passes the
 * pick on. lastSelectedId and selectedText mirror the framework's selection, and they must be set
 * before applySelectedFont, which reads both.
 */
#include "widgets/combos/SxComboBox.h"

namespace
{
    const juce::Colour grey65 (65, 65, 65);

    // Lays the capped pop-up list over the window: clicks outside the list pass through.
    struct PopupHost : juce::Component
    {
        PopupHost() { setInterceptsMouseClicks (false, true); }
    };
}

SxComboBox::SxComboBox (const juce::String& name, int maxHeight, bool fontList)
    : juce::ComboBox (name), fontListMode (fontList), maxPopupHeight (maxHeight),
      lookAndFeel (std::make_unique<SxComboBoxLookAndFeel> (fontList))
{
    // This already calls lookAndFeelChanged; lastSelectedId is still 0, so no font is applied yet.
    setLookAndFeel (lookAndFeel.get());
    setColour (juce::ComboBox::backgroundColourId, grey65);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::BubbleComponent::backgroundColourId, grey65);
    // Menu items are drawn with the look-and-feel's own colours, not the box's, so the list's
    // colours have to be set there.
    lookAndFeel->setColour (juce::PopupMenu::backgroundColourId, grey65);
    lookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (119, 119, 119));
    lookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    lookAndFeel->setColour (juce::ComboBox::arrowColourId, juce::Colour (180, 180, 180));
}

SxComboBox::~SxComboBox()
{
    popupHost.reset();
    // The box must let go of the look-and-feel before the member that owns it is destroyed.
    setLookAndFeel (nullptr);
}

void SxComboBox::update() {}

// The framework keeps its label private and replaces it when the look-and-feel changes, so it is
// searched for each time and never stored.
juce::Label* SxComboBox::getTextLabel() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void SxComboBox::setSelectedId (int itemId, juce::NotificationType notification)
{
    select (itemId, notification, false);
}

void SxComboBox::select (int itemId, juce::NotificationType notification, bool byUser)
{
    // An id that is not in the list gives index -1 and an empty text, which clears what is shown.
    const int index = indexOfItemId (itemId);
    const auto text = index >= 0 ? getItemText (index) : juce::String();
    auto* label = getTextLabel();
    // The text is compared too: if the list was refilled and id 3 now has another name, selecting
    // 3 again goes through.
    if (itemId == lastSelectedId && label != nullptr && label->getText() == text)
        return;

    selectedText = text;
    const int previousId = lastSelectedId;
    lastSelectedId = itemId;
    applySelectedFont();
    // A box that had no selection takes a selection made in code silently; a user's pick always counts.
    const bool report = notification != juce::dontSendNotification && (previousId != 0 || byUser);
    if (report)
    {
        // The framework reports only a change of its own selection: pass through "none" first.
        juce::ComboBox::setSelectedId (0, juce::dontSendNotification);
        // The caller's notification type is kept: list picks report synchronously, arrow keys
        // asynchronously.
        juce::ComboBox::setSelectedId (itemId, notification);
    }
    else
    {
        juce::ComboBox::setSelectedId (itemId, juce::dontSendNotification);
    }
    repaint();
}

void SxComboBox::applySelectedFont()
{
    // The typeface named by the text, in its style of that name; other names fall back as the
    // framework's font lookup does.
    if (auto* label = getTextLabel(); label != nullptr && lastSelectedId != 0)
        label->setFont (juce::Font (selectedText, selectedText, 17.0f));
}

void SxComboBox::resized()
{
    juce::ComboBox::resized(); // the look-and-feel resets the label's font
    applySelectedFont();
}

void SxComboBox::lookAndFeelChanged()
{
    // The base call puts in a fresh label without the selected typeface, so the font has to be
    // applied after it.
    juce::ComboBox::lookAndFeelChanged();
    applySelectedFont();
}

bool SxComboBox::keyPressed (const juce::KeyPress& key)
{
    int step = 0;
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
        step = -1;
    else if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
        step = 1;
    if (step == 0)
        return juce::ComboBox::keyPressed (key);

    // Disabled items are stepped over: from index 2 with 3 disabled, Down selects 4. With nothing
    // selected the index is -1, so Down starts at 0 and Up finds nothing.
    for (int index = getSelectedItemIndex() + step; index >= 0 && index < getNumItems(); index += step)
        if (isItemEnabled (getItemId (index)))
        {
            select (getItemId (index), juce::sendNotificationAsync, true);
            break;
        }
    // The arrow key counts as used even at the end of the list, so it does not travel on to a
    // parent.
    return true;
}

void SxComboBox::showPopup()
{
    // Works on a copy, so the ticks and the placeholder below never enter the box's own menu.
    auto menu = *getRootMenu();
    if (menu.getNumItems() > 0)
    {
        const int selectedId = getSelectedId();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (auto& item = it.getItem(); item.itemID != 0)
                item.isTicked = (item.itemID == selectedId);
    }
    else
    {
        // The placeholder is disabled and so cannot be picked, although it has an id.
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }

    auto* label = getTextLabel();
    auto& lf = getLookAndFeel();
    menu.setLookAndFeel (&lf);
    auto options = label != nullptr ? lf.getOptionsForComboBoxPopupMenu (*this, *label)
                                    : juce::PopupMenu::Options().withTargetComponent (this);
    // With one column a long list scrolls instead of spreading sideways.
    options = options.withMaximumNumColumns (1);
    if (maxPopupHeight > 0)
    {
        createPopupHost();
        if (popupHost != nullptr)
            options = options.withParentComponent (popupHost.get());
    }
    // The call returns at once; the safe pointer covers a box deleted while its list is open.
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<SxComboBox> (this)] (int result)
    {
        if (safe != nullptr)
            safe->popupFinished (result);
    });
}

void SxComboBox::createPopupHost()
{
    // The framework limits a list to its parent area less 24: a host that tall, beside the box on the
    // side with more room, makes the list at most maxPopupHeight tall.
    auto* window = getTopLevelComponent();
    if (window == nullptr || window == this)
        return;
    const int border = getLookAndFeel().getPopupMenuBorderSize();
    // With a limit of 300 and a border of 2, the host is 300 + 24 + 4 = 328 tall.
    const int hostHeight = maxPopupHeight + 24 + border * 2;
    const auto box = window->getLocalArea (this, getLocalBounds());
    // A tie goes below. In a window 600 tall, a box from 100 to 123 has 477 below and 100 above,
    // so the list opens downwards; the host overlaps the box by the border's width.
    const bool below = window->getHeight() - box.getBottom() >= box.getY();
    const int y = below ? box.getBottom() - border : box.getY() + border - hostHeight;

    popupHost = std::make_unique<PopupHost>();
    popupHost->setBounds (0, y, window->getWidth(), hostHeight);
    window->addAndMakeVisible (*popupHost);
}

void SxComboBox::popupFinished (int chosenId)
{
    // Clears the framework's mark that a list is open; with it left set, the next click would not
    // open one.
    hidePopup();
    // The host goes before the selection is reported, so listeners called by select find the list
    // closed.
    popupHost.reset();
    if (chosenId != 0)
        select (chosenId, juce::sendNotificationSync, true);
}
