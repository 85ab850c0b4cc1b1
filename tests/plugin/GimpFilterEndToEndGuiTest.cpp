// The filter in GIMP: headless GIMP with the filter in its plug-in folder opens a photo of two layers and
// selects a rectangle. A first run, without windows, hands the real application the settings its own
// record wrote for a painting (canvas and Impressionism with a seed); the application records them again,
// and "repeat with last values" replays that record on the image and on a copy of it: the same painting.

// The painting scene (JUCE's windows) before the X11 headers of the fixtures.
#include "PaintScene.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/sampling/Resampling.h"
#include "layers/stack/LayerStackRecord.h"

#include "GimpFixtures.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

using namespace PluginFixtures;
using namespace GimpFixtures;

namespace
{
    // The fixture photos beside the source folder ("shared/fixtures/photos").
    std::string fixturePhoto (const char* name)
    {
        // Climbs from the source folder one parent at a time and takes the first folder that holds
        // the photos. The loop ends on reaching the root, which is not itself searched. The empty
        // result then fails the existsAsFile check at the start of each test, so a missing fixture
        // stops the test early with the path in the message.
        for (auto folder = juce::File (VELIMORA_SOURCE_DIR); ! folder.isRoot(); folder = folder.getParentDirectory())
            if (folder.getChildFile ("shared/fixtures/photos").isDirectory())
                return folder.getChildFile ("shared/fixtures/photos").getChildFile (name).getFullPathName().toStdString();
        return {};
    }

