/*
 * Lets the user pick an image file and turns files or bytes in memory into new pixel images. A
 * path with a camera raw extension goes straight to the raw decoder; other content is matched
 * against format signatures in turn. Both loading routes stop decoder exceptions here and hand the
 * caller a raw pointer that it then owns, but they report failure differently: a file that does
 * not decode gives a 0 x 0 image, bytes in memory give null.
 */
#include "imaging/input/PhotoInput.h"

#include "imaging/input/decoders/DecodedImage.h"
#include "imaging/input/decoders/JpegDecoder.h"
#include "imaging/input/decoders/PngDecoder.h"
#include "imaging/input/decoders/PsdDecoder.h"
#include "imaging/input/decoders/RawDecoder.h"
#include "imaging/input/decoders/TiffDecoder.h"
#include "core/system/OpenPanel.h"
#include "core/settings/UserDefaults.h"

#include <new>

namespace
{
    const char* const lastDirectoryKey = "LastDirectory";

    juce::File resolve (const juce::String& path)
    {
        // getChildFile returns an absolute path unchanged, so only relative ones are taken from
        // the working directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Only the JPEG decoder receives the box; the other formats are decoded whole. An unknown
    // signature is logged and gives an empty reference.
    SxRef<SxImageRgbaBytes> decodeBytes (const uint8_t* data, size_t size, int boxWidth = 0, int boxHeight = 0)
    {
        if (JpegDecoder::hasSignature (data, size))
            return JpegDecoder::decode (data, size, boxWidth, boxHeight);
        if (PngDecoder::hasSignature (data, size))
            return PngDecoder::decode (data, size);
        if (TiffDecoder::hasSignature (data, size))
            return TiffDecoder::decode (data, size);
        if (PsdDecoder::hasSignature (data, size))
            return PsdDecoder::decode (data, size);
        DecodedImage::logProblem ("image", "unknown file format");
        return {};
    }
}

juce::StringArray getAllowedImageFileTypes()
{
    return { "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd" };
}

juce::String chooseImageFile()
{
    auto panel = OpenPanel::createDefault();
    return chooseImageFile (*panel);
}

juce::String chooseImageFile (OpenPanel& panel)
{
    OpenPanel::Request request;
    request.allowedExtensions = getAllowedImageFileTypes();
    request.allowsMultipleSelection = false;

    const auto stored = UserDefaults::getString (lastDirectoryKey);
    request.initialDirectory = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The absolute-path test comes first because juce::File expects a full path. A stored folder
    // that has since been removed falls back to the home folder.
    if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        request.initialDirectory = juce::File (stored);

    const auto result = panel.run (request);
    if (! result.confirmed || result.files.isEmpty())
        return {};

    // Not every panel result need name a folder; the chosen file's parent then stands in.
    const auto folder = result.directory != juce::File() ? result.directory
                                                         : result.files.getFirst().getParentDirectory();
    UserDefaults::setValue (lastDirectoryKey, folder.getFullPathName());
    return result.files.getFirst().getFullPathName();
}

bool isCameraRawPath (const juce::String& path)
{
    // The extension arrives with its dot, so ".nef" is cut to "nef" before the comparison.
    const auto extension = resolve (path).getFileExtension().fromFirstOccurrenceOf (".", false, false);
    return extension.equalsIgnoreCase ("NEF") || extension.equalsIgnoreCase ("CR2");
}

SxImageRgbaBytes* loadImageFile (const juce::String& path)
{
    if (path.isEmpty())
        return nullptr;
    const auto file = resolve (path);
    if (! file.existsAsFile() || ! file.hasReadAccess())
        return nullptr;

    try
    {
        SxRef<SxImageRgbaBytes> image;
        // Decided by extension, not content, because NEF and CR2 are built on the TIFF container
        // and could pass for plain TIFF files.
        if (isCameraRawPath (path))
        {
            image = RawDecoder::decodeFile (file);
        }
        else
        {
            juce::MemoryBlock bytes;
            if (! file.loadFileAsData (bytes))
                return nullptr;
            image = decodeBytes (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
        }
        if (image)
            return image.detach();
    }
    catch (const std::bad_alloc&)
    {
        DecodedImage::logProblem ("image", "not enough memory to decode " + file.getFileName());
    }
    catch (const std::exception& e)
    {
        DecodedImage::logProblem ("image", "decoding " + file.getFileName() + " failed: " + e.what());
    }
    catch (...)
    {
        DecodedImage::logProblem ("image", "decoding " + file.getFileName() + " failed");
    }

    // Reached when the decoder returned nothing or threw. The allocation can fail as well, and
    // then null is returned.
    try
    {
        return new SxImageRgbaBytes(); // decoded nothing: a 0 x 0 image
    }
    catch (...)
    {
        return nullptr;
    }
}

SxImageRgbaBytes* decodeImageData (const void* data, size_t size)
{
    return decodeImageDataToFit (data, size, 0, 0);
}

SxImageRgbaBytes* decodeImageDataToFit (const void* data, size_t size, int boxWidth, int boxHeight)
{
    if (data == nullptr || size == 0)
        return nullptr;
    try
    {
        auto image = decodeBytes (static_cast<const uint8_t*> (data), size, boxWidth, boxHeight);
        // Unlike loadImageFile, an image without pixels counts as a failure here and is released
        // with the local reference.
        if (image && ! image->isEmpty())
            return image.detach();
    }
    catch (const std::bad_alloc&)
    {
        DecodedImage::logProblem ("image", "not enough memory to decode image data");
    }
    catch (...)
    {
        DecodedImage::logProblem ("image", "decoding image data failed");
    }
    return nullptr;
}
