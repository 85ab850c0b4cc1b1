#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "platform/GenericAppDocumentMouseInterceptCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageRgbaBytes;

// The zoomable document view in the middle of the main window, in the small form the kit needs so far:
// its zoom and offset, the image it shows, the view-to-image conversion, the colour under a view point
// and the mouse-intercept hook. The application frame grows it into the full view.
class GenericAppDocument : public juce::Component
{
public:
    GenericAppDocument();
    ~GenericAppDocument() override;

    /** x / zoom - offset x / zoom, and the same for y. */
    juce::Point<float> viewToImage (juce::Point<float> viewPoint) const noexcept;

    /** The image shown (nullptr clears it); not retained: whoever hands it in keeps it alive. */
    void setDisplayImage (SxImageRgbaBytes* image);
    SxImageRgbaBytes* getDisplayImage() const noexcept { return displayImage; }

    /** The packed pixel of the shown image under a view point, unchanged; 0 without an image or
        outside it (also exactly on its right or bottom border). */
    PackedColor getPixelColourAt (float x, float y) const noexcept;

    /** View pixels per image pixel. */
    float getZoom() const noexcept { return zoom; }
    void setZoom (float newZoom) noexcept { zoom = newZoom; }

    /** View position of image pixel (0, 0). */
    juce::Point<float> getViewOffset() const noexcept { return viewOffset; }
    void setViewOffset (juce::Point<float> offset) noexcept { viewOffset = offset; }

    /** While set, mouse events on the view go to the hook instead of the view's own handling. Not owned. */
    void setMouseIntercept (GenericAppDocumentMouseInterceptCallback* hook) noexcept { mouseIntercept = hook; }
    GenericAppDocumentMouseInterceptCallback* getMouseIntercept() const noexcept { return mouseIntercept; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    float zoom = 1.0f;
    juce::Point<float> viewOffset;
    SxImageRgbaBytes* displayImage = nullptr;
    GenericAppDocumentMouseInterceptCallback* mouseIntercept = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GenericAppDocument)
};
