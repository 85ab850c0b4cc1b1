#pragma once

struct SxBox;

// The owner side of a layer stack (the main component, the preset preview renderer).
class LayerManagerCallback
{
public:
    virtual ~LayerManagerCallback() = default;

    /** The stack must render again; rectangle is nullptr for the whole document. */
    virtual void stackNeedsRender (bool flag, const SxBox* rectangle) { (void) flag; (void) rectangle; }
    /** One layer must render again; rectangle is nullptr for the whole document. */
    virtual void layerNeedsRender (bool flag, const SxBox* rectangle) { (void) flag; (void) rectangle; }
    /** Scale of the preview render: the photo's longer side / 1024 (1 without a document). */
    virtual float getRenderScale() { return 1.0f; }
    virtual void selectionChanged() {}
};
