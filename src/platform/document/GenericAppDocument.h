#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"
#include "core/services/GenericAppDocumentMouseInterceptCallback.h"
#include "platform/document/GenericAppDocumentPaintCallback.h"
#include "platform/document/ZoomedOutCopy.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <list>
#include <memory>
#include <type_traits>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxPlacement;
class SxTool;

// The zoomable document view in the middle of the main window: shows the current painting with a drop
// shadow and a transparency backdrop, zooms and pans, converts between view and image coordinates, hands
// the mouse to the active canvas tool (or to an installed intercept) and lets tools, layers and wizards
// paint over the picture. It owns none of the images it shows except the tint of the mask overlay.
//
// The five image operations (setDisplayImage, refreshImageRect, setReplacementImage, setOverlayImage,
// setMaskOverlay) take the message-manager lock and may be called from a worker; everything else runs on
// the message thread.
//
// Below zoom 1 the pictures are drawn from copies averaged by area to their size on the screen (see
// ZoomedOutCopy), kept for the zoom and updated by the image operations only where their box says.
class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    /** With registerAsCurrent the view becomes currentDocumentView and, in standalone mode, shows the
        drag-here placeholder until the first image arrives. */
    explicit GenericAppDocument (bool registerAsCurrent = true);
    ~GenericAppDocument() override;

    //==============================================================================================
    // Images.

    /** The image shown (nullptr clears it); not retained: whoever hands it in keeps it alive. */
    virtual void setDisplayImage (SxImageRgbaBytes* image);
    SxImageRgbaBytes* getDisplayImage() const noexcept { return displayImage; }

    /** The display image's pixels changed inside the box (the unset or all-zero box: everywhere); only
        that part is copied and repainted. */
    virtual void refreshImageRect (const SxBox& box);

    /** Shown instead of the display image until cleared with nullptr; retained. */
    virtual void setReplacementImage (SxImageRgbaBytes* image);
    /** Drawn over the picture while set; retained. dirty (may be nullptr) limits the update when the same
        image comes again. */
    virtual void setOverlayImage (SxImageRgbaBytes* image, const SxBox* dirty);
    /** A mask shown as a red tint (alpha 89 at full coverage); retained. dirty as above. */
    virtual void setMaskOverlay (SxImageAlphaByte* mask, const SxBox* dirty);

    SxImageRgbaBytes* getReplacementImage() const noexcept { return replacementImage.get(); }
    SxImageRgbaBytes* getOverlayImage() const noexcept { return overlayImage.get(); }
    SxImageAlphaByte* getMaskOverlay() const noexcept { return maskOverlay.get(); }
    /** The framework image paint draws for the display image (a premultiplied copy). */
    const juce::Image& getDisplayFrameworkImage() const noexcept { return displayFrameworkImage; }

    //==============================================================================================
    // Queries.

    /** (0, 0, width - 1, height - 1) of the display image; all zero without one. */
    virtual SxBox getImageBox() const;
    /** The box the image occupies in the view (fitted box plus the view offset); all zero without one. */
    virtual SxBox getImageBoxInView() const;
    /** max(width, height) / 1024 of the display image; 1 without one. */
    virtual float getImageScaleFactor() const;
    /** (width, height, 1) of the display image; (0, 0, 1) without one. */
    virtual SxVertex getImageSize() const;
    /** The offset that keeps the image point now under the view centre there at zoom z. */
    virtual SxVertex getOffsetForZoom (float z) const;
    /** A copy of the events of the input sources that are down (two entries: a two-finger gesture). */
    std::vector<juce::MouseEvent> getActiveMouseEvents() const;

    //==============================================================================================
    // Coordinates.

    SxVertex imageToView (const SxVertex& p) const noexcept;
    /** x / zoom - offset x / zoom, and the same for y; the vertex's other values ride along. (A template
        only so that a braced pair still means a point.) */
    template <typename Vertex, std::enable_if_t<std::is_same_v<Vertex, SxVertex>, int> = 0>
    SxVertex viewToImage (const Vertex& p) const noexcept { return viewToImageVertex (p); }
    juce::Point<float> viewToImage (juce::Point<float> viewPoint) const noexcept;
    SxBox imageRectToView (const SxBox& box) const noexcept;

    /** The packed pixel of the shown image under a view point, unchanged; 0 without an image or
        outside it (also exactly on its right or bottom border). */
    PackedColor getPixelColourAt (float x, float y) const noexcept;

    /** Draws an item's own picture where its placement puts it on the document. */
    juce::AffineTransform getPlacementTransform (const SxPlacement& placement, const SxSmartPtr& image) const;

    //==============================================================================================
    // Zoom and pan.

    /** View pixels per image pixel. */
    float getZoom() const noexcept { return zoom; }
    void setZoom (float newZoom) noexcept { zoom = newZoom; }

    /** View position of image pixel (0, 0). */
    juce::Point<float> getViewOffset() const noexcept { return viewOffset; }
    void setViewOffset (juce::Point<float> offset) noexcept { viewOffset = offset; }

    virtual void zoomOut();
    virtual void zoomIn();
    /** To the step above z; animated, the image ends centred. Nothing without an image. */
    virtual void zoomTo (bool animated, float z);
    /** Animated: towards z (not stepped) about the view point. Not animated: zoomTo (false, z). */
    virtual void zoomToward (const SxVertex& viewPoint, bool animated, float z);
    /** Fits the whole image into 95 % of the view, centred. Nothing without an image. */
    virtual void fitToView (bool animated);
    /** Zoom 1, image centred. Nothing without an image. */
    virtual void showActualSize();
    /** Moves the image, keeping 45 view pixels of it inside the view; a component of delta that hit the
        limit is set to 0. Nothing without an image. */
    virtual void panBy (SxVertex& delta);

    bool isZoomAnimating() const { return isTimerRunning (zoomTimerId); }

    /** The millisecond counter the zoom animation reads (the framework's by default; tests drive it). */
    void setMillisecondClock (std::function<juce::uint32()> clock);

    //==============================================================================================
    // Tools and hooks.

    /** The canvas tool that receives mouse events and paints overlays; not owned. */
    void setActiveTool (SxTool* tool) noexcept { activeTool = tool; }
    SxTool* getActiveTool() const noexcept { return activeTool; }

    /** While set, the active tool's two paint hooks are skipped (the full-size render). */
    bool toolPaintSuspended = false;

    /** While set, mouse events on the view go to the hook instead of the tool. Not owned. */
    void setMouseIntercept (GenericAppDocumentMouseInterceptCallback* hook) noexcept { mouseIntercept = hook; }
    GenericAppDocumentMouseInterceptCallback* getMouseIntercept() const noexcept { return mouseIntercept; }

    /** Painted last while set. Not owned. */
    void setPaintCallback (GenericAppDocumentPaintCallback* hook) noexcept { paintCallback = hook; }
    GenericAppDocumentPaintCallback* getPaintCallback() const noexcept { return paintCallback; }

    /** The drag-here picture of an empty standalone document, or nullptr. */
    juce::Component* getPlaceholder() const noexcept { return placeholder.get(); }

    //==============================================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** "zoomOutButton" zooms out, "zoomInButton" zooms in. */
    void buttonClicked (juce::Button* button) override;
    /** Timer 100 advances the zoom animation. */
    void timerCallback (int timerId) override;

    static constexpr int zoomTimerId = 100;
    static constexpr int zoomAnimationMs = 400;
    static constexpr int zoomTickMs = 30;
    static constexpr int keepVisiblePixels = 45;

