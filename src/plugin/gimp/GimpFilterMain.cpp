// velimora-studio-filter: the GIMP plug-in program. It registers "plug-in-velimora-studio" under
// Filters > Artistic and hands each run to the filter bundle beside it. "Repeat with last values" replays
// the settings the last accepted run recorded.

#include "plugin/gimp/GimpFilterHost.h"

#include <libgimp/gimp.h>

#include <string>

namespace
{
    // The same name serves two purposes: it registers the procedure, and it is the key under which
    // the last accepted settings are stored and looked up.
    const char* const procedureName = "plug-in-velimora-studio";

    void query()
    {
        // The order is a contract with run, which reads these by index: 0 is the mode, 1 the
        // image, 2 the drawable and 3 the settings.
        static const GimpParamDef arguments[] = {
            { GIMP_PDB_INT32, (gchar*) "run-mode", (gchar*) "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1), RUN-WITH-LAST-VALS (2) }" },
            { GIMP_PDB_IMAGE, (gchar*) "image", (gchar*) "Input image" },
            { GIMP_PDB_DRAWABLE, (gchar*) "drawable", (gchar*) "Input drawable" },
            { GIMP_PDB_STRING, (gchar*) "settings", (gchar*) "Recorded settings of Velimora Studio (needed when non-interactive)" },
        };
        // The type list admits RGB and gray drawables with or without alpha, so indexed images
        // cannot start the filter.
        gimp_install_procedure (procedureName, "Paint the layer with Velimora Studio",
                                "Opens the layer (or its selection) in Velimora Studio and brings the painting back as one undo step.",
                                "Velimora Studio", "Velimora Studio", "2026", "_Velimora Studio...", "RGB*, GRAY*", GIMP_PLUGIN,
                                G_N_ELEMENTS (arguments), 0, arguments, nullptr);
        gimp_plugin_menu_register (procedureName, "<Image>/Filters/Artistic");
    }

    // Asks for the size first because gimp_get_data fills a buffer the caller must already have
    // sized. Nothing stored gives an empty string.
    std::string storedSettings()
    {
        const gint size = gimp_get_data_size (procedureName);
        if (size <= 0)
            return {};
        std::string text ((size_t) size, '\0');
        gimp_get_data (procedureName, text.data());
        return text;
    }

    void run (const gchar*, gint argumentCount, const GimpParam* arguments, gint* resultCount, GimpParam** results)
    {
        // GIMP reads the results after run has returned, so both the array and the text it points
        // to must outlive the call.
        static GimpParam values[2];
        static std::string message;
        *resultCount = 1;
        *results = values;
        values[0].type = GIMP_PDB_STATUS;
        values[0].data.d_status = GIMP_PDB_SUCCESS;
        // Copies the text into the static string before taking its pointer, and raises the result
        // count from 1 to 2 so that GIMP sees the message.
        const auto fail = [&] (GimpPDBStatusType status, const std::string& text) {
            message = text;
            values[0].data.d_status = status;
            values[1].type = GIMP_PDB_STRING;
            values[1].data.d_string = (gchar*) message.c_str();
            *resultCount = 2;
        };
        if (argumentCount < 3)
        {
            fail (GIMP_PDB_CALLING_ERROR, "plug-in-velimora-studio needs the run mode, the image and the drawable.");
            return;
        }

        // GEGL has to be initialised before any drawable buffer is used, so this precedes the
        // host's run.
        gegl_init (nullptr, nullptr);
        const auto mode = (GimpRunMode) arguments[0].data.d_int32;
        GimpFilterRequest request;
        request.image = arguments[1].data.d_image;
        request.drawable = arguments[2].data.d_drawable;
        request.showWindows = mode == GIMP_RUN_INTERACTIVE;
        if (mode == GIMP_RUN_NONINTERACTIVE)
        {
            const char* text = argumentCount >= 4 ? arguments[3].data.d_string : nullptr;
            // A call without windows has nobody to ask, so a missing or empty settings text ends
            // it before the image is touched.
            if (text == nullptr || *text == 0)
            {
                fail (GIMP_PDB_CALLING_ERROR, "Without windows, plug-in-velimora-studio needs recorded settings of Velimora Studio.");
                return;
            }
            request.replaySettings = true;
            request.settings = text;
        }
        else if (mode == GIMP_RUN_WITH_LAST_VALS)
        {
            // With nothing stored yet, the repeat turns into a run with windows; with stored
            // settings it replays them and shows none.
            request.settings = storedSettings();
            request.replaySettings = ! request.settings.empty();
            request.showWindows = ! request.replaySettings;
        }

        // The group is closed right after the run, before the outcome is examined, so a cancelled
        // or failed run also leaves the undo groups balanced.
        gimp_image_undo_group_start (request.image);
        const auto outcome = GimpFilterHost::run (request);
        gimp_image_undo_group_end (request.image);

        if (outcome.kind == GimpFilterOutcome::applied)
        {
            // An empty recording leaves the previously stored settings in place.
            if (! outcome.recordedSettings.empty())
                gimp_set_data (procedureName, outcome.recordedSettings.data(), (guint32) outcome.recordedSettings.size());
            if (mode != GIMP_RUN_NONINTERACTIVE)
                gimp_displays_flush();
            return;
        }
        // Cancelling has its own status, so GIMP can tell it from an execution error.
        fail (outcome.kind == GimpFilterOutcome::cancelled ? GIMP_PDB_CANCEL : GIMP_PDB_EXECUTION_ERROR, outcome.message);
    }

    const GimpPlugInInfo pluginInfo = { nullptr, nullptr, query, run };
}

int main (int argc, char* argv[])
{
    return gimp_main (&pluginInfo, argc, argv);
}
