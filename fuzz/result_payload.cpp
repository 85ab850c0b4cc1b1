// The result payload ("output.partial", "output.dat") as the application checks it before it commits a
// job and as the plug-in copies it into the host's image, row by row.

#include "FuzzSupport.h"

#include "bridge/payloads/ResultPayloadReader.h"
#include "support/DamagedPayloads.h"

#include <vector>

VELIMORA_FUZZ_SEEDS (result_payload)
{
    FuzzSupport::Seeds seeds;
    for (auto& c : DamagedPayloads::results (DamagedPayloads::resultLayout))
        seeds.push_back (std::move (c.bytes));
    return seeds;
}

VELIMORA_FUZZ_TARGET (result_payload)
{
    using namespace VelimoraPluginBridge;
    const auto& path = JobFixtures::scratchFileWith (data, size);
    const auto& layout = DamagedPayloads::resultLayout;
    PayloadReader reader (path);
    ResultPayloadReader result (reader, layout);
    std::string settings;
    if (result.readHead (&settings))
    {
        FuzzSupport::require (! settings.empty() && settings.back() == '\0', "the settings end with their NUL");
        std::vector<char> row ((size_t) layout.rowBytes);
        int rows = 0;
        while (result.readRow (row.data()))
            ++rows;
        FuzzSupport::require (rows == layout.height, "every row of the layout is read, no more");
        FuzzSupport::require (reader.remaining() == 0, "nothing follows the pixels");
    }
    return 0;
}
