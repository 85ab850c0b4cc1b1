/*
 * Turns one- and two-pointer gestures into pans and zooms of documentView, measured from where the
 * pointers were at the previous event. mouseDown sets anchor; mouseDrag pans from it or passes two
 * pointers to pinchTo, and both move anchor along so that the steps add up to the whole gesture.
 * mouseUp may fit or zoom the view, then clears the gesture. While anchor is unset, drags are
 * ignored.
 */
#include "tools/SxPanTool.h"

#include "imaging/geometry/SxGeometry.h"
#include "platform/document/GenericAppDocument.h"
#include "widgets/buttons/SxImageButton.h"

SxPanTool::SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : SxTool (name), normalImage (normal), overImage (over), downImage (down)
{
    applyPictures (false);
}

void SxPanTool::applyPictures (bool selected)
{
    auto& button = getButton();
    const auto& n = selected ? downImage : normalImage;
    const auto& o = selected ? downImage : overImage;
    button.setImages (false, true, true, n, 1.0f, juce::Colours::transparentBlack, o, 1.0f,
                      juce::Colours::transparentBlack, downImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

void SxPanTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    applyPictures (shouldBeSelected);
    // The view is released only while this tool is still its active one; otherwise deselecting
    // would switch off a tool that has already taken over.
    if (! shouldBeSelected && documentView != nullptr && documentView->getActiveTool() == this)
    {
        documentView->setActiveTool (nullptr);
        documentView->setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}

juce::Point<int> SxPanTool::midpoint (juce::Point<int> a, juce::Point<int> b) noexcept
{
    // Integer division, rounding toward zero.
    return { (a.x + b.x) / 2, (a.y + b.y) / 2 };
}

// The tighter axis decides: a 1000 x 800 view and a 2000 x 1000 image give 0.425 and 0.68, so the
// result is 0.425.
float SxPanTool::fitZoom() const
{
    if (documentView == nullptr || documentView->getDisplayImage() == nullptr)
        return 0.0f;
    const auto size = documentView->getImageSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return 0.0f;
    return juce::jmin ((float) documentView->getWidth() * fitShare / size.x,
                       (float) documentView->getHeight() * fitShare / size.y);
}

void SxPanTool::mouseDown (const juce::MouseEvent& e)
{
    anchor.reset();
    if (documentView == nullptr)
        return;
    const auto pointers = documentView->getActiveMouseEvents();
    if (pointers.size() == 2)
        startPinch (pointers[0].getPosition(), pointers[1].getPosition(),
                    pointers[0].getMouseDownPosition(), pointers[1].getMouseDownPosition());
    else if (pointers.size() <= 1 && dragPans)
        anchor = e.getPosition();
}

void SxPanTool::mouseDrag (const juce::MouseEvent& e)
{
    if (! anchor.has_value() || documentView == nullptr)
        return;
    const auto pointers = documentView->getActiveMouseEvents();

    // Once panStarted is set the threshold no longer counts, so a pan goes on when the pointer
    // comes back near its press.
    if (dragPans && pointers.size() <= 1 && (e.getDistanceFromDragStart() > panThreshold || panStarted))
    {
        panStarted = true;
        SxVertex delta { (float) (e.getPosition().x - anchor->x), (float) (e.getPosition().y - anchor->y) };
        documentView->panBy (delta);
        anchor = e.getPosition();
        return;
    }

    if (pointers.size() == 2 && e.source.getIndex() == 0)
        pinchTo (pointers[0].getPosition(), pointers[1].getPosition());
}

float SxPanTool::distance (juce::Point<int> a, juce::Point<int> b) noexcept
{
    const auto d = a - b;
    return std::sqrt ((float) (d.x * d.x + d.y * d.y));
}

void SxPanTool::startPinch (juce::Point<int> a, juce::Point<int> b, juce::Point<int> aPressed, juce::Point<int> bPressed)
{
    anchor = midpoint (a, b);
    pinchDistance = distance (aPressed, bPressed);
}

void SxPanTool::pinchTo (juce::Point<int> a, juce::Point<int> b)
{
    if (! anchor.has_value() || documentView == nullptr)
        return;
    const float d = distance (a, b);
    const float previous = pinchDistance;
    float z = documentView->getZoom();
    // A distance growing from 100 to 150 turns zoom 1.0 into 1.5; zoom 2.5 would become 3.75 and
    // is held at 3. Without a previous distance the zoom stays.
    if (previous > 0.0f)
        z = d / previous * z;
    pinchDistance = d;
    // The pinch's zoom as it is (not a zoom step), the view's centre kept.
    z = juce::jlimit (minimumZoom, maximumZoom, z);
    const auto offset = documentView->getOffsetForZoom (z);
    documentView->setZoom (z);
    documentView->setViewOffset ({ offset.x, offset.y });
    documentView->repaint();
    const auto m = midpoint (a, b);
    SxVertex delta { (float) (m.x - anchor->x), (float) (m.y - anchor->y) };
    documentView->panBy (delta);
    anchor = m;
}

void SxPanTool::mouseUp (const juce::MouseEvent& e)
{
    if (documentView != nullptr)
    {
        const float fit = fitZoom();
        const float zoom = documentView->getZoom();
        if (e.getNumberOfClicks() > 1)
        {
            // Less than 0.1 from the fit counts as fitted: with a fit of 0.5, zoom 0.55 goes to
            // 1.0 around the click, while 0.8 goes back to the fitted view.
            if (zoom >= fit + 0.1f || zoom <= fit - 0.1f)
                documentView->fitToView (true);
            else
                documentView->zoomToward ({ (float) e.getPosition().x, (float) e.getPosition().y }, true, 2.0f * fit);
        }
        else if (anchor.has_value() && documentView->getActiveMouseEvents().size() == 1 && zoom <= fit)
            documentView->fitToView (true);
    }
    // This also runs when one pointer of a pinch lifts, so the remaining pointer moves nothing
    // until a new press sets anchor.
    pinchDistance = 0.0f;
    anchor.reset();
    panStarted = false;
}
