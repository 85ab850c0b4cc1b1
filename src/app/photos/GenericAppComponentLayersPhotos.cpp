// The main component's part of opening photos: decoding into the document's photos, the working photo,
// the stack rebuilt for a new photo, drops and the image accessors.
#include "app/GenericAppComponentLayers.h"

#include "app/render/RenderThread.h"
#include "app/render/StaticImageLayer.h"
#include "app/undo/SxUndo.h"
#include "app/photos/OriginalPhotoCopy.h"
#include "app/photos/WorkingPhotoSize.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/filters/GaussianBlurRgba.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/input/PhotoProperties.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "platform/document/GenericAppDocument.h"
#include "platform/PhotoDropFilter.h"
#include "core/settings/PropertiesFileXml.h"
#include "core/settings/StoredSettings.h"

namespace
{
    // Corners are pixel indices, both inclusive, so 4000 x 3000 gives 0, 0, 3999, 2999.
    SxBox wholeBox (const SxSmartPtr& image)
    {
        return SxBox (0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1));
    }

    // Resized in place to fit a square of side limit (box average when shrinking, else bilinear).
    SxRef<SxImageRgbaBytes> fitIntoSquare (const SxRef<SxImageRgbaBytes>& photo, int limit)
    {
        // The proportions are taken between last indices, in 64 bits so the products cannot
        // overflow. A photo one pixel wide or high comes back as it is, which also keeps the
        // divisions below from a zero.
        const int64_t w = photo->getWidth() - 1, h = photo->getHeight() - 1;
        if (w <= 0 || h <= 0 || (photo->getWidth() <= limit && photo->getHeight() <= limit))
            return photo;
        // 9000 x 6000 into 8192: mx is 8191 and my is 8191 x 5999 / 8999 = 5460, so the result is
        // 8192 x 5461.
        int64_t mx = limit - 1, my = (limit - 1) * h / w;
        if (my > limit - 1)
        {
            // A tall photo overshoots in my, so the height takes the limit and the width follows:
            // 6000 x 9000 becomes 5461 x 8192.
            mx = (limit - 1) * w / h;
            my = limit - 1;
        }
        auto fitted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes ((int) mx + 1, (int) my + 1));
        const bool shrinking = fitted->getWidth() < photo->getWidth();
        resampleBox (*fitted, *photo, wholeBox (*photo), wholeBox (*fitted), shrinking ? resampleBoxAverage : resampleBilinear);
        return fitted;
    }
}

//==============================================================================================
void GenericAppComponentLayers::openImage (const juce::File& file, bool refitLater)
{
    auto* settings = getSettingsFile();
    // A missing settings file or a missing flag counts as fresh, so the photo opens without a
    // question.
    const bool fresh = settings == nullptr || StoredSettings::getBool (*settings, "freshProject", true);
    if (fresh || ! asksBeforeReplacingProject())
        openPhotoFile (file, refitLater);
    // Asking "Save Project?" first comes with the project files.
}

void GenericAppComponentLayers::openPhotoFile (const juce::File& file, bool refitLater)
{
    // A preview render reads the stack and the photos without a lock: the open waits for it to end.
    if (RenderThread::getCurrent() != nullptr)
    {
        // The retry carries the file by value and a safe pointer, as this component may be deleted
        // within the 50 ms. Each try checks for a render again, so the wait lasts as long as one
        // is running.
        juce::Component::SafePointer<GenericAppComponentLayers> self (this);
        juce::Timer::callAfterDelay (50, [self, file, refitLater]
        {
            if (self != nullptr)
                self->openPhotoFile (file, refitLater);
        });
        return;
    }
    stopPreviewThread();

    // Decode into new images first: a file that does not decode leaves the document as it was.
    SxRef<SxImageRgbaBytes> decoded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
    if (! decoded || decoded->isEmpty())
    {
        showOpenFailedMessage (file);
        return;
    }
    auto properties = PhotoProperties::readFromFile (file);

    // The crop belongs to the photo before this one; left in place, openCropPanel would lay its
    // box over the new photo.
    photos.cropBox = SxBox();
    photos.cropAspect = 0;
    photos.untouched = {};

    if (auto* settings = getSettingsFile())
    {
        settings->setValue ("ImagePath", file.getFullPathName());
        settings->setValue ("freshProject", true);
        settings->setValue ("freshProjectUndoCount", juce::String());
        settings->setValue ("NeedsToLoadImagePath", juce::String());
    }

    photos.currentFile = file;
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (file.getFileName());

    photos.dpiX = properties.dpiX;
    photos.dpiY = properties.dpiY;
    photos.exif = std::move (properties.exif);

    // Reduced before both fullSize and the stored original are set, so a later crop starts from
    // the same pixel size as the document's photo.
    if (limitsOpenedImageSize())
        decoded = fitIntoSquare (decoded, getOpenedImageSizeLimit());
    photos.fullSize = decoded;

    OriginalPhotoCopy::writeInBackground (photos.fullSize);

    applyStartupLayerSettings (false);

    if (refitLater)
        startTimer (8200, 1500);
}

