#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericImageList;

/** The image list's slide-in panel: a click released outside it while it is modal closes the list.
    Deletes its children when destroyed. */
class ImageListModalContainer : public juce::Component
{
public:
    explicit ImageListModalContainer (GenericImageList& list);
    ~ImageListModalContainer() override;

    void inputAttemptWhenModal() override;

private:
    GenericImageList& list;

    JUCE_DECLARE_NON_COPYABLE (ImageListModalContainer)
};
