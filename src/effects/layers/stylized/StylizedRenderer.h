#pragma once

#include "effects/layers/stylized/RegionColorGrouping.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/**
    Paints a photo in flat colours: the stylized colour layer's renderer.

    The photo is divided into flat regions (region analysis, made at a working size of at most 1024
    pixels on the longer side) or into 32768 colour bins of 5 bits per channel (colour-bin analysis);
    the regions or bins are grouped into a palette of at most N real pixel colours; the colour mode
    turns each group into an output colour; every visible pixel is blended toward its region's colour.

    Images are cv::Mat: 8-bit R, G, B, A sources, 8-bit single-channel subject masks (128 and above is
    the subject). Colours are compared in L*a*b* (StylizedLab); nearest and farthest choices keep the
    first candidate on a tie; stages report failures as text, never by exception (an OpenCV exception,
    such as running out of memory, reaches the caller).

    Every member is static and stateless. What a render learns (the analysis, the grouping) comes back
    in the Result as shared read-only objects; pass the last Result to the next run to reuse them.
*/
class StylizedRenderer
{
public:
    using Rgb = StylizedLab::Rgb;

    /** The layer's settings as the renderer reads them. Not-a-number strengths take their defaults. */
    struct Settings
    {
        int32_t colorCount = 32;            // requested palette size, clamped to 8..65
        bool simplificationEnabled = false; // true: region analysis; false: colour-bin analysis
        float simplification = 0.5f;        // 0..1: how much is smoothed and merged (NaN: 0.5)
        float detailProtection = 0.7f;      // 0..1: how different a small region may stay (NaN: 0.7)
        int32_t variationSeed = 1;          // seed of colour modes 1, 2 and 6; 1 changes nothing
        std::vector<Rgb> palette;           // custom colours of mode 2 (the first 27 are used)
        int32_t colorMode = 0;              // 0..6 (see assignRegionColors); others act as 0
        float strength = 1.0f;              // blend amount, clamped to 0..1 (NaN: 1)
        bool maskScalesStrength = false;    // the subject mask's value also scales the blend
    };

    /** One region of a simplification: its working-image pixel count, its side (1 subject or no mask,
        0 background) and the mean L*, a*, b* of the filtered working image over it. */
    struct SimplifiedRegion
    {
        int32_t pixelCount = 0;
        int32_t side = 1;
        float meanL = 0.0f, meanA = 0.0f, meanB = 0.0f;
    };

    /** The flat regions of a photo at working size. */
    struct RegionSimplification
    {
        cv::Mat workImage;      // CV_8UC3 R, G, B at working size, transparent pixels filled
        cv::Mat labels;         // CV_32SC1 region per working pixel, -1 where transparent
        cv::Mat backgroundMap;  // CV_32SC1 background regions grown over the whole image, or empty
        cv::Mat subjectMap;     // CV_32SC1 subject regions grown over the whole image, or empty
        std::vector<SimplifiedRegion> regions; // indexed by label
        std::string error;      // empty on success
    };

    /** The working values that the two strengths give for a working image of a given size. */
    struct SimplificationParameters
    {
        int diameter = 3;          // bilateral filter diameter: 3, 5, 7 or 9
        double sigmaColor = 12.0;
        double sigmaSpace = 1.0;
        int passes = 1;            // 2 when simplification > 0.6
        int minArea = 2;           // regions with fewer pixels are small
        float mergeThreshold = 0;  // squared colour distance below which a small region merges
        bool mergeAlways = false;  // detail protection 0: every small region with a candidate merges
    };

    /** What the renderer learns from one source image, whatever the colour count. Immutable once made. */
    struct Analysis
    {
        bool hasRegions = false;               // region analysis (true) or colour-bin analysis
        std::vector<int32_t> binTable;         // bins only: statistic per colour bin, -1 when empty
        RegionSimplification simplification;   // regions only
        RegionColorGrouping::Statistics statistics; // per region, or per occurring colour bin
    };

    /** A render's outcome. analysis and grouping are shared with later results that reuse them. */
    struct Result
    {
        cv::Mat image;          // CV_8UC4 at the source's size; empty when the render failed
        std::shared_ptr<const Analysis> analysis;
        int32_t regionCount = 0; // regions of a region analysis, 0 for a colour-bin analysis
        std::shared_ptr<const RegionColorGrouping::Result> grouping; // its palette: the source colours
        std::string error;      // empty unless a stage reported a failure
    };

    /** Where output index i of an axis of N samples falls on a grid of n: position =
        n * (i + 0.5) / N - 0.5 clamped to 0..n-1, its two neighbours, the nearest index and the
        fraction toward upper. */
    struct SamplePosition
    {
        int32_t lower = 0, upper = 0, nearest = 0;
        float fraction = 0.0f, position = 0.0f;
    };

    /** One output colour per region and the effective blend strength. */
    struct RegionColorAssignment
    {
        std::vector<Rgb> colors; // indexed like the grouping's regionColor
        float strength = 1.0f;   // 0..1
    };

