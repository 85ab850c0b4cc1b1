#pragma once

#include "imaging/metadata/ExifRecord.h"
#include "imaging/output/ImageFileType.h"

#include <optional>

// What a saved image file carries besides its pixels: the file type with its options (as the save panel
// hands them out) and what the caller adds, the photo's resolution and EXIF record.
struct ImageSaveProperties
{
    ImageFileType type = ImageFileType::jpeg;

    // "Lossy compression quality", 0 to 1 (JPEG and JPEG 2000; 1 is lossless for JPEG 2000). None: the
    // writer's default.
    std::optional<float> quality;

    // The TIFF compression scheme (5: LZW). None: LZW.
    std::optional<int> tiffCompression;

    // Dots per inch; 72 unless the photo said otherwise.
    float dpiX = 72.0f, dpiY = 72.0f;

    ExifRecord exif;
};
