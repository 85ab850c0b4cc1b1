#pragma once

class SxImageRgbaBytes;
class SxTool;

// The application side of a layer (the main component, the preset preview renderer).
class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    /** The document's source photo, or nullptr. */
    virtual SxImageRgbaBytes* getSourceImage() { return nullptr; }
    /** The working image, or nullptr. */
    virtual SxImageRgbaBytes* getWorkingImage() { return nullptr; }
    virtual void repaintCanvas() {}
    /** Records an undo snapshot of the stack. */
    virtual void pushUndoState() {}
    /** Makes the tool the active tool. */
    virtual void setCurrentTool (SxTool* tool) { (void) tool; }
};