    // The settings the application records for a painting of the photo at 640 x 480, written by its own
    // record of a layer stack for the host: a plain canvas and Impressionism above it with its reset
    // settings, a fixed seed and broad strokes.
    std::string recordedSettings (const std::string& photoPath)
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (juce::String (photoPath)));
        // A photo that did not load or has no pixels gives an empty text. The caller looks for
        // "<actionData>" in the result, so the failure shows up there rather than in a GIMP run
        // without settings.
        if (photo.get() == nullptr || photo->isEmpty())
            return {};
        // The batch scales GIMP's copy of the photo to the same 640 x 480, so the settings are
        // recorded at the size they are later painted at.
        photo->resize (640, 480, resampleBilinear);
        // The random source is seeded before the scene is built, and the reset settings below get
        // the same 37, so that the record does not differ from one test run to the next.
        seedSystemRandom (37);
        PaintScene scene (photo);
        if (scene.getError().isNotEmpty())
            return {};
        scene.useResetSettings (37);
        // Broad strokes with a colour shift, so the painting shows at 640 x 480.
        PaintScene::setKeys (scene.getStyledLayer(), { { "mBrushSize", "0.65" }, { "paintDetail", "0.2" },
                                                       { "strokeColorShift", "0.6" }, { "saturation", "0.65" } });
        return LayerStackRecord::actionDataText (&scene.getStack(), true);
    }

    // The selection covers x 120 to 439 and y 90 to 329, which is 76800 pixels or 230400 RGB
    // samples. The second layer the batch makes covers x 470 to 619 and y 360 to 459, so the two
    // do not overlap.
    constexpr int selectionX = 120, selectionY = 90, selectionW = 320, selectionH = 240;

    // The batch: the photo at 640 x 480 with a second layer and the selection; the filter without windows on
    // a duplicate, then "with last values" on the image and on another duplicate. Layers are saved as PPM,
    // the image's geometry is written before and after.
    std::string batchScript (const std::string& photo, const std::string& out, const std::string& settings)
    {
        // Gives a Scheme expression, not a bare path: schemeString has already quoted it, so the
        // script text must not put further quotes around it.
        const auto o = [&] (const char* name) { return schemeString (out + "/" + name); };
        // The order in the script matters. The selection and both layers exist before the three
        // duplicates are made, and the duplicates before any filter run, so each run starts from
        // the same pixels and selection. The run on "first" comes before the others because it
        // leaves the record that RUN-WITH-LAST-VALS replays. Layers are listed from the top, and
        // "Top" was inserted at position 0, so index 1 of each duplicate is the photo layer. The
        // 16-bit duplicate goes back to 8 bits before it is saved, which keeps its PPM readable by
        // PpmImage.
        return "(define (vs-save image layer path) (file-ppm-save RUN-NONINTERACTIVE image layer path path 1))\n"
               "(define (vs-geometry image path)\n"
               "  (let* ((port (open-output-file path)) (found (gimp-image-get-layers image)) (ids (cadr found)))\n"
               "    (display (list (car (gimp-image-width image)) (car (gimp-image-height image)) (car found)) port)\n"
               "    (let loop ((i 0)) (if (< i (car found)) (begin (display (gimp-drawable-offsets (vector-ref ids i)) port) (loop (+ i 1)))))\n"
               "    (close-output-port port)))\n"
               "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE " + schemeString (photo) + " \"photo.jpg\")))\n"
               "       (base (car (gimp-image-get-active-layer image))))\n"
               "  (gimp-image-scale image 640 480)\n"
               "  (let ((top (car (gimp-layer-new image 150 100 RGB-IMAGE \"Top\" 100 LAYER-MODE-NORMAL))))\n"
               "    (gimp-image-insert-layer image top 0 0)\n"
               "    (gimp-layer-set-offsets top 470 360)\n"
               "    (gimp-context-set-foreground '(40 90 200))\n"
               "    (gimp-drawable-fill top FILL-FOREGROUND)\n"
               "    (gimp-image-set-active-layer image base)\n"
               "    (gimp-image-select-rectangle image CHANNEL-OP-REPLACE " + std::to_string (selectionX) + " " + std::to_string (selectionY)
               + " " + std::to_string (selectionW) + " " + std::to_string (selectionH) + ")\n"
               "    (let ((copy (car (gimp-image-duplicate image))) (first (car (gimp-image-duplicate image)))\n"
               "          (deep (car (gimp-image-duplicate image))))\n"
               "      (vs-save image base " + o ("before-base.ppm") + ")\n"
               "      (vs-save image top " + o ("before-top.ppm") + ")\n"
               "      (vs-geometry image " + o ("before.txt") + ")\n"
               "      (let ((first-base (vector-ref (cadr (gimp-image-get-layers first)) 1)))\n"
               "        (plug-in-velimora-studio RUN-NONINTERACTIVE first first-base " + schemeString (settings) + ")\n"
               "        (vs-save first first-base " + o ("first-base.ppm") + "))\n"
               "      (plug-in-velimora-studio RUN-WITH-LAST-VALS image base \"\")\n"
               "      (vs-save image base " + o ("after-base.ppm") + ")\n"
               "      (vs-save image top " + o ("after-top.ppm") + ")\n"
               "      (vs-geometry image " + o ("after.txt") + ")\n"
               "      (gimp-image-convert-precision deep PRECISION-U16-GAMMA)\n"
               "      (let ((deep-base (vector-ref (cadr (gimp-image-get-layers deep)) 1)))\n"
               "        (plug-in-velimora-studio RUN-WITH-LAST-VALS deep deep-base \"\")\n"
               "        (gimp-image-convert-precision deep PRECISION-U8-GAMMA)\n"
               "        (vs-save deep deep-base " + o ("deep-base.ppm") + "))\n"
               "      (let ((copy-base (vector-ref (cadr (gimp-image-get-layers copy)) 1)))\n"
               "        (plug-in-velimora-studio RUN-WITH-LAST-VALS copy copy-base \"\")\n"
               "        (vs-save copy copy-base " + o ("replayed-base.ppm") + ")))))\n";
    }

    bool insideSelection (int x, int y)
    {
        // Left and top edges belong to the selection, right and bottom do not: x 120 and 439 are
        // inside, x 440 is outside. An error of one pixel here would count painted samples as
        // changes outside.
        return x >= selectionX && x < selectionX + selectionW && y >= selectionY && y < selectionY + selectionH;
    }

    // before | after, the selection outlined on both.
    void writeReview (const PpmImage& before, const PpmImage& after)
    {
        // Two pictures side by side with an 8 pixel gap: for 640 pixels of width the review is
        // 1288 wide, and the second picture starts at x 648.
        juce::Image review (juce::Image::RGB, before.width * 2 + 8, before.height, true);
        {
            // The inner block ends the graphics context before the image is encoded, so all
            // drawing has reached the image by then.
            juce::Graphics g (review);
            g.fillAll (juce::Colours::white);
            g.drawImageAt (before.image(), 0, 0);
            g.drawImageAt (after.image(), before.width + 8, 0);
            g.setColour (juce::Colours::yellow.withAlpha (0.8f));
            // The frame is drawn one pixel outside the selection, from (119, 89) with 322 x 242 on
            // the left picture, so it hides none of the painted pixels.
            for (const int left : { 0, before.width + 8 })
                g.drawRect (left + selectionX - 1, selectionY - 1, selectionW + 2, selectionH + 2, 1);
        }
        const juce::File file (juce::String (VELIMORA_BUILD_DIR) + "/test-output/gimp-filter.png");
        file.getParentDirectory().createDirectory();
        // A JUCE file stream opens an existing file at its end. Without the delete, a new PNG
        // would be appended to the one from an earlier run.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (review, stream);
    }
}

