#pragma once

// ICC profiles made with Little CMS for the colour-conversion tests and benchmarks.

#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace IccProfiles
{
    /** An RGB profile with sRGB's primaries, a D65 white and a plain gamma curve, as ICC bytes. */
    inline std::vector<uint8_t> gammaRgb (double gamma)
    {
        cmsCIExyY white;
        cmsWhitePointFromTemp (&white, 6504);
        const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
        cmsToneCurve* curve = cmsBuildGamma (nullptr, gamma);
        cmsToneCurve* curves[3] = { curve, curve, curve };
        cmsHPROFILE profile = cmsCreateRGBProfile (&white, &primaries, curves);
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem (profile, nullptr, &size);
        std::vector<uint8_t> bytes (size);
        cmsSaveProfileToMem (profile, bytes.data(), &size);
        cmsCloseProfile (profile);
        cmsFreeToneCurve (curve);
        return bytes;
    }
}
