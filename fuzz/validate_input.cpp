// The host image payload ("input.dat") as the application validates it before it claims a job.

#include "FuzzSupport.h"

#include "bridge/payloads/ValidateInput.h"
#include "support/DamagedPayloads.h"

// The bytes are moved out of the cases, which are not needed again.
VELIMORA_FUZZ_SEEDS (validate_input)
{
    FuzzSupport::Seeds seeds;
    for (auto& c : DamagedPayloads::hostImages())
        seeds.push_back (std::move (c.bytes));
    return seeds;
}

VELIMORA_FUZZ_TARGET (validate_input)
{
    using namespace VelimoraPluginBridge;
    const auto& path = JobFixtures::scratchFileWith (data, size);
    ImageLayout layout;
    if (validateInput (path, layout))
    {
        // A refused input ends the run normally; these rules bind only a layout that was accepted.
        FuzzSupport::require (layout.width >= 1 && layout.height >= 1 && layout.bytesPerPixel >= 1, "a valid image has pixels");
        // Widened to 64 bits before multiplying: 70000 pixels of 40000 bytes make 2800000000,
        // which would overflow a 32-bit integer.
        FuzzSupport::require ((int64_t) layout.rowBytes >= (int64_t) layout.width * layout.bytesPerPixel, "rows hold their pixels");
        FuzzSupport::require (layout.pixelBytes() <= (int64_t) size, "the pixels lie inside the file");
    }
    return 0;
}
