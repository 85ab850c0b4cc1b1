/*
 * Shows an image with an optional replacement, overlay and mask tint, mapped to the view as image
 * * zoom + viewOffset. Image pixels are copied into framework images that paint() draws, so edited
 * pixels show only after a setter or refreshImageRect() has copied them. The image setters take
 * the message manager lock and change nothing if it is not gained. Zooming and panning change zoom
 * and viewOffset, at once or through timer ticks, and repaint. Mouse events go to the intercept
 * hook if one is set, otherwise to the active tool while it is selected and an image is shown.
 */
#include "platform/document/GenericAppDocument.h"

#include "framework-adaptations/BoundsExpression.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxPlacement.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelCompositing.h"
#include "platform/document/DocumentZoomSteps.h"
#include "core/services/AppServices.h"
#include "core/settings/StoredSettings.h"
#include "tools/SxTool.h"
#include "widgets/animation/Easing.h"
#include "widgets/core/KitArtwork.h"

#include <atomic>
#include <cmath>

namespace
{
    // Not owning: the destructor takes a dying view out. It is atomic because
    // getCurrentDocumentView() reads it without a lock.
    std::atomic<GenericAppDocument*> currentView { nullptr };

    constexpr PackedColor maskTint = packColor (89, 255, 0, 0);
    constexpr int sineEaseOut = 1;

    bool hasPixels (const SxSmartPtr* image) noexcept
    {
        return image != nullptr && ! image->isEmpty();
    }

    // Box corners are inclusive: a 100 x 50 image gives (0, 0, 99, 49). Row and column counts
    // taken from a box therefore add 1.
    SxBox wholeBox (const SxSmartPtr& image) noexcept
    {
        return { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) };
    }

    // Copies the box (clipped to the source; the unset or all-zero box is everything) premultiplied into
    // the framework image, in row bands on the worker pool through one opening of its pixels, then
    // tells the image's listeners once.
    void copyBox (const SxImageRgbaBytes& source, juce::Image& target, SxBox box)
    {
        clipRectToBounds (box, wholeBox (source));
        const int top = (int) box.minY;
        const int rows = (int) box.maxY - top + 1;
        {
            // The inner scope ends this pixel access before the listeners are told of the change.
            const juce::Image::BitmapData pixels (target, 0, 0, target.getWidth(), target.getHeight(),
                                                  juce::Image::BitmapData::readWrite);
            parallelForRows (rows, rowsForPixels ((int) (box.maxX - box.minX) + 1), [&] (int first, int end)
            {
                // Bands count from 0 and their end is exclusive, while the box is inclusive. With
                // top = 10, the band 0 to 4 copies rows 10 to 13.
                source.copyToBitmap (pixels, SxBox (box.minX, (float) (top + first), box.maxX, (float) (top + end - 1)));
            });
        }
        target.getPixelData()->sendDataChangeMessage();
    }

    // The framework copy of an image: updated in place inside the box while the size stays (no
    // allocation), otherwise made anew. Its zoomed-out copy follows: the part under the box, or all of it.
    void updateFrameworkImage (const SxImageRgbaBytes& source, juce::Image& target, ZoomedOutCopy& zoomedOut, const SxBox* box)
    {
        if (source.isEmpty())
        {
            target = juce::Image();
            zoomedOut.release();
            return;
        }
        if (target.isValid() && target.getWidth() == source.getWidth() && target.getHeight() == source.getHeight()
            && target.getFormat() == juce::Image::ARGB)
        {
            copyBox (source, target, box != nullptr ? *box : wholeBox (source));
            if (box != nullptr)
                zoomedOut.sourceChanged (target, *box);
            else
                zoomedOut.invalidate();
            return;
        }
        // The new image is not cleared, because the copy below covers all of it. The software type
        // keeps the pixels in ordinary memory, where copyBox() can write them directly.
        target = juce::Image (juce::Image::ARGB, source.getWidth(), source.getHeight(), false, juce::SoftwareImageType());
        copyBox (source, target, wholeBox (source));
        zoomedOut.invalidate();
    }

    // The source rectangle is the image's own full size, so a full-size image and its smaller
    // zoomed-out copy fill the same area. An invalid image draws nothing.
    void drawStretched (juce::Graphics& g, const juce::Image& image, const juce::Rectangle<int>& area)
    {
        if (image.isValid())
            g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                         0, 0, image.getWidth(), image.getHeight());
    }

    // Zoomed out, the image is drawn from its copy averaged by area to the screen pixels the area
    // covers; otherwise (and while the zoom animates) stretched, and the copy is let go.
    void drawImage (juce::Graphics& g, const juce::Image& image, ZoomedOutCopy& zoomedOut,
                    const juce::Rectangle<int>& area, bool zoomedOutView)
    {
        if (zoomedOutView && image.isValid())
        {
            // The area is in logical units. At a display scale of 2, an area 400 wide asks for a
            // copy 800 pixels wide.
            const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
            const auto& copy = zoomedOut.get (image, juce::roundToInt ((float) area.getWidth() * pixelScale),
                                              juce::roundToInt ((float) area.getHeight() * pixelScale));
            if (copy.isValid())
            {
                drawStretched (g, copy, area);
                return;
            }
        }
        zoomedOut.release();
        drawStretched (g, image, area);
    }
}

