/*
 * Builds a bar of image buttons in two steps: entries and their texts are collected first, then a
 * layout pass measures them, puts them on a shared backing component and selects the first. After
 * that, a click is traced back to its index through the button's name, and the selection moves
 * before the callback hears of it. The selected look is made by swapping the button's pictures, so
 * the originals are kept aside until the selection leaves that entry.
 */
#include "panels/PresetSegmentController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "panels/PresetSegmentControllerCallback.h"
#include "widgets/simple/ColorComponent.h"

namespace
{
    const char* const labelId = "SxTiledButtonsLabel";
    constexpr float labelFont = 14.0f;
}

PresetSegmentController::PresetSegmentController (bool isCentred) : centred (isCentred) {}

PresetSegmentController::~PresetSegmentController()
{
    // Entries not laid out yet are owned here; laid-out ones go with the backing.
    for (auto* entry : entries)
        if (entry->getParentComponent() == nullptr)
            delete entry;
    delete backing;
}

void PresetSegmentController::setEntryImages (juce::ImageButton& entry, const juce::Image& normal, const juce::Image& over,
                                              const juce::Image& down)
{
    // The three flags leave the button's size alone, rescale the picture to the button's bounds
    // and ignore its proportions, so a wide entry stretches its tile.
    entry.setImages (false, true, false, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                     juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack, hitAlpha);
}

void PresetSegmentController::addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                          const juce::String& text)
{
    auto* entry = new juce::ImageButton ("newButton");
    setEntryImages (*entry, normal, over, down);
    entries.push_back (entry);
    texts.add (text);
    // With a first picture 300 pixels wide, the default width is 150, whatever the later pictures
    // measure.
    if (auto* first = entries.front(); first != nullptr)
        defaultWidth = first->getNormalImage().getWidth() / 2;
    // Takes the bar's height at this moment, so the bar needs its size before the last entry is
    // added.
    entryHeight = getHeight();
}

int PresetSegmentController::getSegmentWidth (int index) const
{
    // Before the layout pass no widths are stored, so every index gives defaultWidth.
    return index >= 0 && index < (int) widths.size() ? widths[(size_t) index] : defaultWidth;
}

// Sums the widths of the entries before n, so widths of 150 and 182 put entry 2 at 332. Passing
// the number of entries gives the total width.
int PresetSegmentController::getSegmentX (int n) const
{
    int x = 0;
    for (int i = 0; i < n; ++i)
        x += getSegmentWidth (i);
    return x;
}

int PresetSegmentController::getTotalWidth() const
{
    return getSegmentX ((int) entries.size());
}

int PresetSegmentController::getMaxSegmentWidth() const
{
    int widest = defaultWidth;
    for (int w : widths)
        widest = juce::jmax (widest, w);
    return widest;
}

juce::ImageButton* PresetSegmentController::getSegment (int index) const
{
    return index >= 0 && index < (int) entries.size() ? entries[(size_t) index] : nullptr;
}

int PresetSegmentController::getSelectedIndex() const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == selectedEntry)
            return (int) i;
    return -1;
}

juce::Component* PresetSegmentController::getBacking() const noexcept
{
    return backing;
}

juce::Label* PresetSegmentController::labelOf (juce::ImageButton& entry) const
{
    for (auto* child : entry.getChildren())
        if (child->getComponentID() == labelId)
            return dynamic_cast<juce::Label*> (child);
    return nullptr;
}

void PresetSegmentController::layoutSegments()
{
    widths.clear();
    const juce::Font font (labelFont);
    // The text is measured in the label's font size with 32 pixels to spare: a 140 pixel text
    // gives 172, while a short one stays at defaultWidth.
    for (int i = 0; i < (int) entries.size(); ++i)
        widths.push_back (sizeToText ? juce::jmax (defaultWidth, font.getStringWidth (texts[i]) + 32) : defaultWidth);

    delete backing;
    backing = new ColorComponent();
    backing->colour = juce::Colours::transparentBlack;
    addAndMakeVisible (backing);
    const auto total = juce::String (getTotalWidth());
    setBoundsExpression (*backing, "0, 0, left + " + total + ", top + parent.height");

    for (int i = 0; i < (int) entries.size(); ++i)
    {
        auto* entry = entries[(size_t) i];
        // The name carries the index; buttonClicked parses it back, so renaming an entry would
        // break its clicks.
        entry->setName (juce::String (i));
        backing->addAndMakeVisible (entry);
        entry->setBounds (getSegmentX (i), 0, getSegmentWidth (i), entryHeight);
        entry->toFront (false);
        entry->addListener (this);
        auto* label = new juce::Label (labelId, texts[i]);
        label->setComponentID (labelId);
        label->setFont (juce::Font (labelFont));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, labelColour);
        // Without this the label would take the clicks meant for the button beneath it.
        label->setInterceptsMouseClicks (false, false);
        entry->addAndMakeVisible (label);
        // On a 150 pixel entry the 190 pixel label overhangs by 20 on both sides, so the text
        // stays centred.
        label->setSize (juce::jmax (190, entry->getWidth()), 23);
        label->setCentreRelative (0.5f, 0.5f);
    }
    if (centred)
        setBoundsExpression (*backing, "(parent.width - " + total + ") / 2, 0, left + " + total + ", top + parent.height");
    if (! entries.empty())
        setSelectedIndex (0);
}

void PresetSegmentController::setSelectedIndex (int index)
{
    auto* entry = getSegment (index);
    if (entry == nullptr)
        return;
    // The old entry gets its pictures back before new ones are saved. When the same index is
    // selected again, the reverse order would save the pressed picture as all three originals.
    if (selectedEntry != nullptr)
    {
        setEntryImages (*selectedEntry, savedNormal, savedOver, savedDown);
        selectedEntry->addListener (this);
        if (auto* label = labelOf (*selectedEntry))
            label->setColour (juce::Label::textColourId, labelColour);
    }
    savedNormal = entry->getNormalImage();
    savedOver = entry->getOverImage();
    savedDown = entry->getDownImage();
    setEntryImages (*entry, savedDown, savedDown, savedDown);
    if (auto* label = labelOf (*entry))
        label->setColour (juce::Label::textColourId, selectedLabelColour);
    // The selected entry has no listener, so clicking it again reports nothing; it is added back
    // when the selection moves on.
    entry->removeListener (this);
    selectedEntry = entry;
}

void PresetSegmentController::buttonClicked (juce::Button* button)
{
    if (! enabled || button == nullptr)
        return;
    const int index = button->getName().getIntValue();
    auto* entry = getSegment (index);
    // A name that is not a number parses as 0, so the pointer check keeps a foreign button from
    // passing as the first entry.
    if (entry != button)
        return;
    setSelectedIndex (index);
    // Called after the selection has moved, so the receiver already sees the new index in
    // getSelectedIndex.
    if (callback != nullptr)
        callback->segmentChanged (index, this, entry);
}

void PresetSegmentController::setEnabled (bool shouldBeEnabled)
{
    juce::Component::setEnabled (shouldBeEnabled);
    // buttonClicked tests this flag, not the component's own enabled state.
    enabled = shouldBeEnabled;
}
