#pragma once

class SxLight;

// The owner of the lighting model that the light tool edits.
class SxLightToolCallback
{
public:
    /** A light's position or settings changed (the selected light, or nullptr). */
    virtual void lightChanged (SxLight* light) = 0;
    /** The selected light is now this one (or nullptr); also sent when the tool becomes selected. */
    virtual void lightSelected (SxLight* light) = 0;
    /** Never sent by the light tool itself. */
    virtual void shadingChanged() = 0;

    virtual ~SxLightToolCallback() = default;
};
