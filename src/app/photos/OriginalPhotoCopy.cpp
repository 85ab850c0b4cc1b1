#include "app/photos/OriginalPhotoCopy.h"

#include "framework-adaptations/PendingWrites.h"
#include "imaging/storage/ImageStoredForms.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
    std::mutex writing;                     // one write at a time
    std::atomic<juce::uint64> latest { 0 }; // the number of the newest write asked for
    std::atomic<int> inFlight { 0 };        // writes asked for and not finished
}

void OriginalPhotoCopy::writeInBackground (SxRef<SxImageRgbaBytes> photo)
{
    PendingWrites::installQuitWait();
    const auto number = ++latest;
    PendingWrites::begin();
    ++inFlight;
    try
    {
        // The thread takes a reference of its own: the caller's stays for the fallback below.
        std::thread ([photo, number]() mutable
        {
            {
                const std::lock_guard<std::mutex> lock (writing);
                if (number == latest.load() && photo)
                    ImageStoredForms::writeAppSupportFile (*photo, ImageStoredForms::originalPhotoFileName);
            }
            photo = {};
            --inFlight;
            PendingWrites::end();
        }).detach();
    }
    catch (const std::exception&)
    {
        // No thread to spare: written here, as before.
        if (photo)
            ImageStoredForms::writeAppSupportFile (*photo, ImageStoredForms::originalPhotoFileName);
        --inFlight;
        PendingWrites::end();
    }
}

void OriginalPhotoCopy::waitUntilWritten()
{
    while (inFlight.load() > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
}
