/*
 * Joins two brush atlases into one sheet with a matching normal sheet and a single renumbered tip
 * index, and caches the result. loadKnifeAtlas reads the raw items, forms a key from their
 * contents and decodes and builds only when that key is not cached. buildKnifeAtlas validates and
 * halves each part, copies both side by side and rewrites the tip rectangles for their new
 * positions. A failure at any stage shows up as an atlas without images. The cache is shared by
 * the whole process and guarded by one mutex, and callers receive copies.
 */
#include "effects/family/knife/KnifeAtlas.h"

#include "core/storage/OutsideXml.h"
#include "effects/stroke/RenderSteps.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace
{
    // A part read and halved: its tip count, index and the scale of its rectangles.
    struct ReadPart
    {
        int tips = 0;
        SxPropertySet index;
        float sx = 1.0f, sy = 1.0f;
    };

    // Checks a part, reads its index and halves its images in place. The resize comes last, so a
    // rejected part keeps its original images.
    bool readPart (KnifeAtlasPart& part, ReadPart& read)
    {
        auto* colour = part.colour.get();
        auto* normal = part.normal.get();
        // One set of rectangles and one scale serve both images, so colour and normal must match
        // in size.
        if (colour == nullptr || normal == nullptr || colour->isEmpty() || part.index.isEmpty()
            || colour->getWidth() != normal->getWidth() || colour->getHeight() != normal->getHeight())
            return false;
        const auto xml = OutsideXml::parse (static_cast<const char*> (part.index.getData()), part.index.getSize());
        if (xml == nullptr || xml->getFirstChildElement() == nullptr)
            return false;
        read.index.restoreFromXml (*xml);
        const double count = read.index.getDoubleValue ("count", 0.0);
        // Each tip holds at least one entry: a count beyond the entries present is damage.
        const double present = (double) read.index.getAllProperties().size();
        // Fractions are dropped and the count is capped by the number of properties: 12.7 with 60
        // properties gives 12, while 1e9 gives 60. The cap also keeps the conversion to int within
        // range.
        read.tips = std::isfinite (count) && count >= 1.0 ? (int) std::min (std::trunc (count), present) : 0;
        if (read.tips < 1)
            return false;

        const int w = colour->getWidth(), h = colour->getHeight();
        const int hw = std::max (1, w / 2), hh = std::max (1, h / 2);
        // The scale is taken from the real sizes because halving rounds down: a width of 101
        // becomes 50, a scale of about 0.495 rather than 0.5.
        read.sx = (float) hw / (float) w;
        read.sy = (float) hh / (float) h;
        colour->resize (hw, hh, 1);
        normal->resize (hw, hh, 1);
        return true;
    }

    void fillNormalBackground (SxImageRgbaBytes& image)
    {
        uint8_t* p = image.getData();
        const size_t pixels = (size_t) image.getWidth() * (size_t) image.getHeight();
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy (p + 4 * i, KnifeAtlasLayout::normalBackground, 4);
    }
}

KnifeAtlas buildKnifeAtlas (std::array<KnifeAtlasPart, 2>& parts, bool thumbnail)
{
    std::array<ReadPart, 2> read;
    // When the second part fails, the first has already been halved, so the caller should not
    // build again from the same parts.
    for (size_t n = 0; n < 2; ++n)
        if (! readPart (parts[n], read[n]))
            return {};

    // The widths are read after halving. Parts 1000 and 600 wide become 500 and 300, giving a
    // sheet of 500 + 4 + 300 = 804 with the second part at x 504.
    const int w0 = parts[0].colour->getWidth();
    const int width = w0 + KnifeAtlasLayout::gap + parts[1].colour->getWidth();
    const int height = std::max (parts[0].colour->getHeight(), parts[1].colour->getHeight());
    KnifeAtlas atlas;
    atlas.colour = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    atlas.normal = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    // Filled before the copies so that the gap, and the area below the shorter part, hold a flat
    // normal.
    fillNormalBackground (*atlas.normal);
    const int offsets[2] = { 0, w0 + KnifeAtlasLayout::gap };
    for (size_t n = 0; n < 2; ++n)
    {
        const SxVertex at ((float) offsets[n], 0.0f);
        copyRect (*atlas.colour, *parts[n].colour, RenderSteps::wholeOf (*parts[n].colour), at);
        copyRect (*atlas.normal, *parts[n].normal, RenderSteps::wholeOf (*parts[n].normal), at);
    }

    const double q = thumbnail ? KnifeAtlasLayout::thumbnailIndexScale : 1.0;
    SxPropertySet index;
    index.setInt ("count", read[0].tips + read[1].tips);
    int k = 0;
    for (size_t n = 0; n < 2; ++n)
    {
        const auto& part = read[n];
        const double sx = part.sx, sy = part.sy;
        for (int i = 1; i <= part.tips; ++i)
        {
            // Source numbers restart at 1 for each part while k runs on: after 10 tips in part 0,
            // the first tip of part 1 is read from "1_" and written to "11_". Its name keeps the
            // part's own number.
            const juce::String from = juce::String (i) + "_";
            const juce::String to = juce::String (++k) + "_";
            index.setString (to + "name", parts[n].name + "_" + juce::String (i));
            index.setValue (to + "strokeWidthScale", (double) parts[n].strokeWidthScale);
            // The offset is in halved pixels, so it is added after scaling. With scale 0.5 and
            // offset 504, a stored x of 100 becomes 554, or 2216 when divided by 0.25 for a
            // thumbnail. y needs no offset because both parts start at the top.
            index.setValue (to + "x", (part.index.getDoubleValue (from + "x", 0.0) * sx + offsets[n]) / q);
            index.setValue (to + "y", part.index.getDoubleValue (from + "y", 0.0) * sy / q);
            index.setValue (to + "width", part.index.getDoubleValue (from + "width", 0.0) * sx / q);
            index.setValue (to + "height", part.index.getDoubleValue (from + "height", 0.0) * sy / q);
        }
    }
    juce::XmlElement::TextFormat format;   // the declaration with encoding "UTF-8"
    format.lineWrapLength = 60;
    atlas.index = index.createXml()->toString (format);
    return atlas;
}

