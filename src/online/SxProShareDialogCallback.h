#pragma once

// What the share panel reports to its owner (the main window): a chosen entry and the end of the dialog.
class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;
    virtual void shareDialogShown() {}
    /** An entry was clicked: its id (the leading number of the entry's button name, 0 without one). */
    virtual void performMenuAction (int id) = 0;
    /** Escape or the "closeImage" button. */
    virtual void shareDialogFinished() = 0;
};
