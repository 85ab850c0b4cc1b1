#pragma once

class GenericImageList;

// Told which item of an image list the user chose.
class GenericImageListCallback
{
public:
    virtual ~GenericImageListCallback() = default;

    /** index counts from 0. */
    virtual void imageListItemChosen (GenericImageList* list, int index) { (void) list; (void) index; }
};
