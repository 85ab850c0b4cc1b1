#pragma once

#include "widgets/controls/SxCustomImageComponentCallback.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

class OpenPanel;
class SxImageButton;

/** The settings row that brings in an image of the user's own: a right-aligned caption and a 50 x 50
    thumbnail button. Clicking the thumbnail opens the open panel for photos; dropping an image file on
    the row does the same without the panel. The chosen picture is read once, shown as a 200 x 200
    thumbnail that it covers (its longer side cut equally on both ends) and handed to the listeners with
    its path. A clear button in the thumbnail's top-left corner, visible exactly while a picture is set,
    clears the choice. A file that cannot be read changes nothing: the wanting listeners hear nothing and
    the row keeps its previous state. */
class SxCustomImageComponent : public SxComponent,
                               public SxControlChangedCallback,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    SxCustomImageComponent (const juce::String& name, const juce::String& labelText);
    ~SxCustomImageComponent() override;

    void update() override;
    void buttonClicked (juce::Button*) override;

    /** True when one name ends, in any letter case, with JPG, PNG, JPEG, TIF, TIFF, NEF, CR2, PSD or BMP. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Loads the first file and reports it. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Shows the picture covering the 200 x 200 thumbnail and the clear button; null shows the empty
        thumbnail and hides the clear button. */
    void setThumbnail (SxImageRgbaBytes* image);

    /** No picture: the empty thumbnail, no clear button; every listener hears customImageChosen (null, ""). */
    void clearImage();

    /** Reads the file at most once for the listeners that want the picture (reportToListeners false: only
        for the thumbnail), shows it and reports it; listeners that want only the path get it with a null
        picture when reportToListeners is set. */
    void loadImage (const juce::String& path, bool reportToListeners);

    /** Asks for a photo in the open panel (starting in the folder of the user default "LastDirectory",
        which a confirm updates); a cancel tells every listener, a choice is loaded and reported. */
    void openImageChooser();

    /** The panel openImageChooser uses; nullptr (the default) uses the framework's file chooser. Not owned. */
    void setOpenPanel (OpenPanel* panel) noexcept { openPanel = panel; }

    static constexpr int thumbnailSize = 200;
    static constexpr int loadedPreviewSize = 300;

    juce::Array<SxCustomImageComponentCallback*> listeners; // told in order; not owned
    bool hasImage = false;
    juce::Label* label = nullptr;
    SxImageButton* imageButton = nullptr;  // "SxCustomImageComponentButton"
    SxImageButton* closeButton = nullptr;  // "SxCustomImageComponentCloseButton", a child of imageButton

private:
    void showThumbnailImage (const juce::Image& image, bool showClearButton);

    OpenPanel* openPanel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxCustomImageComponent)
};