namespace
{
    // One GIMP run's world: the application's desktop entry, private settings, cache and home, and a
    // private GIMP folder with the built filter installed.
    struct GimpRoad
    {
        // The order of the members counts: the world comes first because its scratch root feeds
        // all the others, and the variables are set before the private GIMP is built. Destruction
        // runs the other way, so the world goes last.
        PluginWorld world;
        ScopedVariable config { "XDG_CONFIG_HOME", world.scratch.root + "/config" };
        ScopedVariable cache { "XDG_CACHE_HOME", world.scratch.root + "/cache" };
        ScopedVariable home { "HOME", world.scratch.root + "/home" };
        PrivateGimp gimp { world.scratch.root };

        GimpRoad()
        {
            // The constructor's body runs once all members exist, so the private config, cache and
            // home folders are already in the environment when the desktop entry is written and
            // the installer runs.
            world.desktopEntry (VELIMORA_APP_ID, VELIMORA_STUDIO_BINARY);
            juce::File (world.scratch.root + "/home").createDirectory();
            gimp.installBuiltFilter();
        }
    };
}

// One batch does all the GIMP work and leaves files; the checks start once GIMP has ended and only
// read those files. after-base.ppm is the reference painting: the first run and the replay on the
// copy must equal it byte for byte, while the 16-bit run has to come close to it.
TEST (GimpFilterEndToEnd, PaintsTheSelectionOnlyAndRepeatsWithLastValues)
{
    if (gimpProgram().empty())
        GTEST_SKIP() << "gimp is not installed (scripts/install-deps.sh installs it): the GIMP road is not tested";
    if (std::string (VELIMORA_GIMP_FILTER_PROGRAM).empty())
        GTEST_SKIP() << "velimora-studio-filter was not built (libgimp2.0-dev missing): the GIMP road is not tested";
    const auto photo = fixturePhoto ("fruits.jpg");
    ASSERT_TRUE (juce::File (photo).existsAsFile()) << "no fixture photo at " << photo;

    GimpRoad road;
    auto& world = road.world;
    auto& gimp = road.gimp;

    const auto out = world.scratch.root + "/out";
    juce::File (out).createDirectory();
    const auto settings = recordedSettings (photo);
    // Also catches the empty text that recordedSettings returns when the photo or the scene fails,
    // before any time is spent on GIMP.
    ASSERT_NE (settings.find ("<actionData>"), std::string::npos) << "no recorded settings: " << settings;
    ASSERT_NE (settings.find ("Impressionism"), std::string::npos) << settings;
    const auto script = world.scratch.root + "/batch.scm";
    // The settings travel inside the script text. schemeString splits them into pieces of 1000
    // characters, so a record of 2500 characters becomes a string-append of three literals.
    JobFixtures::writeFile (script, batchScript (photo, out, settings));

    // Declared before the batch so that it outlives it: GIMP gets this display, and so does the
    // application that the filter starts.
    XTestSession::PrivateDisplay display ("1280x1024x24");
    ASSERT_TRUE (display.name.isNotEmpty()) << "no display";
    const auto log = world.scratch.root + "/gimp.log";
    const auto started = std::chrono::steady_clock::now();
    auto batch = gimp.runBatch (display.name, script, log);
    // Four minutes for the whole batch, which holds four filter runs. A GIMP that dies by a signal
    // reports 128 plus the signal number, so it fails here too.
    ASSERT_EQ (batch->waitForExit (240000), 0) << JobFixtures::readFile (log);
    std::cout << "GIMP's batch took " << std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() << " s\n";
    const auto gimpLog = JobFixtures::readFile (log);
    // The last batch command is (gimp-quit 0), which sets exit code 0 by itself. The log is
    // therefore searched for the line that reports a batch command as executed.
    ASSERT_NE (gimpLog.find ("batch command executed successfully"), std::string::npos) << gimpLog;

    // The geometry, the other layer and everything outside the selection stay.
    const auto geometry = JobFixtures::readFile (out + "/before.txt");
    // Width, height and number of layers, then the offsets of each layer from the top: the added
    // layer at (470, 360) and the photo at (0, 0).
    EXPECT_EQ (geometry, "(640 480 2)(470 360)(0 0)");
    EXPECT_EQ (JobFixtures::readFile (out + "/after.txt"), geometry);
    const auto topBefore = JobFixtures::readFile (out + "/before-top.ppm");
    // Two empty texts would compare as equal, so the comparison below means something only when
    // the first file has content.
    EXPECT_FALSE (topBefore.empty());
    EXPECT_TRUE (JobFixtures::readFile (out + "/after-top.ppm") == topBefore) << "the other layer changed";

    const auto before = PpmImage::read (out + "/before-base.ppm");
    const auto after = PpmImage::read (out + "/after-base.ppm");
    // PpmImage::read leaves width 0 and no bytes when it cannot use a file. These checks stop the
    // test before the loops index into an empty string.
    ASSERT_EQ (before.width, 640);
    ASSERT_EQ (after.width, 640);
    ASSERT_EQ (after.height, 480);
    // These count colour samples, three to a pixel, not pixels. Outside the selection it is the
    // number of changed samples that matters, inside it the sum of the differences.
    int64_t changedOutside = 0, insideDifference = 0, insideSamples = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c)
            {
                // Outside the selection a difference of a single level already counts as a change,
                // because the 8-bit run has to leave those samples exactly as they were.
                const int d = std::abs (after.at (x, y, c) - before.at (x, y, c));
                if (insideSelection (x, y))
                    insideDifference += d, ++insideSamples;
                else
                    changedOutside += d != 0;
            }
    EXPECT_EQ (changedOutside, 0) << "samples changed outside the selection";
    // The selection lies wholly within 640 x 480, so insideSamples is 230400 here and the division
    // cannot be by zero.
    const double meanChange = (double) insideDifference / (double) insideSamples;
    // A mean of 20 levels needs a total difference of at least 4608000 over the 230400 samples,
    // far more than a few touched pixels or rounding would give.
    EXPECT_GE (meanChange, 20.0) << "the selection was not painted\n" << gimpLog;
    std::cout << "mean change inside the selection: " << meanChange << " levels\n";
    // The EXPECT checks above do not end the test, so the picture is written when they fail as
    // well, which is when it is most useful.
    writeReview (before, after);

    // The first run, with the settings handed in, painted the same: the application recorded what it was
    // given; "repeat with last values" replays that record: the same painting on the copy.
    EXPECT_TRUE (JobFixtures::readFile (out + "/first-base.ppm") == JobFixtures::readFile (out + "/after-base.ppm"))
        << "the run with the settings handed in painted differently from their replay";
    EXPECT_TRUE (JobFixtures::readFile (out + "/replayed-base.ppm") == JobFixtures::readFile (out + "/after-base.ppm"))
        << "\"repeat with last values\" painted the copy differently";

    // A 16-bit copy travels on the 0..32768 scale and comes back as nearly the same painting.
    const auto deep = PpmImage::read (out + "/deep-base.ppm");
    ASSERT_EQ (deep.width, 640);
    int64_t deepChangedOutside = 0, deepDifference = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c)
            {
                // The 16-bit result is held against two pictures: inside the selection against the
                // 8-bit painting, outside against the untouched photo. One level of difference is
                // allowed outside, which leaves room for rounding on the way to 16 bits and back.
                if (insideSelection (x, y))
                    deepDifference += std::abs (deep.at (x, y, c) - after.at (x, y, c));
                else
                    deepChangedOutside += std::abs (deep.at (x, y, c) - before.at (x, y, c)) > 1;
            }
    EXPECT_EQ (deepChangedOutside, 0) << "the 16-bit run changed samples outside the selection";
    // insideSamples from the first comparison serves again because the selection is the same. A
    // mean below 4 levels means a total difference under 921600.
    EXPECT_LT ((double) deepDifference / (double) insideSamples, 4.0) << "the 16-bit run painted differently";
    std::cout << "16-bit run: mean difference to the 8-bit painting " << (double) deepDifference / (double) insideSamples << " levels\n";

    // Nothing of the runs remains.
    EXPECT_TRUE (waitFor ([&] { return world.jobFolders().empty(); }, 10000)) << [&] {
        // This text is put together only when the wait above has failed. It names each remaining
        // job folder with the files in it, to show how far the job got.
        std::string left = "job folders remain:";
        for (const auto& folder : world.jobFolders())
        {
            left += "\n" + folder + ":";
            for (const auto& [name, bytes] : JobFixtures::snapshot (folder))
                left += " " + name;
        }
        return left;
    }();
    // The GIMP folder lies in this test's scratch root and the application inherits the variable
    // from GIMP, so matching on it leaves out copies of the application that run for other
    // reasons.
    EXPECT_TRUE (waitFor ([&] { return processesOf (VELIMORA_STUDIO_BINARY, "GIMP2_DIRECTORY=" + gimp.folder).empty(); }, 10000))
        << "the application still runs";
}

