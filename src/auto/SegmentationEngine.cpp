/*
 * Finds model files by name and runs two kinds of detection on alpha-first images: a network that
 * fills a mask with a saliency map, and a face detector that returns scored rectangles. Both entry
 * points resolve the path first, then take the lock of a process-wide cache and reload when the
 * path has changed. Without a face model the cascade supplies rows in the same layout, so one loop
 * filters, rescales and clips either source. OpenCV exceptions are caught, printed and returned as
 * false.
 */
#include "auto/SegmentationEngine.h"

#include "core/system/RunningExecutable.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/vision/VisionDetectors.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <iostream>
#include <map>
#include <mutex>

namespace
{
    std::mutex& overrideLock() { static std::mutex m; return m; }
    // Shared by all threads; read and written here under overrideLock.
    juce::File& overrideFolder() { static juce::File f; return f; }

    // Colour bytes of an alpha-first image as a 3-channel matrix; channels picks the order.
    cv::Mat colourMatrix (const SxImageRgbaBytes& image, bool redFirst)
    {
        // Wraps the image without copying and assumes rows without padding; mixChannels then
        // writes the colours to a matrix of its own, so the image is not changed.
        const cv::Mat argb (image.getHeight(), image.getWidth(), CV_8UC4, image.getData());
        cv::Mat out (argb.size(), CV_8UC3);
        const int rgb[] = { 1, 0, 2, 1, 3, 2 };
        const int bgr[] = { 3, 0, 2, 1, 1, 2 };
        cv::mixChannels (&argb, 1, &out, 1, redFirst ? rgb : bgr, 3);
        return out;
    }

    // The lock is held through loading and inference, because a Net keeps its input and
    // intermediate results inside itself and cannot serve two calls at once.
    struct Segmenter
    {
        std::mutex lock;
        cv::dnn::Net net;
        juce::String path;
        bool loaded = false;
    };
    Segmenter& segmenter() { static Segmenter s; return s; }

    // The cached face detector; the regeneration worker and the message thread both reach it.
    struct FaceFinder
    {
        std::mutex lock;
        cv::Ptr<cv::FaceDetectorYN> detector;
        juce::String path;
        // Per input size of checkedPath: whether its outputs cover the detector's priors.
        juce::String checkedPath;
        std::map<std::pair<int, int>, bool> fits;
    };

    // The number of candidate boxes OpenCV 4.6's face detector decodes for an input size.
    size_t priorCount (cv::Size input)
    {
        int w = ((input.width + 1) / 2) / 2, h = ((input.height + 1) / 2) / 2;
        const size_t perCell[] = { 3, 2, 2, 3 };
        size_t count = 0;
        for (size_t level = 0; level < 4; ++level)
        {
            w /= 2;
            h /= 2;
            count += (size_t) w * (size_t) h * perCell[level];
        }
        return count;
    }

    // The detector reads its three outputs for every prior without looking at their sizes: a model
    // whose outputs are smaller would be read past their end.
    bool outputsCoverPriors (const juce::String& path, cv::Size input)
    {
        auto net = cv::dnn::readNetFromONNX (path.toStdString());
        if (net.empty())
            return false;
        net.setInput (cv::dnn::blobFromImage (cv::Mat::zeros (input, CV_8UC3)));
        std::vector<cv::Mat> outputs;
        net.forward (outputs, std::vector<cv::String> { "loc", "conf", "iou" });
        const size_t priors = priorCount (input);
        return outputs.size() == 3 && outputs[0].total() >= priors * 14 && outputs[1].total() >= priors * 2
            && outputs[2].total() >= priors && outputs[0].depth() == CV_32F && outputs[1].depth() == CV_32F
            && outputs[2].depth() == CV_32F;
    }
    FaceFinder& faceFinder() { static FaceFinder f; return f; }
}

void setModelFolderOverride (const juce::File& folder)
{
    std::lock_guard<std::mutex> l (overrideLock());
    overrideFolder() = folder;
}

