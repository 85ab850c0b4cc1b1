/*
 * Lets the user pick one picture by file panel or drop, shows it as a thumbnail and passes it to
 * the registered listeners. Both ways in meet in loadImage, which asks each listener whether it
 * wants pixels or just the path and shows the thumbnail before handing the picture on. Clearing
 * goes through clearImage, which resets the thumbnail and then reports a null picture with an
 * empty path. hasImage and the clear button's visibility change together.
 */
#include "widgets/controls/SxCustomImageComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/sampling/Resampling.h"
#include "core/system/OpenPanel.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/simple/SxBorderComponent.h"

namespace
{
    const char* const droppableEndings[] = { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP" };

    void setButtonImage (SxImageButton& button, const juce::Image& image, float normalOpacity)
    {
        const auto none = juce::Colours::transparentBlack;
        // The picture is scaled to the button with its proportions kept. Hover and press use full
        // opacity, so a thumbnail at 0.9 turns fully opaque under the mouse.
        button.setImages (false, true, true, image, normalOpacity, none, image, 1.0f, none, image, 1.0f, none);
    }

    // The whole picture resampled into a box of the destination's size.
    SxRef<SxImageRgbaBytes> scaledToFit (const SxImageRgbaBytes& image, int limit)
    {
        const int w = image.getWidth(), h = image.getHeight();
        // The longer side becomes limit: 6000 x 4000 with a limit of 300 gives 300 x 200, and a
        // smaller picture is enlarged. The minimum of 1 matters for thin strips, as 3000 x 5 would
        // otherwise get height 0.
        const int newW = w >= h ? limit : juce::jmax (1, (int) ((juce::int64) limit * w / h));
        const int newH = w >= h ? juce::jmax (1, (int) ((juce::int64) limit * h / w)) : limit;
        auto scaled = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (newW, newH));
        resampleBox (*scaled, image, SxBox (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                     SxBox (0.0f, 0.0f, (float) (newW - 1), (float) (newH - 1)), resampleBilinear);
        return scaled;
    }
}

SxCustomImageComponent::SxCustomImageComponent (const juce::String& name, const juce::String& labelText)
    : SxComponent (name)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");

    label = new juce::Label ("SxLabelColorPickerLabel", labelText);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (label);
    label->setInterceptsMouseClicks (false, false);
    label->setJustificationType (juce::Justification::right);
    setBoundsExpression (*label, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    imageButton = new SxImageButton ("SxCustomImageComponentButton");
    addAndMakeVisible (imageButton);
    setButtonImage (*imageButton, KitArtwork::load ("custom_image_empty_png"), 0.9f);
    setBoundsExpression (*imageButton, "parent.width - 50 - 5, 10, left + 50, top + 50");
    imageButton->addListener (this);

    closeButton = new SxImageButton ("SxCustomImageComponentCloseButton");
    setButtonImage (*closeButton, KitArtwork::load ("custom_image_clear_png"), 1.0f);
    // Added without being made visible, to match hasImage, which starts false. It lies over the
    // thumbnail and takes its own clicks, so clearing does not open the panel.
    imageButton->addChildComponent (closeButton);
    setBoundsExpression (*closeButton, "0, 0, left + 23, top + 23");
    closeButton->addListener (this);

    auto* frame = new SxBorderComponent (juce::Colour (150, 150, 150));
    addAndMakeVisible (frame);
    setBoundsExpression (*frame, "0, 0, left + parent.width, top + parent.height");
    // The frame is added last and covers the whole row, so it must let clicks through to the
    // buttons.
    frame->setInterceptsMouseClicks (false, false);
}

SxCustomImageComponent::~SxCustomImageComponent()
{
    // The clear button goes with the thumbnail button, which deletes its children.
    deleteAllChildren();
}

void SxCustomImageComponent::update() {}

void SxCustomImageComponent::buttonClicked (juce::Button* button)
{
    if (button == closeButton)
    {
        // The loop runs over a copy, so a listener may change the listeners array during its call.
        // One removed meanwhile is still told and must still exist.
        for (auto* listener : juce::Array<SxCustomImageComponentCallback*> (listeners))
            listener->customImageCleared();
        clearImage();
        return;
    }
    openImageChooser();
}

bool SxCustomImageComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& file : files)
        for (const char* ending : droppableEndings)
            if (file.endsWithIgnoreCase (ending))
                return true;
    return false;
}

void SxCustomImageComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        loadImage (files[0], true);
}

void SxCustomImageComponent::showThumbnailImage (const juce::Image& image, bool showClearButton)
{
    hasImage = showClearButton;
    setButtonImage (*imageButton, image, 0.9f);
    closeButton->setVisible (showClearButton);
}

void SxCustomImageComponent::setThumbnail (SxImageRgbaBytes* image)
{
    // Empty pictures leave here too, so the divisions below never meet a zero side.
    if (image == nullptr || image->isEmpty())
    {
        showThumbnailImage (KitArtwork::load ("custom_image_empty_png"), false);
        return;
    }

    // The picture covers the square; its longer side is cut equally on both ends.
    const int w = image->getWidth(), h = image->getHeight();
    // A 600 x 400 picture gives destW = 200 * 600 / 400 = 300 and destH = 200; left is then -50,
    // so 50 columns fall outside the square on each side.
    const int destW = w >= h ? (int) ((juce::int64) thumbnailSize * w / h) : thumbnailSize;
    const int destH = w >= h ? thumbnailSize : (int) ((juce::int64) thumbnailSize * h / w);
    const float left = (float) ((thumbnailSize - destW) / 2);
    const float top = (float) ((thumbnailSize - destH) / 2);

    // On the heap: the framework image made from it keeps a reference.
    auto thumbnail = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (thumbnailSize, thumbnailSize));
    resampleBox (*thumbnail, *image, SxBox (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                 SxBox (left, top, left + (float) (destW - 1), top + (float) (destH - 1)), resampleBoxAverage);
    juce::Image shown;
    thumbnail->toImage (shown);
    showThumbnailImage (shown, true);
}

void SxCustomImageComponent::clearImage()
{
    // Resets the row first, so listeners already find hasImage false.
    setThumbnail (nullptr);
    for (auto* listener : juce::Array<SxCustomImageComponentCallback*> (listeners))
        listener->customImageChosen (nullptr, {});
}

// The read happens inside the loop, at the first listener that needs it, so an empty listener list
// loads nothing. Without reporting, the first listener triggers the read whatever it wants, and no
// listener is handed the result.
void SxCustomImageComponent::loadImage (const juce::String& path, bool reportToListeners)
{
    SxRef<SxImageRgbaBytes> picture;
    bool triedReading = false;
    bool pathTaken = false;

    for (auto* listener : juce::Array<SxCustomImageComponentCallback*> (listeners))
    {
        const bool wantsImage = listener->wantsImageLoaded();
        if (reportToListeners && ! wantsImage)
        {
            listener->customImageChosen (nullptr, path);
            pathTaken = true;
            continue;
        }

        if (! triedReading)
        {
            // Set before the result is known, so a failed read is not tried again for the next
            // listener.
            triedReading = true;
            picture = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (path));
            if (picture && picture->isEmpty())
                picture = {};
            if (picture)
            {
                // This reduced copy serves just the thumbnail; listeners get the full-size
                // picture.
                auto preview = scaledToFit (*picture, loadedPreviewSize);
                setThumbnail (preview.get());
            }
        }
        if (picture && reportToListeners)
            listener->customImageChosen (picture.get(), path);
    }

    // A choice only the path was wanted for still counts; the thumbnail stays as it was.
    if (pathTaken && ! picture)
    {
        hasImage = true;
        closeButton->setVisible (true);
    }
}

void SxCustomImageComponent::openImageChooser()
{
    // Declared out here so that a panel created below lives until chooseImageFile has returned.
    std::unique_ptr<OpenPanel> ownPanel;
    OpenPanel* panel = openPanel;
    if (panel == nullptr)
    {
        ownPanel = OpenPanel::createDefault();
        panel = ownPanel.get();
    }

    const auto path = chooseImageFile (*panel);
    // An empty path stands for a cancel; the row's picture stays as it is.
    if (path.isEmpty())
    {
        for (auto* listener : juce::Array<SxCustomImageComponentCallback*> (listeners))
            listener->customImageChooserCancelled();
        return;
    }
    loadImage (path, true);
}
