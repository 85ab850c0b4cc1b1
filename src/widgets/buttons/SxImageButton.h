#pragma once

#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit's image button. An image that is not scaled to fit is drawn at half its pixel size (kit
    artwork is drawn at double resolution), centred by integer halving; a scaled one is placed as the
    framework places it (fitted, centred). Subclasses change the placement through placeImage.

    The framework keeps the images' opacities, overlays and fitting private, so setImages here keeps
    its own copy and painting uses it: call setImages through the kit type. */
class SxImageButton : public juce::ImageButton,
                      public SxUpdateComponent
{
public:
    explicit SxImageButton (const juce::String& name);
    ~SxImageButton() override;

    void setImages (bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                    bool preserveImageProportions, const juce::Image& normalImage, float imageOpacityWhenNormal,
                    juce::Colour overlayColourWhenNormal, const juce::Image& overImage, float imageOpacityWhenOver,
                    juce::Colour overlayColourWhenOver, const juce::Image& downImage, float imageOpacityWhenDown,
                    juce::Colour overlayColourWhenDown, float hitTestAlphaThreshold = 0.0f);

    void update() override;

    /** Chooses the image as the framework does (down or toggled, over, normal, each falling back), places
        it, remembers the place as the image bounds and draws it through the look-and-feel. */
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Where an image of iw x ih goes in a w x h button. */
    virtual juce::Rectangle<int> placeImage (int iw, int ih, int w, int h) const;

    /** The rectangle the image was last drawn in. */
    juce::Rectangle<int> getImageBounds() const noexcept { return imageBounds; }

    /** The framework's placement of an image scaled to fit with kept proportions: the largest size of
        its proportions inside w x h (the other side rounded), centred by integer halving. */
    static juce::Rectangle<int> fitInside (int iw, int ih, int w, int h);
    /** The same with the smallest size of the image's proportions that covers w x h. */
    static juce::Rectangle<int> fillOver (int iw, int ih, int w, int h);

protected:
    bool scalesToFit() const noexcept { return scaleToFit; }
    bool keepsProportions() const noexcept { return preserveProportions; }

private:
    struct StateLook
    {
        float opacity = 1.0f;
        juce::Colour overlay;
    };
    StateLook normal, over, down;
    bool scaleToFit = true;
    bool preserveProportions = true;
    juce::Rectangle<int> imageBounds;
};
