/*
 * Lists print queues, finds a queue's paper size and submits PDF files through libcups. Each
 * method makes its own query and frees what the library allocated before returning, so no CUPS
 * data is kept between calls. Callers refer to a queue by its name, as returned in Destination,
 * not by its description.
 */
#include "platform/printing/PrintService.h"

#include <cups/cups.h>
#include <cups/pwg.h>

namespace
{
    // libcups keeps the server connection per thread; every call here runs on the message thread.
    class CupsPrintService : public PrintService
    {
    public:
        std::vector<Destination> getDestinations() override
        {
            std::vector<Destination> result;
            cups_dest_t* dests = nullptr;
            const int count = cupsGetDests2 (CUPS_HTTP_DEFAULT, &dests);
            for (int i = 0; i < count; ++i)
            {
                const auto& d = dests[i];
                // An instance is a saved set of options for a queue that is also listed without
                // one, so skipping instances keeps one entry per queue.
                if (d.instance != nullptr)
                    continue;
                Destination destination;
                destination.name = juce::String::fromUTF8 (d.name);
                const char* info = cupsGetOption ("printer-info", d.num_options, d.options);
                destination.description = info != nullptr && *info != 0 ? juce::String::fromUTF8 (info) : destination.name;
                destination.isDefault = d.is_default != 0;
                result.push_back (destination);
            }
            // Names and descriptions have been copied into strings by now; d and info point into
            // this array and end with it.
            cupsFreeDests (count, dests);
            return result;
        }

        PaperSize getPaperSize (const juce::String& destinationName) override
        {
            PaperSize paper;
            cups_dest_t* dest = cupsGetNamedDest (CUPS_HTTP_DEFAULT, destinationName.toRawUTF8(), nullptr);
            // For an unknown queue the caller gets a default-constructed PaperSize.
            if (dest == nullptr)
                return paper;

            // The queue's own "media" option first; asking the printer can take long or fail for raw queues.
            pwg_media_t* media = nullptr;
            if (const char* name = cupsGetOption ("media", dest->num_options, dest->options))
            {
                // Tries the self-describing form first, such as "iso_a4_210x297mm", then older
                // names such as "A4". The entry returned belongs to the library and is not freed
                // here.
                media = pwgMediaForPWG (name);
                if (media == nullptr)
                    media = pwgMediaForLegacy (name);
            }
            if (media != nullptr)
                setFromHundredthsOfMillimetres (paper, media->width, media->length, media->pwg);
            else if (cups_dinfo_t* info = cupsCopyDestInfo (CUPS_HTTP_DEFAULT, dest))
            {
                cups_size_t size {};
                // If this query fails too, paper keeps its defaults.
                if (cupsGetDestMediaDefault (CUPS_HTTP_DEFAULT, dest, info, 0, &size))
                    setFromHundredthsOfMillimetres (paper, size.width, size.length, size.media);
                cupsFreeDestInfo (info);
            }
            cupsFreeDests (1, dest);
            return paper;
        }

        bool printFile (const juce::String& destination, const juce::File& pdf, const juce::String& title,
                        int copies, juce::String& error) override
        {
            cups_option_t* options = nullptr;
            int count = 0;
            // Each call may move the option array and returns the new count, so both are passed on
            // to the next. Copies are held within 1 to 999: 0 becomes 1.
            count = cupsAddOption ("copies", juce::String (juce::jlimit (1, 999, copies)).toRawUTF8(), count, &options);
            count = cupsAddOption ("document-format", "application/pdf", count, &options);
            const int job = cupsPrintFile2 (CUPS_HTTP_DEFAULT, destination.toRawUTF8(), pdf.getFullPathName().toRawUTF8(),
                                            title.toRawUTF8(), count, options);
            cupsFreeOptions (count, options);
            // Job numbers are positive; 0 means that the job was not accepted.
            if (job > 0)
                return true;
            error = "The picture could not be sent to \"" + destination + "\": " + juce::String::fromUTF8 (cupsLastErrorString());
            return false;
        }

    private:
        // There are 2540 hundredths of a millimetre and 72 points to an inch, so A4 at 21000 x
        // 29700 becomes about 595.3 x 841.9 points. A size that is not positive leaves paper
        // untouched.
        static void setFromHundredthsOfMillimetres (PaperSize& paper, int width, int length, const char* name)
        {
            if (width <= 0 || length <= 0)
                return;
            paper.width = (float) width * 72.0f / 2540.0f;
            paper.height = (float) length * 72.0f / 2540.0f;
            paper.name = juce::String::fromUTF8 (name != nullptr ? name : "");
        }
    };
}

std::unique_ptr<PrintService> PrintService::createCups()
{
    return std::make_unique<CupsPrintService>();
}
