#pragma once

#include "gpu/dabs/sprites/SpriteTip.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <vector>

// A brush-tip atlas: one image holding many tips side by side, with an index that names each tip and
// gives its rectangle and width scale. While the sheet holds its image the pixels are in the byte order
// red, green, blue, alpha, ready for texture upload (keepsRgbaOrder).
//
// Index text: the property-list XML form of a property set with "count" and, for entries k from 1,
// "k_name", "k_strokeWidthScale", "k_x", "k_y", "k_width", "k_height" in pixels of the full-size atlas.
class SpriteSheet
{
public:
    SpriteSheet() = default;
    virtual ~SpriteSheet();

    // Takes the image (a reference the caller hands over when the sheet owns it); convertToRgba
    // reorders its pixels to red, green, blue, alpha.
    virtual void setImage (SxImageRgbaBytes* newImage, bool convertToRgba);
    virtual void setOwnsImage (bool owns) { ownsImage = owns; }
    // Appends the tip as tip number position: its four vertices, six indices and mean colour. The image
    // must still be in the order alpha, red, green, blue.
    virtual void addTip (SpriteTip tip, int position);

    // Makes the sheet from an atlas image and its index; scale is the ratio of the image to the atlas
    // the index was written for (0.25 with a quarter-size copy). The image held before is let go as the
    // destructor would. A count beyond the entries present is bounded by them; a text that is not XML
    // gives a sheet without tips.
    void loadIndex (SxImageRgbaBytes* newImage, const juce::String& indexText, float scale);

    // requested and result: x width, y height; the result keeps the tip's aspect and has weight 1.
    // An index outside the tips gives the request itself.
    SxVertex fitTipSize (int tipIndex, const SxVertex& requested) const;
    // The smallest side of fitTipSize over all tips; 50000 without tips.
    float getSmallestTipSize (const SxVertex& requested) const;
    // The four corners' (u, v): top-left, top-right, bottom-right, bottom-left. An index outside the
    // tips leaves out unchanged.
    void getTipTexCoords (int tipIndex, float* out) const;
    // The tip's cover (SpriteTip::cover); the whole rectangle for an index outside the tips.
    const float* getTipCover (int tipIndex) const;
    // A new image holding the tip, in the sheet's current byte order; the caller owns it.
    SxImageRgbaBytes* extractTipImage (int tipIndex) const;

    int getNumTips() const noexcept { return (int) tips.size(); }
    const SpriteTip& getTip (int index) const { return tips[(size_t) index]; }
    SpriteTip& getTip (int index) { return tips[(size_t) index]; }
    SxImageRgbaBytes* getImage() const noexcept { return image; }
    bool getOwnsImage() const noexcept { return ownsImage; }

    // Resizes the image bilinearly (equalizeSheetSizes); tips are not touched.
    void resizeImage (int newWidth, int newHeight);

    bool keepsRgbaOrder = true;
    uint32_t texture = 0;

private:
    void letGoOfImage();
    // The cover from the first and last covered pixels of the atlas, inclusive.
    static void setCover (SpriteTip& tip, int left, int top, int right, int bottom);

    std::vector<SpriteTip> tips;
    SxImageRgbaBytes* image = nullptr;
    bool ownsImage = true;
    std::vector<float> tipVertices;    // (x, y, u, v) per corner, four corners per tip
    std::vector<int> tipIndices;       // six per tip

    JUCE_DECLARE_NON_COPYABLE (SpriteSheet)
};