// GIMP killed while the wait window shows and the application edits: the plug-in notices its host is
// gone, cancels the job as Cancel does, and both the plug-in and the application end.
TEST (GimpFilterEndToEnd, GimpKilledMidEditEndsThePluginAndTheApplication)
{
    if (gimpProgram().empty() || std::string (VELIMORA_GIMP_FILTER_PROGRAM).empty())
        GTEST_SKIP() << "gimp or velimora-studio-filter is missing: the GIMP road is not tested";
    const auto photo = fixturePhoto ("fruits.jpg");
    ASSERT_TRUE (juce::File (photo).existsAsFile()) << "no fixture photo at " << photo;

    GimpRoad road;
    auto& world = road.world;
    auto& gimp = road.gimp;
    const auto script = world.scratch.root + "/batch.scm";
    // The script saves nothing: GIMP is killed while the interactive call is still under way, so
    // what matters is which processes and job files are left.
    JobFixtures::writeFile (script, "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE " + schemeString (photo)
                                        + " \"photo.jpg\"))) (base (car (gimp-image-get-active-layer image))))\n"
                                          "  (gimp-image-scale image 320 240)\n"
                                          "  (plug-in-velimora-studio RUN-INTERACTIVE image base \"\"))\n");

    XTestSession::PrivateDisplay display ("1280x1024x24");
    XTestSession::XServer server (display.name);
    ASSERT_NE (server.get(), nullptr) << "no display";
    const auto log = world.scratch.root + "/gimp.log";
    auto batch = gimp.runBatch (display.name, script, log);
    // The three minutes cover GIMP's start, loading and scaling the photo, and the filter's own
    // start. On a timeout the log goes into the message.
    const auto window = server.waitForWindow ("Velimora Studio Plugin", 180000);
    ASSERT_NE (window, 0u) << JobFixtures::readFile (log);

    // Kept outside the lambda because the last check needs the path after the wait is over.
    std::string folder;
    ASSERT_TRUE (waitFor ([&] {
        folder = world.onlyJobFolder();
        // The window alone does not show that the application is at work. Waiting for "editing" in
        // the job's status puts the kill in the middle of an edit and not in the start-up.
        return ! folder.empty() && JobFixtures::readFile (folder + "/status.plist").find ("editing") != std::string::npos;
    }, 120000)) << JobFixtures::readFile (log);
    const auto filterProgram = gimp.plugIns + "/velimora-studio-filter/velimora-studio-filter";
    const auto gimpEntry = "GIMP2_DIRECTORY=" + gimp.folder;
    // Exactly one of each must run before the kill. Otherwise a wrong path or environment entry
    // would find no process, and the later waits for an empty list would pass without proving
    // anything.
    ASSERT_EQ (processesOf (filterProgram, gimpEntry).size(), 1u);
    ASSERT_EQ (processesOf (VELIMORA_STUDIO_BINARY, gimpEntry).size(), 1u);

    ::kill (batch->pid, SIGKILL);
    // Taken right after the kill, so the times printed below measure how long each process
    // outlives GIMP. SIGKILL cannot be caught, so GIMP has no chance to tell the plug-in that it
    // is ending.
    const auto killed = std::chrono::steady_clock::now();
    const auto seconds = [&] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - killed).count(); };
    // SIGKILL is 9, so the expected code is 137. Any other value would mean that GIMP had ended in
    // some other way before the signal took effect.
    EXPECT_EQ (batch->waitForExit (5000), 128 + SIGKILL);
    EXPECT_TRUE (waitFor ([&] { return processesOf (filterProgram, gimpEntry).empty(); }, 20000)) << "the plug-in still runs";
    std::cout << "the plug-in ended " << seconds() << " s after GIMP was killed\n";
    EXPECT_TRUE (waitFor ([&] { return processesOf (VELIMORA_STUDIO_BINARY, gimpEntry).empty(); }, 20000)) << "the application still runs";
    std::cout << "the application ended " << seconds() << " s after GIMP was killed\n";
    // Either state counts as cancelled: the cancel file is still in the job folder, or the folder
    // has already been removed. Testing for the file alone would fail whenever the clean-up was
    // quick.
    EXPECT_TRUE (juce::File (folder + "/cancel.plist").exists() || ! juce::File (folder).exists()) << "the job was not cancelled";
}

