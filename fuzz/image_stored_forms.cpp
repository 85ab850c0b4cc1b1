// The stored image forms: the oldest project form's image block in a stream, and the compressed and
// raw property-set forms (the first byte picks the form, the rest is the entries' text).

#include "FuzzSupport.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/ImageStoredForms.h"
#include "core/storage/OutsideText.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    std::string withForm (char form, const juce::String& text)
    {
        return std::string (1, form) + text.toStdString();
    }
}

VELIMORA_FUZZ_SEEDS (image_stored_forms)
{
    SxImageRgbaBytes image (4, 3);
    image.fill (packColor (128, 1, 2, 3));
    SxPropertySet compressed, raw;
    image.saveToPropertySet (compressed, "k", false);
    image.saveToPropertySet (raw, "k", true);
    const auto block = compressed.getValue ("k_data");
    SxPropertySet wide; // 32-bit sizes after zero 16-bit ones
    SxImageAlphaByte (40000, 1).saveToPropertySet (wide, "k", false);
    return {
        withForm ('c', block),
        withForm ('c', wide.getValue ("k_data")),
        withForm ('r', raw.getValue ("k_width") + "\n" + raw.getValue ("k_height") + "\n" + raw.getValue ("k_data")),
        withForm ('s', "IMAG"),
    };
}

VELIMORA_FUZZ_TARGET (image_stored_forms)
{
    if (size == 0)
        return 0;
    const char form = (char) data[0];
    const char* text = reinterpret_cast<const char*> (data + 1);
    const size_t length = size - 1;

    if (form == 's')
    {
        juce::MemoryInputStream in (text, length, false);
        SxRef<SxImageRgbaBytes>::adopt (readImageBlock (in));
        return 0;
    }

    SxPropertySet set;
    if (form == 'r')
    {
        // width, height and pixel text on three lines
        juce::StringArray lines;
        lines.addLines (OutsideText::fromBytes (text, length));
        set.setString ("k_width", lines[0]);
        set.setString ("k_height", lines[1]);
        set.setString ("k_data", lines[2]);
    }
    else
    {
        set.setString ("k_data", OutsideText::fromBytes (text, length));
    }
    const bool rawForm = form == 'r';
    auto colour = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (set, "k", rawForm));
    auto mask = SxRef<SxImageAlphaByte>::adopt (SxImageAlphaByte::loadFromPropertySet (set, "k", rawForm));
    return 0;
}
