/*
 * Shows a photo with a crop rectangle over it and lets the mouse change that rectangle. fitImage
 * makes the image box and a display copy once; painting and dragging then work from these and from
 * the crop box, all in component pixels. Callers see the crop as proportions, converted on the way
 * in and out. A press picks the drag mode and each drag step updates the crop box and the last
 * point; the owner is not notified and has to ask with getCropRect.
 */
#include "panels/crop/CropInsideComponent.h"

#include "imaging/buffers/ImageBridges.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/sampling/Resampling.h"
#include "panels/crop/CropController.h"

namespace
{
    // Shared by every editor: the system shows one crop panel at a time.
    SxVertex lastMousePosition;

    constexpr float displayOversampling = 1.5f;
    constexpr int repaintMargin = 45;
    constexpr float handleSize = 20.0f;

    bool isPlaced (const SxBox& box)
    {
        return box != SxBox() && box != SxBox (0.0f, 0.0f, 0.0f, 0.0f);
    }

    int inclusive (float min, float max) { return (int) (max - min + 1.0f); }

    // A dark grey disc with a white arrow pointing out of the corner.
    void drawHandle (juce::Graphics& g, juce::Point<float> corner, float dx, float dy)
    {
        const auto area = juce::Rectangle<float> (handleSize, handleSize).withCentre (corner);
        g.setColour (juce::Colour (60, 60, 60));
        g.fillEllipse (area);
        g.setColour (juce::Colours::white);
        g.drawEllipse (area.reduced (0.5f), 1.0f);
        // dx and dy are 0.7 in size, close to a unit diagonal, so the arrow is roughly 9 pixels
        // long.
        const auto tip = corner + juce::Point<float> (dx, dy) * 5.0f;
        const auto tail = corner - juce::Point<float> (dx, dy) * 4.0f;
        g.drawArrow ({ tail, tip }, 1.5f, 5.0f, 5.0f);
    }
}

CropInsideComponent::CropInsideComponent() : SxComponent (juce::String())
{
    setOpaque (false);
}

void CropInsideComponent::fitImage()
{
    if (isPlaced (imageBox))
        return;
    auto* photo = owner != nullptr ? owner->sourcePhoto : nullptr;
    if (photo == nullptr || photo->getWidth() <= 0 || photo->getHeight() <= 0)
        return;
    // An editor without a size yields an all-zero box, which does not count as placed, so a later
    // call tries again.
    imageBox = CropGeometry::fitImage (getWidth(), getHeight(), photo->getWidth(), photo->getHeight());
    cropBox = imageBox;
    if (! isPlaced (imageBox))
        return;

    // A box 260 wide gives a copy 390 wide; the lower limit of 1 keeps the buffer from being
    // empty.
    const int width = juce::jmax (1, (int) ((float) inclusive (imageBox.minX, imageBox.maxX) * displayOversampling));
    const int height = juce::jmax (1, (int) ((float) inclusive (imageBox.minY, imageBox.maxY) * displayOversampling));
    // Drawn straight from the photo and turned into the framework's layout row by row in the same pass;
    // the image takes the buffer over.
    auto display = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    resampleBox (*display, *photo, SxBox (0.0f, 0.0f, (float) photo->getWidth() - 1.0f, (float) photo->getHeight() - 1.0f),
                 SxBox (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f), resampleBoxOrBilinear,
                 [&] (int y) { premultiplyRowForFramework (display->getRow (y), display->getRow (y), width); });
    // The rows were premultiplied in place while resampling, so the image is told not to do it
    // again.
    displayImage = juce::Image (ImageRGBAPixelDataTaken::alreadyPremultiplied (display));
}

void CropInsideComponent::setCropRect (const SxBox& proportions)
{
    // The conversion needs the image box, and placing the photo resets the crop to all of it, so
    // this comes first.
    fitImage();
    cropBox = CropGeometry::toEditor (imageBox, proportions);
    repaint();
}

SxBox CropInsideComponent::getCropRect() const
{
    return CropGeometry::toProportions (imageBox, cropBox);
}

void CropInsideComponent::setAspectMode (int mode)
{
    aspectMode = mode;
    // Custom keeps the present rectangle, so going from Square to Custom leaves the square
    // selected as a starting point.
    if (mode != CropGeometry::custom)
        setCropRect (CropGeometry::defaultProportions (imageBox, mode));
}

juce::Rectangle<int> CropInsideComponent::areaOf (const SxBox& box) const
{
    return { (int) box.minX, (int) box.minY, inclusive (box.minX, box.maxX), inclusive (box.minY, box.maxY) };
}

void CropInsideComponent::paint (juce::Graphics& g)
{
    if (! displayImage.isValid())
        return;
    const auto image = areaOf (imageBox);
    const auto crop = areaOf (cropBox);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.setOpacity (1.0f);
    {
        // The darkened surroundings and the clear inside are drawn under separate clips, so the
        // shade stays off the crop and a translucent photo is not blended twice there.
        juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (crop);
        g.drawImage (displayImage, image.toFloat());
        g.setColour (juce::Colour (15, 15, 15).withAlpha ((juce::uint8) 160));
        g.fillRect (image);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (crop);
        g.drawImage (displayImage, image.toFloat());
    }

    const float left = cropBox.minX, top = cropBox.minY;
    // The far lines lie just past the last pixel: a crop of 20..279 is framed at 20 and 280.
    const float right = left + (float) inclusive (cropBox.minX, cropBox.maxX);
    const float bottom = top + (float) inclusive (cropBox.minY, cropBox.maxY);
    g.setColour (juce::Colours::white);
    g.drawLine (left, top, right, top, 3.0f);
    g.drawLine (right, top, right, bottom, 3.0f);
    g.drawLine (right, bottom, left, bottom, 3.0f);
    g.drawLine (left, bottom, left, top, 3.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawHandle (g, { left, top }, -0.7f, -0.7f);
    drawHandle (g, { right, top }, 0.7f, -0.7f);
    drawHandle (g, { left, bottom }, -0.7f, 0.7f);
    drawHandle (g, { right, bottom }, 0.7f, 0.7f);
}

void CropInsideComponent::mouseDown (const juce::MouseEvent& e)
{
    lastMousePosition = { e.position.x, e.position.y };
    dragMode = CropGeometry::dragModeAt (cropBox, e.position.x, e.position.y);
    repaint();
}

void CropInsideComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode < CropGeometry::topLeft || dragMode > CropGeometry::moveBox)
        return;
    const auto before = cropBox;
    cropBox = CropGeometry::drag (imageBox, cropBox, dragMode, aspectMode, lastMousePosition, { e.position.x, e.position.y });
    // The clamped point is kept, not the raw one. After moving out to x = 350 over a photo ending
    // at 279, coming back to 300 gives no step; the box follows again once the pointer is inside.
    lastMousePosition = CropGeometry::clampToImage (imageBox, e.position.x, e.position.y);
    // The old area is repainted too, to erase the former frame and handles.
    repaint (areaOf (before).expanded (repaintMargin));
    repaint (areaOf (cropBox).expanded (repaintMargin));
}