// An interactive run: the wait window shows while the application edits; its Cancel, clicked as a person
// does, leaves the image unchanged and ends the application.
TEST (GimpFilterEndToEnd, InteractiveCancelLeavesTheImageAndEndsTheApplication)
{
    if (gimpProgram().empty() || std::string (VELIMORA_GIMP_FILTER_PROGRAM).empty())
        GTEST_SKIP() << "gimp or velimora-studio-filter is missing: the GIMP road is not tested";
    const auto photo = fixturePhoto ("fruits.jpg");
    ASSERT_TRUE (juce::File (photo).existsAsFile()) << "no fixture photo at " << photo;

    GimpRoad road;
    auto& world = road.world;
    auto& gimp = road.gimp;
    const auto out = world.scratch.root + "/out";
    juce::File (out).createDirectory();
    const auto o = [&] (const char* name) { return schemeString (out + "/" + name); };
    const auto script = world.scratch.root + "/batch.scm";
    // The two saves stand on either side of the interactive call, so a comparison of the files
    // shows whether that call changed the layer.
    JobFixtures::writeFile (script, "(define (vs-save image layer path) (file-ppm-save RUN-NONINTERACTIVE image layer path path 1))\n"
                                    "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE " + schemeString (photo)
                                        + " \"photo.jpg\"))) (base (car (gimp-image-get-active-layer image))))\n"
                                          "  (gimp-image-scale image 320 240)\n"
                                          "  (vs-save image base " + o ("before.ppm") + ")\n"
                                          "  (plug-in-velimora-studio RUN-INTERACTIVE image base \"\")\n"
                                          "  (vs-save image base " + o ("after.ppm") + "))\n");

    XTestSession::PrivateDisplay display ("1280x1024x24");
    XTestSession::XServer server (display.name);
    ASSERT_NE (server.get(), nullptr) << "no display";
    const auto log = world.scratch.root + "/gimp.log";
    auto batch = gimp.runBatch (display.name, script, log);
    const auto window = server.waitForWindow ("Velimora Studio Plugin", 180000);
    ASSERT_NE (window, 0u) << JobFixtures::readFile (log);
    std::string folder;
    ASSERT_TRUE (waitFor ([&] {
        folder = world.onlyJobFolder();
        // As in the test above, the job has to be in its editing state, so that Cancel interrupts
        // an application at work.
        return ! folder.empty() && JobFixtures::readFile (folder + "/status.plist").find ("editing") != std::string::npos;
    }, 120000)) << JobFixtures::readFile (log);
    const auto gimpEntry = "GIMP2_DIRECTORY=" + gimp.folder;
    // Shows that the search finds the application while it runs; only then does an empty list
    // after the click prove that it ended.
    ASSERT_EQ (processesOf (VELIMORA_STUDIO_BINARY, gimpEntry).size(), 1u);

    // Cancel: 218, 155 - 22 - 32 in the 470 x 155 content, below the window's title bar.
    const auto frame = server.boundsOf (window);
    // The window manager's frame is measured instead of assumed. What the frame has beyond the 470
    // pixels of content is split evenly between left and right, and the bottom border is taken to
    // be as wide. A frame of 472 x 180 gives a border of 1 and a title bar of 180 - 155 - 2 = 23.
    const int border = (frame.getWidth() - 470) / 2;
    const int titleBar = frame.getHeight() - 155 - 2 * border;
    // The button's top left corner is at (218, 101) in the content, and the click goes 49 to the
    // right and 16 down from it, to (267, 117). With a border of 1, a title bar of 23 and the
    // frame at the origin, that is (268, 141) on the screen.
    server.click ({ frame.getX() + border + 218 + 49, frame.getY() + border + titleBar + 155 - 22 - 16 });
    const auto clicked = std::chrono::steady_clock::now();
    EXPECT_TRUE (waitFor ([&] { return processesOf (VELIMORA_STUDIO_BINARY, gimpEntry).empty(); }, 20000)) << "the application still runs";
    std::cout << "the application ended " << std::chrono::duration<double> (std::chrono::steady_clock::now() - clicked).count()
              << " s after Cancel\n";
    // GIMP itself has to survive the Cancel: it still runs the rest of the batch and leaves
    // through its own quit command.
    ASSERT_EQ (batch->waitForExit (120000), 0) << JobFixtures::readFile (log);
    const auto before = JobFixtures::readFile (out + "/before.ppm");
    // An empty "before" would equal an equally empty "after", so the file must have content for
    // the next check to count.
    EXPECT_FALSE (before.empty());
    EXPECT_TRUE (JobFixtures::readFile (out + "/after.ppm") == before) << "Cancel changed the image\n" << JobFixtures::readFile (log);
    EXPECT_TRUE (waitFor ([&] { return world.jobFolders().empty(); }, 10000)) << "a job folder remains";
}