//==============================================================================================
// The cache: a build costs two decodes, two halvings and an XML round trip per part.

namespace
{
    struct Entry
    {
        bool thumbnail = false;
        juce::String key;
        KnifeAtlas atlas;
    };

    std::mutex cacheLock;
    std::vector<Entry> cache;            // at most one entry per thumbnail flag
    std::atomic<int> builds { 0 };

    SxRef<SxImageRgbaBytes> copyOf (const SxRef<SxImageRgbaBytes>& image)
    {
        return SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*image));
    }

    // Data of 4 bytes or fewer counts as no image. The empty reference returned here or after a
    // failed decode makes readPart reject the part.
    SxRef<SxImageRgbaBytes> decode (const juce::MemoryBlock& bytes)
    {
        if (bytes.getSize() <= 4)
            return {};
        auto image = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
        return image && ! image->isEmpty() ? image : SxRef<SxImageRgbaBytes>();
    }

    size_t hashOf (const juce::MemoryBlock& bytes)
    {
        return std::hash<std::string_view>() (std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    }
}

KnifeAtlas loadKnifeAtlas (const juce::String& group, const std::array<juce::String, 2>& names,
                           const std::array<float, 2>& strokeWidthScales, bool thumbnail)
{
    std::array<juce::MemoryBlock, 6> items;
    juce::String key = group + (thumbnail ? "|thumbnail" : "|full");
    for (size_t n = 0; n < 2; ++n)
    {
        // Part n owns three slots: 3n for colour, 3n + 1 for normals and 3n + 2 for the index.
        loadResourceData (group, names[n], items[3 * n]);
        loadResourceData (group, names[n] + "_n", items[3 * n + 1]);
        loadResourceData (group, names[n] + "_Atlas", items[3 * n + 2]);
        key << "|" << names[n] << "|" << juce::String (strokeWidthScales[n]);
        // Size and hash of the bytes go into the key, so changed contents under an unchanged name
        // lead to a rebuild.
        for (size_t i = 3 * n; i < 3 * n + 3; ++i)
            key << "|" << juce::String ((juce::int64) items[i].getSize()) << ":" << juce::String::toHexString ((juce::int64) hashOf (items[i]));
    }

    // Held through the build and the copying: a second caller with the same key waits and then
    // finds the entry, and no entry is replaced while it is being copied.
    const std::lock_guard<std::mutex> lock (cacheLock);
    auto found = std::find_if (cache.begin(), cache.end(), [&key] (const Entry& e) { return e.key == key; });
    if (found == cache.end())
    {
        std::array<KnifeAtlasPart, 2> parts;
        for (size_t n = 0; n < 2; ++n)
        {
            parts[n].name = names[n];
            parts[n].strokeWidthScale = strokeWidthScales[n];
            parts[n].colour = decode (items[3 * n]);
            parts[n].normal = decode (items[3 * n + 1]);
            parts[n].index = items[3 * n + 2];
        }
        ++builds;
        // Drops the previous entry with the same flag; the full and thumbnail sheets can stay
        // cached together.
        cache.erase (std::remove_if (cache.begin(), cache.end(), [thumbnail] (const Entry& e) { return e.thumbnail == thumbnail; }),
                     cache.end());
        // A failed build is stored too, so the same unusable bytes are not decoded again on the
        // next call.
        cache.push_back ({ thumbnail, key, buildKnifeAtlas (parts, thumbnail) });
        // The erase and push_back invalidate the earlier iterator, so it is taken afresh.
        found = cache.end() - 1;
    }
    KnifeAtlas copy;
    if (found->atlas.isValid())
    {
        copy.colour = copyOf (found->atlas.colour);
        copy.normal = copyOf (found->atlas.normal);
        copy.index = found->atlas.index;
    }
    return copy;
}

int knifeAtlasBuildCount() noexcept
{
    return builds.load();
}
