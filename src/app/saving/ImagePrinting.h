#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/printing/PrintPanel.h"
#include "platform/printing/PrintService.h"

#include <memory>

class GenericAppComponent;

// Printing the painting: the full-size render, laid over white, on one page of the chosen printer's paper
// (PrintLayout: landscape when wider than high, no margins, fitted and centred), sent as a one-page PDF
// through the print service. A failed job is reported (OutputFailureAlert, title "Not Printed").
namespace ImagePrinting
{
    /** On the message thread: renderForSave (kind 1; no render ends here), then the print panel with the
        service's destinations, window-modal on the main window. Returns while the panel is open. On Print
        the job is made and sent; whatever the answer, the render is released afterwards. An empty service
        or panel means CUPS and the framework dialog. */
    void begin (GenericAppComponent& app, std::shared_ptr<PrintService> service = {},
                std::shared_ptr<PrintPanel> panel = {});

    // Makes the job's PDF for the picture on the paper and sends it (the PDF is a temporary file, deleted
    // once sent). False with error set when it could not be made or sent.
    bool printPicture (const SxImageRgbaBytes& picture, PrintService& service, const juce::String& destination,
                       int copies, juce::String& error);
}
