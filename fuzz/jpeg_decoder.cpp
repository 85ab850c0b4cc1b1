// JPEG through libjpeg-turbo.

#include "FuzzSupport.h"

#include "imaging/input/decoders/JpegDecoder.h"
#include "support/ImageFixtures.h"

VELIMORA_FUZZ_SEEDS (jpeg_decoder)
{
    // Three bytes for each of 16 x 12 pixels, filled with a repeating pattern below 251: index 6
    // gives 222, index 7 gives 259 % 251 = 8.
    std::vector<uint8_t> rgb (16 * 12 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (uint8_t) (i * 37 % 251);
    std::vector<uint8_t> cmyk (8 * 8 * 4, 40);
    return { FuzzSupport::bytesOf (ImageFixtures::makeRgbJpeg (16, 12, rgb, false)),
             FuzzSupport::bytesOf (ImageFixtures::makeRgbJpeg (16, 12, rgb, true)),
             FuzzSupport::bytesOf (ImageFixtures::makeCmykJpeg (8, 8, cmyk)) };
}

VELIMORA_FUZZ_TARGET (jpeg_decoder)
{
    // Reduced sizes, as thumbnails and news pictures are decoded.
    const auto whole = JpegDecoder::decode (data, size);
    // For the 16 x 12 seeds, boxes 1 and 5 are smaller than the picture and 256 is larger.
    for (int box : { 1, 5, 256 })
    {
        const auto reduced = JpegDecoder::decode (data, size, box, box);
        // Sizes are compared only when both decodes succeeded; either may fail alone.
        FuzzSupport::require (! whole || ! reduced || (reduced->getWidth() <= whole->getWidth() && reduced->getHeight() <= whole->getHeight()),
                              "a reduced decode is never larger");
    }
    return 0;
}
