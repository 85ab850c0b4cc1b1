/*
 * Spools real print jobs through libcups to a private scheduler and checks the PDF that arrives
 * there. For each picture shape a layout is made from the paper size the service reports, written
 * as a PDF, printed, then read back from the spool and measured. The scheduler must be running and
 * libcups pointed at it before the service is asked for anything.
 */
#include "platform/printing/PrintLayout.h"
#include "platform/printing/PrintPdf.h"
#include "platform/printing/PrintService.h"
#include "support/PdfInspection.h"
#include "support/PrivateCupsd.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

// Prints through libcups to a scheduler of the test's own, and reads back what it spooled.
TEST (CupsPrintService, SpooledJobIsOnePageFittedAndCentredOnThePaper)
{
    if (! PrivateCupsd::isInstalled())
        GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
    PrivateCupsd cupsd;
    ASSERT_TRUE (cupsd.isReady()) << cupsd.getErrorLog();
    // Has to come before the first service call, so that the destinations listed are the private
    // scheduler's one queue and not the machine's own printers.
    cupsSetServer (cupsd.getServer().toRawUTF8());

    auto service = PrintService::createCups();
    const auto destinations = service->getDestinations();
    ASSERT_EQ (destinations.size(), 1u);
    EXPECT_EQ (destinations[0].name, "spool");
    EXPECT_EQ (destinations[0].description, "Test spool");
    EXPECT_TRUE (destinations[0].isDefault);
    const auto paper = service->getPaperSize ("spool");
    EXPECT_NEAR (paper.width, 595.28f, 0.01f);
    EXPECT_NEAR (paper.height, 841.89f, 0.01f);

    struct Case
    {
        const char* name;
        int w, h;
        bool landscape;
    };
    const Case cases[] = {
        { "wider than high", 300, 200, true },
        { "higher than wide", 200, 300, false },
        { "square", 200, 200, false },
    };
    ScratchFolder folder;
    int job = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes picture (c.w, c.h);
        picture.fill (packColor (255, 30, 90, 160));
        const auto layout = PrintLayout::forPicture (c.w, c.h, paper.width, paper.height);
        const auto pdfFile = folder["job.pdf"];
        ASSERT_TRUE (PrintPdf::write (picture, layout, pdfFile));
        juce::String error;
        ASSERT_TRUE (service->printFile ("spool", pdfFile, "Painting", 2, error)) << error;
        // Counts the jobs accepted so far: the first one printed is read back as number 1.
        ++job;

        const auto pdf = PdfInspection::read (cupsd.getSpooledDocument (job));
        ASSERT_TRUE (pdf.valid);
        EXPECT_EQ (pdf.pageCount, 1);
        EXPECT_EQ (pdf.mediaWidth > pdf.mediaHeight, c.landscape);
        EXPECT_NEAR (std::max (pdf.mediaWidth, pdf.mediaHeight), 841.89f, 0.01f);
        EXPECT_NEAR (std::min (pdf.mediaWidth, pdf.mediaHeight), 595.28f, 0.01f);
        // No margins: the picture reaches two opposite edges; fitted: it stays inside; centred both ways.
        const bool fillsWidth = std::abs (pdf.drawWidth - pdf.mediaWidth) < 0.01f;
        // Worked case: 300 x 200 on 841.89 x 595.28 is scaled by 841.89 / 300, so it is drawn
        // 841.89 wide and 561.26 high with 17.01 left above and below. Only the width is filled.
        const bool fillsHeight = std::abs (pdf.drawHeight - pdf.mediaHeight) < 0.01f;
        EXPECT_TRUE (fillsWidth || fillsHeight);
        EXPECT_LE (pdf.drawWidth, pdf.mediaWidth + 0.01f);
        EXPECT_LE (pdf.drawHeight, pdf.mediaHeight + 0.01f);
        EXPECT_NEAR (pdf.drawWidth / pdf.drawHeight, (float) c.w / (float) c.h, 0.001f);
        EXPECT_NEAR (pdf.drawX * 2 + pdf.drawWidth, pdf.mediaWidth, 0.01f);
        EXPECT_NEAR (pdf.drawY * 2 + pdf.drawHeight, pdf.mediaHeight, 0.01f);
        EXPECT_EQ (pdf.imageWidth, c.w);
        EXPECT_EQ (pdf.imageHeight, c.h);
    }

    juce::String error;
    // The PDF of the last case is still in the folder, so the queue name is what makes this call
    // fail.
    EXPECT_FALSE (service->printFile ("no-such-queue", folder["job.pdf"], "Painting", 1, error));
    EXPECT_TRUE (error.contains ("no-such-queue"));
    // Null puts libcups back to its default server, so later code in this process does not look
    // for the private one.
    cupsSetServer (nullptr);
}
