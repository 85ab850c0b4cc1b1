#pragma once

// The hand-brush values and remembered tools that every brush-stroke layer of the process shares:
// written into every saved layer and overwritten by every loaded one. Message thread only; no lock.
struct ManualBrushValues
{
    float manualBrushSize = 120.0f;      // brush-on and brush-off diameter, document pixels
    float manualBrushOpacity = 0.75f;
    float manualBrushOffOpacity = 1.0f;
    float multiBrushSize = 45.0f;        // hand dab size before the 0.85 factor

    // Which tool was active when a layer's panels last closed.
    bool brushOnToolActive = true;
    bool brushOffToolActive = false;
    bool ellipseToolActive = false;

    /** The process-wide values. */
    static ManualBrushValues& shared() noexcept;
    /** Puts the process-wide values back to their start values (tests). */
    static void resetShared() noexcept;
};
