#pragma once

// Told when the user selects a segment of a segmented control.
class SegmentControllerCallback
{
public:
    virtual ~SegmentControllerCallback() = default;

    /** index counts from 0. */
    virtual void segmentChanged (int index) { (void) index; }
};
