#pragma once

#include "widgets/drawing/SxDrawOnCanvasComponentCallback.h"

class SxDrawCanvasDialogComponent;

/** The owner of a drawing dialog: "Apply" hands it a copy of the pad's strokes. */
class SxDrawCanvasDialogCallback
{
public:
    virtual ~SxDrawCanvasDialogCallback() = default;
    virtual void drawingApplied (SxDrawCanvasDialogComponent* dialog, const SxStrokeList& strokes) { (void) dialog; (void) strokes; }
};
