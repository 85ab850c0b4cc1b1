// Curve and point-list records: the first byte picks the raw curve block, the raw point-list block, or
// a property-set stream whose "curve" and "points" values are the stored records (block text or keyed XML).

#include "FuzzSupport.h"

#include "imaging/geometry/SxBezierCurve.h"
#include "imaging/storage/SxPropertySet.h"

VELIMORA_FUZZ_SEEDS (curve_records)
{
    SxBezierCurve curve;
    SxVertexList points;
    for (int i = 0; i < 4; ++i)
        points.push_back (SxVertex ((float) i * 10.0f, (float) (i % 2) * 5.0f, 1.0f));
    SxPropertySet owner;
    savePointList (points, owner, "points");
    curve.save (owner, "curve");
    juce::MemoryOutputStream out;
    out.writeByte ('s');
    owner.writeToStreamUncompressed (out);
    curve.segments.resize (2);
    return { FuzzSupport::bytesOf (out), "c" + FuzzSupport::bytesOf (curve.writeBlock()),
             "p" + FuzzSupport::bytesOf (PointListBlob::write (points)) };
}

VELIMORA_FUZZ_TARGET (curve_records)
{
    if (size == 0)
        return 0;
    const juce::MemoryBlock block (data + 1, size - 1);
    if (data[0] == 'c')
    {
        SxBezierCurve curve;
        curve.readBlock (block);
        return 0;
    }
    if (data[0] == 'p')
    {
        SxVertexList points;
        PointListBlob::read (points, block);
        return 0;
    }
    SxPropertySet owner;
    FuzzSupport::readSet (owner, data + 1, size - 1);
    SxBezierCurve curve;
    curve.load (owner, "curve");
    SxVertexList points;
    readPointList (points, owner, "points");
    return 0;
}
