/*
 * Queues two photos of different size for the background copy, waits for the writer and checks
 * that the file on disk holds the later one, pixel for pixel.
 */
#include "app/photos/OriginalPhotoCopy.h"

#include "imaging/storage/ImageStoredForms.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    SxRef<SxImageRgbaBytes> plainPhoto (int w, int h, PackedColor colour)
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        photo->fill (colour);
        return photo;
    }
}

TEST (OriginalPhotoCopy, TheFileHoldsThePhotoOpenedLast)
{
    ScopedTemporaryHome home;
    ImageStoredForms::getAppSupportFile (ImageStoredForms::originalPhotoFileName).getParentDirectory().createDirectory();
    // A large photo and then, at once, a small one: however the threads run, the small one stays.
    auto first = plainPhoto (3000, 2000, packColor (255, 10, 20, 30));
    auto last = plainPhoto (40, 30, packColor (255, 200, 100, 50));
    OriginalPhotoCopy::writeInBackground (first);
    OriginalPhotoCopy::writeInBackground (last);
    // Drops the test's own reference while the first copy may still be under way, so the
    // background writer must hold one itself.
    first = {};
    OriginalPhotoCopy::waitUntilWritten();

    int w = 0, h = 0;
    auto* copy = ImageStoredForms::readAppSupportFile (ImageStoredForms::originalPhotoFileName, w, h);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (w, 40);
    EXPECT_EQ (h, 30);
    EXPECT_EQ (std::memcmp (copy, last->getData(), last->getPixelCount() * 4), 0);
    // The pixels read back belong to the caller and are freed here.
    SxSmartPtr::freePixels (copy);
}
