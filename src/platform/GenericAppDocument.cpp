#include "platform/GenericAppDocument.h"

GenericAppDocument::GenericAppDocument()
{
    setName ("GenericAppDocument");
}

GenericAppDocument::~GenericAppDocument() = default;

juce::Point<float> GenericAppDocument::viewToImage (juce::Point<float> viewPoint) const noexcept
{
    return (viewPoint - viewOffset) / zoom;
}

void GenericAppDocument::mouseMove (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        mouseIntercept->mouseMove (e);
}

void GenericAppDocument::mouseEnter (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        mouseIntercept->mouseEnter (e);
}

void GenericAppDocument::mouseExit (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        mouseIntercept->mouseExit (e);
}

void GenericAppDocument::mouseDown (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        mouseIntercept->mouseDown (e);
}

void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        mouseIntercept->mouseDrag (e);
}

void GenericAppDocument::mouseUp (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        mouseIntercept->mouseUp (e);
}
