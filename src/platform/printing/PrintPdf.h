#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/printing/PrintLayout.h"

// The print job's document: a PDF 1.4 file of one page of the layout's page size, holding the picture as
// one JPEG image (DCTDecode, RGB) drawn into the layout's picture rectangle. The picture's alpha is
// ignored: callers lay a transparent picture over white first (flattenOntoColor). Written into a temporary file beside the target that replaces it when complete.
namespace PrintPdf
{
    // quality: the JPEG quality, 0 to 1. False when the picture is empty or the file cannot be written.
    bool write (const SxImageRgbaBytes& picture, const PrintLayout& layout, const juce::File& target,
                float quality = 0.92f);
}