GenericAppDocument* getCurrentDocumentView() noexcept
{
    return currentView.load();
}

//==================================================================================================
GenericAppDocument::GenericAppDocument (bool registerAsCurrent)
{
    setName ("GenericAppDocument");
    // The view registered last is the current one. A view made with false neither becomes current
    // nor gets a placeholder here.
    if (registerAsCurrent)
    {
        currentView.store (this);
        if (AppServices::get().isHostMode (0))
            createPlaceholder();
    }
}

GenericAppDocument::~GenericAppDocument()
{
    // Stopped first so that no animation tick reaches a view that is being taken apart.
    stopTimer (zoomTimerId);
    // A destroyed view must not stay reachable as the current one.
    GenericAppDocument* self = this;
    // The pointer is cleared only if it still names this view; a view registered later stays
    // current.
    currentView.compare_exchange_strong (self, nullptr);
    // The placeholder belongs to its unique_ptr, so it must go before deleteAllChildren().
    // Otherwise it would be deleted there as a child and then a second time by the pointer.
    placeholder.reset();
    deleteAllChildren();
    activeMouseEvents.clear();
}

void GenericAppDocument::createPlaceholder()
{
    placeholder = std::make_unique<juce::ImageComponent> ("documentPlaceholder");
    placeholder->setImage (KitArtwork::load ("document_drag_here_png"), juce::RectanglePlacement::stretchToFit);
    // Clicks on the placeholder pass through to the view beneath it.
    placeholder->setInterceptsMouseClicks (false, false);
    placeholder->setSize (273, 273);
    addAndMakeVisible (*placeholder);
    placeholder->toFront (false);
    // The first two terms centre the picture in the view; the right and bottom terms repeat the
    // 273 of setSize() above, so the two must change together.
    setBoundsExpression (*placeholder, "(parent.width / 2) - (width / 2), (parent.height / 2) - (height / 2), left + 273, top + 273");
}

void GenericAppDocument::setMillisecondClock (std::function<juce::uint32()> clock)
{
    // timerCallback() reads this clock when it is set; an empty function brings back the system's
    // millisecond counter.
    millisecondClock = std::move (clock);
}

//==================================================================================================
// Images.

void GenericAppDocument::setDisplayImage (SxImageRgbaBytes* image)
{
    // The lock lets a worker thread call this. It is not gained if that thread is told to exit
    // while it waits, and the call then leaves the view as it was.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    // paint() prefers a replacement over the display image, so a leftover one would hide the new
    // image. The lock is already held, hence the Locked form.
    setReplacementImageLocked (nullptr);
    placeholder.reset();
    displayImage = image;
    if (image == nullptr)
    {
        displayFrameworkImage = juce::Image();
        displayZoomedOut.release();
    }
    else
    {
        updateFrameworkImage (*image, displayFrameworkImage, displayZoomedOut, nullptr);
    }
    repaint();
}

void GenericAppDocument::refreshImageRect (const SxBox& box)
{
    // Dropped first, because a replacement would cover the refreshed pixels.
    setReplacementImage (nullptr);
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained() || displayImage == nullptr)
        return;

    if (displayFrameworkImage.isValid())
    {
        copyBox (*displayImage, displayFrameworkImage, box);
        displayZoomedOut.sourceChanged (displayFrameworkImage, box);
    }

    // The view rectangle comes from the box as given, so the unset box repaints nothing.
    const float x = std::floor (box.minX) * zoom + viewOffset.x;
    const float y = std::floor (box.minY) * zoom + viewOffset.y;
    // The box's far corner is inclusive, so 1 is added to reach that pixel's outer edge before
    // scaling. For x from 10 to 19 at zoom 0.5 and offset 3, x is 8 and right is 13, which
    // repaints 5 view pixels.
    const float right = std::ceil (std::ceil (box.maxX + 1.0f) * zoom + viewOffset.x);
    const float bottom = std::ceil (std::ceil (box.maxY + 1.0f) * zoom + viewOffset.y);
    const int w = (int) (right - x);
    const int h = (int) (bottom - y);
    if (w > 0 && h > 0)
        repaint ((int) x, (int) y, w, h);
}

