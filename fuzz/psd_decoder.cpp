// The composite image of PSD files (our own reader of the planes).

#include "FuzzSupport.h"

#include "imaging/input/decoders/PsdDecoder.h"
#include "support/ImageFixtures.h"

// Runs the PSD reader alone and checks only that it returns. The seeds are 3 x 2 images, six
// values to a plane: 8-bit colour, the same with alpha, and 16-bit.
VELIMORA_FUZZ_SEEDS (psd_decoder)
{
    const std::vector<uint16_t> red { 255, 0, 0, 10, 20, 30 }, green { 0, 255, 0, 40, 50, 60 }, blue { 0, 0, 255, 70, 80, 90 };
    const std::vector<uint16_t> alpha { 255, 128, 0, 64, 1, 254 };
    std::vector<uint16_t> wide (6);
    // Multiplying by 257 stretches 8 bits over 16: 255 becomes 65535 and 10 becomes 2570.
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = (uint16_t) (red[i] * 257);
    return { FuzzSupport::bytesOf (ImageFixtures::makePsd ({ 3, 2, 8, false, 3, { red, green, blue } })),
             FuzzSupport::bytesOf (ImageFixtures::makePsd ({ 3, 2, 8, true, 3, { red, green, blue, alpha } })),
             FuzzSupport::bytesOf (ImageFixtures::makePsd ({ 3, 2, 16, false, 3, { wide, wide, wide } })) };
}

VELIMORA_FUZZ_TARGET (psd_decoder)
{
    PsdDecoder::decode (data, size);
    return 0;
}