int GenericAppComponentLayers::getOpenedImageSizeLimit() const
{
    // At least 4096, even when maxTextureSize is small or 0; a texture size of 8192 allows 16384 a
    // side.
    return 2 * juce::jmax (2048, maxTextureSize);
}

void GenericAppComponentLayers::showOpenFailedMessage (const juce::File& file)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Could Not Open Photo",
        "\"" + file.getFileName() + "\" could not be read as a photo. The current document is unchanged.");
}

//==============================================================================================
void GenericAppComponentLayers::applyStartupLayerSettings (bool isReset)
{
    if (! photos.fullSize)
        return;
    // openPhotoFile passes false, applyCrop true. For a new photo, a timer left from the one
    // before must not fire into the rebuild; it is started again below.
    if (! isReset)
    {
        stopTimer (8400);
        stopRandomizeHints();
    }
    auto* settings = getSettingsFile();
    if (isReset && settings != nullptr)
        settings->setValue ("freshProject", true);

    // Comes before the layer work, since the photo layer and the document view are handed
    // photos.working below.
    buildWorkingPhoto();

    auto* manager = getLayerManager();
    if (manager == nullptr)
        return;

    // The stack is rebuilt, its first snapshot taken and then one render asked for: a render thread
    // started half-way would read the layers while they are still being set up.
    const bool wereSuppressed = previewRendersSuppressed;
    // The earlier value is kept and put back at the end, so a caller that had already suppressed
    // renders stays in control.
    previewRendersSuppressed = true;

    if (usesLayerStack())
    {
        replaceStackWithPhotoLayer();
        if (! isReset)
            startTimer (8400, 1500);

        std::unique_ptr<juce::XmlElement> saved;
        if (auto* defaults = getDefaultLayerSettingsFile())
            saved = PropertiesFileXml::parseValue (defaults->getValue ("startupLayerSettings"));
        // Without a readable saved stack, or where defaults cannot be saved, the default layer is
        // added instead. A saved record that turns out empty adds nothing: the photo layer then
        // stands alone.
        if (saved != nullptr && canSaveLayersAsDefaults())
        {
            SxPropertySet record;
            record.restoreFromXml (*saved);
            if (record.getAllProperties().size() > 0 || record.getNumSubSets() > 0)
            {
                manager->loadLayerStack (record, this, SaveOptions(), false);
                auto* selected = manager->getSelectedLayer();
                if (selected != nullptr && selected != manager->getLayer (0))
                    showLayerControls (selected);
            }
            regenerateRecipeIfIdle();
            manager->markAllNeedRender();
        }
        else
        {
            addDefaultLayer();
        }

        refreshLayerPanel();
        // Restarted, then given the finished stack as its first entry, so that undo does not step
        // back into the previous photo's layers.
        restartUndoHistory();
        pushUndo();
    }
    else
    {
        // The cast gives null both for a first layer of another kind and, through the count test,
        // for an empty stack. Either way a photo layer is put in; otherwise the existing one is
        // reused with the new photo.
        auto* first = manager->getNumLayers() > 0 ? dynamic_cast<StaticImageLayer*> (manager->getLayer (0)) : nullptr;
        if (first == nullptr)
        {
            first = new StaticImageLayer();
            first->setLayerManager (manager);
            manager->insertLayerAt (first, -1);
        }
        first->setPhoto (photos.working.get());

        for (auto* prototype : catalogue.getAllPrototypes())
        {
            prototype->setLayerCallback (this);
            prototype->documentImageChanged (photos.working.get(), isReset);
        }
        // In this mode the effect sits at index 1 and is kept over a new photo; it is told of the
        // image and marked for rendering.
        if (manager->getNumLayers() > 1)
        {
            auto* effect = manager->getLayer (1);
            effect->documentImageChanged (photos.working.get(), isReset);
            effect->setNeedsRender (true);
        }
        else
        {
            addLayerFromCategory (0, false);
        }

        showImageInDocument (photos.working.get());
        if (auto* view = getDocumentView())
            view->fitToView (false);
        if (! isReset)
            startTimer (8400, 1500);

        restartUndoHistory();
        pushUndo();
    }

    // Put back before the request, which would otherwise fall under this method's own suppression.
    previewRendersSuppressed = wereSuppressed;
    requestRender();

    if (! photos.firstImageShown)
    {
        documentDidLoad();
        photos.firstImageShown = true;
    }

    if (settings != nullptr && settings->getIntValue ("currentSaveCount_v2", 0) >= 6)
        startNotificationDownload();
    startTimer (3005, 100);
}

