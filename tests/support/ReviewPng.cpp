/*
 * Turns colour images and masks into framework pictures and saves them as PNG files. The overloads
 * for the project's own images differ in how they convert a pixel; all of them end in the first
 * function, which does the file work. An empty image or mask still gives a picture, of one cleared
 * pixel.
 */
#include "support/ReviewPng.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "support/TestPaths.h"

bool writeReviewPng (const juce::Image& picture, const juce::String& name)
{
    const auto file = TestPaths::testOutput (name);
    // A FileOutputStream on an existing file appends to it, so an earlier picture has to go first.
    file.deleteFile();
    file.getParentDirectory().createDirectory();   // names may hold a sub-folder
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out);
}

namespace
{
    // The picture of an image, each pixel made by pixelOf (the image's A, R, G, B bytes) into a
    // premultiplied framework pixel.
    template <typename PixelOf>
    juce::Image pictureOf (const SxImageRgbaBytes& image, PixelOf&& pixelOf)
    {
        // The size is at least 1 x 1 because the framework has no valid picture of zero width or
        // height. The software type keeps the pixels in plain memory, laid out as the PixelARGB
        // written below.
        juce::Image picture (juce::Image::ARGB, std::max (1, image.getWidth()), std::max (1, image.getHeight()), true,
                             juce::SoftwareImageType());
        if (! image.isEmpty())
        {
            const juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < image.getHeight(); ++y)
            {
                const uint8_t* in = image.getRow (y);
                for (int x = 0; x < image.getWidth(); ++x, in += 4)
                    *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)) = pixelOf (in);
            }
        }
        return picture;
    }

    // Takes the four bytes as they are, without premultiplying; the caller decides what the alpha
    // means.
    juce::PixelARGB rawPixel (const uint8_t* in)
    {
        return juce::PixelARGB (in[PixelOffset::alpha], in[PixelOffset::red], in[PixelOffset::green], in[PixelOffset::blue]);
    }
}

bool writeReviewPng (const SxImageRgbaBytes& image, const juce::String& name, ReviewAlpha alpha)
{
    return writeReviewPng (pictureOf (image, [alpha] (const uint8_t* in)
    {
        // A premultiplied image needs no further step. For straight colour, alpha 128 and red 200
        // are stored as red 100; when alpha is dropped, red stays 200 and the pixel becomes
        // opaque.
        auto p = rawPixel (in);
        if (alpha == ReviewAlpha::dropped)
            p.setAlpha (255);
        else if (alpha == ReviewAlpha::straight)
            p.premultiply();
        return p;
    }), name);
}

bool writeReviewPng (const SxImageRgbaBytes& image, const juce::String& name, juce::Colour background)
{
    // Any transparency of the given background is removed, so every resulting pixel is opaque and
    // its premultiplied form equals its straight one.
    const auto opaque = background.withAlpha (1.0f);
    return writeReviewPng (pictureOf (image, [opaque] (const uint8_t* in)
    {
        const juce::Colour colour (in[PixelOffset::red], in[PixelOffset::green], in[PixelOffset::blue], in[PixelOffset::alpha]);
        return opaque.overlaidWith (colour).getPixelARGB();
    }), name);
}

bool writeReviewPng (const SxImageAlphaByte& mask, const juce::String& name)
{
    juce::Image picture (juce::Image::RGB, std::max (1, mask.getWidth()), std::max (1, mask.getHeight()), true,
                         juce::SoftwareImageType());
    if (! mask.isEmpty())
    {
        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < mask.getHeight(); ++y)
        {
            const uint8_t* row = mask.getRow (y);
            // The mask value goes into all three channels: 0 is black, 255 is white.
            for (int x = 0; x < mask.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour (row[x], row[x], row[x]));
        }
    }
    return writeReviewPng (picture, name);
}
