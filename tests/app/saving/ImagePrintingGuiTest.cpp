#include "app/saving/ImagePrinting.h"
#include "app/saving/OutputFailureAlert.h"
#include "imaging/input/decoders/JpegDecoder.h"
#include "platform/GenericAppComponent.h"
#include "support/PdfInspection.h"
#include "support/PrivateCupsd.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

namespace
{
    // The main component with a stand-in for the full-size render: blue, its top half clear.
    struct PrintingComponent : GenericAppComponent
    {
        // A width of 0 stands for a component that has nothing to render.
        int width = 0, height = 0;
        SxImageRgbaBytes* renderForSave (int) override
        {
            if (width == 0)
                return nullptr;
            // Each call makes a new image and keeps no pointer to it, so the caller takes it over.
            auto* image = new SxImageRgbaBytes (width, height);
            image->fill (packColor (255, 20, 40, 200));
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width; ++x)
                    image->setPixel (0, x, y);
            return image;
        }
    };

    struct ScriptedPrintPanel : PrintPanel
    {
        bool confirm = true;
        int shown = 0;
        std::vector<PrintService::Destination> offered;
        void show (const std::vector<PrintService::Destination>& destinations, juce::Component*, std::function<void (Choice)> done) override
        {
            ++shown;
            offered = destinations;
            Choice choice;
            // An empty list cannot be confirmed, since front() below needs at least one
            // destination.
            choice.confirmed = confirm && ! destinations.empty();
            if (choice.confirmed)
            {
                choice.destination = destinations.front().name;
                // Three copies rather than one, so that a count lost on the way to the service is
                // noticed.
                choice.copies = 3;
            }
            done (choice);
        }
    };

    // Keeps each job's document in memory instead of printing it.
    struct RecordingService : PrintService
    {
        std::vector<juce::MemoryBlock> jobs;
        std::vector<int> copies;
        bool fail = false;
        std::vector<Destination> getDestinations() override { return { { "desk", "Desk printer", true } }; }
        // US Letter in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
        PaperSize getPaperSize (const juce::String&) override { return { 612.0f, 792.0f, "na_letter_8.5x11in" }; }
        bool printFile (const juce::String& destination, const juce::File& pdf, const juce::String&, int n, juce::String& error) override
        {
            EXPECT_EQ (destination, "desk");
            // A failing job is not recorded; its text goes back through error.
            if (fail)
            {
                error = "the printer is out of paper";
                return false;
            }
            // The file is read during the call, so the checks do not depend on how long it stays
            // on disk.
            juce::MemoryBlock data;
            pdf.loadFileAsData (data);
            jobs.push_back (data);
            copies.push_back (n);
            return true;
        }
    };
}

TEST (ImagePrinting, LayoutOfTheJobPerRenderShape)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        const char* name;
        int w, h;
        bool landscape;
    };
    // The page turns only when the render is wider than high; a square one stays portrait.
    const Case cases[] = {
        { "3000 x 2000 landscape", 3000, 2000, true },
        { "2000 x 3000 portrait", 2000, 3000, false },
        { "2000 x 2000 portrait", 2000, 2000, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PrintingComponent app;
        app.width = c.w;
        app.height = c.h;
        auto service = std::make_shared<RecordingService>();
        auto panel = std::make_shared<ScriptedPrintPanel>();
        ImagePrinting::begin (app, service, panel);
        ASSERT_EQ (service->jobs.size(), 1u);
        EXPECT_EQ (service->copies[0], 3);
        const auto pdf = PdfInspection::read (service->jobs[0]);
        ASSERT_TRUE (pdf.valid);
        EXPECT_EQ (pdf.pageCount, 1);
        EXPECT_EQ (pdf.mediaWidth > pdf.mediaHeight, c.landscape);
        // Equal margins on both sides mean the picture is centred, and at least one side fills the
        // page. On a 792 x 612 page, 3000 x 2000 is scaled by 792 / 3000 = 0.264 to 792 x 528,
        // which leaves 42 points above and below.
        EXPECT_NEAR (pdf.drawX * 2 + pdf.drawWidth, pdf.mediaWidth, 0.01f);
        EXPECT_NEAR (pdf.drawY * 2 + pdf.drawHeight, pdf.mediaHeight, 0.01f);
        EXPECT_TRUE (std::abs (pdf.drawWidth - pdf.mediaWidth) < 0.01f || std::abs (pdf.drawHeight - pdf.mediaHeight) < 0.01f);

        // The clear half prints as white paper.
        auto page = JpegDecoder::decode (static_cast<const uint8_t*> (pdf.jpeg.getData()), pdf.jpeg.getSize());
        ASSERT_TRUE (page);
        // Samples the middle of each half, at a quarter and three quarters of the height, well
        // away from the edge between them where JPEG blurs the colours.
        const PackedColor top = page->getPixel (c.w / 2, c.h / 4), bottom = page->getPixel (c.w / 2, c.h * 3 / 4);
        EXPECT_GE ((top >> 8) & 0xFF, 250u);
        EXPECT_GE ((top >> 24) & 0xFF, 250u);
        // The fill has red 20, held in bits 8 to 15; the limit of 30 leaves room for JPEG loss.
        EXPECT_LE ((bottom >> 8) & 0xFF, 30u);
    }
}

