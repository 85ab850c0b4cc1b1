/*
 * Stores a colour history as a palette file with a JPEG preview beside it, and reads both back.
 * Writing draws the swatch grid for the preview, then lets the history fill a property set that is
 * saved as XML. Reading goes the other way, from bytes through XML and a property set to a list of
 * packed colours, and gives an empty list when the file cannot be loaded or parsed.
 */
#include "widgets/colour/ColorPaletteFiles.h"

#include "core/storage/OutsideNumbers.h"
#include "core/storage/OutsideXml.h"
#include "core/system/AppDataFolder.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/colour/ColourUtilities.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/storage/SxPropertySet.h"
#include "widgets/colour/ColorHistory.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace
{
    constexpr int defaultCount = 27;
    // A damaged count reads at most this many colours (as the history's own record reader).
    constexpr int mostStoredColours = 1024;

    // The set's values by key, looked up once each (a palette holds over a hundred pairs).
    class PaletteValues
    {
    public:
        // Keys and values are parallel arrays, so a key's index finds its value. If a key occurred
        // twice, emplace would keep the first.
        explicit PaletteValues (SxPropertySet& set) : values (set.getAllProperties().getAllValues())
        {
            const auto& keys = set.getAllProperties().getAllKeys();
            for (int i = 0; i < keys.size(); ++i)
                indexes.emplace (keys[i].toStdString(), i);
        }
        int get (const juce::String& key, int defaultValue) const
        {
            const auto found = indexes.find (key.toStdString());
            return found == indexes.end() ? defaultValue : OutsideNumbers::toInt (values[found->second]);
        }

    private:
        juce::StringArray values;
        std::unordered_map<std::string, int> indexes;
    };

    std::vector<PackedColor> readSet (SxPropertySet& set)
    {
        const PaletteValues values (set);
        const int count = values.get ("totalColors", defaultCount);
        // Tested before the cast to size_t below, where a negative count would turn into a huge
        // reservation.
        if (count <= 0)
            return {};
        const int bounded = std::min (count, mostStoredColours);
        std::vector<PackedColor> colours;
        colours.reserve ((size_t) bounded);
        // A missing channel reads as 255, so an index without any keys gives opaque white, unlike
        // the history's own reader, which gives 0.
        const auto channel = [&values] (const juce::String& key) { return (uint8_t) (values.get (key, 255) & 0xff); };
        for (int i = 0; i < bounded; ++i)
        {
            const juce::String n (i);
            colours.push_back (packColor (channel ("ColorAlpha" + n), channel ("ColorRed" + n), channel ("ColorGreen" + n),
                                          channel ("ColorBlue" + n)));
        }
        return colours;
    }
}

juce::File ColorPaletteFiles::getFolder()
{
    return AppDataFolder::getApplicationDataFile ("ColorPalettes");
}

juce::File ColorPaletteFiles::previewFor (const juce::File& paletteFile)
{
    // Replaces only the last extension, so "a.b.tpl" gives "a.b.jpg", the same name that write
    // builds.
    return paletteFile.withFileExtension ("jpg");
}

juce::Image ColorPaletteFiles::loadPreview (const juce::File& paletteFile)
{
    const auto preview = previewFor (paletteFile);
    juce::MemoryBlock bytes;
    // The size is tested first, so a file over the limit is not read into memory.
    if (preview.getSize() > maxPreviewBytes || ! preview.loadFileAsData (bytes))
        return {};
    const auto decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
    juce::Image image;
    if (decoded.get() != nullptr && ! decoded->isEmpty())
        decoded->toImage (image);
    return image;
}

bool ColorPaletteFiles::write (const juce::File& folder, const juce::String& name, const ColorHistory& history)
{
    if (name.trim().isEmpty())
        return false;
    const auto palette = folder.getChildFile (name + ".tpl");
    const auto preview = folder.getChildFile (name + ".jpg");
    // Both old files go first because a JUCE file output stream appends to an existing file, and
    // the new JPEG would land behind the old one.
    palette.deleteFile();
    preview.deleteFile();
    // Also creates missing parent folders, which the preview's stream below needs before it can
    // open.
    palette.create();

    SxImageRgbaBytes grid (previewSide, previewSide);
    drawColorSwatchGrid (grid, history.getColors());
    juce::Image image;
    grid.wrapAsImage (image);
    {
        // The stream lives only in this block, so its 16384-byte buffer is flushed and the file
        // closed before the palette is written.
        juce::FileOutputStream out (preview, 16384);
        if (out.openedOk())
        {
            juce::JPEGImageFormat jpeg;
            jpeg.setQuality (previewQuality);
            jpeg.writeImageToStream (image, out);
        }
    }

    SxPropertySet set;
    history.writeToPropertySet (set);
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    const auto xml = set.createXml();
    // The result covers the palette alone; a preview that could not be opened or encoded does not
    // change it.
    return xml != nullptr && xml->writeTo (palette, format);
}

std::vector<PackedColor> ColorPaletteFiles::readBytes (const void* data, size_t size)
{
    const auto element = OutsideXml::parse (static_cast<const char*> (data), size);
    if (element == nullptr)
        return {};
    SxPropertySet set;
    set.restoreFromXml (*element);
    return readSet (set);
}

std::vector<PackedColor> ColorPaletteFiles::read (const juce::File& paletteFile)
{
    juce::MemoryBlock bytes;
    if (! paletteFile.loadFileAsData (bytes))
        return {};
    return readBytes (bytes.getData(), bytes.getSize());
}

juce::Array<juce::File> ColorPaletteFiles::scan (const juce::File& folder)
{
    juce::Array<juce::File> files;
    // Lists every file and compares the extension itself, so ".TPL" is found whatever the file
    // system's rules on letter case.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileExtension().equalsIgnoreCase (".tpl"))
            files.add (entry.getFile());
    return files;
}
