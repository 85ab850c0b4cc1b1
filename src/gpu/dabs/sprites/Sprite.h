#pragma once

#include "gpu/dabs/sprites/DabVertex.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

class SpriteSheet;

// One brush dab as the dab renderers draw it: a quad of a size at a position, rotated about a pivot,
// textured with one tip of a brush-tip atlas, with three colours, an opacity and three free option
// values for the programs. The painting effects create dabs, keep them in stroke lists (SpriteList)
// and hand them to a renderer (SpriteRenderer).
class Sprite
{
public:
    static constexpr const char* typeName = "Sprite";
    // 4-byte fields of the stream form of a plain dab.
    static constexpr int streamFieldCount = 26;

    Sprite() = default;
    virtual ~Sprite() = default;
    Sprite (const Sprite&) = default;
    Sprite& operator= (const Sprite&) = default;

    virtual juce::String getTypeName() const { return typeName; }

    // Position and size times s; pivot and origin stay.
    virtual void scale (float s);
    virtual void setCanvasStrength (float value) { canvasStrength = value; }
    virtual float getCanvasStrength() const { return canvasStrength; }
    virtual void setPlacement (const SxVertex& point) { placement = point; }
    virtual void setOptions (float a, float b, float c);

    // Stream form: 26 fields of 4 bytes, little-endian (floats, and colours as int32 red, green, blue,
    // alpha). The sheet index is read from list version 257 on, the tip index from 258 on.
    virtual void writeToStream (juce::OutputStream& stream) const;
    virtual void readFromStream (juce::InputStream& stream, int version);

    void setPosition (float x, float y) { position = { x, y }; }
    void setSize (float width, float height) { size = { width, height }; }
    void setRotation (float radians) { rotation = radians; }
    void setOpacity (float value) { opacity = value; }
    void setPivot (float x, float y) { pivot = { x, y }; }
    void setOrigin (float x, float y) { origin = { x, y }; }
    void setColors (PackedColor c1, PackedColor c2, PackedColor c3) { color1 = c1; color2 = c2; color3 = c3; }

    // Stores the tip index and fills the tip coordinates from the sheet.
    void setTip (const SpriteSheet& sheet, int index);

    // The quad's four corners (top-left, top-right, bottom-right, bottom-left) in target pixels:
    // corner c lands at t + p + R (c - p) with t = position + offset and p = size / 2 + pivot; the
    // rotation counts only above 0.00001 radians. Fills every value of the four vertices; dabPosition
    // is the position without the offset.
    void writeVertices (float offsetX, float offsetY, DabVertex* corners) const;
    // Moves the four corners (as writeVertices wrote them, values changed since included) in to the
    // part of the quad its tip covers, widened by what the atlas's reduced levels spread at the dab's
    // size (the atlas as large as given, in texels): every value that differs between the corners takes
    // what the quad had at the new corner, the others stay as they are. A fragment left out finds no
    // alpha in the tip.
    void trimVertices (DabVertex* corners, int atlasWidth, int atlasHeight) const;

    SxVertex pivot { 0.0f, 0.0f };
    SxVertex position { 0.0f, 0.0f };
    float rotation = 0.0f;
    SxVertex origin { 0.0f, 0.0f };
    SxVertex size { 0.0f, 0.0f };
    PackedColor color1 = packColor (255, 0, 0, 0);
    PackedColor color2 = packColor (255, 0, 0, 0);
    PackedColor color3 = packColor (255, 0, 0, 0);
    float opacity = 1.0f;
    float canvasStrength = 0.0f;
    SxVertex placement { 0.0f, 0.0f, 1.0f };
    float options[3] = { 0.0f, 0.0f, 0.0f };
    float tipCoords[8] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    // The tip's cover (SpriteTip::cover), set with the tip coordinates.
    float tipCover[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    int sheetIndex = 0;
    int tipIndex = 0;
};