void GenericAppDocument::setReplacementImage (SxImageRgbaBytes* image)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (lock.lockWasGained())
        setReplacementImageLocked (image);
}

void GenericAppDocument::setReplacementImageLocked (SxImageRgbaBytes* image)
{
    if (image == nullptr)
    {
        // Without a replacement there is nothing to clear, and the return saves a full repaint.
        // setDisplayImage() and refreshImageRect() come through here on each call.
        if (! replacementImage)
            return;
        replacementImage = {};
        replacementFrameworkImage = juce::Image();
        replacementZoomedOut.release();
        repaint();
        return;
    }
    // The same image may be handed in again after its pixels changed: the reference is kept as it
    // is, but the framework copy below is still refreshed in full.
    if (image != replacementImage.get())
        replacementImage = SxRef<SxImageRgbaBytes>::retain (image);
    updateFrameworkImage (*image, replacementFrameworkImage, replacementZoomedOut, nullptr);
    repaint();
}

void GenericAppDocument::setOverlayImage (SxImageRgbaBytes* image, const SxBox* dirty)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    if (image == nullptr)
    {
        if (! overlayImage)
            return;
        overlayImage = {};
        overlayFrameworkImage = juce::Image();
        overlayZoomedOut.release();
        repaint();
        return;
    }
    if (image != overlayImage.get())
    {
        overlayImage = SxRef<SxImageRgbaBytes>::retain (image);
        // Without this, a new overlay of the same size with a dirty box would be copied only
        // inside that box, leaving the earlier overlay's pixels around it.
        overlayFrameworkImage = juce::Image();
    }
    updateFrameworkImage (*image, overlayFrameworkImage, overlayZoomedOut, dirty);
    repaint();
}

void GenericAppDocument::setMaskOverlay (SxImageAlphaByte* mask, const SxBox* dirty)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    if (mask == nullptr)
    {
        maskOverlay = {};
        tintBuffer = {};
        tintFrameworkImage = juce::Image();
        tintZoomedOut.release();
        repaint();
        return;
    }

    const bool sameMask = mask == maskOverlay.get();
    if (! sameMask)
    {
        maskOverlay = SxRef<SxImageAlphaByte>::retain (mask);
        // The tint buffer is reused for another mask of the same size, which saves an allocation.
        // The full path below clears it before filling.
        if (tintBuffer && (tintBuffer->getWidth() != mask->getWidth() || tintBuffer->getHeight() != mask->getHeight()))
            tintBuffer = {};
        tintFrameworkImage = juce::Image();
    }
    if (! tintBuffer)
        tintBuffer = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (mask->getWidth(), mask->getHeight()));

    // Working inside the dirty box needs an intact tint from the same mask. A different mask reset
    // the framework image above, so it takes the full path whatever dirty says.
    const bool inPlace = sameMask && tintFrameworkImage.isValid()
                         && tintFrameworkImage.getWidth() == tintBuffer->getWidth()
                         && tintFrameworkImage.getHeight() == tintBuffer->getHeight();
    if (inPlace)
    {
        // Without a dirty box the unset box is used, which clipping widens to the whole buffer.
        const SxBox given = dirty != nullptr ? *dirty : SxBox::unset();
        SxBox box = given;
        clipRectToBounds (box, wholeBox (*tintBuffer));
        // Zeroing the box first removes the tint that earlier mask values left there.
        tintBuffer->fillBox (box, 0);
        fillColorThroughMask (*tintBuffer, maskTint, *mask, box);
        copyBox (*tintBuffer, tintFrameworkImage, box);
        tintZoomedOut.sourceChanged (tintFrameworkImage, given);
    }
    else
    {
        tintBuffer->clear();
        fillColorThroughMask (*tintBuffer, maskTint, *mask);
        tintFrameworkImage = juce::Image();
        updateFrameworkImage (*tintBuffer, tintFrameworkImage, tintZoomedOut, nullptr);
    }
    repaint();
}

//==================================================================================================
// Queries and coordinates.

SxBox GenericAppDocument::getImageBox() const
{
    // A 1 x 1 image gives the same four zeros, so this box alone does not tell whether there is an
    // image.
    if (! hasPixels (displayImage))
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    return wholeBox (*displayImage);
}

