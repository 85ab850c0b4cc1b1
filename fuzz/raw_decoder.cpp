// Camera raw files through LibRaw (which reads from a file: each input is written to one first).

#include "FuzzSupport.h"

#include "imaging/input/decoders/RawDecoder.h"
#include "support/ImageFixtures.h"

namespace
{
    juce::File scratchFile()
    {
        static const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                           .getChildFile ("velimora-fuzz-raw-" + juce::String (juce::Time::currentTimeMillis()) + ".NEF");
        return file;
    }
}

VELIMORA_FUZZ_SEEDS (raw_decoder)
{
    const auto file = scratchFile();
    ImageFixtures::writeRawMosaic (file, 64, 48);
    auto bytes = FuzzSupport::bytesOf (ImageFixtures::readAll (file));
    file.deleteFile();
    return { bytes };
}

VELIMORA_FUZZ_TARGET (raw_decoder)
{
    const auto file = scratchFile();
    file.replaceWithData (data, size);
    RawDecoder::decodeFile (file);
    return 0;
}
