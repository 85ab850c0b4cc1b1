// velimora_decode_image <input> <output.png>
// Decodes <input> with loadImageFile (JPEG, PNG, TIFF, PSD by content; NEF and CR2 by extension through
// LibRaw) and writes the result as a PNG, so the decoded pixels can be looked at. Partly transparent pixels
// are stored premultiplied in the image; the PNG gets them back as straight colour.

#include "imaging/input/PhotoInput.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <input image> <output.png>\n", argv[0]);
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto input = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto output = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));

    auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (input.getFullPathName()));
    if (! image)
    {
        std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }
    if (image->isEmpty())
    {
        std::fprintf (stderr, "cannot decode %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }

    // JUCE's ARGB images hold premultiplied colour, as the decoded buffer does; its PNG writer unpremultiplies.
    juce::Image picture (juce::Image::ARGB, image->getWidth(), image->getHeight(), false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image->getHeight(); ++y)
        {
            const uint8_t* in = image->getRow (y);
            for (int x = 0; x < image->getWidth(); ++x, in += 4)
                reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))->setARGB (in[0], in[1], in[2], in[3]);
        }
    }
    output.deleteFile();
    juce::FileOutputStream stream (output);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, stream))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("%s: %d x %d\n", input.getFileName().toRawUTF8(), image->getWidth(), image->getHeight());
    return 0;
}
