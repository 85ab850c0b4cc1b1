/*
 * Finds faces and cats in a picture with OpenCV's Haar cascades and reports them as boxes in
 * fractions of the picture's size. detectFaces asks the caller's model first and uses the cascade
 * only if that gives no answer; detectAnimals has the cascade alone, and classify is not
 * supported. Each of them empties its output list before anything else and returns a status, so
 * "ran" with an empty list means nothing was found. The cascades are created on first use and
 * shared by all callers.
 */
#include "platform/vision/VisionDetectors.h"

#include "core/system/DevLog.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <atomic>
#include <memory>
#include <mutex>

namespace VisionDetectors
{
namespace
{
    // A cascade of opencv-data, loaded once; detectMultiScale is not shared between threads.
    class Cascade
    {
    public:
        explicit Cascade (const char* fileName) : name (fileName) {}

        bool detect (const cv::Mat& grey, std::vector<cv::Rect>& found, int neighbours, int minSide)
        {
            // Held through loading and detection, so calls on one cascade run one after another.
            // Faces and cats have separate locks and do not wait for each other.
            std::lock_guard<std::mutex> lock (mutex);
            if (! tried)
            {
                // Set before loading, so a missing file is searched for and logged once; later
                // calls find the classifier empty and return false at once.
                tried = true;
                for (const char* folder : { "/usr/share/opencv4/haarcascades/", "/usr/share/opencv/haarcascades/" })
                    if (classifier.load (std::string (folder) + name))
                        break;
                if (classifier.empty())
                    DevLog::write ("Vision", juce::String ("cascade not found: ") + name);
            }
            if (classifier.empty())
                return false;
            // The search window grows by 15 % per step, and a hit needs enough overlapping
            // neighbours to count. Smaller steps or fewer neighbours find more, but take longer or
            // let in more false hits.
            classifier.detectMultiScale (grey, found, 1.15, neighbours, 0, cv::Size (minSide, minSide));
            return true;
        }

    private:
        // Only the pointer is kept, so the name must live as long as the cascade; string literals
        // do.
        const char* name;
        std::mutex mutex;
        bool tried = false;
        cv::CascadeClassifier classifier;
    };

    // Of the frontal cascades, "alt" finds the fixture faces without false ones at both pass sizes.
    Cascade& frontalFaces() { static Cascade c ("haarcascade_frontalface_alt.xml"); return c; }
    Cascade& catFaces()     { static Cascade c ("haarcascade_frontalcatface.xml"); return c; }

    cv::Mat equalisedGrey (const Picture& picture)
    {
        // Wraps the caller's pixels without copying them, with rowBytes allowing for padded rows.
        // cv::Mat takes no const pointer, hence the cast; the pixels are only read, and grey gets
        // memory of its own.
        const cv::Mat rgba (picture.height, picture.width, CV_8UC4, const_cast<unsigned char*> (picture.pixels),
                            (size_t) picture.rowBytes);
        cv::Mat grey;
        cv::cvtColor (rgba, grey, cv::COLOR_RGBA2GRAY);
        cv::equalizeHist (grey, grey);
        return grey;
    }

    // Turns position and size into left, top, right and bottom fractions: in a 1000 x 500 picture,
    // a 200 x 200 box at (100, 50) becomes 0.1, 0.1, 0.3, 0.5.
    Box normalised (const cv::Rect& r, const Picture& picture, float confidence)
    {
        return { (float) r.x / (float) picture.width, (float) r.y / (float) picture.height,
                 (float) (r.x + r.width) / (float) picture.width, (float) (r.y + r.height) / (float) picture.height,
                 confidence };
    }

    void report (const char* detector, const char* why)
    {
        DevLog::write ("Vision", juce::String ("Photo subject detector ") + detector + " unavailable: " + why);
    }
}

namespace
{
    std::atomic<Detectors*>& replacement() { static std::atomic<Detectors*> r { nullptr }; return r; }
}

Detectors& installed()
{
    static Detectors system;
    auto* r = replacement().load();
    return r != nullptr ? *r : system;
}

// Takes no ownership: the object must outlive its installation and any reference that installed()
// has handed out. A null pointer brings back the built-in detectors.
void install (Detectors* detectors)
{
    replacement().store (detectors);
}

int detectFaces (const Picture& picture, std::vector<Box>& faces, const FaceModel& model)
{
    faces.clear();
    if (! picture.usable())
        return failed;
    std::vector<PixelFace> found;
    // A model that returns true is final, even with no faces. If it returns false, whatever it put
    // into found is dropped and the cascade runs.
    if (model && model (picture, found))
    {
        for (const auto& f : found)
            faces.push_back ({ f.left / (float) picture.width, f.top / (float) picture.height,
                               f.right / (float) picture.width, f.bottom / (float) picture.height, f.confidence });
        return ran;
    }
    try
    {
        // Narrower faces than 3 % of the width are never accepted as faces of the photo.
        const int minSide = std::max (12, (int) (0.03f * (float) picture.width));
        // minSide is 30 pixels for a picture 1010 wide; at 300 wide, 3 % would be below 9, so the
        // floor of 12 applies.
        std::vector<cv::Rect> rects;
        if (! frontalFaces().detect (equalisedGrey (picture), rects, 6, minSide))
        {
            report ("faces", "no face cascade");
            return failed;
        }
        for (const auto& r : rects)
            faces.push_back (normalised (r, picture, cascadeFaceConfidence));
        return ran;
    }
    catch (const cv::Exception& e)
    {
        report ("faces", e.what());
        // Boxes added before the exception are removed, so a failed run never hands back a partial
        // list.
        faces.clear();
        return failed;
    }
}

// Ignores the picture, even an unusable one, and answers with a status of its own, so callers can
// tell a missing feature from a failed run.
int classify (const Picture&, std::vector<Label>& labels)
{
    labels.clear();
    return unsupported;
}

// The cascade knows only cat faces, so each box covers the face rather than the whole animal, and
// "cat" is the single label, with the same confidence as the box.
int detectAnimals (const Picture& picture, std::vector<Animal>& animals)
{
    animals.clear();
    if (! picture.usable())
        return failed;
    try
    {
        // Animals narrower than 5.5 % of the width do not count.
        const int minSide = std::max (16, (int) (0.055f * (float) picture.width));
        std::vector<cv::Rect> rects;
        if (! catFaces().detect (equalisedGrey (picture), rects, 6, minSide))
        {
            report ("animals", "no cat-face cascade");
            return failed;
        }
        for (const auto& r : rects)
            animals.push_back ({ normalised (r, picture, cascadeAnimalConfidence), { { "cat", cascadeAnimalConfidence } } });
        return ran;
    }
    catch (const cv::Exception& e)
    {
        report ("animals", e.what());
        animals.clear();
        return failed;
    }
}
}
