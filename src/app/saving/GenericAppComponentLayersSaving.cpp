/*
 * Sends the finished painting where the program's mode wants it: to the standalone save, back to
 * an exchange host, or over the current photo file. saveOrApplyImage picks the route. Both host
 * routes take a full-size render from renderForSave, write it, and quit only after the writes have
 * succeeded; a failed write shows an alert and keeps the program open. Printing is passed on to
 * ImagePrinting.
 */
#include "app/GenericAppComponentLayers.h"

#include "app/saving/ImagePrinting.h"
#include "imaging/output/ImageFileSaver.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "core/system/DevLog.h"

namespace
{
    constexpr const char* hostAlertTitle = "Velimora Studio Plugin";
    constexpr const char* wrongSizeText = "The host requires the original image dimensions. Undo the crop or resize before applying.";
    constexpr const char* notWrittenText = "The result could not be written. Check available disk space and try Apply again.";
}

// Outside host mode 1 the standalone save starts at once. Within it the preview thread is stopped
// first, because the routes below render the stack which that thread shares.
void GenericAppComponentLayers::saveOrApplyImage()
{
    if (! isHostMode (1))
    {
        StandaloneImageSave::begin (*this, getPhotoForSaving());
        return;
    }
    stopPreviewThread();
    if (isExchangeHost())
        applyToExchangeHost();
    else if (isHostMode (4) || isHostMode (3) || isHostMode (8))
        applyToPhotoFile();
    else
        StandaloneImageSave::begin (*this, getPhotoForSaving());
}

void GenericAppComponentLayers::applyToExchangeHost()
{
    // With recorded settings the full-size render is the same activity window ("Saving...").
    auto result = SxRef<SxImageRgbaBytes>::adopt (renderForSave (1));
    if (! result)
        return;
    // A cropped or resized painting does not fit the host's rows: refused for the older exchange too.
    if (result->getWidth() != hostImage.width() || result->getHeight() != hostImage.height())
    {
        showHostAlert (wrongSizeText);
        return;
    }
    // The render is released as soon as it is converted, so that its pixels are not held while the
    // result is written.
    convertToHostLayout (result.get());
    result = {};
    // True ends the work here: neither the exchange below nor the quit follows.
    if (writePluginJobResult())
        return;
    const bool written = writeExchangeResult();
    hostImage.hostLayoutBuffer = {};
    if (! written)
    {
        showHostAlert (notWrittenText);
        return;
    }
    quitApplication();
}

void GenericAppComponentLayers::applyToPhotoFile()
{
    auto result = SxRef<SxImageRgbaBytes>::adopt (renderForSave (1));
    if (! result)
        return;
    const auto photo = getPhotoForSaving();
    const auto target = photo.file;
    ImageSaveProperties properties;
    properties.type = target.getFullPathName().endsWithIgnoreCase ("jpg") ? ImageFileType::jpeg : ImageFileType::tiff;
    properties.dpiX = photo.dpiX;
    properties.dpiY = photo.dpiY;
    properties.exif = photo.exif;
    // JPEG has no alpha channel, so transparent parts are laid on white, and save is told there is
    // no alpha.
    if (properties.type == ImageFileType::jpeg)
        flattenOntoColor (*result, packColor (255, 255, 255, 255));

    // Beside the host's only copy, then renamed over it: a failed write leaves the photo as it was.
    juce::String error;
    const bool written = ImageFileSaver::save (*result, properties.type != ImageFileType::jpeg, properties, target, error);
    result = {};
    if (! written)
    {
        DevLog::write ("ImageOutput", "the photo could not be written back: " + error);
        showHostAlert (notWrittenText);
        return;
    }

    if (isHostMode (8) && photosDataPath.isNotEmpty())
    {
        // A stack is saved whole; otherwise the first effect layer's settings stand alone. With
        // neither, the set stays empty and is written all the same.
        SxPropertySet set;
        auto* manager = getLayerManager();
        if (manager != nullptr && usesLayerStack())
            manager->saveLayerStack (set, SaveOptions());
        else if (auto* first = manager != nullptr ? manager->getFirstEffectLayer() : nullptr)
            first->saveSettings (set, SaveOptions());
        juce::MemoryOutputStream stream;
        // writeInt stores the low byte first, so the file starts with the bytes 56 45 52 32, which
        // read as the four letters in order.
        stream.writeInt (0x32524556);   // "VER2"
        set.writeToStreamUncompressed (stream);
        juce::File settingsFile (photosDataPath);
        settingsFile.getParentDirectory().createDirectory();
        // The settings go to a temporary file beside the target, which then replaces it, so a
        // failed write does not leave a half-written settings file.
        juce::TemporaryFile beside (settingsFile);
        if (! beside.getFile().replaceWithData (stream.getData(), stream.getDataSize()) || ! beside.overwriteTargetFileWithTemporary())
        {
            showHostAlert (notWrittenText);
            return;
        }
    }
    quitApplication();
}

void GenericAppComponentLayers::showHostAlert (const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, hostAlertTitle, text);
}

StandaloneImageSave::Photo GenericAppComponentLayers::getPhotoForSaving() const
{
    StandaloneImageSave::Photo photo;
    photo.file = photos.currentFile;
    photo.dpiX = photos.dpiX;
    photo.dpiY = photos.dpiY;
    photo.exif = ExifRecord::fromBlock (photos.exif.getData(), photos.exif.getSize());
    return photo;
}

void GenericAppComponentLayers::printImage()
{
    ImagePrinting::begin (*this);
}
