/*
 * Splits a source image into the cells that read each pixel of a label map and totals their L, a,
 * b bytes and opacity. Grid::over yields the band boundaries of rows and columns. sumLabelRow then
 * has ColumnSums collapse a chunk of source rows into 16-bit totals per column, and fold those
 * columns into 64-bit cell totals before the next chunk clears them. sumCells narrows the results
 * to 16 bits, so it needs a grid for which sumsFitIn16Bits holds.
 */
#include "effects/layers/stylized/StylizedCells.h"

#include <limits>

namespace StylizedCells
{
    namespace
    {
        // Source index i's label index: floor((2i + 1) * small / (2 * large)), for every i.
        std::vector<int> centreAlignedTable (int large, int small)
        {
            // With large 5 and small 2 the quotients 2/10, 6/10, 10/10, 14/10 and 18/10 give the
            // table 0, 0, 1, 1, 1, so bands returns 0, 2, 5.
            std::vector<int> table ((size_t) large);
            for (int i = 0; i < large; ++i)
                table[(size_t) i] = (int) (((2 * (int64_t) i + 1) * small) / (2 * (int64_t) large));
            return table;
        }

        // The first source index that reads each label index: [first[j], first[j + 1]).
        std::vector<int> bands (int large, int small)
        {
            const auto table = centreAlignedTable (large, small);
            // The extra last entry stays at large and closes the last band. Walking the table
            // backwards leaves the lowest source index in each entry.
            std::vector<int> first ((size_t) small + 1, large);
            for (int r = large - 1; r >= 0; --r)
                first[(size_t) table[(size_t) r]] = r;
            // When small exceeds large, some label indices are read by no source index; they take
            // the next start and become empty bands. Large 2 and small 4 give 0, 0, 1, 1, 2.
            for (int j = small - 1; j >= 0; --j)
                first[(size_t) j] = std::min (first[(size_t) j], first[(size_t) j + 1]);
            return first;
        }

        int widest (const std::vector<int>& first)
        {
            int most = 0;
            for (size_t j = 0; j + 1 < first.size(); ++j)
                most = std::max (most, first[j + 1] - first[j]);
            return most;
        }
    }

    Grid Grid::over (cv::Size source, cv::Size labels)
    {
        return { bands (source.height, labels.height), bands (source.width, labels.width) };
    }

    bool Grid::sumsFitIn16Bits() const noexcept
    {
        // The widest row band and the widest column band meet in one cell, so their product is the
        // largest cell. At 257 pixels the total can reach 257 * 255 = 65535, exactly the limit.
        return (int64_t) widest (rows) * widest (columns) * 255 <= std::numeric_limits<uint16_t>::max();
    }

    ColumnSums::ColumnSums (int sourceColumns) : lanes ((size_t) sourceColumns * 3), leastSource ((size_t) sourceColumns * 4)
    {
    }

    void ColumnSums::startRow (int cells)
    {
        opaque.assign ((size_t) cells, 1);
        l.assign ((size_t) cells, 0);
        a.assign ((size_t) cells, 0);
        b.assign ((size_t) cells, 0);
    }

    void ColumnSums::addRows (const cv::Mat& source, const cv::Mat& lab, const uint8_t* opaqueRows, int first, int last)
    {
        // Each call starts afresh, so the cells must have taken the previous chunk's columns
        // before this.
        std::fill (lanes.begin(), lanes.end(), (uint16_t) 0);
        std::fill (leastSource.begin(), leastSource.end(), (uint8_t) 255);
        // Pointers and sizes held apart: byte stores could alias the vectors' own fields.
        uint16_t* sum = lanes.data();
        uint8_t* least = leastSource.data();
        const size_t labBytes = lanes.size(), sourceBytes = leastSource.size();
        for (int r = first; r < last; ++r)
        {
            const uint8_t* labRow = lab.ptr<uint8_t> (r);
            for (size_t k = 0; k < labBytes; ++k)
                sum[k] = (uint16_t) (sum[k] + labRow[k]);
            if (opaqueRows != nullptr && opaqueRows[r] != 0)
                continue;
            // The least of all four bytes keeps this one plain vectorised loop; only alpha is read.
            const uint8_t* row = source.ptr<uint8_t> (r);
            for (size_t k = 0; k < sourceBytes; ++k)
                least[k] = std::min (least[k], row[k]);
        }
    }

    void ColumnSums::addCell (int left, int right, size_t cell) noexcept
    {
        uint64_t sums[3] = { 0, 0, 0 };
        uint8_t alpha = 255;
        for (int c = left; c < right; ++c)
        {
            // Rows skipped as opaque left the 255 fill in place, which keeps the minimum right.
            alpha = std::min (alpha, leastSource[(size_t) c * 4 + 3]);
            for (size_t k = 0; k < 3; ++k)
                sums[k] += lanes[(size_t) c * 3 + k];
        }
        // ANDed, as a tall cell arrives in several chunks and one transparent chunk must settle
        // it.
        opaque[cell] &= alpha == 255 ? 1 : 0;
        l[cell] += (int64_t) sums[0];
        a[cell] += (int64_t) sums[1];
        b[cell] += (int64_t) sums[2];
    }

    void sumCells (const cv::Mat& source, const Grid& grid, int first, int end, StylizedLab::ConvertedImage& converted)
    {
        ColumnSums columns (source.cols);
        const int cells = (int) grid.columns.size() - 1;
        for (int j = first; j < end; ++j)
        {
            sumLabelRow (source, converted.lab, converted.opaqueRows.data(), grid, j, columns, [] (int) { return true; });
            uint16_t* out = converted.cellSums.ptr<uint16_t> (j);
            for (int c = 0; c < cells; ++c)
            {
                out[c * 4] = (uint16_t) columns.l[(size_t) c];
                out[c * 4 + 1] = (uint16_t) columns.a[(size_t) c];
                out[c * 4 + 2] = (uint16_t) columns.b[(size_t) c];
                out[c * 4 + 3] = columns.opaque[(size_t) c];
            }
        }
    }
}
