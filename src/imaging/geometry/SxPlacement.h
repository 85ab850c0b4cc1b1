#pragma once

#include "imaging/geometry/SxTransform.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

// The transform the user edits: a placed image, a signature, the canvas edges, a layer's placement.
// Adds selection, resizing by eight drag handles, moving between containers and a stored form that
// refits the item to the document size at load time.
//
// Stored form: a nested property set (one line of XML under the owner's key) with "origImageSize.x",
// "origImageSize.y", "transform.center.x", "transform.center.y", "transform.scale.x", "transform.scale.y",
// "transform.orientation" and "isSelected". In mode 1 centre and size are normalised to a 1000 x 1000 document.
class SxPlacement : public SxTransform
{
public:
    bool isSelected = false;

    // Handle kinds of dragHandle.
    enum Handle
    {
        topLeft = 0,
        bottomLeft = 1,
        topRight = 2,
        bottomRight = 3,
        topEdge = 4,
        bottomEdge = 5,
        leftEdge = 6,
        rightEdge = 7
    };

    // Resizes the item for a drag of one handle to point. Corners: constrained keeps the aspect ratio,
    // keepCentre grows about the centre, otherwise the opposite corner stays. Edges: constrained moves
    // both opposite edges, otherwise the opposite edge stays. Changed dimensions are raised to at least
    // minimumSize. The corners are not refreshed (call updateGeometry).
    void dragHandle (int kind, const SxVertex& point, bool constrained, bool keepCentre, const SxVertex& minimumSize);

    // Re-expresses the placement relative to the target container instead of the source one.
    virtual void transferBetween (const SxTransform& target, const SxTransform& source);

    virtual void save (SxPropertySet& parent, const juce::String& key, const SxVertex& documentSize, int mode) const;
    virtual void load (const SxPropertySet& parent, const juce::String& key, const SxVertex& documentSize, int mode);
};