private:
    struct ZoomAnimation
    {
        float startZoom = 0.0f, startX = 0.0f, startY = 0.0f;
        float changeZoom = 0.0f, changeX = 0.0f, changeY = 0.0f;
        juce::int32 startTime = 0, elapsed = 0, duration = 0;
    };

    SxVertex viewToImageVertex (const SxVertex& p) const noexcept;
    void createPlaceholder();
    void startZoomAnimation (float targetZoom, float targetX, float targetY);
    void changed();
    bool toolReceivesEvents();

    void setReplacementImageLocked (SxImageRgbaBytes* image);
    void paintShadow (juce::Graphics& g, const SxBox& box) const;
    void paintBackdrop (juce::Graphics& g, const juce::Rectangle<int>& area) const;
    void paintLayerOverlay (juce::Graphics& g, const SxBox& box);

    template <typename Handler>
    void routeMouse (const juce::MouseEvent& e, Handler toolHandler);

    float zoom = 1.0f;
    juce::Point<float> viewOffset;
    SxTool* activeTool = nullptr;
    SxImageRgbaBytes* displayImage = nullptr;
    juce::Image displayFrameworkImage;
    std::unique_ptr<juce::ImageComponent> placeholder;
    SxRef<SxImageRgbaBytes> replacementImage;
    juce::Image replacementFrameworkImage;
    SxRef<SxImageRgbaBytes> overlayImage;
    juce::Image overlayFrameworkImage;
    SxRef<SxImageAlphaByte> maskOverlay;
    SxRef<SxImageRgbaBytes> tintBuffer;
    juce::Image tintFrameworkImage;
    // What paint draws of the four framework images below zoom 1.
    ZoomedOutCopy displayZoomedOut, replacementZoomedOut, overlayZoomedOut, tintZoomedOut;
    ZoomAnimation zoomAnimation;
    std::list<juce::MouseEvent> activeMouseEvents;
    GenericAppDocumentMouseInterceptCallback* mouseIntercept = nullptr;
    GenericAppDocumentPaintCallback* paintCallback = nullptr;
    // The view size at the last resize; (0, 0) before the first one.
    juce::Point<int> lastViewSize;
    std::function<juce::uint32()> millisecondClock;

    JUCE_DECLARE_NON_COPYABLE (GenericAppDocument)
};

// The main component's document view (the last one constructed with registerAsCurrent), or nullptr.
GenericAppDocument* getCurrentDocumentView() noexcept;
