// The start, continue and finish steps of a filter run.

#include "plugin/entry/JobInput.h"
#include "plugin/entry/PluginExports.h"
#include "plugin/entry/PluginGlobals.h"
#include "plugin/wait/EditorProcess.h"
#include "plugin/wait/PluginAlerts.h"
#include "plugin/wait/VelimoraPluginJobController.h"

#include "bridge/folders/JobMarkers.h"
#include "bridge/payloads/HostImagePayload.h"
#include "bridge/payloads/ResultPayloadReader.h"
#include "bridge/payloads/ValidateInput.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    using namespace VelimoraPluginBridge;

    constexpr const char* genericFailure = "The plugin could not complete this operation.";

    // The message with gEffectName in place of "%@".
    std::string withEffectName (std::string text)
    {
        // Only the first "%@" is replaced; text without one comes back unchanged.
        if (const auto at = text.find ("%@"); at != std::string::npos)
            text.replace (at, 2, gEffectName);
        return text;
    }

    void alert (const std::string& text)
    {
        PluginAlerts::show (text, gFilterRecord->hostShowsNoWindows != 0);
    }

    // Also clears the rectangles, so the host is asked for nothing more. It does not end the step:
    // callers return themselves.
    void fail (int16_t code)
    {
        SetParamBlockCancelled (code);
    }

    void forgetSettingsText()
    {
        // Deleting null does nothing, so this can run at the start and at the end of a run whether
        // or not text was read.
        delete[] globals->settingsText;
        globals->settingsText = nullptr;
        globals->settingsLength = 0;
    }

    // Writes "input.dat": name, settings, the header from the host record, ICC profile, pixels, mask.
    bool writeInput (PayloadWriter& writer, int32_t rows)
    {
        // The blocks follow a fixed order without names, so an absent one still writes a zero
        // length to keep the later ones in place.
        const auto& record = *gFilterRecord;
        writer.textBlock (gEffectName);
        if (ReadActionData())
        {
            const std::string settings (globals->settingsText, (size_t) globals->settingsLength);
            writer.textBlock (settings);
            JobMarkers::writeAction (globals->session->folder, settings);
        }
        else
            writer.length (0);

        // Fourteen numbers whose order is part of the file format. Rectangles go out left, top,
        // right, bottom, unlike the host's top-first layout.
        for (const int32_t value : { (int32_t) record.inHiPlane, (int32_t) record.inLoPlane,
                                     (int32_t) record.inRect.left, (int32_t) record.inRect.top,
                                     (int32_t) record.inRect.right, (int32_t) record.inRect.bottom,
                                     (int32_t) record.imageMode, record.inRowBytes, record.haveMask ? 1 : 0,
                                     (int32_t) record.maskRect.left, (int32_t) record.maskRect.top,
                                     (int32_t) record.maskRect.right, (int32_t) record.maskRect.bottom,
                                     record.maskRowBytes })
            writer.number (value);

        if (record.iCCprofileSize > 0 && record.iCCprofileData != nullptr)
            writer.dataBlock (record.iCCprofileData, (size_t) record.iCCprofileSize);
        else
            writer.length (0);

        // Multiplied in 64 bits: 20000 rows of 160000 bytes make 3200000000, more than an int32_t
        // holds. A negative row count becomes 0.
        const int64_t pixelBytes = (int64_t) std::max (0, rows) * record.inRowBytes;
        writer.length (pixelBytes);
        if (pixelBytes > 0 && record.inData != nullptr)
            writer.bytes (record.inData, (size_t) pixelBytes);

        if (record.haveMask && record.maskData != nullptr)
        {
            // An inverted mask rectangle gives a negative product, which is written as length 0
            // with no bytes after it.
            const int64_t maskBytes = (int64_t) (record.maskRect.bottom - record.maskRect.top) * record.maskRowBytes;
            writer.length (std::max<int64_t> (0, maskBytes));
            if (maskBytes > 0)
                writer.bytes (record.maskData, (size_t) maskBytes);
        }
        else
            writer.length (0);
        return writer.close();
    }
}

