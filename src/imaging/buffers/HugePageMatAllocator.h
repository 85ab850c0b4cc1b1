#pragma once

#include <opencv2/core.hpp>

// An OpenCV matrix allocator that places pixel memory as the system's own buffers do
// (SxSmartPtr::allocateZeroed): 2 MB and more aligned to 2 MB with huge pages advised, zero-filled, so a
// fresh photo-sized matrix costs one page fault per 2 MB. Set a matrix's allocator before create():
//     image.allocator = HugePageMatAllocator::get();
class HugePageMatAllocator : public cv::MatAllocator
{
public:
    // The process-wide instance; never destroyed, so matrices may outlive static destruction.
    static HugePageMatAllocator* get();

    // A zero-filled matrix of the given size and type on this allocator.
    static cv::Mat zeroed (cv::Size size, int type);

    cv::UMatData* allocate (int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                            cv::UMatUsageFlags usage) const override;
    bool allocate (cv::UMatData* data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override;
    void deallocate (cv::UMatData* data) const override;
};
