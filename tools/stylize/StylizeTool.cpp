// velimora_stylize <photo> <folder>
// Paints the photo with the flat-colour renderer in all seven colour modes, with the region analysis
// and with the colour-bin analysis, and writes the pictures and a region-label picture into the folder
// as <photo name>-<analysis>-<mode>.png. Prints the seconds per picture.

#include "StylizeSet.h"

#include "imaging/buffers/MatBridges.h"
#include "imaging/input/PhotoInput.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <photo> <output folder>\n", argv[0]);
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto input = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto folder = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (input.getFullPathName()));
    if (photo.get() == nullptr || photo->isEmpty())
    {
        std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }
    const cv::Mat rgba = rgbaMatFromImage (*photo);
    photo = {};
    const double started = juce::Time::getMillisecondCounterHiRes();
    std::string errors;
    const auto pictures = StylizeSet::render (rgba, &errors);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (! errors.empty())
        std::fprintf (stderr, "%s", errors.c_str());
    if (! StylizeSet::write (pictures, folder, input.getFileNameWithoutExtension()))
    {
        std::fprintf (stderr, "cannot write into %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("%s: %d x %d, %zu pictures in %.2f s\n", input.getFileName().toRawUTF8(), rgba.cols, rgba.rows,
                 pictures.size(), seconds);
    return errors.empty() ? 0 : 1;
}