// Fetches the image, writes it to the job's input, reads it back as a check, marks the job ready
// and then runs it. Each failure sets a result and returns; a session already made stays in the
// globals until DoFinish or the next start deletes it.
void DoStart()
{
    forgetSettingsText();
    if (! IsPluginAdvanceStateAvailable())
    {
        alert (withEffectName ("This host does not provide the image-transfer callback required by %@."));
        fail (velimoraParamErr);
        return;
    }
    gFilterRecord->advanceState();
    globals->done = false;

    const VelimoraRect32 whole { 0, 0, gFilterRecord->imageSize.v, gFilterRecord->imageSize.h };
    int16_t fetched = TFXFetchPSImageData (&whole, 1.0);
    if (fetched != velimoraNoErr)
    {
        // The second attempt asks for planes 0 to 2, because the fetch derives its upper plane
        // from this field.
        gFilterRecord->planes = 3;
        fetched = TFXFetchPSImageData (&whole, 1.0);
    }
    if (fetched != velimoraNoErr)
    {
        alert (withEffectName ("The host could not supply the image to %@ (error " + std::to_string (fetched) + ")."));
        *gResult = fetched;
        return;
    }
    // Counted from the requested rectangle rather than imageSize, since coordinates are clamped to
    // 16 bits: an image 40000 high yields 32767 rows here.
    const int32_t rows = gFilterRecord->inRect.bottom - gFilterRecord->inRect.top;

    // A run that never reached DoFinish may have left its session behind.
    delete globals->session;
    globals->session = new Session();
    auto& job = *globals->session;
    PluginError error;
    if (! job.create (VelimoraPluginTargetBundle(), &error))
    {
        alert (error.message.empty() ? genericFailure : error.message);
        fail (velimoraOpenErr);
        return;
    }

    auto writer = openJobInput (job);
    if (writer == nullptr)
    {
        fail (velimoraOpenErr);
        return;
    }
    if (! writeInput (*writer, rows))
    {
        fail (velimoraWritErr);
        return;
    }
    // Lets go of the writer before the same file is opened for reading.
    writer.reset();

    bool valid = false;
    {
        PayloadReader reader (job.folder.descriptor(), "input.dat");
        // Besides checking the file, this receives the layout that DoContinue later uses to size
        // and copy the result.
        valid = validateInput (reader, job.inputLayout);
    }
    if (! valid || ! job.setState ("ready", {}, nullptr))
    {
        alert (withEffectName ("The image could not be prepared for %@. Check available disk space and the image mode."));
        fail (velimoraWritErr);
        return;
    }
    // The marker comes last, once the input has passed its check and the state is "ready", so it
    // never announces a half-prepared job.
    if (JobMarkers::writeReady (job.folder) != 0)
    {
        fail (velimoraWritErr);
        return;
    }

    // Any false return is reported to the host as a cancellation, whatever the cause.
    if (! VelimoraRunPluginJob (job, gFilterRecord->hostShowsNoWindows != 0, gFilterRecord->abortProc))
        fail (velimoraUserCanceledErr);
}