SxBox GenericAppDocument::getImageBoxInView() const
{
    if (! hasPixels (displayImage) || ! displayFrameworkImage.isValid())
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    // The offset is added here with its fraction, while paint() truncates it, so this box can lie
    // up to a pixel away from the one drawn.
    auto box = DocumentZoomSteps::fittedBox (displayFrameworkImage.getWidth(), displayFrameworkImage.getHeight(), zoom);
    box.minX += viewOffset.x;
    box.maxX += viewOffset.x;
    box.minY += viewOffset.y;
    box.maxY += viewOffset.y;
    return box;
}

float GenericAppDocument::getImageScaleFactor() const
{
    if (! hasPixels (displayImage))
        return 1.0f;
    // The longer side measured in units of 1024 pixels: a 4096 x 2048 image gives 4.
    return (float) juce::jmax (displayImage->getWidth(), displayImage->getHeight()) / 1024.0f;
}

SxVertex GenericAppDocument::getImageSize() const
{
    if (! hasPixels (displayImage))
        return { 0.0f, 0.0f, 1.0f };
    return { (float) displayImage->getWidth(), (float) displayImage->getHeight(), 1.0f };
}

SxVertex GenericAppDocument::getOffsetForZoom (float z) const
{
    // Keeps the image point at the view's centre in place. With a view 800 wide, offset 200 and
    // zoom 1, going to zoom 2 gives qx = -200 and a new x offset of 0; the centre shows image x =
    // 200 before and after.
    const float vw = (float) getWidth(), vh = (float) getHeight();
    const float qx = (viewOffset.x - vw * 0.5f) / zoom;
    const float qy = (viewOffset.y - vh * 0.5f) / zoom;
    return { qx * z + vw * 0.5f, qy * z + vh * 0.5f, 1.0f };
}

std::vector<juce::MouseEvent> GenericAppDocument::getActiveMouseEvents() const
{
    // The caller gets its own copies, so later drags and releases do not disturb its list. The
    // source list stands still while an intercept hook takes the events.
    std::vector<juce::MouseEvent> copy;
    copy.reserve (activeMouseEvents.size());
    for (const auto& e : activeMouseEvents)
        copy.push_back (e);
    return copy;
}

SxVertex GenericAppDocument::imageToView (const SxVertex& p) const noexcept
{
    // Copying p first carries over the components that the mapping does not touch.
    SxVertex out = p;
    out.x = p.x * zoom + viewOffset.x;
    out.y = p.y * zoom + viewOffset.y;
    return out;
}

SxVertex GenericAppDocument::viewToImageVertex (const SxVertex& p) const noexcept
{
    SxVertex out = p;
    out.x = p.x / zoom - viewOffset.x / zoom;
    out.y = p.y / zoom - viewOffset.y / zoom;
    return out;
}

juce::Point<float> GenericAppDocument::viewToImage (juce::Point<float> viewPoint) const noexcept
{
    return { viewPoint.x / zoom - viewOffset.x / zoom, viewPoint.y / zoom - viewOffset.y / zoom };
}

SxBox GenericAppDocument::imageRectToView (const SxBox& box) const noexcept
{
    // The corners are mapped as points, without the extra pixel that refreshImageRect() adds. At
    // zoom 2 and offset 0, the box from 0 to 9 becomes 0 to 18, although its ten pixels cover 20
    // view pixels.
    return { box.minX * zoom + viewOffset.x, box.minY * zoom + viewOffset.y,
             box.maxX * zoom + viewOffset.x, box.maxY * zoom + viewOffset.y };
}

PackedColor GenericAppDocument::getPixelColourAt (float x, float y) const noexcept
{
    if (! hasPixels (displayImage))
        return 0;
    const float ix = x / zoom - viewOffset.x / zoom;
    const float iy = y / zoom - viewOffset.y / zoom;
    // Tested before the casts, which would truncate -0.5 to column 0 and so return a colour from
    // just outside the image.
    if (ix < 0.0f || iy < 0.0f || ix >= (float) displayImage->getWidth() || iy >= (float) displayImage->getHeight())
        return 0;
    return displayImage->getPixel ((int) ix, (int) iy);
}

