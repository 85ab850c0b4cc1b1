#pragma once

class SxPopoverComboBox;

// The owner of a popover list. It keeps no pointer to the popover after either report: the popover
// frees itself once the report has returned.
class SxPopoverComboBoxCallback
{
public:
    virtual ~SxPopoverComboBoxCallback() = default;

    /** The row at index (its position, whatever its text) was clicked. */
    virtual void itemSelected (SxPopoverComboBox* popover, int index) = 0;
    /** The list closed without a choice (a release outside it). */
    virtual void popoverDismissed (SxPopoverComboBox* popover) { (void) popover; }
};
