/*
 * Converts view points to image points, reads the colour under them, and hands mouse events to an
 * optional hook. Both conversions undo the same mapping, view = image * zoom + offset, so the zoom
 * must not be zero. The image and the hook are borrowed raw pointers: each must outlive its use
 * here or be set to nullptr first. Without a hook, mouse events are dropped.
 */
#include "platform/GenericAppDocument.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cstring>

GenericAppDocument::GenericAppDocument()
{
    setName ("GenericAppDocument");
}

GenericAppDocument::~GenericAppDocument() = default;

juce::Point<float> GenericAppDocument::viewToImage (juce::Point<float> viewPoint) const noexcept
{
    return { viewPoint.x / zoom - viewOffset.x / zoom, viewPoint.y / zoom - viewOffset.y / zoom };
}

void GenericAppDocument::setDisplayImage (SxImageRgbaBytes* image)
{
    displayImage = image;
    repaint();
}

PackedColor GenericAppDocument::getPixelColourAt (float x, float y) const noexcept
{
    if (displayImage == nullptr || displayImage->isEmpty())
        return 0;
    const float ix = x / zoom - viewOffset.x / zoom;
    const float iy = y / zoom - viewOffset.y / zoom;
    // The bounds are tested on the floats before the casts below, since truncation would turn -0.5
    // into column 0. With a width of 100, 99.9 reads column 99 and 100.0 gives 0.
    if (ix < 0.0f || iy < 0.0f || ix >= (float) displayImage->getWidth() || iy >= (float) displayImage->getHeight())
        return 0;
    // Only the buffer's inline accessors are used here: the platform layer does not link the image core.
    PackedColor pixel = 0;
    std::memcpy (&pixel, displayImage->getRow ((int) iy) + (size_t) (int) ix * 4, sizeof (pixel));
    return pixel;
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