juce::AffineTransform GenericAppDocument::getPlacementTransform (const SxPlacement& placement, const SxSmartPtr& image) const
{
    const float iw = (float) image.getWidth(), ih = (float) image.getHeight();
    // An image without pixels gets the identity transform, as its size is a divisor below.
    if (iw <= 0.0f || ih <= 0.0f)
        return {};
    const float pw = placement.size.x, ph = placement.size.y;
    const float cx = placement.centre.x, cy = placement.centre.y;
    // The steps apply in order: scale to the placement's size in view pixels, rotate about the
    // picture's own centre, then move into place. rotated() turns clockwise on screen, so a
    // positive orientation turns the picture anticlockwise. With a centre x of 100, a width of 40
    // and zoom 2, the last shift is 160.
    return juce::AffineTransform::scale (pw / iw * zoom, ph / ih * zoom)
        .translated (-pw * zoom / 2.0f, -ph * zoom / 2.0f)
        .rotated ((float) -placement.orientation)
        .translated (pw * zoom / 2.0f, ph * zoom / 2.0f)
        .translated (viewOffset.x, viewOffset.y)
        .translated ((cx - pw / 2.0f) * zoom, (cy - ph / 2.0f) * zoom);
}

//==================================================================================================
// Zoom and pan.

void GenericAppDocument::changed()
{
    repaint();
    if (activeTool != nullptr)
        activeTool->updateCursor();
}

void GenericAppDocument::zoomOut()
{
    const float newZoom = DocumentZoomSteps::stepDown (zoom);
    // The offset must be worked out before zoom is assigned, because getOffsetForZoom() divides by
    // the current zoom. zoomIn() and zoomTo() keep the same order.
    const auto offset = getOffsetForZoom (newZoom);
    zoom = newZoom;
    viewOffset = { offset.x, offset.y };
    changed();
}

void GenericAppDocument::zoomIn()
{
    const float newZoom = DocumentZoomSteps::stepUp (zoom);
    const auto offset = getOffsetForZoom (newZoom);
    zoom = newZoom;
    viewOffset = { offset.x, offset.y };
    changed();
}

void GenericAppDocument::zoomTo (bool animated, float z)
{
    if (! hasPixels (displayImage))
        return;
    // The argument is the zoom to step up from, not the target: 1 ends at 2.
    const float newZoom = DocumentZoomSteps::stepUp (z);
    const float vw = (float) getWidth(), vh = (float) getHeight();
    const float w = (float) displayImage->getWidth(), h = (float) displayImage->getHeight();
    if (animated)
    {
        // The animated form centres the image at the new zoom, whatever the current offset; the
        // form below keeps the view's centre point instead.
        startZoomAnimation (newZoom, (vw - w * newZoom) * 0.5f, (vh - h * newZoom) * 0.5f);
        return;
    }
    const auto offset = getOffsetForZoom (newZoom);
    zoom = newZoom;
    float ox = offset.x, oy = offset.y;
    const float keep = (float) keepVisiblePixels;
    // The image may not leave the view by more than all but keep pixels. If keep were 50, a view
    // 800 wide would pull an offset of 790 back to 750, and an image 300 wide at -280 would move
    // to -250.
    if (ox >= vw - keep)
        ox = vw - keep;
    if (ox + w * zoom <= keep)
        ox = keep - w * zoom;
    if (oy >= vh - keep)
        oy = vh - keep;
    if (oy + h * zoom <= keep)
        oy = keep - h * zoom;
    viewOffset = { ox, oy };
    changed();
}

void GenericAppDocument::zoomToward (const SxVertex& viewPoint, bool animated, float z)
{
    if (! animated)
    {
        // Without animation the point is ignored and z is stepped up by zoomTo(); the animated
        // form below ends at z itself.
        zoomTo (false, z);
        return;
    }
    if (! hasPixels (displayImage))
        return;
    const auto offset = getOffsetForZoom (z);
    // Starts from the offset that keeps the centre and shifts it toward the point. Going from zoom
    // 1 to 2 gives a factor of 1, so a point 100 pixels right of the centre moves the target 100
    // pixels left.
    const float factor = z / zoom * 0.5f;
    const float halfW = (float) (getWidth() / 2), halfH = (float) (getHeight() / 2);
    startZoomAnimation (z, offset.x + factor * (halfW - viewPoint.x), offset.y + factor * (halfH - viewPoint.y));
}

