// Cropping the photo: the crop panel over the photo as opened, its Apply, its closing.
#include "app/GenericAppComponentLayers.h"

#include "app/photos/OriginalPhotoCopy.h"
#include "app/window/CallOutClosed.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/storage/ImageStoredForms.h"
#include "panels/crop/CropController.h"
#include "widgets/buttons/SxMainMenuButton.h"
#include "widgets/core/KitCallOuts.h"

namespace
{
    // The box clamped into the photo's proportions.
    SxBox clampedToPhoto (SxBox box)
    {
        // Low edges are raised to 0 and high edges lowered to 1: -0.1 .. 1.2 becomes 0 .. 1. A box
        // lying outside, say with minX 1.5, ends with minX above maxX, which applyCrop's size test
        // turns down.
        box.minX = juce::jmax (0.0f, box.minX);
        box.minY = juce::jmax (0.0f, box.minY);
        box.maxX = juce::jmin (1.0f, box.maxX);
        box.maxY = juce::jmin (1.0f, box.maxY);
        return box;
    }
}

void GenericAppComponentLayers::openCropPanel()
{
    auto* window = getTopLevelComponent();
    if (cropCallOut != nullptr || window == nullptr || ! hasFullSizePhoto())
        return;

    // The photo as opened; its copy may still be on its way to the file.
    OriginalPhotoCopy::waitUntilWritten();
    // Read again from the stored copy, not taken from fullSize: applyCrop puts the cropped image
    // there, so a second crop could not reach what the first cut away.
    photos.untouched = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (0, 0));
    photos.untouched->loadFromAppSupportFile (ImageStoredForms::originalPhotoFileName, false);

    cropController = std::make_unique<CropController>();
    // A plain pointer: it has to be cleared before photos.untouched lets the image go, as
    // applyCrop and endCrop do.
    cropController->sourcePhoto = photos.untouched.get();
    cropController->owner = this;
    const int side = juce::jmin ((int) (window->getWidth() / 1.5), (int) (window->getHeight() / 1.5));
    cropController->setSize (side, side);
    cropController->buildPanel();
    const auto& box = photos.cropBox;
    // openPhotoFile stores a default box for a new photo; that and an all-zero box mean there is
    // no earlier crop to show.
    if (box != SxBox() && box != SxBox (0.0f, 0.0f, 0.0f, 0.0f))
        cropController->setCropState (box, photos.cropAspect);

    cropCallOutClosed = std::make_shared<CallOutClosed> ([this] { endCrop(); });
    KitCallOuts::Request request;
    request.content = cropController.get();
    if (auto* button = parts.cropButton)
        request.target = window->getLocalArea (button, button->getLocalBounds());
    request.parent = window;
    request.owner = cropCallOutClosed.get();
    cropCallOut.reset (KitCallOuts::getFactory()->open (request));
    if (cropCallOut == nullptr)
    {
        // Without a call-out there is no closing to wait for, so the controller and the full-size
        // copy are released here.
        endCrop();
        return;
    }
    showModalPanel (cropCallOut.get(), 0);
    if (cropController->isShowing())
        cropController->grabKeyboardFocus();
}

bool GenericAppComponentLayers::applyCrop()
{
    if (cropController == nullptr || ! photos.untouched)
        return false;
    const int width = photos.untouched->getWidth(), height = photos.untouched->getHeight();
    int aspect = 0;
    const auto box = clampedToPhoto (cropController->getCropState (aspect));
    // Truncated to whole pixels: 1001 wide with a box from 0.25 to 0.75 gives 500.
    const int newWidth = (int) ((float) width * (box.maxX - box.minX));
    const int newHeight = (int) ((float) height * (box.maxY - box.minY));
    // An empty photo or a rectangle without area would leave a 0 x 0 photo.
    if (newWidth <= 0 || newHeight <= 0)
        return false;

    stopPreviewThread();
    auto cropped = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (newWidth, newHeight));
    const float left = box.minX * (float) width, top = box.minY * (float) height;
    // The box corners are the last pixels, not one past them: left 250 and width 500 copy columns
    // 250 to 749.
    copyRect (*cropped, *photos.untouched, SxBox (left, top, left + (float) newWidth - 1.0f, top + (float) newHeight - 1.0f),
              SxVertex (0.0f, 0.0f));
    photos.cropBox = box;
    photos.cropAspect = aspect;
    cropController->sourcePhoto = nullptr;
    photos.untouched = {};
    photos.working = {};
    photos.fullSize = cropped;

    // The call-out goes once the Apply click has returned.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponentLayers> (this)]
    {
        if (safe != nullptr)
            safe->endCrop();
    });
    applyStartupLayerSettings (true);
    return true;
}

void GenericAppComponentLayers::endCrop()
{
    if (cropController != nullptr)
        cropController->sourcePhoto = nullptr;
    photos.untouched = {};
    cropCallOutClosed.reset();
    if (cropCallOut != nullptr)
    {
        // Moved to a local first, so an endCrop entered again while the panel is dismissed finds
        // no call-out and does not dismiss it twice.
        auto callOut = std::move (cropCallOut);
        dismissModalPanel (callOut.get());
        callOut.reset();
    }
    // Last, because the call-out was given this component as its content.
    cropController.reset();
}
