/*
 * Operates the save panel's built-in dialog as a user would and checks the name, format, quality
 * and result it reports. A helper opens the panel, picks up the modal window and finds controls by
 * name; the tests change them, press a button and let the message loop run before reading the
 * panel's answer.
 */
#include "app/saving/ImageSaveDialog.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/ScratchFolder.h"

namespace
{
    using GuiTestSupport::findNamed;

    struct OpenDialog
    {
        ImageSavePanel panel;
        // Stays -1 until the panel answers; an answer is 1 for saved or 0 for cancelled.
        int result = -1;
        juce::Component* window = nullptr;

        OpenDialog (const juce::File& folder, const juce::String& name)
        {
            // The factory is shared by all panels, so one left by another test would replace the
            // dialog wanted here.
            ImageSavePanel::setPresenterFactory ({});
            panel.setDirectoryURL (folder);
            panel.setNameFieldStringValue (name);
            // The callback holds this object's address, so an OpenDialog must stay where it was
            // built while the panel is open.
            panel.beginSheetModalForWindow (nullptr, [this] (int r) { result = r; });
            window = juce::Component::getCurrentlyModalComponent();
        }

        template <typename T> T& get (const char* name)
        {
            auto* c = dynamic_cast<T*> (findNamed (*window, name));
            EXPECT_NE (c, nullptr) << name;
            return *c;
        }

        juce::String typedName() { return get<juce::FileBrowserComponent> ("browser").getSelectedFile (0).getFileName(); }

        // Runs the message loop for 50 ms, so that work posted by a button press is done before
        // the results are read.
        void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
    };
}

TEST (ImageSaveDialog, FormatPopUpRewritesTheNameAndShowsTheQualityControls)
{
    ScratchFolder folder;
    OpenDialog dialog (folder.getFolder(), "portrait.TIF");
    ASSERT_NE (dialog.window, nullptr);
    EXPECT_EQ (dialog.window->getName(), "Save Image");

    auto& formats = dialog.get<juce::ComboBox> ("fileTypes");
    auto& slider = dialog.get<juce::Slider> ("compressionFactor");
    auto& best = dialog.get<juce::Label> ("compressionBestLabel");
    EXPECT_EQ (formats.getText(), "TIFF");
    // The ending is replaced by the format's own as soon as the dialog opens, capitals included.
    EXPECT_EQ (dialog.typedName(), "portrait.tiff");
    EXPECT_FALSE (slider.isVisible());
    EXPECT_EQ (slider.getValue(), 80.0);

    // The synchronous notification has the name and controls updated before the next line reads
    // them.
    formats.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (dialog.typedName(), "portrait.jp2");
    EXPECT_TRUE (slider.isVisible());
    EXPECT_EQ (best.getText(), "Lossless");
    slider.setValue (100.0, juce::sendNotificationSync);
    dialog.settle();
    writeReviewPng (dialog.window->createComponentSnapshot (dialog.window->getLocalBounds()), "image-save-dialog.png");

    formats.setSelectedItemIndex (0, juce::sendNotificationSync);
    // The slider still stands at 100, but only JPEG 2000 calls its top end lossless.
    EXPECT_EQ (best.getText(), "Best");
    EXPECT_EQ (dialog.typedName(), "portrait.jpg");

    formats.setSelectedItemIndex (1, juce::sendNotificationSync);
    dialog.get<juce::TextButton> ("saveButton").onClick();
    dialog.settle();
    EXPECT_EQ (dialog.result, 1);
    EXPECT_EQ (dialog.panel.getURL(), folder["portrait.jp2"]);
    const auto options = dialog.panel.getImageProperties();
    EXPECT_EQ (options.type, ImageFileType::jpeg2000);
    // The slider's 100 becomes a quality of 1.0, and it has survived the switch to JPEG and back.
    EXPECT_FLOAT_EQ (*options.quality, 1.0f);
}

TEST (ImageSaveDialog, ReplacingAFileAsksFirstAndCancelReportsZero)
{
    ScratchFolder folder;
    folder["holiday.jpg"].replaceWithText ("old");
    {
        OpenDialog dialog (folder.getFolder(), "holiday.jpeg");
        EXPECT_EQ (dialog.typedName(), "holiday.jpg");
        // The name was given as .jpeg but now ends in .jpg, which is the file that exists, so the
        // question comes up.
        dialog.get<juce::TextButton> ("saveButton").onClick();
        auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (dialog.result, -1) << "nothing chosen while the question is open";
        question->triggerButtonClick ("Replace");
        dialog.settle();
        EXPECT_EQ (dialog.result, 1);
        EXPECT_EQ (dialog.panel.getURL(), folder["holiday.jpg"]);
    }
    {
        OpenDialog dialog (folder.getFolder(), "holiday.jpg");
        dialog.get<juce::TextButton> ("cancelButton").onClick();
        dialog.settle();
        EXPECT_EQ (dialog.result, 0);
        // A cancelled panel reports no file, even though a name was filled in.
        EXPECT_EQ (dialog.panel.getURL(), juce::File());
    }
}