void GenericAppDocument::fitToView (bool animated)
{
    if (! hasPixels (displayImage))
        return;
    const float vw = (float) getWidth(), vh = (float) getHeight();
    const float w = (float) displayImage->getWidth(), h = (float) displayImage->getHeight();
    // The tighter side decides, with 5 percent left free. A 1600 x 800 image in an 800 x 600 view
    // gives min (0.475, 0.7125) = 0.475 and offsets of 20 and 110. The view needs a size by now,
    // as a zero width would make the zoom 0, which the conversions divide by.
    const float fit = juce::jmin ((vw * 0.95f) / w, (vh * 0.95f) / h);
    const float tx = (vw - w * fit) * 0.5f, ty = (vh - h * fit) * 0.5f;
    if (animated)
    {
        startZoomAnimation (fit, tx, ty);
        return;
    }
    zoom = fit;
    viewOffset = { tx, ty };
    changed();
}

void GenericAppDocument::showActualSize()
{
    if (! hasPixels (displayImage))
        return;
    zoom = 1.0f;
    viewOffset = { ((float) getWidth() - (float) displayImage->getWidth()) * 0.5f,
                   ((float) getHeight() - (float) displayImage->getHeight()) * 0.5f };
    changed();
}

void GenericAppDocument::panBy (SxVertex& delta)
{
    if (! hasPixels (displayImage))
        return;
    const float keep = (float) keepVisiblePixels;
    auto clampAxis = [keep] (float& offset, float& d, float viewSize, float imageSize)
    {
        // At a limit the offset is set to that limit and d to zero, so the addition at the end
        // cannot pass it. Since d refers to the caller's delta, the caller sees a zero on the axis
        // that was stopped.
        if (offset + d >= viewSize - keep)
        {
            d = 0.0f;
            offset = viewSize - keep;
        }
        if (offset + d + imageSize <= keep)
        {
            d = 0.0f;
            offset = keep - imageSize;
        }
        offset += d;
    };
    float ox = viewOffset.x, oy = viewOffset.y;
    clampAxis (ox, delta.x, (float) getWidth(), (float) displayImage->getWidth() * zoom);
    clampAxis (oy, delta.y, (float) getHeight(), (float) displayImage->getHeight() * zoom);
    viewOffset = { ox, oy };
    // The zoom stays the same, so this repaints directly and leaves out the tool cursor update in
    // changed().
    repaint();
}

void GenericAppDocument::startZoomAnimation (float targetZoom, float targetX, float targetY)
{
    // Starting during a running animation continues from the zoom and offset reached so far. The
    // easing takes a start and a change, so differences are stored instead of the targets.
    zoomAnimation.startZoom = zoom;
    zoomAnimation.startX = viewOffset.x;
    zoomAnimation.startY = viewOffset.y;
    zoomAnimation.changeZoom = targetZoom - zoom;
    zoomAnimation.changeX = targetX - viewOffset.x;
    zoomAnimation.changeY = targetY - viewOffset.y;
    // Zero means not started: the first tick puts in the clock's value, so the animation's time
    // runs from that tick and not from this call.
    zoomAnimation.startTime = 0;
    zoomAnimation.elapsed = 0;
    zoomAnimation.duration = zoomAnimationMs;
    startTimer (zoomTimerId, zoomTickMs);
}

void GenericAppDocument::timerCallback (int timerId)
{
    if (timerId != zoomTimerId)
        return;
    // Each tick stops the timer and starts it again after its work, so a slow tick delays the next
    // one and the last tick leaves the timer stopped.
    stopTimer (zoomTimerId);
    const auto now = (juce::int32) (millisecondClock ? millisecondClock() : juce::Time::getMillisecondCounter());
    auto& a = zoomAnimation;
    if (a.startTime == 0)
        a.startTime = now;
    // Capped so that a late tick does not run the easing past its end; reaching the cap also ends
    // the restarts below.
    a.elapsed = juce::jmin (now - a.startTime, (juce::int32) zoomAnimationMs);

    const float t = (float) a.elapsed, d = (float) zoomAnimationMs;
    zoom = computeEasing (sineEaseOut, t, a.startZoom, a.changeZoom, d);
    // The offset is cut to whole pixels at each tick, the last one included: a target of 20.5 ends
    // at 20. The zoom keeps its fraction.
    viewOffset = { (float) (int) computeEasing (sineEaseOut, t, a.startX, a.changeX, d),
                   (float) (int) computeEasing (sineEaseOut, t, a.startY, a.changeY, d) };
    changed();
    if (a.elapsed < zoomAnimationMs)
        startTimer (zoomTimerId, zoomTickMs);
}

void GenericAppDocument::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Buttons are told apart by component name, so these strings must match the names given to
    // them; another name does nothing.
    if (button->getName() == "zoomOutButton")
        zoomOut();
    else if (button->getName() == "zoomInButton")
        zoomIn();
}

