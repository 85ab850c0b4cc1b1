/*
 * Converts a list of ellipses to and from numbered float entries of a property set. save maps
 * copies from image pixels into a fixed square frame and read maps back with the two sizes
 * swapped, so a mask saved on one image size lands in the same relative place on another. Both
 * directions build their key names through EllipseKeys, which keeps them matching.
 */
#include "layers/masks/DetailEllipseKeys.h"

#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"

namespace
{
    const char* const countKey = "numberEllipses";

    struct EllipseKeys
    {
        juce::String x, y, radiusX, radiusY, orientation;

        // An empty suffix gives the first ellipse's plain keys; "2" gives "ellipseXValue2" and so
        // on for the element at index 2.
        explicit EllipseKeys (const juce::String& suffix)
            : x ("ellipseXValue" + suffix), y ("ellipseYValue" + suffix),
              radiusX ("ellipseRadiusXValue" + suffix), radiusY ("ellipseRadiusYValue" + suffix),
              orientation ("mOrientation" + suffix)
        {
        }
    };

    const SxVertex frame (DetailEllipseKeys::frameSize, DetailEllipseKeys::frameSize);

    bool isPositiveSize (const SxVertex& size)
    {
        return size.x > 0.0f && size.y > 0.0f;
    }

    void write (const SxEllipse& e, SxPropertySet& set, const EllipseKeys& keys)
    {
        set.setFloat (keys.x, e.centre.x);
        set.setFloat (keys.y, e.centre.y);
        set.setFloat (keys.radiusX, e.radii.x);
        set.setFloat (keys.radiusY, e.radii.y);
        set.setFloat (keys.orientation, (float) e.angle);
    }

    SxEllipse read (const SxPropertySet& set, const EllipseKeys& keys, const SxVertex& sourceImageSize)
    {
        SxEllipse e;
        e.centre = SxVertex (set.getFloatValue (keys.x, 0.0f), set.getFloatValue (keys.y, 0.0f));
        e.radii = SxVertex (set.getFloatValue (keys.radiusX, 0.0f), set.getFloatValue (keys.radiusY, 0.0f));
        e.angle = set.getFloatValue (keys.orientation, 0.0f);
        // On a 2000 x 500 image a stored centre of (250, 500) comes back as (500, 250): x times
        // 2000 / 1000, y times 500 / 1000.
        if (isPositiveSize (sourceImageSize))
            e.rescale (sourceImageSize, frame, scaleStretch);
        e.updateRotation();
        return e;
    }
}

namespace DetailEllipseKeys
{
    void save (const std::vector<SxEllipse>& ellipses, SxPropertySet& set, const SxVertex& sourceImageSize)
    {
        // framed[0] below needs at least one element.
        if (ellipses.empty())
            return;
        // Copies are mapped, so the layer's own ellipses never go through a rounding trip.
        auto framed = ellipses;
        if (isPositiveSize (sourceImageSize))
            for (auto& e : framed)
                e.rescale (frame, sourceImageSize, scaleStretch);

        write (framed[0], set, EllipseKeys (""));
        // The count includes the unsuffixed first ellipse: three ellipses store 3 and use the
        // suffixes "", "1" and "2".
        set.setInt (countKey, (int) framed.size());
        for (size_t j = 1; j < framed.size(); ++j)
            write (framed[j], set, EllipseKeys (juce::String (j)));
    }

    void load (std::vector<SxEllipse>& ellipses, const SxPropertySet& set, const SxVertex& sourceImageSize)
    {
        ellipses.clear();
        const SxEllipse first = read (set, EllipseKeys (""), sourceImageSize);
        // Missing keys read as 0, so a set without a first ellipse gives zero radii and adds
        // nothing here.
        if (first.radii.x != 0.0f && first.radii.y != 0.0f)
            ellipses.push_back (first);
        const int n = storedCountBoundedByEntries (set, countKey);
        for (int j = 1; j < n; ++j)
            ellipses.push_back (read (set, EllipseKeys (juce::String (j)), sourceImageSize));
    }
}