    /** Renders into result.
        source: 2-D, 8-bit, 4 channels R, G, B, A. subjectMask: 2-D, 8-bit, 1 channel, any size, or empty.
        previous: the last result, or null. Its analysis is reused when its kind matches the settings,
        and its grouping when it belongs to that very analysis and was made for the same clamped colour
        count; nothing else is compared, so pass it only while the source, the mask and the
        simplification settings are unchanged.
        An invalid source or mask gives an empty image and an empty error; a failing stage gives its
        error text and an empty image. Alpha is never changed; pixels not painted keep their values.
        Painting runs row-parallel and gives the same bytes for any thread count. */
    static void run (Result& result, const cv::Mat& source, const cv::Mat& subjectMask, const Settings& settings,
                     const Result* previous);

    /** The sample of output index i on a grid of n for an output of N (n, N > 0). */
    static SamplePosition samplePosition (int i, int n, int N) noexcept;

    /** The region a source pixel takes: -1 without a label map, for a side other than 0 and 1 or a pixel
        with alpha 0. With equal sizes, the label under the pixel when it is of the requested side; otherwise the
        lowest cost of the 3 x 3 working window around the nearest sample among regions of that side
        (((dx^2 + dy^2) * 700 + squared RGB distance to the working pixel), and without one, the side
        map of that side (or -1 when it is empty). */
    static int findPixelRegion (const RegionSimplification& simplification, const uint8_t* rgba,
                                const SamplePosition& column, const SamplePosition& row, bool sizesDiffer, int side);

    /** Splits a photo into flat regions at working size: fill of transparent pixels, bilateral
        smoothing, colour centres per side, 4-connected regions, merge of small regions into a similar
        larger neighbour of the same side, side maps. source as for run; subjectMask 8-bit 1 channel or
        empty. Error: "Region simplification requires an RGBA image and an optional byte mask.". A source
        without a visible pixel gives no regions and no error. When convertedSource is given, the
        source is also converted to L*a*b* into it on the way (for RegionColorGrouping::computeStatistics,
        which then reads the source once more rather than twice). */
    static RegionSimplification simplifyRegions (const cv::Mat& source, const cv::Mat& subjectMask, float simplification,
                                                 float detailProtection,
                                                 StylizedLab::ConvertedImage* convertedSource = nullptr);

    /** The working size of a source: scaled to fit 1024 on the longer side (never enlarged), each side
        rounded to nearest (halves away from zero) and at least 1. */
    static cv::Size workingSize (int cols, int rows) noexcept;

    /** The filter, area and merge values of simplifyRegions for strengths s and p (clamped to 0..1,
        NaN s as 0.5 and NaN p as 0.7) on a working image of the given size. */
    static SimplificationParameters simplificationParameters (float simplification, float detailProtection,
                                                              cv::Size working) noexcept;

    /** Up to 64 L*a*b* colour centres of the masked pixels of an 8-bit Lab image (mask: 8-bit, same
        size, non-zero selects): grid samples (at most 4096) plus the darkest and brightest pixels,
        farthest-point seeding until no sample lies 1 or more from a centre, then at most 8 k-means
        rounds. Empty for an empty image or mask. */
    static std::vector<StylizedLab::Lab> buildColorCenters (const cv::Mat& lab, const cv::Mat& mask);

    /** The labels of the regions of one side grown over the whole map (breadth-first, 4-connected,
        left, right, up, down): every pixel takes the region of that side reached in the fewest steps.
        Empty when no region has that side; the labels themselves (shared) when every pixel is of that
        side. */
    static cv::Mat extendSideLabels (const cv::Mat& labels, const std::vector<SimplifiedRegion>& regions, int side);

    /** The colour of every region (regionCount of them) for the settings' colour mode:
        0 the grouping's own colours; 1 those colours shuffled by the variation seed; 2 the nearest
        colour of the custom palette, offset by the seed; 3 a saturation push; 4 a moderate painterly
        hue, saturation and value curve with cool shadows and warm lights; 5 a strong one; 6 mode 4
        shuffled. An empty palette falls back to five built-in colours; a region without a group takes
        the first colour. */
    static RegionColorAssignment assignRegionColors (const Settings& settings, int regionCount,
                                                     const RegionColorGrouping::Result& grouping);

    /** The label the user sees for colour mode 0..6 ("Original", ..., "Enhanced Source Variation"); an
        empty text for any other value. */
    static const char* colorModeLabel (int mode) noexcept;

    /** The five colours used when a mode's palette is empty. */
    static const std::vector<Rgb>& builtInPalette();

    /** The piecewise-linear hue remap of the painterly modes, in degrees (above 360 unchanged). */
    static float remapHue (float degrees) noexcept;

    static constexpr int minColorCount = 8, maxColorCount = 65;
    static constexpr int workingLimit = 1024;
    static constexpr int customPaletteLimit = 27;
    static constexpr int colorModeCount = 7;
};
