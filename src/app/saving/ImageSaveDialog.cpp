/*
 * Asks for a file name, a format and a quality in a modal window built around a file browser.
 * Content keeps its widgets in step with the ImageSavePanel, which holds the choices: a new format
 * or quality is written to the panel, and refresh reads back what follows from it. An accepted
 * file goes through confirm and finish into the panel, and close passes 1 for a save or 0 for
 * Cancel on to the done callback. The panel is held by reference, so it must live as long as the
 * window.
 */
#include "app/saving/ImageSaveDialog.h"

namespace
{
    // Shows folders and the files of the one allowed extension, in any letter case.
    class ExtensionFilter : public juce::FileFilter
    {
    public:
        ExtensionFilter() : juce::FileFilter ("Image") {}
        void setExtension (const juce::String& e) { extension = e; }
        bool isFileSuitable (const juce::File& file) const override
        {
            // getFileExtension includes the dot, which is cut off here: "photo.JPG" gives "JPG"
            // and matches "jpg".
            return file.getFileExtension().substring (1).equalsIgnoreCase (extension);
        }
        bool isDirectorySuitable (const juce::File&) const override { return true; }

    private:
        juce::String extension;
    };

    void setUpLabel (juce::Label& label, const juce::String& text, float fontHeight)
    {
        label.setText (text, juce::dontSendNotification);
        label.setEditable (false);
        label.setFont (juce::Font (fontHeight));
        label.setJustificationType (juce::Justification::centredLeft);
    }
}

class ImageSaveDialog::Content : public juce::Component,
                                 private juce::FileBrowserListener
{
public:
    Content (ImageSavePanel& p)
        : panel (p),
          browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                   startFile(), &filter, nullptr)
    {
        filter.setExtension (panel.getAllowedFileType());
        browser.setName ("browser");
        browser.addListener (this);
        addAndMakeVisible (browser);

        setUpLabel (formatLabel, "Format", 13.0f);
        addAndMakeVisible (formatLabel);
        fileTypes.setName ("fileTypes");
        // Item ids start at 1, because a combo box keeps 0 for no selection; the indices exchanged
        // with the panel start at 0.
        fileTypes.addItemList (ImageSavePanel::getFileTypeItems(), 1);
        fileTypes.setSelectedItemIndex (panel.getSelectedFileTypeIndex(), juce::dontSendNotification);
        fileTypes.onChange = [this] { formatChosen(); };
        addAndMakeVisible (fileTypes);

        setUpLabel (qualityLabel, "Quality", 13.0f);
        addAndMakeVisible (qualityLabel);
        compressionFactor.setName ("compressionFactor");
        compressionFactor.setSliderStyle (juce::Slider::LinearHorizontal);
        compressionFactor.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        compressionFactor.setRange (0.0, 100.0, 1.0);
        compressionFactor.setValue (panel.getCompressionFactor(), juce::dontSendNotification);
        compressionFactor.onValueChange = [this] { panel.setCompressionFactor ((int) compressionFactor.getValue()); };
        addAndMakeVisible (compressionFactor);
        setUpLabel (leastLabel, "Least", 10.0f);
        addAndMakeVisible (leastLabel);
        setUpLabel (bestLabel, panel.getCompressionBestLabel(), 10.0f);
        bestLabel.setName ("compressionBestLabel");
        addAndMakeVisible (bestLabel);

        cancelButton.setName ("cancelButton");
        saveButton.setName ("saveButton");
        cancelButton.onClick = [this] { close (0); };
        saveButton.onClick = [this] { confirm(); };
        saveButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        addAndMakeVisible (cancelButton);
        addAndMakeVisible (saveButton);

        refresh();
        setSize (640, 520);
    }

    ~Content() override { browser.removeListener (this); }

    void resized() override
    {
        // At 640 x 520 the inset area is 624 x 504. The buttons take 28 from the bottom, the gap 6
        // and the accessory 90, which leaves the browser a height of 380.
        auto area = getLocalBounds().reduced (8);
        auto buttons = area.removeFromBottom (28);
        saveButton.setBounds (buttons.removeFromRight (90));
        buttons.removeFromRight (8);
        cancelButton.setBounds (buttons.removeFromRight (90));
        area.removeFromBottom (6);

        // The accessory, 253 x 90, centred under the browser.
        auto accessory = area.removeFromBottom (90).withSizeKeepingCentre (253, 90);
        // yFromBottom runs from the accessory's bottom edge to the control's bottom edge. The
        // format label, at 63 and 17 high, thus starts 80 above the bottom, which is 10 below the
        // top of the accessory.
        const auto place = [&] (juce::Component& c, int x, int yFromBottom, int w, int h)
        {
            c.setBounds (accessory.getX() + x, accessory.getBottom() - yFromBottom - h, w, h);
        };
        place (formatLabel, 17, 63, 53, 17);
        place (fileTypes, 72, 56, 160, 26);
        place (qualityLabel, 17, 33, 53, 17);
        place (compressionFactor, 71, 23, 160, 25);
        place (leastLabel, 80, 8, 35, 11);
        place (bestLabel, 190, 8, 66, 11);
        browser.setBounds (area);
    }

    juce::FileBrowserComponent& getBrowser() { return browser; }
    juce::ComboBox& getFileTypes() { return fileTypes; }
    juce::Slider& getCompressionSlider() { return compressionFactor; }
    juce::Label& getBestLabel() { return bestLabel; }

    // Save: the typed name in the browser's folder; an existing file asks first.
    void confirm()
    {
        const auto file = panel.makeChosenFile (browser.getRoot(), typedName());
        if (file == juce::File())
            return;
        if (! file.existsAsFile())
        {
            finish (file);
            return;
        }
        // The question is answered later, when this dialog may have gone, so the callback holds a
        // safe pointer and its own copy of the file. Only answer 1, Replace, finishes; after
        // Cancel the save dialog stays open for another name.
        juce::Component::SafePointer<Content> self (this);
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Replace File?",
                                            "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                                            "Replace", "Cancel", this,
                                            juce::ModalCallbackFunction::create ([self, file] (int answer)
        {
            if (self != nullptr && answer == 1)
                self->finish (file);
        }));
    }

    std::function<void (int)> onClose;

