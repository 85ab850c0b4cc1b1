// Started by the app tests: saves a picture in the background the way image saving does, to the file named
// by its first argument, and then, with the second argument "quit", quits at once as the application's
// Quit does. With "hold" it writes a large picture and waits to be killed.
#include "app/saving/BackgroundImageWrites.h"
#include "framework-adaptations/ApplicationQuit.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SaveProbe : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "SaveProbe"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        const juce::File target (args[0]);
        const bool hold = args[1] == "hold";
        const int width = hold ? 8000 : 3000, height = hold ? 6000 : 2000;

        // Seeded noise: it compresses badly, so the write takes a while.
        auto picture = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        juce::Random random (7);
        uint8_t* p = picture->getData();
        for (size_t i = 0; i < picture->getPixelCount() * 4; ++i)
            p[i] = (uint8_t) random.nextInt (256);

        ImageSaveProperties properties;
        properties.type = ImageFileType::tiff;
        properties.dpiX = properties.dpiY = 300.0f;
        BackgroundImageWrites::start (std::move (picture), false, properties, target);
        if (! hold)
            ApplicationQuit::quit();
    }

    void shutdown() override {}
};

START_JUCE_APPLICATION (SaveProbe)
