// The host-record helpers: rectangles, data pointers and the host's procedures of the current call.

#include "plugin/entry/PluginExports.h"
#include "plugin/entry/PluginGlobals.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Truncates toward zero and clamps before narrowing, because converting an out-of-range double
    // to int16_t is undefined. 101 at 0.5 gives 50, -101 gives -50, and 40000 at 1.0 gives 32767.
    int16_t scaledCoordinate (int32_t value, double scale)
    {
        const double scaled = std::trunc ((double) value * scale);
        return (int16_t) std::clamp (scaled, (double) INT16_MIN, (double) INT16_MAX);
    }

    // Goes through ScaleShortRect so that large 32-bit coordinates clamp instead of wrapping.
    VelimoraRect16 shortRect (const VelimoraRect32& rect)
    {
        return ScaleShortRect (&rect, 1.0);
    }

    // The fields run top, left, bottom, right, so the height (v) comes before the width (h). The
    // record is not checked here; callers test gFilterRecord first.
    VelimoraRect32 wholeImage()
    {
        return { 0, 0, gFilterRecord->imageSize.v, gFilterRecord->imageSize.h };
    }
}

void ClearRectangles()
{
    if (gFilterRecord == nullptr)
        return;
    gFilterRecord->inRect = {};
    gFilterRecord->outRect = {};
    gFilterRecord->maskRect = {};
}