private:
    // Falls back to the user's pictures folder when the panel's folder is not a directory. The
    // constructor calls this while building browser, so it may use only members declared before
    // that one.
    juce::File startFile() const
    {
        const auto folder = panel.getDirectoryURL().isDirectory() ? panel.getDirectoryURL()
                                                                   : juce::File::getSpecialLocation (juce::File::userPicturesDirectory);
        return folder.getChildFile (panel.getNameFieldStringValue());
    }

    juce::String typedName()
    {
        const auto selected = browser.getSelectedFile (0);
        return selected == juce::File() ? juce::String() : selected.getFileName();
    }

    // The typed name goes to the panel before the type is changed, because the name shown
    // afterwards is read back from the panel; without this step the user's typing would be lost.
    void formatChosen()
    {
        panel.setNameFieldText (typedName());
        panel.selectFileType (fileTypes.getSelectedItemIndex());
        browser.setFileName (panel.getNameFieldStringValue());
        refresh();
    }

    void refresh()
    {
        const bool visible = panel.isCompressionSectionVisible();
        for (juce::Component* c : { (juce::Component*) &qualityLabel, (juce::Component*) &compressionFactor,
                                    (juce::Component*) &leastLabel, (juce::Component*) &bestLabel })
            c->setVisible (visible);
        bestLabel.setText (panel.getCompressionBestLabel(), juce::dontSendNotification);
        // The filter must have the new extension before the browser lists the folder again, or the
        // old format's files would stay in view.
        filter.setExtension (panel.getAllowedFileType());
        browser.refresh();
    }

    // The file is stored before the dialog closes, so that the done callback finds it in the
    // panel.
    void finish (const juce::File& file)
    {
        panel.setChosenFile (file);
        close (1);
    }

    void close (int result)
    {
        if (onClose)
            onClose (result);
    }

    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    // A double click counts as choosing that file and pressing Save, so it too asks before
    // replacing.
    void fileDoubleClicked (const juce::File& file) override
    {
        browser.setFileName (file.getFileName());
        confirm();
    }
    void browserRootChanged (const juce::File&) override {}

    ImageSavePanel& panel;
    // Declared before browser, which is built with its address; members are destroyed in reverse
    // order, so the filter outlives the browser.
    ExtensionFilter filter;
    juce::FileBrowserComponent browser;
    juce::Label formatLabel, qualityLabel, leastLabel, bestLabel;
    juce::ComboBox fileTypes;
    juce::Slider compressionFactor;
    juce::TextButton cancelButton { "Cancel" }, saveButton { "Save" };
};

void ImageSaveDialog::show (ImageSavePanel& panel, juce::Component* window, std::function<void (int)> done)
{
    auto content = std::make_unique<Content> (panel);
    // The window takes ownership below, so a plain pointer is kept to set onClose once the window
    // exists.
    auto* contentPointer = content.get();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = panel.getTitle();
    options.content.setOwned (content.release());
    options.componentToCentreAround = window;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = true;
    options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel()
                                         .findColour (juce::ResizableWindow::backgroundColourId);

    auto* dialog = options.create();
    // exitModalState only ends the modal state; the window is deleted afterwards, as the last
    // argument of enterModalState asks, so the button handler that led here can still finish.
    contentPointer->onClose = [dialog] (int result) { dialog->exitModalState (result); };
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([done] (int result)
    {
        if (done)
            done (result);
    }), true);
}
