#pragma once

#include "imaging/output/ImageSaveProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

// The save dialog of image saving: a file browser in save mode with a format choice ("JPEG", "JPEG2000",
// "PNG", "TIFF") and a quality slider (0 to 100, 80 at first) below it. This object is the dialog's model
// and holds no widget: it keeps the chosen image type, keeps the name's extension in step with the chosen
// format and, once the user confirmed, hands out the chosen file and the format's options. The caller adds
// the resolution and EXIF record to those options and writes the file.
//
// The dialog itself is a Presenter: the framework dialog (ImageSaveDialog) unless a test installs its own
// through setPresenterFactory.
class ImageSavePanel
{
public:
    // Shows a panel and reports the result code: 1 confirmed (after setChosenFile), 0 cancelled.
    class Presenter
    {
    public:
        virtual ~Presenter() = default;
        virtual void show (ImageSavePanel& panel, juce::Component* window, std::function<void (int)> done) = 0;
    };
    using PresenterFactory = std::function<std::unique_ptr<Presenter>()>;

    // Replaces the dialog for every panel made later; an empty factory restores the framework dialog.
    static void setPresenterFactory (PresenterFactory factory);

    static const juce::StringArray& getFileTypeItems(); // "JPEG", "JPEG2000", "PNG", "TIFF"

    // Title "Save Image", type JPEG, nothing selected, quality 80, best label "Best".
    ImageSavePanel();
    ~ImageSavePanel();

    static std::unique_ptr<ImageSavePanel> savePanel() { return std::make_unique<ImageSavePanel>(); }

    /** Remembers the name, puts it into the name field and takes the type from its extension, in any
        letter case: "jpg" JPEG, "jp2" JPEG 2000, "png" PNG, "tif" or "tiff" TIFF; any other extension
        (also "jpeg") or none leaves the type. */
    void setNameFieldStringValue (const juce::String& name);
    juce::String getImageName() const { return imageName; }

    /** The folder the panel opens in; a folder that is not one leaves the panel's own default. */
    void setDirectoryURL (const juce::File& folder);
    juce::File getDirectoryURL() const { return directory; }

    juce::String getTitle() const { return title; }
    void setTitle (const juce::String& newTitle) { title = newTitle; }
    ImageFileType getImageType() const noexcept { return imageType; }

    /** Prepares the panel before it is shown: selects the item of the current type and runs
        fileTypeChanged, so that controls, allowed type and name agree with it. */
    void configureSavePanel();

    /** The format pop-up's action: the selected row sets the type (none selected keeps it) and the
        quality controls (shown for JPEG, JPEG 2000 and no selection; best label "Best" or "Lossless"), the
        allowed extension becomes the row's ("jpg" when nothing is selected) and a name with an extension
        gets the row's extension. A name without one keeps its text. */
    void fileTypeChanged();

    /** configureSavePanel, then the presenter shows the panel as a window-modal dialog on window; the
        handler receives the result code whatever it is. The panel must outlive the dialog. */
    void beginSheetModalForWindow (juce::Component* window, std::function<void (int)> handler);

    // The controls, as the presenter shows and changes them.
    int getSelectedFileTypeIndex() const noexcept { return selectedIndex; }
    /** Selects a row (-1 none) as the user would, and runs fileTypeChanged. */
    void selectFileType (int index);
    int getCompressionFactor() const noexcept { return compressionFactor; }
    void setCompressionFactor (int value) { compressionFactor = juce::jlimit (0, 100, value); }
    bool isCompressionSectionVisible() const noexcept { return compressionVisible; }
    juce::String getCompressionBestLabel() const { return bestLabel; }
    juce::String getAllowedFileType() const { return allowedExtension; }
    juce::String getNameFieldStringValue() const { return nameField; }
    /** What the user types into the name field. */
    void setNameFieldText (const juce::String& text) { nameField = text; }

    /** The file for a confirmed name in a folder: a name without an extension gets the allowed one. */
    juce::File makeChosenFile (const juce::File& folder, const juce::String& name) const;
    /** Set by the presenter before it reports 1. */
    void setChosenFile (const juce::File& file) { chosenFile = file; }
    juce::File getURL() const { return chosenFile; }

    /** The options of the current type: quality = slider / 100 for JPEG and JPEG 2000, none for PNG,
        TIFF compression 5 (LZW). */
    ImageSaveProperties getImageProperties() const;
    ImageSaveProperties createJPEGDictionary() const;
    ImageSaveProperties createJPEG2000Dictionary() const;
    ImageSaveProperties createPNGDictionary() const;
    ImageSaveProperties createTIFFDictionary() const;

    // The extension of a name ("" when none; a leading dot starts no extension).
    static juce::String extensionOf (const juce::String& name);

private:
    juce::String imageName;
    juce::File directory;
    juce::String title { "Save Image" };
    ImageFileType imageType = ImageFileType::jpeg;
    int selectedIndex = -1;
    int compressionFactor = 80;
    bool compressionVisible = true;
    juce::String bestLabel { "Best" };
    juce::String allowedExtension { "jpg" };
    juce::String nameField;
    juce::File chosenFile;
    std::unique_ptr<Presenter> presenter;

    JUCE_DECLARE_NON_COPYABLE (ImageSavePanel)
};