// A folder set by setModelFolderOverride is the sole place searched, with no fall back to the
// installed folders. Otherwise the first existing candidate wins. An empty text means no model,
// which AutoSegment treats as failure and detectScoredFaces as a request for the cascade.
juce::String resolveModelPath (const juce::String& modelName)
{
    // A model name is a plain file name, never a path.
    if (modelName.isEmpty() || modelName.containsAnyOf ("/\\") || modelName == "." || modelName == "..")
        return {};
    const auto fileName = modelName + ".onnx";
    juce::File chosen;
    {
        // The folder is copied under the lock, so the file checks that follow run without holding
        // it.
        std::lock_guard<std::mutex> l (overrideLock());
        chosen = overrideFolder();
    }
    if (chosen != juce::File())
    {
        const auto f = chosen.getChildFile (fileName);
        return f.existsAsFile() ? f.getFullPathName() : juce::String();
    }
    const auto exeFolder = RunningExecutable::folder();
    const juce::File candidates[] = {
        exeFolder.getChildFile (fileName),
        exeFolder.getParentDirectory().getChildFile ("share").getChildFile (ResourcePackFormat::installFolderName).getChildFile (fileName),
    };
    for (const auto& f : candidates)
        if (f.existsAsFile())
            return f.getFullPathName();
    return {};
}

// The mask is written in the last loop alone, so a false return leaves its pixels as they were.
bool AutoSegment (const SxImageRgbaBytes* image, SxImageAlphaByte* mask, const juce::String& modelName)
{
    if (image == nullptr || mask == nullptr || image->getData() == nullptr || image->getWidth() < 1 || image->getHeight() < 1)
        return false;
    const auto path = resolveModelPath (modelName);
    if (path.isEmpty())
        return false;
    auto& s = segmenter();
    std::lock_guard<std::mutex> l (s.lock);
    try
    {
        if (! s.loaded || s.path != path)
        {
            // Cleared before loading: if the read throws or gives an empty network, the next call
            // tries again instead of running a half-replaced one.
            s.loaded = false;
            s.net = cv::dnn::readNetFromONNX (path.toStdString());
            if (s.net.empty())
                return false;
            s.net.setPreferableBackend (cv::dnn::DNN_BACKEND_OPENCV);
            s.net.setPreferableTarget (cv::dnn::DNN_TARGET_CPU);
            s.loaded = true;
            s.path = path;
        }
        cv::Mat rgb;
        // The picture is squeezed to a square whatever its proportions; stretching the map to the
        // mask's size at the end undoes this.
        cv::resize (colourMatrix (*image, true), rgb, cv::Size (320, 320), 0, 0, cv::INTER_LINEAR);
        cv::Mat input;
        rgb.convertTo (input, CV_32F, 1.0 / 255.0);
        // Offsets and factors differ per channel, so the matrix must be red first. A red byte of
        // 255 becomes 1.0 and then (1 - 0.485) / 0.229, about 2.25.
        cv::subtract (input, cv::Scalar (0.485, 0.456, 0.406), input);
        cv::multiply (input, cv::Scalar (1.0 / 0.229, 1.0 / 0.224, 1.0 / 0.225), input);
        const auto blob = cv::dnn::blobFromImage (input, 1.0, cv::Size(), cv::Scalar(), false, false, CV_32F);
        s.net.setInput (blob, "", 1.0, cv::Scalar());
        cv::Mat out = s.net.forward ("");
        if (out.empty() || out.dims < 2)
            return false;
        // The extents are the last two dimensions: an output of 1 x 1 x 320 x 320 gives 320 rows
        // and 320 columns.
        const int rows = out.size[out.dims - 2];
        const int cols = out.size[out.dims - 1];
        // A map has both extents; a one-dimensional output comes back as a single row or column.
        if (rows < 2 || cols < 2 || out.type() != CV_32F)
            return false;
        // A view of the output's memory, not a copy; out has to stay alive while map is used.
        cv::Mat map (rows, cols, CV_32F, out.ptr<float>());
        double lo = 0, hi = 0;
        cv::minMaxLoc (map, &lo, &hi);
        // Stretches the map's own range to 0..1: with extremes 0.2 and 0.6, a value of 0.3 becomes
        // 0.25 and then byte 64. The small addend keeps a flat map from dividing by zero and
        // yields an empty mask.
        cv::Mat normalised = (map - lo) / (hi - lo + 0.00000001);
        cv::Mat bytes, sized;
        normalised.convertTo (bytes, CV_8U, 255.0);
        // Resized to the mask, which a caller may have made of another size than the image.
        cv::resize (bytes, sized, cv::Size (mask->getWidth(), mask->getHeight()), 0, 0, cv::INTER_LINEAR);
        for (int y = 0; y < mask->getHeight(); ++y)
            std::memcpy (mask->getRow (y), sized.ptr<uint8_t> (y), (size_t) mask->getWidth());
        return true;
    }
    catch (const cv::Exception& e)
    {
        std::cout << "AutoSegment exception: " << e.what() << "\n";
        return false;
    }
}

