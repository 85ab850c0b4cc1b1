// PNG through libpng.

#include "FuzzSupport.h"

#include "imaging/input/decoders/PngDecoder.h"
#include "support/ImageFixtures.h"

// Runs the PNG decoder alone, with no check on its result: the run only has to end normally. The
// seeds cover 8-bit RGBA, 16-bit grey and a two-entry palette with its own alpha values, 128 and
// 255.
VELIMORA_FUZZ_SEEDS (png_decoder)
{
    using Content = ImageFixtures::PngContent;
    const Content rgba { 2, 2, 6, 8, false, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255 }, {}, {} };
    const Content grey16 { 3, 1, 0, 16, true, { 0, 40000, 65535 }, {}, {} };
    const Content palette { 2, 1, 3, 8, false, { 0, 1 }, { 255, 0, 0, 0, 0, 255 }, { 128, 255 } };
    return { FuzzSupport::bytesOf (ImageFixtures::makePng (rgba)), FuzzSupport::bytesOf (ImageFixtures::makePng (grey16)),
             FuzzSupport::bytesOf (ImageFixtures::makePng (palette)) };
}

VELIMORA_FUZZ_TARGET (png_decoder)
{
    PngDecoder::decode (data, size);
    return 0;
}
