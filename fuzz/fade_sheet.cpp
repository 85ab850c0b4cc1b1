// The fade-texture sheet of the two-colour dab renderer, composed from the pictures of a resource pack
// whose bytes are the input (the pack's three fade groups, decoded and resized into 16 cells).

#include "FuzzSupport.h"

#include "effects/stroke/FadeSheet.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/resources/ResourcePackWriter.h"
#include "platform/GenericAppComponent.h"
#include "support/ImageFixtures.h"

namespace
{
    const char* const groups[] = { "Brush_Fades", "Brush_Fades_2", "Canvas_Fades" };

    // Serves the input as the application's pack while it lives.
    class PackOfInput : public GenericAppComponent
    {
    public:
        PackOfInput (const uint8_t* data, size_t size) : data (data), size (size)
        {
            getResourcePackIndex().clear();
            setMainAppComponent (this);
        }

        ~PackOfInput() override
        {
            setMainAppComponent (nullptr);
            getResourcePackIndex().clear();
        }

        std::unique_ptr<juce::InputStream> createResourcePackStream() const override
        {
            return std::make_unique<juce::MemoryInputStream> (data, size, false);
        }

    private:
        const uint8_t* data;
        size_t size;
    };
}

VELIMORA_FUZZ_SEEDS (fade_sheet)
{
    ResourcePackWriter writer;
    for (int g = 0; g < 3; ++g)
    {
        // A grey and a colour picture per group, small and of unlike sizes.
        ImageFixtures::PngContent grey { 3, 2, 0, 8, false, { 10, 60, 110, 160, 210, 250 }, {}, {} };
        ImageFixtures::PngContent colour { 2, 2, 6, 8, false, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255 }, {}, {} };
        writer.addItem (groups[g], "grey" + juce::String (g) + ".png", ImageFixtures::makePng (grey));
        writer.addItem (groups[g], "colour" + juce::String (g) + ".png", ImageFixtures::makePng (colour));
    }
    juce::MemoryOutputStream out;
    writer.write (out, 1);
    return { FuzzSupport::bytesOf (out) };
}

VELIMORA_FUZZ_TARGET (fade_sheet)
{
    const PackOfInput pack (data, size);
    seedImageRandom (1);
    if (const auto sheet = FadeSheet::compose (groups[0], groups[1], groups[2]))
        FuzzSupport::require (sheet->getImage() != nullptr && sheet->getImage()->getWidth() == FadeSheet::sheetSize,
                              "a composed sheet holds the whole image");
    return 0;
}
