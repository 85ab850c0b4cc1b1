#pragma once

class SxTool;

// The tool strip that shows a tool as a button. Not owning; the strip outlives its tools.
class SxToolCallback
{
public:
    /** Never called. */
    virtual void reservedHook() {}
    /** Called by SxTool::setSelected on every call with the new state. */
    virtual void toolSelectionChanged (SxTool* tool, bool selected) { (void) tool; (void) selected; }

protected:
    ~SxToolCallback() = default;
};
