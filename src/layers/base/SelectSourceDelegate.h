#pragma once

// The layer row that opened the source wizard: told when the user chose an image. Message thread.
class SelectSourceDelegate
{
public:
    virtual ~SelectSourceDelegate() = default;
    /** Nothing calls this. */
    virtual void sourceWizardReserved() {}
    virtual void sourceImageChosen() {}
};