void GenericAppDocument::resized()
{
    const juce::Point<int> size (getWidth(), getHeight());
    // Half of the size change goes to the offset, so the image point at the view's centre stays
    // there: widening from 800 to 1000 adds 100. The first layout has no earlier size to compare
    // with and leaves the offset alone.
    if (lastViewSize != juce::Point<int>())
        viewOffset += juce::Point<float> ((float) (size.x - lastViewSize.x) * 0.5f, (float) (size.y - lastViewSize.y) * 0.5f);
    lastViewSize = size;
}

//==================================================================================================
// Paint.

void GenericAppDocument::paint (juce::Graphics& g)
{
    if (displayImage == nullptr)
        return;

    const bool toolPaints = activeTool != nullptr && activeTool->isSelected();
    if (toolPaints)
    {
        // The tool is pointed at this view even while its painting is suspended.
        activeTool->documentView = this;
        if (! toolPaintSuspended)
            activeTool->paintUnderlay (g);
    }

    const bool replaced = replacementFrameworkImage.isValid();
    const juce::Image& shown = replaced ? replacementFrameworkImage : displayFrameworkImage;
    auto box = DocumentZoomSteps::fittedBox (shown.getWidth(), shown.getHeight(), zoom);
    // fittedBox() returns whole-pixel corners, so a whole-pixel offset keeps them whole and the
    // casts for the area below lose nothing.
    const float dx = (float) (int) viewOffset.x, dy = (float) (int) viewOffset.y;
    box.minX += dx;
    box.maxX += dx;
    box.minY += dy;
    box.maxY += dy;

    paintShadow (g, box);

    // Adding 1 turns inclusive corners into a size: 10 to 409 is 400 wide.
    const juce::Rectangle<int> area ((int) box.minX, (int) box.minY, (int) (box.maxX - box.minX + 1.0f),
                                     (int) (box.maxY - box.minY + 1.0f));
    paintBackdrop (g, area);

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // During the animation the area changes from tick to tick, and the averaged copy would have to
    // be made again for each size.
    const bool zoomedOutView = zoom < 1.0f && ! isZoomAnimating();
    drawImage (g, shown, replaced ? replacementZoomedOut : displayZoomedOut, area, zoomedOutView);
    // The overlay and the tint are stretched to the shown image's area, so they cover it even if
    // their own pixel sizes differ from it.
    drawImage (g, overlayFrameworkImage, overlayZoomedOut, area, zoomedOutView);
    drawImage (g, tintFrameworkImage, tintZoomedOut, area, zoomedOutView);

    paintLayerOverlay (g, box);

    if (toolPaints)
    {
        activeTool->documentView = this;
        if (! toolPaintSuspended)
            activeTool->paintOverlay (g, box);
    }
    // Called last, so what it paints lies above the image and the tool's overlay.
    if (paintCallback != nullptr)
        paintCallback->paintOnDocument (this, g);
}

