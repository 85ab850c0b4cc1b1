/*
 * Checks the conversion between colour images and OpenCV matrices in both directions, and the
 * allocator that supplies zeroed, aligned memory for matrices. Images keep alpha first while
 * matrices keep it last, so each bridge has to reorder the channels.
 */
#include "imaging/buffers/HugePageMatAllocator.h"
#include "imaging/buffers/MatBridges.h"

#include <gtest/gtest.h>

TEST (MatBridges, ChannelsRoundTripBetweenBufferAndMatrix)
{
    SxImageRgbaBytes image (3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            uint8_t* p = image.getRow (y) + x * 4;
            p[0] = (uint8_t) (10 + x);  // alpha
            p[1] = (uint8_t) (100 + y); // red
            p[2] = (uint8_t) (150 + x); // green
            p[3] = (uint8_t) (200 + y); // blue
        }
    const cv::Mat rgba = rgbaMatFromImage (image);
    ASSERT_EQ (rgba.type(), CV_8UC4);
    ASSERT_EQ (rgba.size(), cv::Size (3, 2));
    // OpenCV indexes by row, then column, so this is x = 2, y = 1: red 101, green 152, blue 201,
    // and alpha 12 moved to the end.
    EXPECT_EQ (rgba.at<cv::Vec4b> (1, 2), cv::Vec4b (101, 152, 201, 12));

    const auto back = imageFromRgbaMat (rgba);
    ASSERT_NE (back.get(), nullptr);
    ASSERT_EQ (back->getWidth(), 3);
    ASSERT_EQ (back->getHeight(), 2);
    EXPECT_EQ (std::memcmp (back->getData(), image.getData(), 3 * 2 * 4), 0);
}

TEST (MatBridges, EmptyAndWrongMatrices)
{
    EXPECT_TRUE (rgbaMatFromImage (SxImageRgbaBytes()).empty());
    const auto empty = imageFromRgbaMat (cv::Mat());
    ASSERT_NE (empty.get(), nullptr);
    EXPECT_TRUE (empty->isEmpty());
    // An empty matrix gives an empty image, but a matrix of another type gives null, so callers
    // must tell the two apart.
    EXPECT_EQ (imageFromRgbaMat (cv::Mat (2, 2, CV_8UC3)).get(), nullptr);
    EXPECT_EQ (imageFromRgbaMat (cv::Mat (2, 2, CV_32FC4)).get(), nullptr);
}

TEST (HugePageMatAllocator, LargeMatricesAreAlignedAndZeroedAndCopiesShareThem)
{
    for (const cv::Size size : { cv::Size (3, 2), cv::Size (1024, 1024) })
    {
        cv::Mat m;
        // The allocator has to be set before create, which is the call that obtains the memory.
        m.allocator = HugePageMatAllocator::get();
        m.create (size, CV_8UC4);
        ASSERT_EQ (m.size(), size);
        EXPECT_TRUE (m.isContinuous());
        EXPECT_EQ (cv::countNonZero (m.reshape (1)), 0);
        if (m.total() * 4 >= SxSmartPtr::hugePageSize)
            EXPECT_EQ (reinterpret_cast<uintptr_t> (m.data) % SxSmartPtr::hugePageSize, 0u);
        cv::Mat shared = m;
        // Dropping the first header must leave the pixels alive, because shared still refers to
        // them.
        m.release();
        shared.setTo (cv::Scalar::all (9));
        EXPECT_EQ (shared.at<cv::Vec4b> (size.height - 1, size.width - 1), cv::Vec4b (9, 9, 9, 9));
    }
}