void GenericAppComponentLayers::buildWorkingPhoto()
{
    if (! photos.fullSize)
        return;
    const auto& full = *photos.fullSize;
    const auto size = computeWorkingPhotoSize (full.getWidth(), full.getHeight(), getWorkingImageBounds());
    auto working = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (size.x, size.y));
    resampleBox (*working, full, wholeBox (full), wholeBox (*working),
                 usesBoxAverageForWorkingImage() ? resampleBoxAverage : resampleBilinear);

    if (isAnyHostMode() && photos.hostAlpha)
    {
        // The mask's byte goes through the colour resampler as the alpha of a grey picture.
        const auto& alpha = *photos.hostAlpha;
        SxImageRgbaBytes spread (alpha.getWidth(), alpha.getHeight());
        for (int y = 0; y < alpha.getHeight(); ++y)
            for (int x = 0; x < alpha.getWidth(); ++x)
                spread.setPixel (packColor (alpha.at (x, y), 0, 0, 0), x, y);
        SxImageRgbaBytes resampled (size.x, size.y);
        resampleBox (resampled, spread, wholeBox (spread), wholeBox (resampled), resampleBilinear);
        auto workingAlpha = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (size.x, size.y));
        // The low byte is the one packColor filled from its first argument; changing one side
        // alone would read a colour channel that was set to zero.
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                workingAlpha->at (x, y) = (uint8_t) (resampled.getPixel (x, y) & 0xff);
        photos.workingHostAlpha = workingAlpha;
    }

    if (softensWorkingImage())
    {
        // The blur writes to a separate image, so its result is copied back. It follows the mask
        // step and softens the photo only.
        SxImageRgbaBytes blurred (size.x, size.y);
        gaussianBlurRgba (*working, blurred, 0.65f, 0.65f);
        working->copyPixelsFrom (blurred);
    }
    // Set last, so the old photo stays until its successor is complete. Whoever calls this must
    // hand the new pointer to the layers and the view, as applyStartupLayerSettings does.
    photos.working = working;
}

void GenericAppComponentLayers::replaceStackWithPhotoLayer()
{
    auto* manager = getLayerManager();
    // Panels are closed while the layers are still in the stack, before removeEffectLayers; layer
    // 0, the photo, is passed over. The manager is not checked for null here: the caller has to.
    for (int i = 1; i < manager->getNumLayers(); ++i)
        manager->getLayer (i)->panelsClosed();
    clearActiveTool();
    manager->removeEffectLayers (true, true);
    auto* photoLayer = new StaticImageLayer();
    photoLayer->setPhoto (photos.working.get());
    photoLayer->setLayerManager (manager);
    manager->appendLayer (photoLayer);

    for (auto* prototype : catalogue.getAllPrototypes())
        prototype->setLayerCallback (this);

    showImageInDocument (photos.working.get());
    if (auto* view = getDocumentView())
        view->fitToView (false);
}

void GenericAppComponentLayers::addDefaultLayer()
{
    addLayerFromCategory (0, false);
    requestRender();
}

void GenericAppComponentLayers::restartUndoHistory()
{
    getUndoHistory().restart();
}

//==============================================================================================
bool GenericAppComponentLayers::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (isHostMode (1))
        return false;
    // One project file among those dragged is enough; without one, the base class decides.
    for (auto& file : files)
        if (PhotoDropFilter::endsWithIgnoringCase (file, getProjectExtension()))
            return true;
    return GenericAppComponent::isInterestedInFileDrag (files);
}

void GenericAppComponentLayers::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    const juce::File first (files[0]);
    // Told by the name alone. A project file that does not exist ends here quietly and is not
    // tried as a photo; where project commands are not offered, it goes to openImage like the
    // rest.
    if (offersProjectCommands() && PhotoDropFilter::endsWithIgnoringCase (files[0], getProjectExtension()))
    {
        if (first.existsAsFile())
            openProjectWithPrompt (first);
        return;
    }
    openImage (first, false);
}
