/*
 * Writes a render as a PNG under a name not yet taken. The write function rejects an empty render,
 * makes sure the folder exists, picks the name, then lets FileReplacement drive the PNG writer.
 * Each failure returns no file.
 */
#include "online/SendToFile.h"

#include "core/storage/FileReplacement.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/PngImageWriter.h"
#include "platform/system/UserFolders.h"

namespace
{
    // An opaque render is written as RGB: a third smaller and quicker than with its alpha.
    bool everyPixelOpaque (const SxImageRgbaBytes& image)
    {
        const uint8_t* p = image.getData();
        const size_t count = image.getPixelCount();
        // Stops at the first pixel that is not fully opaque, so only an opaque image is scanned to
        // its end.
        for (size_t i = 0; i < count; ++i)
            if (p[i * 4 + PixelOffset::alpha] != 255)
                return false;
        return true;
    }
}

juce::File SendToFile::getSendToFolder()
{
    return UserFolders::getPicturesFolder().getChildFile ("Tolvane");
}

juce::File SendToFile::nextFreeFile (const juce::File& folder, const juce::String& baseName)
{
    auto candidate = folder.getChildFile (baseName + ".png");
    // With "A.png" and "A(1).png" present, n reaches 2 and "A(2).png" is returned.
    for (int n = 1; candidate.exists() && n < 1000000; ++n)
        candidate = folder.getChildFile (baseName + "(" + juce::String (n) + ").png");
    return candidate;
}

juce::File SendToFile::write (const SxImageRgbaBytes& render, const juce::File& folder, const juce::String& baseName,
                              juce::String& error)
{
    if (render.isEmpty())
    {
        error = "There is no picture to send.";
        return {};
    }
    if (! folder.isDirectory())
    {
        const auto created = folder.createDirectory();
        // The folder is looked up again, so success needs a real directory and not just a good
        // result code.
        if (created.failed() || ! folder.isDirectory())
        {
            error = "The folder \"" + folder.getFullPathName() + "\" could not be created.";
            return {};
        }
    }
    // A blank name becomes "Untitled"; characters not allowed in file names are removed before the
    // search for a free name.
    const auto name = baseName.trim().isEmpty() ? juce::String ("Untitled") : baseName;
    const auto target = nextFreeFile (folder, juce::File::createLegalFileName (name));

    const ImageWriteSource source (render, {}, ! everyPixelOpaque (render));
    PngImageWriter writer;
    writer.setParallelBands (true);
    if (! FileReplacement::replace (target, [&] (juce::OutputStream& out) { return writer.write (source, out); }, error))
        return {};
    return target;
}
