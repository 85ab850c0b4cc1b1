#pragma once

#include <vector>

// Document-pixel geometry: x grows right, y grows down, angles in radians.

// One point of a list (stroke points, polygons, Bezier segments, corners).
// The three further values ride along unchanged; their meaning belongs to the lists that use them.
struct SxVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float weight = 1.0f;
    float extra[3] = { 0.0f, 0.0f, 0.0f };

    SxVertex() = default;
    SxVertex (float px, float py, float w = 1.0f) : x (px), y (py), weight (w) {}
};

using SxVertexList = std::vector<SxVertex>;

// Axis-aligned rectangle in inclusive pixel coordinates (minX 10, maxX 19 covers columns 10 to 19).
// The unset box (50000, 50000, -50000, -50000) means "the whole image" as an argument and starts an
// accumulation; the all-zero box also counts as unset.
struct SxBox
{
    static constexpr float unsetMin = 50000.0f;
    static constexpr float unsetMax = -50000.0f;

    float minX = unsetMin;
    float minY = unsetMin;
    float maxX = unsetMax;
    float maxY = unsetMax;

    SxBox() = default;
    SxBox (float left, float top, float right, float bottom) : minX (left), minY (top), maxX (right), maxY (bottom) {}

    static SxBox unset() { return {}; }

    // Widens the box to hold the point.
    void addPoint (float x, float y)
    {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }

    bool operator== (const SxBox& o) const { return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY; }
    bool operator!= (const SxBox& o) const { return ! (*this == o); }
};

inline float square (float v) { return v * v; }

float pointDistance (float ax, float ay, float bx, float by);
inline float pointDistance (const SxVertex& a, const SxVertex& b) { return pointDistance (a.x, a.y, b.x, b.y); }

SxVertex midpointVertex (const SxVertex& a, const SxVertex& b);

// The vector turned by a quarter turn: (y, -x) when clockwise is set, (-y, x) otherwise.
SxVertex perpendicularVertex (float x, float y, bool clockwise);

void rotateVector (float& x, float& y, float angle);
void rotatePointAbout (SxVertex& point, const SxVertex& centre, float angle);

// Modes of scaleByMode.
enum ScaleMode
{
    scaleStretch = 1,
    scaleFill = 2,
    scaleFit = 3,
    scaleFitAndCentre = 4
};

// Maps a position or size from a document of size source to one of size target.
// Mode 4 adds the centring margin to whatever it is given, sizes included.
void scaleByMode (float& x, float& y, float targetWidth, float targetHeight,
                  float sourceWidth, float sourceHeight, int mode);
inline void scaleByMode (SxVertex& v, const SxVertex& target, const SxVertex& source, int mode)
{
    scaleByMode (v.x, v.y, target.x, target.y, source.x, source.y, mode);
}

// Scales to unit length; the zero vector gives not-a-number components.
void normalizeVector3 (float& x, float& y, float& z);

// In-place smoothing of the inner vertices; lists shorter than three stay unchanged.
void smoothPolyline (SxVertexList& list, float strength);

// True for the unset box and the all-zero box.
bool isEmptyBox (const SxBox& box);

// Clamps box into bounds; an unset or all-zero box becomes the bounds.
void clipRectToBounds (SxBox& box, const SxBox& bounds);
