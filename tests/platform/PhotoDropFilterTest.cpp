/*
 * One accepted file is enough to take a whole drop, an empty drop is refused, and "tvpp" is handed
 * in by the caller as a further suffix beside the picture ones.
 */
#include "platform/PhotoDropFilter.h"

#include <gtest/gtest.h>

TEST (PhotoDropFilter, SuffixesIgnoringCase)
{
    struct Case { juce::StringArray files; bool accepted; };
    const Case cases[] = {
        { { "/p/PHOTO.JPG" }, true },
        { { "/p/scan.bmp" }, true },
        { { "/p/notes.txt" }, false },
        { { "/p/raw.Nef", "/p/notes.txt" }, true },
        { { "/p/notes.txt", "/p/picture.TVPP" }, true },
        { { "/p/old.tlp" }, true },
        { { "/p/archivejpg" }, true },        // a plain suffix test, without the dot
        { { "/p/x.gif" }, false },
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PhotoDropFilter::anyAccepted (c.files, "tvpp"), c.accepted) << c.files.joinIntoString (",");
}
