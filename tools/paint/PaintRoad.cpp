/*
 * Takes a photo file to a painted file in one blocking call, noting the seconds of each stage and
 * the memory peaks between them. The decoded photo and its working copy move into a PaintScene,
 * and the scene's painting goes on to write, where the file extension picks the encoder. The order
 * matters: the photo's fields are analysed and the generator seeded before the scene is built. A
 * stage that fails returns early with the reason in error and leaves the later figures untouched.
 */
#include "PaintRoad.h"

#include "ProcessMemory.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/output/ImageFileSaver.h"
#include "imaging/output/PngImageWriter.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"

#include <future>

namespace
{
    // The PNG zlib level: a painting's noise leaves little to gain from the slower levels.
    constexpr int fastPngLevel = 1;

    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    // Runs step on the calling thread and returns its wall time in seconds; whatever step produces
    // leaves through its captures.
    template <typename Step>
    double timed (Step&& step)
    {
        const double started = now();
        step();
        return now() - started;
    }

    // JPEG and TIFF through the document's saver; the PNG writer is asked for its fast form.
    bool savePng (const SxImageRgbaBytes& painting, const juce::File& output, juce::String& error)
    {
        PngImageWriter writer;
        writer.setCompressionLevel (fastPngLevel);
        writer.setParallelBands (true);
        const ImageWriteSource source (painting, {}, ImageFileSaver::hasTransparency (painting));
        if (writer.writeToFile (source, output))
            return true;
        error = "cannot write " + output.getFullPathName();
        return false;
    }
}

bool PaintRoad::write (const SxImageRgbaBytes& painting, const juce::File& output, juce::String& error)
{
    // Lower-cased, so "A.JPG" counts as JPEG; a name with no extension falls through to PNG.
    const auto extension = output.getFileExtension().toLowerCase();
    ImageSaveProperties properties;
    if (extension == ".jpg" || extension == ".jpeg")
    {
        properties.type = ImageFileType::jpeg;
        properties.quality = 0.92f;
    }
    else if (extension == ".tif" || extension == ".tiff")
    {
        properties.type = ImageFileType::tiff;
    }
    else
    {
        return savePng (painting, output, error);
    }
    // JPEG has no alpha channel, so the && skips the transparency check for it.
    const bool alpha = properties.type != ImageFileType::jpeg && ImageFileSaver::hasTransparency (painting);
    return ImageFileSaver::save (painting, alpha, properties, output, error);
}

bool PaintRoad::run (const Request& request, Stages& stages, juce::String& error)
{
    const double started = now();
    SxRef<SxImageRgbaBytes> photo;
    stages.decode = timed ([&] { photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (request.photo.getFullPathName())); });
    if (photo.get() == nullptr || photo->isEmpty())
    {
        error = "cannot read " + request.photo.getFullPathName();
        return false;
    }
    stages.peakAfterDecode = ProcessMemory::peakMegabytes();

    // The GL context and the pack's index owe nothing to the photo or to each other: they start while
    // the photo is analysed.
    SxRef<SxImageRgbaBytes> working;
    stages.preparation = timed ([&]
    {
        // The async policy forces a separate thread; the default one could defer the work until
        // get(), after the analysis.
        auto gl = std::async (std::launch::async, [] { return timed ([] { maxTextureSize = getMaxTextureSize(); }); });
        auto pack = std::async (std::launch::async, [] { return timed ([] { loadResourcePackIndex(); }); });
        stages.analysis = timed ([&]
        {
            working = PaintScene::workingSizeOf (*photo);
            analysePhotoFields (*working);
        });
        // get() waits, so both threads are done before a scene exists. Stages of 0.5, 0.3 and 0.2
        // s make a preparation of about 0.5 s, not 1.0.
        stages.glStartup = gl.get();
        stages.pack = pack.get();
    });
    stages.peakAfterPreparation = ProcessMemory::peakMegabytes();

    std::unique_ptr<PaintScene> scene;
    stages.layerSetup = timed ([&]
    {
        // The layers' settings are the first draws of the seeded system generator.
        seedSystemRandom (request.seed);
        // Both references are moved: a copy kept here would hold the photos in memory through the
        // write.
        scene = std::make_unique<PaintScene> (std::move (photo), std::move (working), request.style);
        // The styled layer may be null after an error, so getStyledLayer is off limits. This
        // leaves only the lambda; the check after it ends the run.
        if (scene->getError().isNotEmpty())
            return;
        if (request.defaults)
        {
            scene->useResetSettings (request.seed);
            PaintScene::setKeys (scene->getStyledLayer(), request.style.keys);
        }
        if (request.layerReady)
            request.layerReady (scene->getStyledLayer());
    });
    if (scene->getError().isNotEmpty())
    {
        error = scene->getError();
        return false;
    }
    stages.peakAfterSetup = ProcessMemory::peakMegabytes();

    auto* painting = scene->paint (request.fullResolution, stages.scene);
    stages.painting = stages.scene.painting.total;
    // Includes the canvas layer's passes: a scene total of 5.0 s with 3.5 s of painting gives 1.5
    // s.
    stages.composite = stages.scene.total - stages.painting;
    stages.peakAfterPainting = ProcessMemory::peakMegabytes();
    if (painting == nullptr || painting->isEmpty())
    {
        error = "nothing was painted";
        return false;
    }
    stages.width = painting->getWidth();
    stages.height = painting->getHeight();

    // The write reads the painting only: the photos, the layers' images and masks go first.
    const auto result = SxRef<SxImageRgbaBytes>::retain (painting);
    bool written = false;
    stages.write = timed ([&]
    {
        // result holds its own reference, so the painting outlives the scene that rendered it.
        scene.reset();
        written = write (*result, request.output, error);
    });
    stages.total = now() - started;
    stages.peakMegabytes = ProcessMemory::peakMegabytes();
    return written;
}
