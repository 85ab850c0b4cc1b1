#pragma once

#include "effects/layers/stylized/StylizedRenderer.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// A photo painted by the flat-colour renderer in all seven colour modes with the region analysis and
// with the colour-bin analysis, plus a picture of the regions, each in its own colour.
namespace StylizeSet
{
    struct Picture
    {
        std::string name; // "regions-original", "colour-bins-color-wash", "region-labels", ...
        cv::Mat image;    // R, G, B, A
        bool hasRegions = false;
        int colorMode = -1; // -1 for the label picture
    };

    // The settings every picture starts from: the layer's defaults with simplification on, and a
    // variation seed other than 1 so that the variation modes show their shuffle.
    StylizedRenderer::Settings baseSettings();

    // Renders the fifteen pictures; each analysis is made once and reused across the modes. Pictures
    // whose render failed are left out (the error goes to errors when given).
    std::vector<Picture> render (const cv::Mat& rgba, std::string* errors = nullptr);

    // Regions coloured by a hash of their label; unlabelled pixels black. Working size.
    cv::Mat regionLabelPicture (const StylizedRenderer::RegionSimplification& simplification);

    // Writes each picture as <folder>/<stem>-<name>.png; false when one could not be written.
    bool write (const std::vector<Picture>& pictures, const juce::File& folder, const juce::String& stem);
}
