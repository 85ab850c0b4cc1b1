/*
 * Drives the save panel by script, with no sheet on screen. The first three tests set a name, call
 * configureSavePanel and read back the type, the shown name, the allowed extension and the quality
 * controls, first as the panel opens and then after selectFileType. The last test takes the whole
 * route through beginSheetModalForWindow, where a presenter made by the installed factory plays
 * the user. That factory is shared by all panels, so the test that installs it also removes it.
 */
#include "app/saving/ImageSavePanel.h"

#include <gtest/gtest.h>

TEST (ImageSavePanel, NameTypeAndControlsWhenTheSheetOpens)
{
    struct Case
    {
        // Used for SCOPED_TRACE, so that a failed check names its row.
        const char* name;
        juce::String given;
        ImageFileType type;
        // Position in the format list: 0 is JPEG, 1 JPEG 2000, 2 PNG and 3 TIFF.
        int selected;
        juce::String shownName;
        bool qualityVisible;
        juce::String allowed;
    };
    const Case cases[] = {
        { "TIF in capitals selects TIFF", "portrait.TIF", ImageFileType::tiff, 3, "portrait.tiff", false, "tiff" },
        { "jpeg keeps JPEG and becomes jpg", "holiday.jpeg", ImageFileType::jpeg, 0, "holiday.jpg", true, "jpg" },
        { "PNG in capitals", "IMG_7.PNG", ImageFileType::png, 2, "IMG_7.png", false, "png" },
        { "jp2", "scan.Jp2", ImageFileType::jpeg2000, 1, "scan.jp2", true, "jp2" },
        { "tiff", "a.tiff", ImageFileType::tiff, 3, "a.tiff", false, "tiff" },
        { "unknown extension keeps JPEG and is rewritten", "raw.NEF", ImageFileType::jpeg, 0, "raw.jpg", true, "jpg" },
        { "no extension is unchanged", "Untitled", ImageFileType::jpeg, 0, "Untitled", true, "jpg" },
        { "a leading dot starts no extension", ".hidden", ImageFileType::jpeg, 0, ".hidden", true, "jpg" },
        { "only the last extension", "my.photo.tif", ImageFileType::tiff, 3, "my.photo.tiff", false, "tiff" },
        { "empty", "", ImageFileType::jpeg, 0, "", true, "jpg" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new panel for each row, so the type chosen by one name can't carry over to a name that
        // selects none, such as "Untitled".
        ImageSavePanel panel;
        EXPECT_EQ (panel.getTitle(), "Save Image");
        panel.setNameFieldStringValue (c.given);
        panel.configureSavePanel();
        EXPECT_EQ (panel.getImageType(), c.type);
        EXPECT_EQ (panel.getSelectedFileTypeIndex(), c.selected);
        EXPECT_EQ (panel.getNameFieldStringValue(), c.shownName);
        EXPECT_EQ (panel.isCompressionSectionVisible(), c.qualityVisible);
        EXPECT_EQ (panel.getAllowedFileType(), c.allowed);
        // The given name survives the rewriting of the field: after "holiday.jpeg" the field shows
        // "holiday.jpg", while getImageName still returns "holiday.jpeg".
        EXPECT_EQ (panel.getImageName(), c.given);
    }
}

TEST (ImageSavePanel, ChoosingFormatsRewritesTheNameAndTheQualityControls)
{
    ImageSavePanel panel;
    panel.setNameFieldStringValue ("holiday.jpeg");
    panel.configureSavePanel();

    struct Step
    {
        int index;
        juce::String name;
        bool qualityVisible;
        juce::String best;
    };
    // The steps run in this order on one panel, and each starts from what the last one left. That
    // is why PNG still reads "Lossless" after JPEG 2000, and TIFF still reads "Best" after JPEG.
    const Step steps[] = {
        { 1, "holiday.jp2", true, "Lossless" },
        { 2, "holiday.png", false, "Lossless" }, // hidden; the label is left as it was
        { 0, "holiday.jpg", true, "Best" },
        { 3, "holiday.tiff", false, "Best" },
        { -1, "holiday.jpg", true, "Best" },     // nothing selected: the type stays TIFF, the extension is jpg
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.index);
        panel.selectFileType (s.index);
        EXPECT_EQ (panel.getNameFieldStringValue(), s.name);
        EXPECT_EQ (panel.isCompressionSectionVisible(), s.qualityVisible);
        EXPECT_EQ (panel.getCompressionBestLabel(), s.best);
    }
    // The last step selected -1, so the type is still the one from index 3 although the name now
    // ends in jpg.
    EXPECT_EQ (panel.getImageType(), ImageFileType::tiff);

    // The name without an extension keeps its text; only the allowed type follows.
    panel.setNameFieldText ("Untitled");
    panel.selectFileType (2);
    EXPECT_EQ (panel.getNameFieldStringValue(), "Untitled");
    EXPECT_EQ (panel.getAllowedFileType(), "png");
    // A typed name without an extension gets the allowed one, here png from index 2.
    EXPECT_EQ (panel.makeChosenFile (juce::File ("/tmp"), "Untitled").getFileName(), "Untitled.png");
    // Surrounding spaces are cut off, and an extension the user typed is kept even though PNG is
    // selected.
    EXPECT_EQ (panel.makeChosenFile (juce::File ("/tmp"), " my.jpg ").getFileName(), "my.jpg");
    // A name of spaces only has nothing left after trimming and gives the empty File instead of
    // the folder itself.
    EXPECT_EQ (panel.makeChosenFile (juce::File ("/tmp"), "  "), juce::File());
}

