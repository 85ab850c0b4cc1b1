/*
 * Lets OpenCV matrices live in memory from SxSmartPtr::allocateZeroed. OpenCV calls allocate when
 * a matrix is created and deallocate when its last reference goes; the UMatData record passed
 * between them says whose memory it is.
 */
#include "imaging/buffers/HugePageMatAllocator.h"

#include "imaging/buffers/SxSmartPtr.h"

HugePageMatAllocator* HugePageMatAllocator::get()
{
    static auto* instance = new HugePageMatAllocator();
    return instance;
}

cv::Mat HugePageMatAllocator::zeroed (cv::Size size, int type)
{
    cv::Mat m;
    m.allocator = get();
    m.create (size, type);
    return m;
}

cv::UMatData* HugePageMatAllocator::allocate (int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag,
                                              cv::UMatUsageFlags) const
{
    // Steps as OpenCV's own allocator lays them out: densely, last dimension first.
    size_t total = CV_ELEM_SIZE (type);
    for (int i = dims - 1; i >= 0; --i)
    {
        if (step != nullptr)
        {
            // A caller's own step is kept, and its padding counts towards the size: 100 pixels of
            // 3 bytes with a step of 320 over 10 rows make 3200 bytes.
            if (data != nullptr && step[i] != cv::Mat::AUTO_STEP)
            {
                CV_Assert (total <= step[i]);
                total = step[i];
            }
            else
                step[i] = total;
        }
        total *= (size_t) sizes[i];
    }
    auto* u = new cv::UMatData (this);
    // The block is requested as a single pixel of total bytes.
    u->data = u->origdata = data != nullptr ? static_cast<uchar*> (data) : SxSmartPtr::allocateZeroed (1, 1, total);
    u->size = total;
    // Tells deallocate to leave the caller's memory alone and delete only the record.
    if (data != nullptr)
        u->flags |= cv::UMatData::USER_ALLOCATED;
    return u;
}

bool HugePageMatAllocator::allocate (cv::UMatData* data, cv::AccessFlag, cv::UMatUsageFlags) const
{
    return data != nullptr;
}

void HugePageMatAllocator::deallocate (cv::UMatData* u) const
{
    if (u == nullptr)
        return;
    CV_Assert (u->urefcount == 0 && u->refcount == 0);
    if (! (u->flags & cv::UMatData::USER_ALLOCATED))
        SxSmartPtr::freePixels (u->origdata);
    delete u;
}
