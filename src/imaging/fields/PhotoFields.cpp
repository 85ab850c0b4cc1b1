#include "imaging/fields/PhotoFields.h"

#include "core/system/BackgroundPriority.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/filters/TensorFields.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <system_error>

namespace
{
    struct Fields
    {
        SharedFloatGrid orientation, coherence, edge;

        // The analysis started last in the background; invalid when none was. Declared last, so at exit
        // it is waited for before the grids it installs are destroyed.
        std::mutex pendingLock;
        std::shared_future<void> pending;
    };

    Fields& fields() noexcept
    {
        static Fields f;
        return f;
    }

    std::shared_future<void> pendingAnalysis()
    {
        auto& f = fields();
        const std::lock_guard<std::mutex> lock (f.pendingLock);
        return f.pending;
    }

    SharedFloatGrid get (const SharedFloatGrid& slot) { return std::atomic_load (&slot); }
    void put (SharedFloatGrid& slot, SharedFloatGrid value) { std::atomic_store (&slot, std::move (value)); }

    // Channel k of the tensor field as a grid.
    template <typename CellFunction>
    std::shared_ptr<FloatGrid> gridOf (const TensorField& tensors, CellFunction cell)
    {
        const int w = (int) tensors.width(), h = (int) tensors.height();
        auto grid = std::make_shared<FloatGrid> ((uint32_t) w, (int32_t) h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                grid->at (x, y) = cell (tensors.at (x, y, TensorField::xx), tensors.at (x, y, TensorField::xy),
                                        tensors.at (x, y, TensorField::yy));
        return grid;
    }

    void normaliseByPercentile (FloatGrid& grid)
    {
        const size_t n = grid.values.size();
        if (n == 0)
            return;
        std::vector<float> sorted (grid.values);
        const size_t rank = std::min ((size_t) std::floor (0.99 * (double) n), n - 1);
        std::nth_element (sorted.begin(), sorted.begin() + (std::ptrdiff_t) rank, sorted.end());
        const float p = sorted[rank];
        if (! (p >= 0.00000001f))
            return;
        for (float& v : grid.values)
            v = std::min (1.0f, v / p);
    }

    // Computes the fields of photo and installs them; an empty photo clears them.
    void installFields (const SxImageRgbaBytes& photo)
    {
        auto& slots = fields();
        if (photo.isEmpty())
        {
            put (slots.orientation, nullptr);
            put (slots.coherence, nullptr);
            put (slots.edge, nullptr);
            return;
        }

        // The direction across the structure: the diffusion tensor's minor axis, in (-pi/2, pi/2]. The
        // painters turn their dabs a quarter turn from it, so strokes run along edges and contours. (The
        // tensor's major axis lies along them; atan2 of its first column alone falls to 0 on any edge whose
        // tensor has no xy part, which laid strokes across horizontal edges.)
        // The structure tensors do not depend on the diffusion tensors: they are built on a second thread
        // meanwhile, each exactly as on its own.
        auto structureTensors = std::async (std::launch::async, [&photo] { return computeStructureTensors (photo, 1.75f, 1.0f); });
        const auto diffusion = diffusionTensorsFromImage (photo, false, false, 1.75f, 1.0f);
        put (slots.orientation, gridOf (diffusion, [] (float a, float b, float c)
        {
            constexpr float halfPi = 1.57079632679489661923f;
            const float along = 0.5f * std::atan2 (2.0f * b, a - c);
            return along > 0.0f ? along - halfPi : along + halfPi;
        }));

        const auto structure = structureTensors.get();
        put (slots.coherence, gridOf (structure, [] (float a, float b, float c)
        {
            const float v = ((a - c) * (a - c) + 4.0f * b * b) / ((a + c) * (a + c) + 0.00000001f);
            return std::clamp (v, 0.0f, 1.0f);
        }));
        auto edge = gridOf (structure, [] (float a, float, float c) { return a + c > 0.0f ? std::sqrt (a + c) : 0.0f; });
        normaliseByPercentile (*edge);
        put (slots.edge, std::move (edge));
    }
}

void waitForPhotoFields()
{
    // Waited on outside the lock: a new analysis may be asked for meanwhile and waits its turn.
    if (auto analysis = pendingAnalysis(); analysis.valid())
        analysis.wait();
}

SharedFloatGrid photoOrientationField() { waitForPhotoFields(); return get (fields().orientation); }
SharedFloatGrid photoCoherenceField() { waitForPhotoFields(); return get (fields().coherence); }
SharedFloatGrid photoEdgeField() { waitForPhotoFields(); return get (fields().edge); }

void setPhotoOrientationField (SharedFloatGrid field) { waitForPhotoFields(); put (fields().orientation, std::move (field)); }
void setPhotoCoherenceField (SharedFloatGrid field) { waitForPhotoFields(); put (fields().coherence, std::move (field)); }
void setPhotoEdgeField (SharedFloatGrid field) { waitForPhotoFields(); put (fields().edge, std::move (field)); }

void analysePhotoFields (const SxImageRgbaBytes& photo)
{
    waitForPhotoFields();
    installFields (photo);
}

void analysePhotoFieldsInBackground (SxRef<SxImageRgbaBytes> photo)
{
    // One at a time, in the order asked: the photo asked for last installs its fields last.
    auto& f = fields();
    const std::lock_guard<std::mutex> lock (f.pendingLock);
    if (f.pending.valid())
        f.pending.wait();
    try
    {
        f.pending = std::async (std::launch::async, [photo]() mutable
        {
            lowerThisThreadsPriority();
            installFields (photo ? *photo : SxImageRgbaBytes());
            photo = {};   // not kept alive by the finished analysis
        }).share();
    }
    catch (const std::system_error&)
    {
        // No thread to spare: analysed here.
        f.pending = {};
        installFields (photo ? *photo : SxImageRgbaBytes());
    }
}

float lookupFieldAt (const FloatGrid& field, float x, float y, int w, int h) noexcept
{
    if (field.isEmpty() || w <= 0 || h <= 0)
        return 0.0f;
    // Not-a-number goes to 0 with the negatives.
    x = x > 0.0f ? std::min (x, (float) (w - 1)) : 0.0f;
    y = y > 0.0f ? std::min (y, (float) (h - 1)) : 0.0f;
    const int column = std::clamp ((int) (x * (float) field.width / (float) w), 0, (int) field.width - 1);
    const int row = std::clamp ((int) (y * (float) field.height / (float) h), 0, field.height - 1);
    return field.at (column, row);
}
