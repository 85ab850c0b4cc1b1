#pragma once

#include "effects/layers/stylized/StylizedLab.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

// A label map laid over a larger image, read nearest and centre-aligned: source row r reads label row
// floor((2r + 1) * labelRows / (2 * sourceRows)), columns alike. The source pixels that read one label
// pixel form its cell.
namespace StylizedCells
{
    // The source rows [rows[j], rows[j + 1]) that read label row j, and the columns alike.
    struct Grid
    {
        std::vector<int> rows, columns;

        static Grid over (cv::Size source, cv::Size labels);
        // True when every cell's byte totals fit in 16 bits (cells of at most 257 pixels).
        bool sumsFitIn16Bits() const noexcept;
    };

    // One label row's byte totals, column by column then cell by cell: addRows adds a chunk of the
    // row's source rows (at most rowsPerChunk, within 16 bits) per column and keeps each column's least
    // alpha; addCell adds a cell's columns to its totals.
    struct ColumnSums
    {
        static constexpr int rowsPerChunk = 257;

        explicit ColumnSums (int sourceColumns);

        void startRow (int cells);
        // opaqueRows, when given, marks the rows whose alpha is all 255: their source bytes are not read.
        void addRows (const cv::Mat& source, const cv::Mat& lab, const uint8_t* opaqueRows, int first, int last);
        void addCell (int left, int right, size_t cell) noexcept;

        std::vector<uint16_t> lanes;
        std::vector<uint8_t> leastSource;
        // Per cell of the label row: every alpha 255, and the L, a, b byte totals.
        std::vector<uint8_t> opaque;
        std::vector<int64_t> l, a, b;
    };

    // Sums label row j's cells of an R, G, B, A source and its 8-bit L*a*b*; counted (column) says
    // which cells to sum.
    template <typename Counted>
    void sumLabelRow (const cv::Mat& source, const cv::Mat& lab, const uint8_t* opaqueRows, const Grid& grid, int j,
                      ColumnSums& columns, Counted&& counted)
    {
        const int top = grid.rows[(size_t) j], bottom = grid.rows[(size_t) j + 1];
        const int cells = (int) grid.columns.size() - 1;
        columns.startRow (cells);
        for (int first = top; first < bottom; first += ColumnSums::rowsPerChunk)
        {
            columns.addRows (source, lab, opaqueRows, first, std::min (bottom, first + ColumnSums::rowsPerChunk));
            for (int c = 0; c < cells; ++c)
                if (counted (c))
                    columns.addCell (grid.columns[(size_t) c], grid.columns[(size_t) c + 1], (size_t) c);
        }
    }

    // Label rows [first, end) of converted.cellSums (CV_16UC4: L, a, b byte totals, then 1 when every
    // pixel of the cell is opaque), from the converted rows of those cells. The grid's sums fit in 16 bits.
    void sumCells (const cv::Mat& source, const Grid& grid, int first, int end, StylizedLab::ConvertedImage& converted);
}
