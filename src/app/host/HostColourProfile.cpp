/*
 * Opens the host's profile from memory, pairs it with a built-in sRGB profile in the requested
 * direction, and runs the resulting transform over bands of rows. Failures before the transform
 * starts return false with the image untouched.
 */
#include "app/host/HostColourProfile.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"

#include <lcms2.h>

bool HostColourProfile::convert (SxImageRgbaBytes& image, const std::vector<uint8_t>& hostProfile, Direction direction)
{
    // Little CMS takes a 32-bit length, so a larger profile would be cut short by the cast below.
    if (hostProfile.empty() || hostProfile.size() > (size_t) UINT32_MAX || image.isEmpty())
        return false;
    cmsHPROFILE host = cmsOpenProfileFromMem (hostProfile.data(), (cmsUInt32Number) hostProfile.size());
    if (host == nullptr)
        return false;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const bool toSrgb = direction == Direction::hostToSrgb;
    cmsHTRANSFORM transform = srgb == nullptr ? nullptr
        : cmsCreateTransform (toSrgb ? host : srgb, TYPE_ARGB_8, toSrgb ? srgb : host, TYPE_ARGB_8, INTENT_PERCEPTUAL, 0);
    // The transform no longer needs its profiles once created. Closing them before the null check
    // releases them on failure too.
    cmsCloseProfile (host);
    if (srgb != nullptr)
        cmsCloseProfile (srgb);
    if (transform == nullptr)
        return false;

    // In place: the output pixel type equals the input's, and the alpha bytes are not written.
    const int width = image.getWidth();
    parallelForRows (image.getHeight(), rowsForPixels (width), [&] (int first, int end)
    {
        // Bands cover rows first to end - 1 and do not overlap, so they can share one transform.
        cmsDoTransformLineStride (transform, image.getRow (first), image.getRow (first), (cmsUInt32Number) width,
                                  (cmsUInt32Number) (end - first), (cmsUInt32Number) width * 4, (cmsUInt32Number) width * 4, 0, 0);
    });
    cmsDeleteTransform (transform);
    return true;
}