extern "C"
{
    VelimoraRect16 ScaleShortRect (const VelimoraRect32* rect, double scale)
    {
        if (rect == nullptr)
            return {};
        return { scaledCoordinate (rect->top, scale), scaledCoordinate (rect->left, scale),
                 scaledCoordinate (rect->bottom, scale), scaledCoordinate (rect->right, scale) };
    }

    // Fills in the whole request and then lets the host act on it, so every field has to be set
    // before the advance call at the end. The return value is the host's own, or velimoraParamErr
    // when the record, the rectangle or the callback is absent.
    int16_t TFXFetchPSImageData (const VelimoraRect32* rect, double scale)
    {
        if (gFilterRecord == nullptr || rect == nullptr)
            return velimoraParamErr;
        gFilterRecord->inRect = gFilterRecord->outRect = ScaleShortRect (rect, scale);
        if (gFilterRecord->haveMask)
        {
            // The mask area comes from the filter rectangle, not from rect. It is widened to 32
            // bits so that it takes the same scaling and clamping as the image.
            const auto& filter = gFilterRecord->filterRect;
            const VelimoraRect32 filterRect { filter.top, filter.left, filter.bottom, filter.right };
            gFilterRecord->maskRect = ScaleShortRect (&filterRect, scale);
            gFilterRecord->maskRate = ConvertLongToFixed (1);
            gFilterRecord->maskPadding = -1;
        }
        gFilterRecord->inLoPlane = gFilterRecord->outLoPlane = 0;
        // The plane range is inclusive: with planes at 3 it runs from 0 to 2. DoStart relies on
        // this when it changes planes and fetches again.
        gFilterRecord->inHiPlane = gFilterRecord->outHiPlane = (int16_t) (gFilterRecord->planes - 1);
        gFilterRecord->inputRate = ConvertLongToFixed (1);
        gFilterRecord->inputPadding = gFilterRecord->outputPadding = -1;
        return TFXAdvancePluginState();
    }

    void TFXSetPSSizeImageRect (void)
    {
        if (gFilterRecord == nullptr)
            return;
        const auto whole = wholeImage();
        // An image 40000 wide is requested only up to 32767, since the record's rectangles hold
        // 16-bit coordinates.
        gFilterRecord->inRect = gFilterRecord->outRect = shortRect (whole);
    }

    void TFXGetPSImageRect (VelimoraRect32* rect)
    {
        // Without a record the caller's rectangle keeps its old contents, so it should be
        // initialised beforehand.
        if (gFilterRecord != nullptr && rect != nullptr)
            *rect = wholeImage();
    }

    void TFXSetPSImageRect (const VelimoraRect32* rect)
    {
        if (gFilterRecord != nullptr && rect != nullptr)
            gFilterRecord->inRect = gFilterRecord->outRect = shortRect (*rect);
    }

    void TFXSetPSImageInRect (const VelimoraRect32* rect)
    {
        if (gFilterRecord != nullptr && rect != nullptr)
            gFilterRecord->inRect = shortRect (*rect);
    }

    void TFXSetPSImageOutRect (const VelimoraRect32* rect)
    {
        if (gFilterRecord != nullptr && rect != nullptr)
            gFilterRecord->outRect = shortRect (*rect);
    }

    void TFXSetPSImageDataPtr (void* data)
    {
        if (gFilterRecord != nullptr)
            gFilterRecord->inData = gFilterRecord->outData = data;
    }

    void TFXSetPSImageInDataPtr (void* data)
    {
        if (gFilterRecord != nullptr)
            gFilterRecord->inData = data;
    }

    void TFXSetPSImageOutDataPtr (void* data)
    {
        if (gFilterRecord != nullptr)
            gFilterRecord->outData = data;
    }

    void TFXGetPSImageSize (int64_t* width, int64_t* height)
    {
        // Either pointer may be null when the caller wants just one dimension. Without a record
        // the dimensions come back as 0.
        if (width != nullptr)
            *width = TFXGetPSImageWidth();
        if (height != nullptr)
            *height = TFXGetPSImageHeight();
    }

    int32_t TFXGetPSImageWidth (void) { return gFilterRecord != nullptr ? gFilterRecord->imageSize.h : 0; }
    int32_t TFXGetPSImageHeight (void) { return gFilterRecord != nullptr ? gFilterRecord->imageSize.v : 0; }

    int16_t TFXAdvancePluginState (void)
    {
        // Covers a missing record as well as a missing callback, so callers get an error code
        // instead of a call through null.
        if (! IsPluginAdvanceStateAvailable())
            return velimoraParamErr;
        return gFilterRecord->advanceState();
    }

    void SetParamBlockCancelled (int16_t code)
    {
        // Clearing the rectangles leaves the host no further area to deliver, and the code tells
        // it why. Both halves cope with null globals, so this also works when no call is in
        // progress.
        ClearRectangles();
        if (gResult != nullptr)
            *gResult = code;
    }

    // These four tests check the record before the callback, so they simply answer false when no
    // record is set.
    bool IsPluginAdvanceStateAvailable (void) { return gFilterRecord != nullptr && gFilterRecord->advanceState != nullptr; }
    bool IsPluginTestAbortAvailable (void) { return gFilterRecord != nullptr && gFilterRecord->abortProc != nullptr; }
    bool IsPluginUpdateProgressAvailable (void) { return gFilterRecord != nullptr && gFilterRecord->progressProc != nullptr; }
    bool IsPluginDisplayPixelsAvailable (void) { return gFilterRecord != nullptr && gFilterRecord->displayPixels != nullptr; }

    // 16.16 fixed point: 1 becomes 65536 and 3 becomes 196608. The shift is done unsigned so that
    // negative values are well defined, and a value outside the 16-bit range loses its upper bits.
    VelimoraFixed ConvertLongToFixed (int32_t value) { return (VelimoraFixed) ((uint32_t) value << 16); }

    void CopyRect (VelimoraRect32* destination, const VelimoraRect32* source)
    {
        if (destination != nullptr && source != nullptr)
            *destination = *source;
    }

    int32_t SwapLongIfNeeded (int32_t value) { return value; }
    int16_t BYTE_SWAP_SHORT (int16_t value) { return value; }
    int16_t BYTE_SWAP_SHORT_INTELTOPPC (int16_t value) { return value; }
    int16_t BYTE_SWAP_SHORT_PPCTOINTEL (int16_t value) { return value; }
    int32_t BYTE_SWAP_LONG (int32_t value) { return value; }
    int32_t BYTE_SWAP_LONG_INTELTOPPC (int32_t value) { return value; }
    int32_t BYTE_SWAP_LONG_PPCTOINTEL (int32_t value) { return value; }
}
