#include "imaging/input/decoders/PsdDecoder.h"

#include "imaging/input/decoders/DecodedImage.h"

#include <stb_image.h>

#include <climits>
#include <memory>

namespace
{
    class BigEndianReader
    {
    public:
        BigEndianReader (const uint8_t* d, size_t s) : data (d), size (s) {}

        bool has (uint64_t count) const noexcept { return count <= size - position; }
        bool skip (uint64_t count) noexcept
        {
            if (! has (count))
                return false;
            position += (size_t) count;
            return true;
        }
        uint32_t read (int bytes) noexcept // callers check has() first
        {
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v = (v << 8) | data[position++];
            return v;
        }
        size_t getPosition() const noexcept { return position; }

    private:
        const uint8_t* data;
        size_t size;
        size_t position = 0;
    };

    struct PsdHeader
    {
        uint32_t channels = 0, width = 0, height = 0;
    };

    // Checks what stb_image will read: the header, the three skipped sections and the whole image data.
    bool checkStructure (const uint8_t* data, size_t size, PsdHeader& header, juce::String& problem)
    {
        BigEndianReader in (data, size);
        if (! in.has (26))
            return (problem = "the header is incomplete", false);
        in.skip (4); // "8BPS"
        if (in.read (2) != 1)
            return (problem = "only version 1 is read", false);
        in.skip (6);
        header.channels = in.read (2);
        header.height = in.read (4);
        header.width = in.read (4);
        const uint32_t depth = in.read (2);
        const uint32_t mode = in.read (2);
        if (header.channels < 1 || header.channels > 16)
            return (problem = "unsupported channel count", false);
        if (depth != 8 && depth != 16)
            return (problem = "unsupported bit depth", false);
        if (mode != 3)
            return (problem = "only the RGB colour mode is read", false);
        if (! DecodedImage::isAcceptableSize ("PSD", header.width, header.height))
            return (problem = "image size refused", false);

        for (int section = 0; section < 3; ++section) // colour mode data, image resources, layers and masks
        {
            if (! in.has (4))
                return (problem = "a section is incomplete", false);
            if (! in.skip (in.read (4)))
                return (problem = "a section is incomplete", false);
        }
        if (! in.has (2))
            return (problem = "the image data is missing", false);
        const uint32_t compression = in.read (2);
        const uint64_t rows = (uint64_t) header.height * header.channels;
        if (compression == 0)
        {
            const uint64_t bytes = rows * header.width * (depth / 8);
            if (! in.has (bytes))
                return (problem = "the image data is incomplete", false);
            return true;
        }
        if (compression != 1)
            return (problem = "unknown compression", false);
        if (! in.has (rows * 2))
            return (problem = "the row table is incomplete", false);
        uint64_t packed = 0;
        for (uint64_t r = 0; r < rows; ++r)
            packed += in.read (2);
        if (! in.has (packed))
            return (problem = "the image data is incomplete", false);
        return true;
    }

    struct StbFree
    {
        void operator() (stbi_uc* p) const { stbi_image_free (p); }
    };
}

bool PsdDecoder::hasSignature (const uint8_t* data, size_t size) noexcept
{
    return size >= 4 && data[0] == '8' && data[1] == 'B' && data[2] == 'P' && data[3] == 'S';
}

SxRef<SxImageRgbaBytes> PsdDecoder::decode (const uint8_t* data, size_t size)
{
    PsdHeader header;
    juce::String problem;
    if (size > (size_t) INT_MAX)
        problem = "the file is too large";
    if (problem.isNotEmpty() || ! checkStructure (data, size, header, problem))
    {
        DecodedImage::logProblem ("PSD", problem);
        return {};
    }

    int width = 0, height = 0, channelsInFile = 0;
    std::unique_ptr<stbi_uc, StbFree> rgba (stbi_load_from_memory (data, (int) size, &width, &height, &channelsInFile, 4));
    if (rgba == nullptr)
    {
        const char* reason = stbi_failure_reason();
        DecodedImage::logProblem ("PSD", juce::String ("cannot decode: ") + (reason != nullptr ? reason : ""));
        return {};
    }
    if (width != (int) header.width || height != (int) header.height)
        return {};
    // stb_image has already taken the white matte off partly transparent pixels: colour is straight.
    return DecodedImage::fromRgbaRows (rgba.get(), width, height, (size_t) width * 4, header.channels >= 4);
}
