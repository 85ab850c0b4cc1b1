/*
 * Makes a set of member filters act as one node. Input calls fan out to the initial filters, while
 * calls about targets and read-back go to the terminal filter, whose target list stands in for the
 * group's own. A frame therefore enters at the initial filters and leaves through whatever the
 * terminal filter is connected to.
 */
#include "gpu/chain/GPUImageFilterGroup.h"

void GPUImageFilterGroup::newFrameReady()
{
    // The ignored filter is skipped only here: the setters below still give it texture, size and
    // rotation, so it is ready when something else runs it.
    for (auto* filter : initialFilters)
        if (filter != inputFilterToIgnore)
            filter->newFrameReady();
}

void GPUImageFilterGroup::setInputTexture (uint32_t texture, int index)
{
    for (auto* filter : initialFilters)
        filter->setInputTexture (texture, index);
}

int GPUImageFilterGroup::nextAvailableTextureIndex()
{
    // The first initial filter answers for the whole group, because the index returned is later
    // passed unchanged to each of them.
    return initialFilters.empty() ? 0 : initialFilters.front()->nextAvailableTextureIndex();
}

void GPUImageFilterGroup::setInputSize (FrameSize size, int index)
{
    for (auto* filter : initialFilters)
        filter->setInputSize (size, index);
}

void GPUImageFilterGroup::setInputRotation (int rotation, int index)
{
    for (auto* filter : initialFilters)
        filter->setInputRotation (rotation, index);
}

FrameSize GPUImageFilterGroup::maximumOutputSize() { return FrameSize::zero(); }

void GPUImageFilterGroup::endProcessing()
{
    for (auto* filter : initialFilters)
        filter->endProcessing();
}

void GPUImageFilterGroup::cleanup()
{
    removeAllFilters();
    terminalFilter = nullptr;
    inputFilterToIgnore = nullptr;
    filters.clear();
    initialFilters.clear();
    removeAllTargets();
    deleteOutputTexture();
}

void GPUImageFilterGroup::addTarget (GPUImageInput* target)
{
    // Without a terminal filter the target is dropped silently, so setTerminalFilter has to come
    // before the group is connected.
    if (terminalFilter != nullptr)
        terminalFilter->addTarget (target);
}

void GPUImageFilterGroup::addTargetAtIndex (GPUImageInput* target, int index)
{
    jassert (terminalFilter != nullptr);
    terminalFilter->addTargetAtIndex (target, index);
}

void GPUImageFilterGroup::removeTarget (GPUImageInput* target)
{
    if (terminalFilter != nullptr)
        terminalFilter->removeTarget (target);
}

void GPUImageFilterGroup::removeAllTargets()
{
    if (terminalFilter != nullptr)
        terminalFilter->removeAllTargets();
}

void GPUImageFilterGroup::forceProcessingAtSize (FrameSize size)
{
    for (auto* filter : filters)
        filter->forceProcessingAtSize (size);
}

uint8_t* GPUImageFilterGroup::readPixels (int& rowBytes)
{
    jassert (terminalFilter != nullptr);
    return terminalFilter->readPixels (rowBytes);
}

void GPUImageFilterGroup::releasePixels()
{
    jassert (terminalFilter != nullptr);
    terminalFilter->releasePixels();
}

void GPUImageFilterGroup::readPixelsInto (SxImageRgbaBytes& image)
{
    jassert (terminalFilter != nullptr);
    terminalFilter->readPixelsInto (image);
}

void GPUImageFilterGroup::removeAllFilters()
{
    // Connections between members are cut in a pass of their own, while all of them are still
    // alive, so that no member is cleaned up with a sibling already deleted in its target list.
    for (auto* filter : filters)
    {
        filter->removeAllTargets();
        filter->deleteOutputTexture();
    }
    // This goes through terminalFilter, which is normally a member, so it has to run before the
    // loop that deletes the members.
    removeAllTargets();
    deleteOutputTexture();
    for (auto* filter : filters)
    {
        // Deleting a member frees no GL objects, hence cleanup first. Each entry is deleted once,
        // so a filter may stand in this list only once; one known only as initial or terminal
        // filter is not deleted here.
        filter->cleanup();
        delete filter;
    }
    filters.clear();
    initialFilters.clear();
    // The members are gone: no reference to them may stay behind.
    terminalFilter = nullptr;
    inputFilterToIgnore = nullptr;
}

void GPUImageFilterGroup::setTerminalTargetToIgnore (GPUImageInput* node)
{
    if (terminalFilter != nullptr)
        terminalFilter->setTargetToIgnore (node);
}
