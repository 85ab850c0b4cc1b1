/*
 * Passes JUCE's modal input attempts on to the owning list, which closes itself, and deletes the
 * panel's child components on destruction.
 */
#include "panels/imagelist/ImageListModalContainer.h"

#include "panels/imagelist/GenericImageList.h"

ImageListModalContainer::ImageListModalContainer (GenericImageList& owner) : juce::Component ("slideComponent"), list (owner) {}

ImageListModalContainer::~ImageListModalContainer()
{
    deleteAllChildren();
}

void ImageListModalContainer::inputAttemptWhenModal()
{
    list.closeFromOutside();
}
