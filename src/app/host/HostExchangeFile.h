#pragma once

#include "app/host/HostImageRecord.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <string>
#include <vector>

/** The exchange image file (".TolvImg.dat", or a job's "input.dat") in both directions.

    In: the host image payload (bridge/payloads/HostImagePayload.h): name block, recorded-action block,
    the 14 header values, ICC profile, pixel block, mask block. Every file is first checked whole with the
    job's validation (lengths, planes, mode, rectangle, strides, nothing after the mask block) and then
    read through the bounded payload reader, so nothing is read past a block; a file that fails either is
    inconsistent and is treated as missing. Out: the application's name, the settings text and the result
    in the host's layout (the same form as a job's "output.dat"), then the done file: the int32 32. */
namespace HostExchangeFile
{
    enum class Outcome { read, missing, inconsistent };

    struct Header
    {
        std::string name;                 // the name block's bytes up to the first NUL
        int32_t recordedActionLength = 0; // not 0: the host replays recorded settings
    };

    struct Image
    {
        Header header;
        HostImageRecord record;
        SxRef<SxImageRgbaBytes> photo;      // decoded, in the host's colours
        SxRef<SxImageAlphaByte> hostAlpha;  // 255 - the host's mask (fifth plane or mask block), or none
    };

    /** The file exists as a regular file that this process may read and write. */
    bool opensForReadingAndWriting (const std::string& path);

    /** The name block and the action length of a whole, valid file. */
    Outcome readHeader (const std::string& path, Header& header);

    /** The whole file, decoded (the decode table of HostPixelLayout; inPluginJob picks the job's mode-10 row). */
    Outcome read (const std::string& path, bool inPluginJob, Image& image);

    /** Writes the result file (created anew, mode 0600, never through a link): name text block, settings
        text block, then the pixel block. True when every byte was written and the file closed. */
    bool writeResult (const std::string& path, const std::string& name, const std::string& settings,
                      const HostLayoutBuffer& hostLayoutPixels);

    /** Replaces the done file by the 4 bytes of the int32 32. */
    bool writeDoneFile (const std::string& path);
}
