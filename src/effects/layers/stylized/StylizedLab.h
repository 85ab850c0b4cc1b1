#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <vector>

// The L*a*b* colours of the flat-colour renderer: OpenCV's 8-bit RGB to Lab conversion, rescaled as
// L* = L8 * 100/255, a* = a8 - 128, b* = b8 - 128. Distances are squared Euclidean distances.
namespace StylizedLab
{
    using Rgb = std::array<uint8_t, 3>;
    static_assert (sizeof (Rgb) == 3, "colour lists are read as packed rows");

    // 100/255 in single precision (region simplification, painting, colour modes) and in double
    // precision (region statistics and grouping).
    constexpr float lScale = 0.39215687f;
    constexpr double lScaleExact = 0.39215686274509803;

    struct Lab
    {
        float l = 0.0f, a = 0.0f, b = 0.0f;
    };

    // One row of width pixels, R, G, B (channels 3) or R, G, B, A (channels 4, alpha ignored), to 8-bit
    // L, a, b bytes (width * 3).
    void convertRow (const uint8_t* pixels, int width, int channels, uint8_t* lab);

    // An 8-bit 3- or 4-channel R, G, B(, A) image to 8-bit Lab into lab (CV_8UC3 of the same size,
    // made when it is not).
    void convert (const cv::Mat& rgb, cv::Mat& lab);

    // A whole 8-bit 3- or 4-channel R, G, B(, A) image to 8-bit Lab (CV_8UC3).
    cv::Mat convertImage (const cv::Mat& rgb);

    // The same into lab, whose memory is reused when it has the size and type (never rgb's own).
    void convertImage (const cv::Mat& rgb, cv::Mat& lab);

    // An R, G, B, A image in 8-bit Lab, with 1 for each row whose alpha is 255 throughout. Made by a
    // pass that reads the image anyway and handed on, so the image is read once. It may also hold the
    // byte totals of the cells of a label map laid over the image (see StylizedCells).
    struct ConvertedImage
    {
        cv::Mat lab;                    // CV_8UC3 of the image's size
        std::vector<uint8_t> opaqueRows;
        cv::Mat cellSums;               // CV_16UC4 of the label map's size, or empty

        // Sized for an image: rows are then filled by convertRows, each once.
        void prepare (cv::Size size);
        bool isFor (const cv::Mat& image) const noexcept
        {
            return ! lab.empty() && lab.size() == image.size() && opaqueRows.size() == (size_t) image.rows;
        }
    };

    // Rows [first, end) of an 8-bit R, G, B, A image into a converted image prepared for it.
    void convertRows (const cv::Mat& rgba, int first, int end, ConvertedImage& converted);

    // Rescaled single-precision L*a*b* of 8-bit L, a, b bytes.
    inline Lab fromBytes (const uint8_t* lab8) noexcept
    {
        return { (float) lab8[0] * lScale, (float) lab8[1] - 128.0f, (float) lab8[2] - 128.0f };
    }

    // Rescaled single-precision L*a*b* of each colour.
    std::vector<Lab> ofColours (const std::vector<Rgb>& colours);

    inline float distance (const Lab& p, const Lab& q) noexcept
    {
        const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
        return dl * dl + da * da + db * db;
    }

    // Index of the colour nearest to p; the first wins a tie; -1 for an empty list.
    int nearest (const Lab& p, const std::vector<Lab>& colours) noexcept;

    // A colour list laid out channel by channel for the nearest-colour search of many pixels: the
    // distances of a block of colours are computed together; the least of them all is found first, then
    // the first colour at that distance (same answers as nearest()).
    class Palette
    {
    public:
        explicit Palette (const std::vector<Lab>& colours);
        int nearest (const Lab& p) const noexcept;

        // The same answer, checking a likely one first (hint, any index or -1): a colour is surely
        // nearest when p lies well within half the distance to the colour nearest to it.
        int nearest (const Lab& p, int hint) const noexcept
        {
            const size_t h = (size_t) hint;
            if (hint >= 0 && h < count && distance (p, { l[h], a[h], b[h] }) < surelyNearest[h])
                return hint;
            return nearest (p);
        }

    private:
        static constexpr size_t block = 16;
        size_t count = 0;
        std::vector<float> l, a, b; // padded to whole blocks with infinitely distant colours
        // Per colour, 0.24 times the squared distance to its nearest other colour (infinite for one).
        std::vector<float> surelyNearest;
    };
}