TEST (ImageSavePanel, OptionsOfEachFormat)
{
    struct Case
    {
        const char* name;
        int index;
        int slider;
        ImageFileType type;
        // The slider's 0 to 100 divided by 100, so 80 gives 0.8. It is empty for formats without a
        // quality, which differs from a quality of 0.
        std::optional<float> quality;
        // Set for TIFF only; 5 is the value of the TIFF compression tag for LZW.
        std::optional<int> compression;
    };
    const Case cases[] = {
        { "JPEG at the initial 80", 0, 80, ImageFileType::jpeg, 0.8f, {} },
        { "JPEG 2000 at 100 is lossless", 1, 100, ImageFileType::jpeg2000, 1.0f, {} },
        { "JPEG at 0", 0, 0, ImageFileType::jpeg, 0.0f, {} },
        { "PNG has no options", 2, 80, ImageFileType::png, {}, {} },
        { "TIFF asks for LZW", 3, 80, ImageFileType::tiff, {}, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageSavePanel panel;
        EXPECT_EQ (panel.getCompressionFactor(), 80);
        panel.configureSavePanel();
        panel.selectFileType (c.index);
        panel.setCompressionFactor (c.slider);
        const auto options = panel.getImageProperties();
        EXPECT_EQ (options.type, c.type);
        EXPECT_EQ (options.quality.has_value(), c.quality.has_value());
        if (c.quality)
        {
            EXPECT_FLOAT_EQ (*options.quality, *c.quality);
        }
        EXPECT_EQ (options.tiffCompression, c.compression);
        EXPECT_TRUE (options.exif.isEmpty());
        // The resolution reported by a panel that was given none.
        EXPECT_EQ (options.dpiX, 72.0f);
    }
}

namespace
{
    // Answers at once inside show, so the result is known as soon as beginSheetModalForWindow
    // returns.
    struct ScriptedPresenter : ImageSavePanel::Presenter
    {
        // Static because the panel gets its presenter from the factory and the test never holds
        // the instance.
        static inline int shown = 0;
        void show (ImageSavePanel& panel, juce::Component*, std::function<void (int)> done) override
        {
            ++shown;
            // The file is set before done is called, so whoever receives the result can already
            // read it.
            panel.setChosenFile (panel.makeChosenFile (panel.getDirectoryURL(), panel.getNameFieldStringValue()));
            done (1);
        }
    };
}

TEST (ImageSavePanel, SheetConfiguresThenShowsThroughTheInstalledPresenter)
{
    ImageSavePanel::setPresenterFactory ([] { return std::make_unique<ScriptedPresenter>(); });
    ImageSavePanel panel;
    panel.setDirectoryURL (juce::File ("/tmp"));
    panel.setNameFieldStringValue ("IMG_7.PNG");
    // Neither of the answers a presenter here gives, so a callback that never ran would show up.
    int result = -1;
    panel.beginSheetModalForWindow (nullptr, [&] (int r) { result = r; });
    ImageSavePanel::setPresenterFactory ({});
    EXPECT_EQ (ScriptedPresenter::shown, 1);
    EXPECT_EQ (result, 1);
    // The test never calls configureSavePanel itself. The lower-case png shows that the sheet
    // configured the panel before the presenter read its name.
    EXPECT_EQ (panel.getURL(), juce::File ("/tmp/IMG_7.png"));
    EXPECT_EQ (panel.getImageProperties().type, ImageFileType::png);
}
