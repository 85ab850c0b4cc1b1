/*
 * Filters one GIMP drawable by loading the plug-in's library and playing the host towards it. A
 * record is filled with size, mode, mask, profile and callbacks, and PluginMain is then called
 * with prepare, start, continue and finish in turn. Pixels travel when the plug-in calls
 * advanceState, which lends it buffers owned by the Run. That callback has no context argument and
 * finds its Run through a static pointer, so runs must not overlap. The output reaches the
 * drawable only after start and continue have both succeeded.
 */
#include "plugin/gimp/GimpFilterHost.h"

#include "plugin/gimp/GimpHostProcs.h"
#include "plugin/gimp/GimpSampleScale.h"
#include "plugin/host/PluginHostInterface.h"

#include <libgimp/gimp.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
    const char* const bundleLibrary = "VelimoraStudioPlugin.plugin/Contents/Linux/VelimoraStudioPlugin.so";

    // How the drawable's pixels travel: the babl format in the image's space, planes and the record's mode.
    struct PixelForm
    {
        const Babl* format = nullptr;
        int planes = 0;
        int bytesPerSample = 1;
        int16_t imageMode = 0;
    };

    // Picks a layout of 8 or 16 bits per sample that keeps the image's gray or RGB kind, its alpha
    // and its linear or gamma encoding. A gamma-encoded 16-bit RGB layer with alpha becomes
    // "R'G'B'A u16" with 4 planes, 2 bytes per sample and mode 11.
    PixelForm pixelFormOf (gint32 image, gint32 drawable)
    {
        const bool gray = gimp_drawable_is_gray (drawable);
        const bool alpha = gimp_drawable_has_alpha (drawable);
        const int precision = (int) gimp_image_get_precision (image);
        // GIMP's precision values rise with the sample type, so everything above 8 bits, floating
        // point included, travels as 16-bit integers.
        const bool deep = precision >= GIMP_PRECISION_U16_LINEAR;
        // In GIMP's numbering the linear variants are the whole hundreds, such as 100 and 200, and
        // the gamma ones lie between, such as 150.
        const bool linear = precision % 100 == 0;
        std::string name = gray ? (linear ? "Y" : "Y'") : (linear ? "RGB" : "R'G'B'");
        if (alpha)
            name += "A";
        name += deep ? " u16" : " u8";

        PixelForm form;
        // Taking the space from the drawable's own format means that reading and writing change
        // the encoding but not the colour space.
        form.format = babl_format_with_space (name.c_str(), gimp_drawable_get_format (drawable));
        form.planes = (gray ? 1 : 3) + (alpha ? 1 : 0);
        form.bytesPerSample = deep ? 2 : 1;
        form.imageMode = (int16_t) (gray ? (deep ? 10 : 1) : (deep ? 11 : 3));
        return form;
    }

    std::vector<uint8_t> iccProfileOf (gint32 image)
    {
        std::vector<uint8_t> bytes;
        if (GimpColorProfile* profile = gimp_image_get_effective_color_profile (image))
        {
            gsize length = 0;
            // The data belongs to the profile, so it is copied before the reference is given up.
            if (const guint8* data = gimp_color_profile_get_icc_profile (profile, &length); data != nullptr && length > 0)
                bytes.assign (data, data + length);
            g_object_unref (profile);
        }
        return bytes;
    }

    bool rectIsEmpty (const VelimoraRect16& r) { return r.bottom <= r.top || r.right <= r.left; }

    // Without windows the plug-in writes its alerts to the error stream as "Velimora Studio Plugin: <text>":
    // the stream goes through a file meanwhile, is passed on, and its last alert becomes GIMP's error message.
    class AlertCapture
    {
    public:
        AlertCapture()
        {
            // Text already buffered belongs to the real stream and must leave before descriptor 2
            // is redirected.
            std::fflush (stderr);
            file = std::tmpfile();
            // A saved descriptor of -1 means that no capture is active, whether the temporary file
            // failed, dup failed or finish has already run.
            saved = file != nullptr ? ::dup (2) : -1;
            if (saved >= 0)
                ::dup2 (::fileno (file), 2);
        }

        /** Restores the stream; the last alert's text (to the end of the output), or empty. */
        std::string finish()
        {
            if (saved < 0)
                return {};
            // Flushed while descriptor 2 still leads to the file; afterwards pending text would
            // miss the capture.
            std::fflush (stderr);
            ::dup2 (saved, 2);
            ::close (saved);
            // Makes the destructor's call to finish return at once after an explicit one.
            saved = -1;
            std::string text;
            // Descriptor 2 shared its file offset with this stream, so the position is at the end
            // of what was written.
            std::rewind (file);
            char block[4096];
            for (size_t n; (n = std::fread (block, 1, sizeof (block), file)) > 0;)
                text.append (block, n);
            std::fclose (file);
            file = nullptr;
            if (! text.empty())
            {
                std::fwrite (text.data(), 1, text.size(), stderr);
                std::fflush (stderr);
            }
            const std::string prefix = "Velimora Studio Plugin: ";
            const auto at = text.rfind (prefix);
            // The prefix counts only at the start of a line. From "note\nVelimora Studio Plugin:
            // No access\n" the result is "No access"; with the prefix in the middle of a line it
            // is empty.
            if (at == std::string::npos || (at > 0 && text[at - 1] != '\n'))
                return {};
            auto message = text.substr (at + prefix.size());
            while (! message.empty() && message.back() == '\n')
                message.pop_back();
            return message;
        }

        ~AlertCapture() { finish(); }

    private:
        std::FILE* file = nullptr;
        int saved = -1;
    };

    // State of a single filter run. The record holds raw pointers into its vectors and descriptor
    // parameters, so the object must stay in place until the finish call has returned.
    class Run
    {
    public:
        explicit Run (const GimpFilterRequest& r) : request (r) {}

        GimpFilterOutcome perform()
        {
            GimpFilterOutcome outcome;
            width = gimp_drawable_width (request.drawable);
            height = gimp_drawable_height (request.drawable);
            // The record stores sizes and rectangles as 16-bit signed numbers, so a larger side
            // would not survive the casts in fillRecord.
            if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX)
                return failure ("Velimora Studio filters layers of at most 32767 x 32767 pixels.");

            // Binding all symbols now makes an incomplete library fail here rather than in the
            // middle of a filter run.
            void* library = ::dlopen (GimpFilterHost::bundleLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
            auto pluginMain = library != nullptr ? reinterpret_cast<VelimoraPluginMainProc> (::dlsym (library, "PluginMain")) : nullptr;
            if (pluginMain == nullptr)
                return failure ("The Velimora Studio plugin is incomplete: its bundle is missing beside velimora-studio-filter. "
                                "Install it again from Velimora Studio (File > GIMP Plugin...).");

            form = pixelFormOf (request.image, request.drawable);
            // Rows are packed without padding: 1000 pixels with 4 planes of 2 bytes take 8000
            // bytes.
            rowBytes = width * form.planes * form.bytesPerSample;
            if (! readSelection())
                return failure ("The selection does not touch this layer.");
            // The profile and the mask must be complete before fillRecord, which stores their
            // addresses and sizes.
            icc = iccProfileOf (request.image);
            fillRecord();

            // Set before the first plug-in call, since advanceState looks the run up here, and
            // cleared after the last one.
            current = this;
            std::optional<AlertCapture> alerts;
            if (! request.showWindows)
                alerts.emplace();
            intptr_t data = 0;
            int16_t result = 0;
            pluginMain (velimoraSelectorPrepare, &record, &data, &result);
            // Carries a failure of prepare forward, so that start is skipped and the error is
            // still reported.
            int16_t started = result;
            if (result == velimoraNoErr)
            {
                pluginMain (velimoraSelectorStart, &record, &data, &result);
                started = result;
            }
            // When start succeeds but leaves inRect empty, the plug-in has asked for no pixels;
            // continue is skipped and the run ends as cancelled.
            int16_t continued = velimoraUserCanceledErr;
            if (started == velimoraNoErr && ! rectIsEmpty (record.inRect))
            {
                pluginMain (velimoraSelectorContinue, &record, &data, &result);
                continued = result;
            }
            // Finish is called whatever happened before. Its result is not copied to started or
            // continued, so it has no say in the outcome.
            pluginMain (velimoraSelectorFinish, &record, &data, &result);
            current = nullptr;
            const auto alert = alerts ? alerts->finish() : std::string();

            // The settings are read out before the descriptor holding them is disposed of.
            outcome.recordedSettings = GimpHostProcs::settingsIn (descriptorParameters.descriptor);
            GimpHostProcs::dispose (descriptorParameters.descriptor);
            descriptorParameters.descriptor = nullptr;

            // An empty output means advanceState never delivered pixels, so there is nothing to
            // write back.
            if (started == velimoraNoErr && continued == velimoraNoErr && ! output.empty())
            {
                writeResult();
                outcome.kind = GimpFilterOutcome::applied;
                return outcome;
            }
            const int16_t code = started != velimoraNoErr ? started : continued;
            // An alert's own words take precedence over the code, even when the code says
            // cancelled. They are present only in runs without windows.
            if (! alert.empty())
                return failure (alert);
            if (code == velimoraUserCanceledErr)
            {
                outcome.kind = GimpFilterOutcome::cancelled;
                outcome.message = "The Velimora Studio filter was cancelled or its application closed; the image is unchanged.";
                return outcome;
            }
            return failure ("Velimora Studio could not filter the image (error " + std::to_string (code) + ").");
        }

    private:
        GimpFilterOutcome failure (const std::string& message)
        {
            GimpFilterOutcome outcome;
            outcome.kind = GimpFilterOutcome::failed;
            outcome.message = message;
            return outcome;
        }

        // The selection as the record's mask, over the whole drawable; no mask when nothing is selected or
        // the selection covers the whole drawable. False when the selection misses the drawable.
        bool readSelection()
        {
            // In GIMP no selection means that the whole layer is open to editing, so the mask
            // stays empty and haveMask stays 0.
            if (gimp_selection_is_empty (request.image))
                return true;
            gint x = 0, y = 0, w = 0, h = 0;
            if (! gimp_drawable_mask_intersect (request.drawable, &x, &y, &w, &h))
                return false;
            gint offsetX = 0, offsetY = 0;
            gimp_drawable_offsets (request.drawable, &offsetX, &offsetY);
            mask.assign ((size_t) width * (size_t) height, 0);
            GeglBuffer* selection = gimp_drawable_get_buffer (gimp_image_get_selection (request.image));
            // The selection lies in image coordinates. For a layer at offset (10, 20), mask pixel
            // (0, 0) is read from (10, 20); parts of the layer beyond the selection buffer read as
            // 0, unselected.
            const GeglRectangle area { offsetX, offsetY, width, height };
            gegl_buffer_get (selection, &area, 1.0, babl_format ("Y u8"), mask.data(), width, GEGL_ABYSS_NONE);
            g_object_unref (selection);
            if (std::all_of (mask.begin(), mask.end(), [] (uint8_t m) { return m == 255; }))
                mask.clear();
            return true;
        }

        void fillRecord()
        {
            record = {};
            // Height comes first here, and the rectangle below likewise runs top, left, bottom,
            // right.
            record.imageSize = { (int16_t) height, (int16_t) width };
            record.planes = (int16_t) form.planes;
            record.filterRect = { 0, 0, (int16_t) height, (int16_t) width };
            record.imageMode = form.imageMode;
            record.advanceState = &advanceState;
            record.abortProc = &hostHasEnded;
            record.handleProcs = GimpHostProcs::handleProcs();
            record.hostShowsNoWindows = request.showWindows ? 0 : 1;
            if (! icc.empty())
            {
                record.iCCprofileData = icc.data();
                record.iCCprofileSize = (int32_t) icc.size();
            }
            if (! mask.empty())
            {
                record.haveMask = 1;
                record.maskData = mask.data();
                // One byte per pixel, so a mask row is as long as the drawable is wide, regardless
                // of planes.
                record.maskRowBytes = width;
            }
            descriptorParameters = {};
            // A replay runs silently from the descriptor built below; otherwise the plug-in is
            // told to show its dialog and gets no descriptor to start from.
            descriptorParameters.playInfo = request.replaySettings ? velimoraPlayDialogSilent : velimoraPlayDialogDisplay;
            descriptorParameters.readDescriptorProcs = GimpHostProcs::readProcs();
            descriptorParameters.writeDescriptorProcs = GimpHostProcs::writeProcs();
            if (request.replaySettings)
                descriptorParameters.descriptor = GimpHostProcs::descriptorWithSettings (request.settings);
            record.descriptorParameters = &descriptorParameters;
        }

        // The drawable's rows in the record's samples; the output starts as a copy.
        void deliver()
        {
            // The drawable is read on the first request only. Later requests get the same buffers,
            // so whatever the plug-in has already written to the output is kept.
            if (input.empty())
            {
                input.resize ((size_t) rowBytes * (size_t) height);
                GeglBuffer* buffer = gimp_drawable_get_buffer (request.drawable);
                const GeglRectangle area { 0, 0, width, height };
                gegl_buffer_get (buffer, &area, 1.0, form.format, input.data(), rowBytes, GEGL_ABYSS_NONE);
                g_object_unref (buffer);
                if (form.bytesPerSample == 2)
                {
                    auto* samples = reinterpret_cast<uint16_t*> (input.data());
                    // Converted in place; the count is in 16-bit samples, hence half the bytes.
                    // writeResult applies the opposite conversion.
                    GimpSampleScale::rowToPlugin (samples, samples, input.size() / 2);
                }
                // Pixels the plug-in leaves alone keep their original values when the whole buffer
                // is written back.
                output = input;
            }
            record.inData = input.data();
            record.inRowBytes = rowBytes;
            record.outData = output.data();
            record.outRowBytes = rowBytes;
        }

        void writeResult()
        {
            if (form.bytesPerSample == 2)
            {
                auto* samples = reinterpret_cast<uint16_t*> (output.data());
                GimpSampleScale::rowToGimp (samples, samples, output.size() / 2);
            }
            GeglBuffer* shadow = gimp_drawable_get_shadow_buffer (request.drawable);
            const GeglRectangle area { 0, 0, width, height };
            gegl_buffer_set (shadow, &area, 0, form.format, output.data(), rowBytes);
            // GIMP itself is another process, so the tiles must be sent to it before it merges the
            // shadow buffer.
            gegl_buffer_flush (shadow);
            g_object_unref (shadow);
            // TRUE records an undo step for the change.
            gimp_drawable_merge_shadow (request.drawable, TRUE);
            gimp_drawable_update (request.drawable, 0, 0, width, height);
        }

        static int16_t advanceState()
        {
            if (current == nullptr)
                return velimoraParamErr;
            auto& run = *current;
            auto& r = run.record;
            // An empty rectangle asks for no pixels, which is a success without any delivery.
            if (rectIsEmpty (r.inRect))
                return velimoraNoErr;
            const VelimoraRect16 whole { 0, 0, (int16_t) run.height, (int16_t) run.width };
            // Both plane numbers are inclusive: 0 to 3 means 4 planes.
            const int planes = r.inHiPlane - r.inLoPlane + 1;
            // Only the whole drawable with all its planes can be requested; tiles or single planes
            // are refused, because the buffers are laid out for the full image.
            if (planes != run.form.planes || r.inLoPlane != 0 || r.inRect.top != whole.top || r.inRect.left != whole.left
                || r.inRect.bottom != whole.bottom || r.inRect.right != whole.right)
                return velimoraParamErr;
            run.deliver();
            return velimoraNoErr;
        }

        // GIMP gone (this process handed to another parent) ends the wait as Cancel does.
        static uint8_t hostHasEnded() { return ::getppid() != hostProcess ? 1 : 0; }

        static inline Run* current = nullptr;
        // Taken during static initialisation, so it holds the parent from the program's start;
        // hostHasEnded compares the current parent with it.
        static inline const pid_t hostProcess = ::getppid();

        // Held by reference, so the request must outlive the run, as it does in
        // GimpFilterHost::run.
        const GimpFilterRequest& request;
        gint width = 0, height = 0;
        int rowBytes = 0;
        PixelForm form;
        std::vector<uint8_t> input, output, mask, icc;
        VelimoraFilterRecord record {};
        VelimoraDescriptorParameters descriptorParameters {};
    };
}

namespace GimpFilterHost
{
    std::string bundleLibraryPath()
    {
        char program[PATH_MAX];
        if (::realpath ("/proc/self/exe", program) == nullptr)
            return bundleLibrary;
        std::string folder (program);
        // Keeps the slash: "/a/b/velimora-studio-filter" becomes "/a/b/", ready for the relative
        // bundle path. If the program's path cannot be resolved, that relative path is returned
        // alone.
        folder.erase (folder.find_last_of ('/') + 1);
        return folder + bundleLibrary;
    }

    GimpFilterOutcome run (const GimpFilterRequest& request)
    {
        return Run (request).perform();
    }
}
