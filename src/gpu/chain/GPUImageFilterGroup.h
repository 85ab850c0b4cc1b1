#pragma once

#include "gpu/chain/GPUImageOutput.h"

// A node made of member filters: the initial filters receive the group's input, the terminal filter's
// output is the group's output. The group owns its members from addFilter until removeAllFilters.
// Operations that go to the terminal filter without a null test need one.
class GPUImageFilterGroup : public GPUImageOutput
{
public:
    GPUImageFilterGroup() = default;
    ~GPUImageFilterGroup() override = default;

    void newFrameReady() override;
    void setInputTexture (uint32_t texture, int index) override;
    int nextAvailableTextureIndex() override;
    void setInputSize (FrameSize size, int index) override;
    void setInputRotation (int rotation, int index) override;
    FrameSize maximumOutputSize() override;
    void endProcessing() override;
    void cleanup() override;
    void addTarget (GPUImageInput* target) override;
    void addTargetAtIndex (GPUImageInput* target, int index) override;
    void removeTarget (GPUImageInput* target) override;
    void removeAllTargets() override;
    void forceProcessingAtSize (FrameSize size) override;
    uint8_t* readPixels (int& rowBytes) override;
    void releasePixels() override;
    void readPixelsInto (SxImageRgbaBytes& image) override;

    // Detaches, cleans up and deletes every member; both lists end empty.
    virtual void removeAllFilters();
    virtual void setTerminalTargetToIgnore (GPUImageInput* node);

    // Appends a member; the group owns it from now on.
    void addFilter (GPUImageOutput* filter) { filters.push_back (filter); }
    void addInitialFilter (GPUImageOutput* filter) { initialFilters.push_back (filter); }
    void setTerminalFilter (GPUImageOutput* filter) noexcept { terminalFilter = filter; }
    void setInputFilterToIgnore (GPUImageOutput* filter) noexcept { inputFilterToIgnore = filter; }

    const std::vector<GPUImageOutput*>& getFilters() const noexcept { return filters; }
    GPUImageOutput* getTerminalFilter() const noexcept { return terminalFilter; }

protected:
    std::vector<GPUImageOutput*> filters;
    std::vector<GPUImageOutput*> initialFilters;
    GPUImageOutput* terminalFilter = nullptr;
    GPUImageOutput* inputFilterToIgnore = nullptr;
    juce::String programKey;
};