void DoContinue()
{
    // Once the result is delivered, a further call does nothing and keeps the velimoraNoErr set by
    // PluginMain.
    if (globals->done)
        return;
    auto* job = globals->session;
    if (job == nullptr || job->state() != "complete")
    {
        fail (velimoraUserCanceledErr);
        return;
    }

    const auto& layout = job->inputLayout;
    PayloadReader file (job->folder.descriptor(), "output.dat");
    ResultPayloadReader result (file, layout);
    std::string settings;
    // The head comes before the rows in the file, so it has to be read first; it also yields the
    // settings to be recorded.
    if (! result.readHead (&settings))
    {
        fail (velimoraReadErr);
        return;
    }
    // The bytes of a row that hold pixels, without padding. At 1000 pixels of 4 bytes this is
    // 4000: a host row of 4096 bytes is enough, one of 3999 is refused.
    const int64_t copyBytes = (int64_t) layout.width * layout.bytesPerPixel;
    if (gFilterRecord->outData == nullptr || gFilterRecord->outRowBytes < copyBytes)
    {
        fail (velimoraParamErr);
        return;
    }
    // Rows arrive in batches of about a megabyte; no more of the image is held at once. Rows packed alike
    // in the file and in the host's buffer are read straight into the buffer.
    const bool packedAlike = layout.rowBytes == copyBytes && gFilterRecord->outRowBytes == copyBytes;
    // Rows of 4000 bytes give batches of 262. A row longer than a megabyte still gets a batch of
    // one, and the inner max avoids dividing by zero.
    const int32_t batchRows = std::max (1, std::min (layout.height, (int32_t) ((1 << 20) / std::max (1, layout.rowBytes))));
    std::vector<char> rows (packedAlike ? 0 : (size_t) batchRows * (size_t) layout.rowBytes);
    auto* output = static_cast<char*> (gFilterRecord->outData);
    for (int32_t y = 0; y < layout.height;)
    {
        const int32_t count = std::min (batchRows, layout.height - y);
        char* destination = packedAlike ? output + (int64_t) y * copyBytes : rows.data();
        if (! result.readRows (destination, count))
        {
            fail (velimoraReadErr);
            return;
        }
        if (packedAlike)
        {
            // The rows are already in place, so y advances by the whole batch; on the other path
            // the copy loop advances it.
            y += count;
            continue;
        }
        // File and host rows may have different strides, so each is copied by itself, and only its
        // pixel bytes: padding in the host's buffer stays untouched.
        for (int32_t i = 0; i < count; ++i, ++y)
            std::memcpy (output + (int64_t) y * gFilterRecord->outRowBytes, rows.data() + (size_t) i * (size_t) layout.rowBytes,
                         (size_t) copyBytes);
    }

    delete[] gMemoryStream;
    gMemoryStream = new char[settings.size() + 1];
    std::memcpy (gMemoryStream, settings.data(), settings.size());
    gMemoryStream[settings.size()] = 0;
    // The size leaves out the NUL. WriteForAction takes 0 to mean that there is nothing to record.
    gMemoryStreamSize = (int32_t) settings.size();

    // Set before the host is called, so the run counts as delivered even if advancing returns an
    // error, and DoFinish then records its settings.
    globals->done = true;
    gFilterRecord->outRect = { 0, 0, (int16_t) layout.height, (int16_t) layout.width };
    gFilterRecord->inData = nullptr;
    gFilterRecord->outData = nullptr;
    const int16_t advanced = TFXAdvancePluginState();
    // The output rectangle has to stand until the host has advanced; clearing it afterwards ends
    // the requests.
    ClearRectangles();
    *gResult = advanced;
}

// Closes the job, then records the settings, then frees what both used. It also runs without a
// session.
void DoFinish()
{
    if (auto* job = globals->session)
    {
        // Without a delivered result the job is told to stop before its session goes away.
        if (! globals->done)
            job->requestCancel();
        if (job->manifest)
            if (const auto id = job->manifest->getString ("id"))
            {
                PropertyList finished;
                finished.setString ("id", *id);
                job->write (finished, "host-finished.plist", nullptr);
            }
        // The folder is removed only if no editor process is known or it has ended; a running one
        // keeps its files.
        if (job->editorPid <= 0 || EditorProcess::hasEnded ((pid_t) job->editorPid))
            job->removeOwnedDirectory();
        delete job;
        globals->session = nullptr;
    }
    // Must come before gMemoryStream is freed, since that is the text it records.
    if (globals->done)
        WriteForAction();
    delete[] gMemoryStream;
    gMemoryStream = nullptr;
    gMemoryStreamSize = 0;
    // The run's recorded settings went into its input; nothing reads them after the run.
    forgetSettingsText();
    gFilterRecord->haveMask = 0;
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    // The slot belongs to this call only. From here SetParamBlockCancelled writes no code until
    // PluginMain sets it again.
    gResult = nullptr;
}