namespace
{
    // Without the model: the frontal-face cascade on the reduced picture, at its fixed confidence.
    void cascadeFaces (const cv::Mat& bgr, std::vector<VisionDetectors::Box>& boxes, bool& ran)
    {
        cv::Mat rgba;
        cv::cvtColor (bgr, rgba, cv::COLOR_BGR2RGBA);
        const VisionDetectors::Picture picture { rgba.data, rgba.cols, rgba.rows, (int) rgba.step[0] };
        // No face model function is passed. One that led back into detectScoredFaces would try to
        // take the lock this thread already holds.
        ran = VisionDetectors::detectFaces (picture, boxes, nullptr) == VisionDetectors::ran;
    }
}

bool DetectFaces (const SxImageRgbaBytes* image, std::vector<SxBox>& faces, const juce::String& modelName,
                  float scoreThreshold, float minFaceWidth)
{
    std::vector<ScoredFace> scored;
    const bool ran = detectScoredFaces (image, scored, modelName, scoreThreshold, minFaceWidth);
    // Cleared after the call and refilled from scored, which is empty whenever detection fails, so
    // old faces never survive.
    faces.clear();
    for (const auto& f : scored)
        faces.push_back (f.box);
    return ran;
}

bool detectScoredFaces (const SxImageRgbaBytes* image, std::vector<ScoredFace>& faces, const juce::String& modelName,
                        float scoreThreshold, float minFaceWidth)
{
    faces.clear();
    if (image == nullptr || image->getData() == nullptr || image->getWidth() < 1 || image->getHeight() < 1)
        return false;
    const auto path = resolveModelPath (modelName);
    const int width = image->getWidth(), height = image->getHeight();
    auto& finder = faceFinder();
    // Held to the end, the cascade route included, since the detector, its threshold and the table
    // of checked sizes are shared.
    std::lock_guard<std::mutex> l (finder.lock);
    try
    {
        cv::Mat bgr = colourMatrix (*image, false);
        float scale = 1.0f;
        if (std::max (width, height) > 640)
        {
            // Detection runs with the longest side at 640 or less; the rows are divided by scale
            // afterwards. For 1280 x 720 scale is 0.5, so a face at x 100 lies at 200 in the
            // image.
            scale = 640.0f / (float) std::max (width, height);
            cv::Mat smaller;
            cv::resize (bgr, smaller, cv::Size ((int) ((float) width * scale), (int) ((float) height * scale)), 0, 0, cv::INTER_LINEAR);
            bgr = smaller;
        }
        // Rows of x, y, width, height (reduced pixels) and the score in column 14.
        cv::Mat rows;
        if (path.isEmpty())
        {
            std::vector<VisionDetectors::Box> boxes;
            bool ran = false;
            cascadeFaces (bgr, boxes, ran);
            if (! ran)
                return false;
            // Normalised cascade boxes become rows of 15 columns like the network's. Columns 4 to
            // 13 stay zero and are not read below.
            rows = cv::Mat::zeros ((int) boxes.size(), 15, CV_32F);
            for (int r = 0; r < rows.rows; ++r)
            {
                const auto& b = boxes[(size_t) r];
                float* row = rows.ptr<float> (r);
                row[0] = b.left * (float) bgr.cols;
                row[1] = b.top * (float) bgr.rows;
                row[2] = (b.right - b.left) * (float) bgr.cols;
                row[3] = (b.bottom - b.top) * (float) bgr.rows;
                row[14] = b.confidence;
            }
        }
        else
        {
            // OpenCV's face detector takes an empty file for a network that finds nothing.
            if (juce::File (path).getSize() == 0)
                return false;
            // Results of the size check belong to one model file, so another path discards them.
            if (finder.checkedPath != path)
            {
                finder.checkedPath = path;
                finder.fits.clear();
            }
            // The check loads and runs a whole network, so its answer is kept per reduced size and
            // repeated calls at one size pay for it once.
            const auto key = std::make_pair (bgr.cols, bgr.rows);
            auto known = finder.fits.find (key);
            if (known == finder.fits.end())
            {
                finder.fits[key] = false;   // a throwing check leaves the size refused
                known = finder.fits.insert_or_assign (key, outputsCoverPriors (path, bgr.size())).first;
            }
            if (! known->second)
                return false;
            if (finder.detector.empty() || finder.path != path)
            {
                // The new path is recorded only after a detector exists. If creation throws, the
                // old detector and its path still match and the next call tries again.
                finder.detector = cv::FaceDetectorYN::create (path.toStdString(), "", bgr.size(), scoreThreshold, 0.3f, 5000);
                if (finder.detector.empty())
                    return false;
                finder.path = path;
            }
            else
            {
                // A cached detector still carries the previous caller's threshold.
                finder.detector->setScoreThreshold (scoreThreshold);
            }
            // Needed before each run: the detector accepts only pictures of the size it was last
            // told.
            finder.detector->setInputSize (bgr.size());
            finder.detector->detect (bgr, rows);
        }
        // The column test guards against an empty or differently shaped result, whose rows could
        // not be read up to column 14.
        for (int r = 0; r < rows.rows && rows.cols >= 15; ++r)
        {
            const float* row = rows.ptr<float> (r);
            if (scoreThreshold > row[14])
                continue;
            const float w = row[2] / scale;
            // Compares the width before clipping, in pixels of the full image. A minFaceWidth of
            // 0.1 on 4000 pixels asks for 400, and a face cut off by the border still counts with
            // its whole width.
            if (minFaceWidth * (float) width > w)
                continue;
            const float x = row[0] / scale, y = row[1] / scale, h = row[3] / scale;
            // Both edges are clipped separately to the last pixel: x -10 with width 50 gives left
            // 0 and right 40.
            faces.push_back ({ SxBox (juce::jlimit (0.0f, (float) (width - 1), x), juce::jlimit (0.0f, (float) (height - 1), y),
                                      juce::jlimit (0.0f, (float) (width - 1), x + w), juce::jlimit (0.0f, (float) (height - 1), y + h)),
                               row[14] });
        }
        return true;
    }
    catch (const cv::Exception& e)
    {
        std::cout << "DetectFaces exception: " << e.what() << "\n";
        // The exception may come after some faces were added; a false result must not carry a
        // partial list.
        faces.clear();
        return false;
    }
}

void makeTrimap (const SxImageAlphaByte* map, SxImageAlphaByte* trimap, int high, int low)
{
    if (map == nullptr || trimap == nullptr || map->getData() == nullptr || trimap->getData() == nullptr
        || map->getWidth() < 1 || map->getHeight() < 1
        || map->getWidth() != trimap->getWidth() || map->getHeight() != trimap->getHeight())
        return;
    for (int y = 0; y < map->getHeight(); ++y)
    {
        const uint8_t* in = map->getRow (y);
        uint8_t* out = trimap->getRow (y);
        for (int x = 0; x < map->getWidth(); ++x)
            out[x] = in[x] >= high ? 255 : (in[x] > low ? 0 : 128);
    }
}
