/*
 * Draws a splitter from two kit pictures and passes each move on to an owner held by reference,
 * which must outlive the bar.
 */
#include "app/window/GenericAppComponentStretchableLayoutResizerBar.h"

#include "widgets/core/KitArtwork.h"

GenericAppComponentStretchableLayoutResizerBar::GenericAppComponentStretchableLayoutResizerBar (
    juce::StretchableLayoutManager* layout, int itemIndex, bool isVertical, juce::Component& ownerComponent)
    : juce::StretchableLayoutResizerBar (layout, itemIndex, isVertical), owner (ownerComponent)
{
}

void GenericAppComponentStretchableLayoutResizerBar::paint (juce::Graphics& g)
{
    // KitArtwork keeps each picture decoded once per process.
    const auto bar = KitArtwork::load ("resizer_bar_png");
    const auto grip = KitArtwork::load ("resizer_grip_png");
    if (bar.isValid())
        g.drawImage (bar, getLocalBounds().toFloat());
    // Integer halving comes first: width 101 gives 50 - 3 = 47, so the grip spans x 47 to 53.
    if (grip.isValid())
        g.drawImage (grip, juce::Rectangle<float> ((float) (getWidth() / 2 - 3), 1.0f, 6.0f, 6.0f));
}

void GenericAppComponentStretchableLayoutResizerBar::hasBeenMoved()
{
    // Replaces JUCE's default of resizing the parent, so the owner need not be the direct parent.
    owner.resized();
}
