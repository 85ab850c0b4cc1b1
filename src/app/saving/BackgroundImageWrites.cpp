/*
 * Saves a picture on a detached thread and reports the outcome on the message thread.
 * PendingWrites brackets the work: begin runs on the caller's side, end at the close of the
 * thread, or in the outer catch when no thread could be started.
 */
#include "app/saving/BackgroundImageWrites.h"

#include "app/saving/OutputFailureAlert.h"
#include "framework-adaptations/PendingWrites.h"
#include "imaging/output/ImageFileSaver.h"

#include <juce_events/juce_events.h>

#include <thread>

void BackgroundImageWrites::start (SxRef<SxImageRgbaBytes> picture, bool hasAlpha, ImageSaveProperties properties,
                                   const juce::File& target, std::function<void (bool)> done)
{
    PendingWrites::installQuitWait();
    // Counted before the thread exists, so that a quit asked for right after this call waits too.
    PendingWrites::begin();
    try
    {
    // The thread is detached and can outlive this call, so it owns what it uses; target, a
    // reference, is captured as a copy.
    std::thread ([picture = std::move (picture), hasAlpha, properties = std::move (properties), target,
                  done = std::move (done)]() mutable
    {
        juce::String error;
        bool written = false;
        try
        {
            written = picture && ImageFileSaver::save (*picture, hasAlpha, properties, target, error);
            if (! picture)
                error = "There is no picture to save.";
        }
        catch (const std::bad_alloc&)
        {
            error = "There was not enough memory to write \"" + target.getFileName() + "\".";
        }
        // The pixels are freed before the alert and the callback, which need only the outcome.
        picture = {};
        if (! written)
            OutputFailureAlert::show ("Image Not Saved", error);
        if (done)
            juce::MessageManager::callAsync ([done, written] { done (written); });
        PendingWrites::end();
    }).detach();
    }
    catch (const std::exception&)
    {
        // The thread never ran, so its own end will not come; this one balances begin.
        PendingWrites::end();
        OutputFailureAlert::show ("Image Not Saved", "\"" + target.getFileName() + "\" could not be written: no thread was free.");
    }
}
