/*
 * Keeps the selected row, image type, allowed extension and name field of a save dialog in
 * agreement. A name given beforehand sets the type, configureSavePanel turns the type into a row,
 * and fileTypeChanged carries the row back into type, extension and name; a later choice of format
 * takes that same last step. Name and folder have to be set before beginSheetModalForWindow, which
 * prepares the controls and then hands over to the presenter.
 */
#include "app/saving/ImageSavePanel.h"

#include "app/saving/ImageSaveDialog.h"

namespace
{
    struct Row
    {
        ImageFileType type;
        const char* bestLabel; // nullptr: unchanged
    };
    // The index here is the pop-up's index, so the order must match getFileTypeItems. The formats
    // with a quality setting must stay the first two, because fileTypeChanged shows the slider for
    // any index below 2.
    const Row rows[] = {
        { ImageFileType::jpeg, "Best" },
        { ImageFileType::jpeg2000, "Lossless" },
        { ImageFileType::png, nullptr },
        { ImageFileType::tiff, nullptr },
    };

    ImageSavePanel::PresenterFactory& presenterFactory()
    {
        static ImageSavePanel::PresenterFactory factory;
        return factory;
    }
}

void ImageSavePanel::setPresenterFactory (PresenterFactory factory)
{
    presenterFactory() = std::move (factory);
}

const juce::StringArray& ImageSavePanel::getFileTypeItems()
{
    static const juce::StringArray items { "JPEG", "JPEG2000", "PNG", "TIFF" };
    return items;
}

ImageSavePanel::ImageSavePanel() = default;
ImageSavePanel::~ImageSavePanel() = default;

juce::String ImageSavePanel::extensionOf (const juce::String& name)
{
    // The last dot counts: "a.b.tif" gives "tif". A dot at index 0, as in ".png", gives an empty
    // extension, and so does a trailing dot.
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (dot + 1) : juce::String();
}

void ImageSavePanel::setNameFieldStringValue (const juce::String& name)
{
    imageName = name;
    nameField = name;
    const auto extension = extensionOf (name).toLowerCase();
    if (extension == "jpg")
        imageType = ImageFileType::jpeg;
    else if (extension == "jp2")
        imageType = ImageFileType::jpeg2000;
    else if (extension == "png")
        imageType = ImageFileType::png;
    else if (extension == "tif" || extension == "tiff")
        imageType = ImageFileType::tiff;
}

void ImageSavePanel::setDirectoryURL (const juce::File& folder)
{
    directory = folder;
}

void ImageSavePanel::configureSavePanel()
{
    selectedIndex = -1;
    for (int i = 0; i < (int) std::size (rows); ++i)
        if (rows[i].type == imageType)
            selectedIndex = i;
    fileTypeChanged();
}

void ImageSavePanel::selectFileType (int index)
{
    selectedIndex = index >= 0 && index < (int) std::size (rows) ? index : -1;
    fileTypeChanged();
}

void ImageSavePanel::fileTypeChanged()
{
    juce::String extension ("jpg");
    if (selectedIndex >= 0)
    {
        const auto& row = rows[selectedIndex];
        imageType = row.type;
        if (row.bestLabel != nullptr)
            bestLabel = row.bestLabel;
        extension = ImageFileTypes::getExtension (row.type);
    }
    // No selection (-1) passes this test too, which keeps the slider visible alongside the "jpg"
    // default.
    compressionVisible = selectedIndex < 2;
    allowedExtension = extension;

    // Just the letters after the dot are replaced: with "jpg" allowed, "photo.jpeg" loses four
    // characters, becomes "photo." and ends as "photo.jpg".
    const auto current = extensionOf (nameField);
    if (current.isNotEmpty())
        nameField = nameField.dropLastCharacters (current.length()) + extension;
}

void ImageSavePanel::beginSheetModalForWindow (juce::Component* window, std::function<void (int)> handler)
{
    configureSavePanel();
    const auto& factory = presenterFactory();
    // Held in a member because the dialog may still be open when show returns; a second call
    // replaces the earlier presenter.
    presenter = factory ? factory() : std::make_unique<ImageSaveDialog>();
    presenter->show (*this, window, [handler] (int result)
    {
        if (handler)
            handler (result);
    });
}

juce::File ImageSavePanel::makeChosenFile (const juce::File& folder, const juce::String& name) const
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return {};
    // With "jpg" allowed, " sky " becomes "sky.jpg", while "sky.bmp" keeps its own extension. A
    // blank name has already returned an empty File, which callers must treat as no choice.
    return folder.getChildFile (extensionOf (trimmed).isEmpty() ? trimmed + "." + allowedExtension : trimmed);
}

ImageSaveProperties ImageSavePanel::createJPEGDictionary() const
{
    ImageSaveProperties p;
    p.type = ImageFileType::jpeg;
    // The cast comes before the division, so 80 gives 0.8; whole-number division would give 0 for
    // everything below 100.
    p.quality = (float) compressionFactor / 100.0f;
    return p;
}

ImageSaveProperties ImageSavePanel::createJPEG2000Dictionary() const
{
    ImageSaveProperties p;
    p.type = ImageFileType::jpeg2000;
    p.quality = (float) compressionFactor / 100.0f;
    return p;
}

ImageSaveProperties ImageSavePanel::createPNGDictionary() const
{
    ImageSaveProperties p;
    p.type = ImageFileType::png;
    return p;
}

ImageSaveProperties ImageSavePanel::createTIFFDictionary() const
{
    ImageSaveProperties p;
    p.type = ImageFileType::tiff;
    p.tiffCompression = 5;
    return p;
}

ImageSaveProperties ImageSavePanel::getImageProperties() const
{
    switch (imageType)
    {
        case ImageFileType::jpeg:     return createJPEGDictionary();
        case ImageFileType::jpeg2000: return createJPEG2000Dictionary();
        case ImageFileType::png:      return createPNGDictionary();
        case ImageFileType::tiff:     return createTIFFDictionary();
    }
    return createJPEGDictionary();
}
