#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"

// The copy of the opened photo in the application data folder ("origBeforeEdit.tmp"), written on a
// thread of its own so that opening a photo does not wait for a full-size file. Writes run one at a time
// in the order they were asked for; one that a newer photo overtook while it waited is skipped, so the
// file always ends up holding the photo opened last. Quitting waits for a write in progress.
namespace OriginalPhotoCopy
{
    /** Keeps a reference to the photo (no copy of its pixels) until it is written. */
    void writeInBackground (SxRef<SxImageRgbaBytes> photo);

    /** Waits until every write asked for so far has finished (tests; quitting waits by itself). */
    void waitUntilWritten();
}
