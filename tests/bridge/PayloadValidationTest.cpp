/*
 * Feeds prepared files to the code that checks images passing between plug-in and application.
 * validateInput judges the host's image and fills an ImageLayout; ResultPayloadReader then holds a
 * result to such a layout, reading its head first and its rows afterwards through a PayloadReader.
 * Tables of good and damaged files cover the bounds, and separate tests cover file kinds, size and
 * how a reader behaves once it has failed.
 */
#include "bridge/payloads/ResultPayloadReader.h"
#include "bridge/payloads/ValidateInput.h"
#include "support/DamagedPayloads.h"
#include "support/JobFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace VelimoraPluginBridge;

TEST (PayloadValidation, EveryBoundOfTheHostImage)
{
    for (const auto& c : DamagedPayloads::hostImages())
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        const auto path = scratch["input.dat"].getFullPathName().toStdString();
        JobFixtures::writeFile (path, c.bytes);
        ImageLayout layout;
        EXPECT_EQ (validateInput (path, layout), c.valid);
    }
}

TEST (PayloadValidation, FillsTheLayout)
{
    ScratchFolder scratch;
    auto image = JobFixtures::rgbImage (5, 2);
    image.imageMode = 11;
    image.inHiPlane = 3;
    // Five pixels of 8 bytes take 40, and 4 spare bytes make the row 44. The layout must report
    // the row as stored, not width times pixel size.
    image.rowBytes = 5 * 8 + 4;
    const auto path = scratch["input.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeHostImage (path, image));
    ImageLayout layout;
    ASSERT_TRUE (validateInput (path, layout));
    EXPECT_EQ (layout.width, 5);
    EXPECT_EQ (layout.height, 2);
    EXPECT_EQ (layout.rowBytes, 44);
    EXPECT_EQ (layout.bytesPerPixel, 8);
}

TEST (PayloadValidation, OnlyRegularFilesOpen)
{
    ScratchFolder scratch;
    const auto path = scratch["input.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeHostImage (path, JobFixtures::rgbImage()));
    const auto link = scratch["link.dat"].getFullPathName().toStdString();
    ASSERT_EQ (::symlink (path.c_str(), link.c_str()), 0);
    const auto fifo = scratch["fifo.dat"].getFullPathName().toStdString();
    // An ordinary blocking open of a pipe with no writer waits for one, so the check has to return
    // at all as well as refuse.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    ImageLayout layout;
    EXPECT_TRUE (validateInput (path, layout));
    EXPECT_FALSE (validateInput (link, layout));
    EXPECT_FALSE (validateInput (fifo, layout));
    EXPECT_FALSE (validateInput (scratch.getFolder().getFullPathName().toStdString(), layout));
    EXPECT_FALSE (validateInput (scratch["missing.dat"].getFullPathName().toStdString(), layout));
}

TEST (PayloadValidation, AThreeGigabyteFileIsRefusedAtOnce)
{
    ScratchFolder scratch;
    const auto path = scratch["input.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeHostImage (path, JobFixtures::rgbImage()));
    // The head of the file is still that of a good image, so only the length can be at fault. The
    // LL matters: 3 << 30 is 3,221,225,472, beyond a 32-bit int.
    ASSERT_EQ (::truncate (path.c_str(), 3LL << 30), 0);   // sparse

    const auto start = std::chrono::steady_clock::now();
    ImageLayout layout;
    EXPECT_FALSE (validateInput (path, layout));
    PayloadReader reader (path);
    EXPECT_FALSE (reader.ok());
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST (PayloadReader, FailureLasts)
{
    ScratchFolder scratch;
    const auto path = scratch["bytes.dat"].getFullPathName().toStdString();
    const int32_t values[] = { 7, 3 };
    // Ten bytes in all: the numbers 7 and 3 at four bytes each, then "ab".
    JobFixtures::writeFile (path, std::string (reinterpret_cast<const char*> (values), sizeof (values)) + "ab");

    PayloadReader reader (path);
    EXPECT_EQ (reader.number(), 7);
    EXPECT_FALSE (reader.skip (-1));
    // The 3 is still there to be read, but the failed skip has spoiled the reader: numbers come
    // back as -1 and even an empty skip fails.
    EXPECT_EQ (reader.number(), -1);
    EXPECT_FALSE (reader.skip (0));

    PayloadReader second (path);
    EXPECT_TRUE (second.skip (4));
    EXPECT_FALSE (second.block (2, false));   // length 3 above the largest allowed
    PayloadReader third (path);
    EXPECT_TRUE (third.skip (4));
    EXPECT_FALSE (third.block (5, false));    // 3 bytes announced, 2 left
    // Of the ten bytes, four were skipped and four went on the length. The refused block took none
    // of its contents.
    EXPECT_EQ (third.remaining(), 2);
}

TEST (ResultPayloadReader, TheResultMustFitTheInputLayoutExactly)
{
    for (const auto& c : DamagedPayloads::results (DamagedPayloads::resultLayout))
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        const auto path = scratch["output.partial"].getFullPathName().toStdString();
        JobFixtures::writeFile (path, c.bytes);
        PayloadReader reader (path);
        ResultPayloadReader result (reader, DamagedPayloads::resultLayout);
        EXPECT_EQ (result.readHead(), c.valid);
    }
}

TEST (ResultPayloadReader, RowsStreamAfterTheHead)
{
    ScratchFolder scratch;
    // Two pixels of 4 bytes fill a row of 8 without padding, and there are three rows.
    const ImageLayout layout { 2, 3, 8, 4 };
    const auto path = scratch["output.dat"].getFullPathName().toStdString();
    ASSERT_TRUE (JobFixtures::writeResult (path, layout, "<actionData/>"));
    PayloadReader reader (path);
    ResultPayloadReader result (reader, layout);
    std::string settings;
    ASSERT_TRUE (result.readHead (&settings));
    // The settings keep their closing zero byte, so it is added to a std::string here; a bare
    // literal would be compared only up to its first zero.
    EXPECT_EQ (settings, std::string ("<actionData/>") + '\0');
    std::vector<char> row (8);
    for (int y = 0; y < 3; ++y)
        ASSERT_TRUE (result.readRow (row.data()));
    EXPECT_EQ (row, std::vector<char> (8, 0x5a));
    // The layout's three rows are used up, so a fourth must fail and not run past the image.
    EXPECT_FALSE (result.readRow (row.data()));
}
