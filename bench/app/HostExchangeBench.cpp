// The host image of a 24 MP 16-bit RGBA payload (192 MB) decoded into the application's image and the
// result encoded back into the host's layout, without and with a host colour profile. Each iteration
// also times a memcpy of the payload's bytes and one bare cmsDoTransform over the decoded image (the
// same transform in the same direction, one call, one thread). Counters: "vs_memcpy" and "vs_transform"
// (our time over the reference), "peak_mb" (peak resident memory of the benchmark, buffers included).

#include "BenchSupport.h"

#include "app/host/HostColourProfile.h"
#include "app/host/HostPixelLayout.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "support/IccProfiles.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <lcms2.h>
#include <memory>

namespace
{
    constexpr int width = 6000, height = 4000;

    HostImageRecord record()
    {
        HostImageRecord r;
        r.right = width;
        r.bottom = height;
        r.imageMode = 11;
        r.highestPlane = 3;
        r.rowBytes = width * 8;
        return r;
    }


    double secondsOf (const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // range(0): 0 decode, 1 encode; range(1): 1 with a host profile.
    void BM_HostExchange24MP16BitRgba (benchmark::State& state)
    {
        const bool encode = state.range (0) == 1;
        const auto profile = state.range (1) == 1 ? IccProfiles::gammaRgb (1.8) : std::vector<uint8_t>();
        const auto host = record();
        std::vector<uint8_t> payload ((size_t) host.pixelBytes());
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = (uint8_t) (i * 31 >> 3);
        std::vector<uint8_t> copy (payload.size());
        SxImageRgbaBytes image (width, height);
        HostPixelLayout::decode (host, payload.data(), false, image, nullptr, 0, height);

        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE hostProfile = profile.empty() ? nullptr : cmsOpenProfileFromMem (profile.data(), (cmsUInt32Number) profile.size());
        // The bare transform goes the case's way: from the host's profile when decoding, to it when encoding.
        cmsHTRANSFORM bare = hostProfile == nullptr ? nullptr
            : cmsCreateTransform (encode ? srgb : hostProfile, TYPE_ARGB_8, encode ? hostProfile : srgb, TYPE_ARGB_8,
                                  INTENT_PERCEPTUAL, 0);
        SxImageRgbaBytes bareTarget (width, height);

        resetPeakMemory();
        double ours = 0.0, memcpyTime = 0.0, transformTime = 0.0;
        for (auto _ : state)
        {
            memcpyTime += secondsOf ([&] { std::memcpy (copy.data(), payload.data(), payload.size()); });
            if (bare != nullptr)
                transformTime += secondsOf ([&] { cmsDoTransform (bare, image.getData(), bareTarget.getData(), (cmsUInt32Number) width * height); });
            // The application converts its own render in place: the copy that keeps this run's image is not timed.
            std::unique_ptr<SxImageRgbaBytes> result (encode && ! profile.empty() ? new SxImageRgbaBytes (image) : nullptr);
            ours += secondsOf ([&] {
                if (encode)
                {
                    auto& rendered = result != nullptr ? *result : image;
                    HostColourProfile::convert (rendered, profile, HostColourProfile::Direction::srgbToHost);
                    auto buffer = HostPixelLayout::encode (host, rendered, nullptr, false);
                    benchmark::DoNotOptimize (buffer.data());
                }
                else
                {
                    SxImageRgbaBytes decoded (width, height);
                    HostPixelLayout::decode (host, payload.data(), false, decoded, nullptr, 0, height);
                    HostColourProfile::convert (decoded, profile, HostColourProfile::Direction::hostToSrgb);
                    benchmark::DoNotOptimize (decoded.getData());
                }
            });
        }
        state.counters["vs_memcpy"] = ours / memcpyTime;
        if (transformTime > 0.0)
            state.counters["vs_transform"] = ours / transformTime;
        state.counters["peak_mb"] = (double) procStatusKb ("VmHWM:") / 1024.0;
        if (bare != nullptr)
            cmsDeleteTransform (bare);
        if (hostProfile != nullptr)
            cmsCloseProfile (hostProfile);
        cmsCloseProfile (srgb);

        // The decode of full 16-bit white is opaque white (a fast wrong answer fails here).
        HostImageRecord one = host;
        one.right = 1; one.bottom = 1;
        const uint16_t white[4] = { 32768, 32768, 32768, 32768 };
        SxImageRgbaBytes check (1, 1);
        HostPixelLayout::decode (one, reinterpret_cast<const uint8_t*> (white), false, check, nullptr, 0, 1);
        if (check.getData()[0] != 255 || check.getData()[1] != 255)
            state.SkipWithError ("decode gives the wrong bytes");
    }
}

BENCHMARK (BM_HostExchange24MP16BitRgba)->Args ({ 0, 0 })->Args ({ 0, 1 })->Args ({ 1, 0 })->Args ({ 1, 1 })
    ->Unit (benchmark::kMillisecond)->Iterations (3);