TEST (ImagePrinting, CancelNoRenderAndFailuresPrintNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::String reported;
    // The handler holds a reference to the local string, so it has to be removed before the test
    // returns.
    OutputFailureAlert::setHandler ([&] (const juce::String& title, const juce::String& message) { reported = title + ": " + message; });

    PrintingComponent app;
    auto service = std::make_shared<RecordingService>();
    auto panel = std::make_shared<ScriptedPrintPanel>();
    // The component's width is still 0, so there is no render and begin stops before the panel.
    ImagePrinting::begin (app, service, panel);
    EXPECT_EQ (panel->shown, 0) << "no render, no panel";

    app.width = app.height = 20;
    panel->confirm = false;
    ImagePrinting::begin (app, service, panel);
    EXPECT_EQ (panel->shown, 1);
    EXPECT_TRUE (service->jobs.empty());

    // The same objects go on to a confirmed job that the service refuses; its error text must
    // reach the alert unchanged.
    panel->confirm = true;
    service->fail = true;
    ImagePrinting::begin (app, service, panel);
    EXPECT_EQ (reported, "Not Printed: the printer is out of paper");
    OutputFailureAlert::setHandler ({});
}

// The real CUPS road: the job goes to a scheduler of the test's own, whose spooled document is checked.
TEST (ImagePrinting, PrintsThroughCupsToASpooledPdf)
{
    if (! PrivateCupsd::isInstalled())
        GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
    juce::ScopedJuceInitialiser_GUI gui;
    PrivateCupsd cupsd;
    ASSERT_TRUE (cupsd.isReady()) << cupsd.getErrorLog();
    // Has to come before begin, because the destinations are asked for there and would otherwise
    // come from the default server.
    cupsSetServer (cupsd.getServer().toRawUTF8());

    PrintingComponent app;
    app.width = 3000;
    app.height = 2000;
    auto panel = std::make_shared<ScriptedPrintPanel>();
    ImagePrinting::begin (app, PrintService::createCups(), panel);
    ASSERT_EQ (panel->offered.size(), 1u);
    EXPECT_EQ (panel->offered[0].name, "spool");

    // The scheduler is new and has taken one job, so that job has number 1.
    const auto pdf = PdfInspection::read (cupsd.getSpooledDocument (1));
    ASSERT_TRUE (pdf.valid);
    EXPECT_EQ (pdf.pageCount, 1);
    EXPECT_NEAR (pdf.mediaWidth, 841.89f, 0.01f);   // A4 landscape
    EXPECT_NEAR (pdf.mediaHeight, 595.28f, 0.01f);
    // The width decides the scale: 841.89 / 3000 x 2000 is about 561.26 high, which leaves about
    // 17 points above and below and none at the sides.
    EXPECT_NEAR (pdf.drawX, 0.0f, 0.01f);
    EXPECT_NEAR (pdf.drawWidth, 841.89f, 0.01f);
    EXPECT_NEAR (pdf.drawY * 2 + pdf.drawHeight, 595.28f, 0.01f);
    // The picture is embedded with all its pixels; only its size on the page is scaled.
    EXPECT_EQ (pdf.imageWidth, 3000);
    // NULL takes libcups back to its default server, so later tests do not talk to a scheduler
    // that is gone.
    cupsSetServer (nullptr);
}
