#include "app/GenericAppComponentLayers.h"

#include "app/saving/ImagePrinting.h"
#include "core/system/DevLog.h"

void GenericAppComponentLayers::saveOrApplyImage()
{
    // Applying to a host editor's photo or exchange files comes with the host exchange; until then only
    // the standalone save exists, and a host mode saves nothing.
    if (isHostMode (1))
    {
        DevLog::write ("ImageOutput", "applying to the host editor (kind " + juce::String (hostKind) + ") is not available");
        return;
    }
    StandaloneImageSave::begin (*this, getPhotoForSaving());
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
