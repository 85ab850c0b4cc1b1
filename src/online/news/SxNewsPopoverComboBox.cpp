/*
 * Lays the news pictures out as a scrolling column inside a call-out. showPopover builds the
 * frame, the scroller and the inner component once, then on each call puts the rows and a fresh
 * white background into inner. The row buttons belong to the base class and are only lent to
 * inner, so they are taken out again before a new layout and in the destructor.
 */
#include "online/news/SxNewsPopoverComboBox.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/simple/ColorComponent.h"

SxNewsPopoverComboBox::SxNewsPopoverComboBox (const juce::String& name, int listWidth, int maxListHeight, int restrictPlacement)
    : SxPopoverComboBox (name, listWidth, maxListHeight, restrictPlacement), width (listWidth), maxHeight (maxListHeight)
{
}

SxNewsPopoverComboBox::~SxNewsPopoverComboBox()
{
    // The rows go back to the kit popover, which deletes them with their captions.
    for (int i = 0; i < getNumItems(); ++i)
        if (auto* row = getRowButton (i); row != nullptr && inner != nullptr && row->getParentComponent() == inner.get())
            inner->removeChildComponent (row);
    // The kit's components delete their children: the white ground is ours.
    if (inner != nullptr && background != nullptr)
        inner->removeChildComponent (background.get());
    // inner is owned here; the scroller lets go of it without deleting it, before the members are
    // destroyed.
    if (newsScroller != nullptr)
        newsScroller->setViewedComponent (nullptr, false);
}

juce::Component* SxNewsPopoverComboBox::getFrame() const noexcept
{
    // Null until showPopover has run once.
    return frame.get();
}

void SxNewsPopoverComboBox::setItemHeight (int height)
{
    // Kept here as well because the layout in showPopover computes with it.
    rowHeight = height;
    SxPopoverComboBox::setItemHeight (height);
}

void SxNewsPopoverComboBox::showPopover (juce::Component* anchor)
{
    const int count = getNumItems();
    // With rows of 127 and a maximum of 450, three rows give 381 and four give 450 instead of 508;
    // the rest is scrolled to.
    const int height = juce::jmin (count * rowHeight, maxHeight);

    if (frame == nullptr)
    {
        frame = std::make_unique<ColorComponent>();
        frame->colour = juce::Colours::transparentBlack;
        frame->setBounds (0, 0, width, height);
        newsScroller = std::make_unique<SxScroller> ("SxPopoverComponentScroller");
        newsScroller->setBounds (0, 0, width, height);
        newsScroller->setScrollBarsShown (true, false);
        newsScroller->setScrollBarThickness (10);
        newsScroller->horizontal = false;
        newsScroller->addMouseListener (this, true);
        frame->addAndMakeVisible (newsScroller.get());
        inner = std::make_unique<SxComponent> ("SxLayoutComponentScrollerInsideComponent");
        newsScroller->setViewedComponent (inner.get(), false);
        inner->addMouseListener (newsScroller.get(), true);
    }

    for (int i = 0; i < getNumItems(); ++i)
        if (auto* row = getRowButton (i); row != nullptr && row->getParentComponent() == inner.get())
            inner->removeChildComponent (row);
    if (background != nullptr)
        inner->removeChildComponent (background.get());
    background.reset();
    inner->setSize (width, count * rowHeight);

    // Added before the rows so that it lies behind them, and it takes no clicks of its own.
    background = std::make_unique<ColorComponent>();
    background->colour = juce::Colours::white;
    background->setOpaque (true);
    background->setInterceptsMouseClicks (false, false);
    inner->addAndMakeVisible (background.get());
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");

    for (int i = 0; i < count; ++i)
        if (auto* row = getRowButton (i))
        {
            inner->addAndMakeVisible (row);
            // Rows sit edge to edge: with a height of 127, row 2 starts at 254.
            row->setBounds (0, i * rowHeight, inner->getWidth(), rowHeight);
        }

    openCallOut (frame.get(), anchor);
}