void GenericAppDocument::paintShadow (juce::Graphics& g, const SxBox& box) const
{
    // The order matters, as the drawing below goes by index: 0 to 3 are the corners, 4 to 7 the
    // edges.
    static const char* const names[] = { "document_shadow_top_left_png", "document_shadow_top_right_png",
                                         "document_shadow_bottom_left_png", "document_shadow_bottom_right_png",
                                         "document_shadow_top_png", "document_shadow_bottom_png",
                                         "document_shadow_left_png", "document_shadow_right_png" };
    juce::Image pieces[8];
    for (int i = 0; i < 8; ++i)
    {
        pieces[i] = KitArtwork::load (names[i]);
        // One missing piece drops the whole shadow, and this happens before the graphics state is
        // saved.
        if (! pieces[i].isValid())
            return;
    }

    // The inner edges are pulled in under the picture, which paint() draws afterwards, so no gap
    // shows between the shadow and the image.
    const float left = box.minX + 5.0f, right = box.maxX - 3.0f;
    const float top = box.minY + 5.0f, bottom = box.maxY - 3.0f;
    g.saveState();
    g.setOpacity (0.7f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    auto draw = [&g] (const juce::Image& piece, float x, float y, float w, float h)
    {
        g.drawImage (piece, (int) x, (int) y, (int) w, (int) h, 0, 0, piece.getWidth(), piece.getHeight());
    };
    // Sizes come from half of the first corner piece and serve the other corners and the edge
    // thickness too, so the artwork has to match it.
    const float hw = (float) (pieces[0].getWidth() / 2), hh = (float) (pieces[0].getHeight() / 2);
    draw (pieces[0], left - hw, top - hh, hw, hh);
    draw (pieces[1], right, top - hh, hw, hh);
    draw (pieces[2], left - hw, bottom, hw, hh);
    draw (pieces[3], right, bottom, hw, hh);
    draw (pieces[4], left, top - hh, right - left, hh);
    draw (pieces[5], left, bottom, right - left, hh);
    draw (pieces[6], left - hw, top, hw, bottom - top);
    draw (pieces[7], right, top, hw, bottom - top);
    g.restoreState();
}

void GenericAppDocument::paintBackdrop (juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    // With these defaults the background colour is fully transparent and the checkerboard stays
    // visible.
    int red = 255, green = 255, blue = 255, alpha = 0;
    if (auto* settings = AppServices::get().getSettingsFile())
        {
            red = StoredSettings::getInt (*settings, "backgroundColor.red", 255);
            green = StoredSettings::getInt (*settings, "backgroundColor.green", 255);
            blue = StoredSettings::getInt (*settings, "backgroundColor.blue", 255);
            alpha = StoredSettings::getInt (*settings, "backgroundColor.alpha", 0);
        }

    g.saveState();
    g.setOpacity (1.0f);
    g.setColour (juce::Colour (120, 120, 120));
    g.fillRect (area);
    g.fillCheckerBoard (area.toFloat(), 8.0f, 8.0f, juce::Colour::greyLevel (0.9f).withAlpha (0.4f),
                        juce::Colour::greyLevel (0.5f).withAlpha (0.4f));
    // Masking keeps the low byte and does not clamp: 256 becomes 0 and -1 becomes 255. An alpha of
    // 255 hides the checkerboard.
    g.setColour (juce::Colour ((juce::uint8) (red & 0xff), (juce::uint8) (green & 0xff), (juce::uint8) (blue & 0xff),
                               (juce::uint8) (alpha & 0xff)));
    g.fillRect (area);
    g.restoreState();
}

void GenericAppDocument::paintLayerOverlay (juce::Graphics& g, const SxBox& box)
{
    AppServices::get().paintLayerOverlay (g, *this, box);
}

//==================================================================================================
// Mouse routing.

bool GenericAppDocument::toolReceivesEvents()
{
    if (displayImage == nullptr || activeTool == nullptr || ! activeTool->isSelected())
        return false;
    // Set before each routed event, so the handler finds the view the event came from.
    activeTool->documentView = this;
    return true;
}

// The handler is a pointer to an SxTool member function; if that function is virtual, the active
// tool's override is called.
template <typename Handler>
void GenericAppDocument::routeMouse (const juce::MouseEvent& e, Handler toolHandler)
{
    if (toolReceivesEvents())
        (activeTool->*toolHandler) (e);
}

void GenericAppDocument::mouseMove (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->mouseMove (e);
    routeMouse (e, &SxTool::mouseMove);
}

void GenericAppDocument::mouseEnter (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->mouseEnter (e);
    routeMouse (e, &SxTool::mouseEnter);
}

void GenericAppDocument::mouseExit (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->mouseExit (e);
    routeMouse (e, &SxTool::mouseExit);
}

void GenericAppDocument::mouseDown (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->mouseDown (e);
    // Stored before the tool is called, so the tool already finds this press in
    // getActiveMouseEvents(). It is stored without an active tool as well.
    activeMouseEvents.push_back (e);
    routeMouse (e, &SxTool::mouseDown);
}

void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->mouseDrag (e);
    for (auto it = activeMouseEvents.begin(); it != activeMouseEvents.end(); ++it)
    {
        if (it->source.getIndex() == e.source.getIndex())
        {
            // A MouseEvent cannot be assigned, so the entry is erased and the new event inserted
            // at the same place, which keeps the order of the presses. A drag whose source has no
            // entry adds none.
            it = activeMouseEvents.erase (it);
            activeMouseEvents.insert (it, e);
            break;
        }
    }
    routeMouse (e, &SxTool::mouseDrag);
}

void GenericAppDocument::mouseUp (const juce::MouseEvent& e)
{
    if (mouseIntercept != nullptr)
        return mouseIntercept->mouseUp (e);
    // A single entry is cleared whichever source was released; with several, the released source's
    // entries go. The tool is called afterwards and so sees what is still held down.
    if (activeMouseEvents.size() == 1)
        activeMouseEvents.clear();
    else
        activeMouseEvents.remove_if ([&e] (const juce::MouseEvent& entry) { return entry.source.getIndex() == e.source.getIndex(); });
    routeMouse (e, &SxTool::mouseUp);
}
