/*
 * Prints the painting as a one-page PDF. begin renders and flattens it, then opens the print panel
 * and returns; the panel's answer arrives in a callback, which calls printPicture to lay out,
 * write and send the page.
 */
#include "app/saving/ImagePrinting.h"

#include "app/saving/OutputFailureAlert.h"
#include "imaging/pixels/PixelCompositing.h"
#include "platform/GenericAppComponent.h"
#include "platform/printing/PrintLayout.h"
#include "platform/printing/PrintPdf.h"

bool ImagePrinting::printPicture (const SxImageRgbaBytes& picture, PrintService& service, const juce::String& destination,
                                  int copies, juce::String& error)
{
    const auto paper = service.getPaperSize (destination);
    const auto layout = PrintLayout::forPicture (picture.getWidth(), picture.getHeight(), paper.width, paper.height);
    // Only the temporary file beside this name is written; it is deleted when pdf goes out of
    // scope, so the job has to be sent before the return.
    juce::TemporaryFile pdf (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("painting.pdf"));
    if (! PrintPdf::write (picture, layout, pdf.getFile()))
    {
        error = "The page for the printer could not be made.";
        return false;
    }
    return service.printFile (destination, pdf.getFile(), "Painting", copies, error);
}

void ImagePrinting::begin (GenericAppComponent& app, std::shared_ptr<PrintService> service, std::shared_ptr<PrintPanel> panel)
{
    auto render = SxRef<SxImageRgbaBytes>::adopt (app.renderForSave (1));
    if (! render || render->isEmpty())
        return;
    // Paper is white: transparent parts print as paper.
    flattenOntoColor (*render, packColor (255, 255, 255, 255));

    if (service == nullptr)
        service = PrintService::createCups();
    if (panel == nullptr)
        panel = PrintPanel::createDefault();

    // The callback can run after begin has returned and may be copied, so the render sits in
    // shared state.
    auto state = std::make_shared<SxRef<SxImageRgbaBytes>> (std::move (render));
    panel->show (service->getDestinations(), app.getTopLevelComponent(), [service, state] (PrintPanel::Choice choice)
    {
        // Moving the render to a local frees it at the end of this call, whether Print was chosen
        // or not.
        auto picture = std::move (*state);
        if (choice.confirmed && picture)
        {
            juce::String error;
            if (! printPicture (*picture, *service, choice.destination, choice.copies, error))
                OutputFailureAlert::show ("Not Printed", error);
        }
    });
}
