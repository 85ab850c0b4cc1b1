/*
 * Paints an image button whose picture, opacity and overlay follow the button's state. setImages
 * stores the looks and fitting flags here, then hands everything to the framework, which holds the
 * images. paintButton fetches the image for the state back from the framework, asks the virtual
 * placeImage for its rectangle and draws it with the stored look. Until setImages has supplied an
 * image, painting draws nothing.
 */
#include "widgets/buttons/SxImageButton.h"

SxImageButton::SxImageButton (const juce::String& name) : juce::ImageButton (name) {}

SxImageButton::~SxImageButton()
{
    // The button owns its children. A subclass destructor may already have deleted them, which is
    // fine, because a deleted component removes itself from its parent.
    deleteAllChildren();
}

void SxImageButton::setImages (bool resizeButton, bool rescaleImages, bool preserveImageProportions,
                               const juce::Image& normalImage, float normalOpacity, juce::Colour normalOverlay,
                               const juce::Image& overImage, float overOpacity, juce::Colour overOverlay,
                               const juce::Image& downImage, float downOpacity, juce::Colour downOverlay,
                               float hitTestAlphaThreshold)
{
    normal = { normalOpacity, normalOverlay };
    over = { overOpacity, overOverlay };
    down = { downOpacity, downOverlay };
    scaleToFit = rescaleImages;
    preserveProportions = preserveImageProportions;
    juce::ImageButton::setImages (resizeButton, rescaleImages, preserveImageProportions, normalImage, normalOpacity,
                                  normalOverlay, overImage, overOpacity, overOverlay, downImage, downOpacity,
                                  downOverlay, hitTestAlphaThreshold);
}

void SxImageButton::update() {}

namespace
{
    // One side keeps the button's size and the other follows the image's proportions. A 200 x 100
    // image (ratio 0.5) in a 100 x 100 button (ratio 1) fits as (0, 25, 100, 50) and covers as
    // (-50, 0, 200, 100). The image's sides and w are divisors, so they must not be 0.
    juce::Rectangle<int> scaledAndCentred (int iw, int ih, int w, int h, bool cover)
    {
        const float imageRatio = (float) ih / (float) iw;
        const float destRatio = (float) h / (float) w;
        int newW = w, newH = h;
        if (cover ? destRatio > imageRatio : imageRatio > destRatio)
            newW = juce::roundToInt ((float) h / imageRatio);
        else
            newH = juce::roundToInt ((float) w * imageRatio);
        return { (w - newW) / 2, (h - newH) / 2, newW, newH };
    }
}

juce::Rectangle<int> SxImageButton::fitInside (int iw, int ih, int w, int h)
{
    return scaledAndCentred (iw, ih, w, h, false);
}

juce::Rectangle<int> SxImageButton::fillOver (int iw, int ih, int w, int h)
{
    return scaledAndCentred (iw, ih, w, h, true);
}

juce::Rectangle<int> SxImageButton::placeImage (int iw, int ih, int w, int h) const
{
    if (scaleToFit)
        return preserveProportions ? fitInside (iw, ih, w, h) : juce::Rectangle<int> (0, 0, w, h);
    // Half the pixel size, truncated; centred with integer halving.
    const int dw = iw / 2;
    const int dh = ih / 2;
    return { (w - dw) / 2, (h - dh) / 2, dw, dh };
}

void SxImageButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    // A disabled button ignores the mouse but still shows its down image while toggled on.
    if (! isEnabled())
        highlighted = pressed = false;
    const bool showDown = pressed || getToggleState();
    const auto image = showDown ? getDownImage() : (highlighted ? getOverImage() : getNormalImage());
    // An invalid image has no size to divide by in placeImage; imageBounds then keeps its last
    // value.
    if (! image.isValid())
        return;
    imageBounds = placeImage (image.getWidth(), image.getHeight(), getWidth(), getHeight());
    const auto& look = showDown ? down : (highlighted ? over : normal);
    getLookAndFeel().drawImageButton (g, const_cast<juce::Image*> (&image), imageBounds.getX(), imageBounds.getY(),
                                      imageBounds.getWidth(), imageBounds.getHeight(), look.overlay, look.opacity,
                                      *this);
}
