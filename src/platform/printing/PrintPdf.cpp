/*
 * Encodes the picture as a JPEG in memory, then writes it into a one-page PDF through PdfFile,
 * which counts the objects and remembers where each began. The references between objects ("2 0
 * R", "5 0 R") are fixed text, so the objects must be written in exactly the order catalog, page
 * tree, page, image, page content. PdfFile gathers write failures in one flag that finish returns,
 * and the target is replaced only after that flag and the stream's status have been checked.
 */
#include "platform/printing/PrintPdf.h"

#include "imaging/output/JpegImageWriter.h"

#include <vector>

namespace
{
    juce::String number (float value)
    {
        auto text = juce::String (value + 0.0f, 3); // no "-0"
        // Trimming stops once the point is gone, so "100.000" becomes "100" and not "1"; "0.500"
        // becomes "0.5".
        while (text.containsChar ('.') && (text.endsWithChar ('0') || text.endsWithChar ('.')))
            text = text.dropLastCharacters (1);
        // A tiny negative such as -0.0001 rounds to "-0.000" and is trimmed to "-0", which is
        // written as "0".
        return text.isEmpty() || text == "-" || text == "-0" ? juce::String ("0") : text;
    }

    // Objects are written in order; their offsets make the cross-reference table.
    class PdfFile
    {
    public:
        explicit PdfFile (juce::OutputStream& o) : out (o) {}

        // The second line's bytes above 127 mark the file as binary.
        void header()
        {
            static const char start[] = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
            // The literal's closing zero byte is not part of the file. With the write on the left
            // of &&, it runs even after a failure, and an earlier failure is kept.
            ok = out.write (start, sizeof (start) - 1) && ok;
        }

        void object (const juce::String& body)
        {
            // The position must be taken before the object's text is written. The count after the
            // push is the object's number, so the first call writes object 1.
            offsets.push_back (out.getPosition());
            text (juce::String (offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
        }

        // The dictionary must already state the same /Length as size; nothing here compares them.
        void streamObject (const juce::String& dictionary, const void* data, size_t size)
        {
            offsets.push_back (out.getPosition());
            text (juce::String (offsets.size()) + " 0 obj\n" + dictionary + "\nstream\n");
            ok = out.write (data, size) && ok;
            text ("\nendstream\nendobj\n");
        }

        bool finish()
        {
            // Offsets count from the start of the stream, so the header has to be at position 0.
            // Each table entry is exactly 20 bytes, and the size includes the free entry 0: five
            // objects give 6.
            const auto xref = out.getPosition();
            text ("xref\n0 " + juce::String (offsets.size() + 1) + "\n0000000000 65535 f \n");
            for (auto offset : offsets)
                text (juce::String (offset).paddedLeft ('0', 10) + " 00000 n \n");
            text ("trailer\n<< /Size " + juce::String (offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
                  + juce::String (xref) + "\n%%EOF\n");
            return ok;
        }

    private:
        void text (const juce::String& s) { ok = out.write (s.toRawUTF8(), s.getNumBytesAsUTF8()) && ok; }

        juce::OutputStream& out;
        std::vector<juce::int64> offsets;
        bool ok = true;
    };
}

bool PrintPdf::write (const SxImageRgbaBytes& picture, const PrintLayout& layout, const juce::File& target, float quality)
{
    if (picture.isEmpty() || layout.picture.isEmpty())
        return false;

    // Encoded completely before the file is opened, because /Length stands in front of the data
    // and needs the final size.
    juce::MemoryOutputStream jpeg;
    JpegImageWriter writer;
    writer.setQuality (quality);
    if (! writer.write (ImageWriteSource (picture, {}, false), jpeg))
        return false;

    juce::TemporaryFile temporary (target);
    {
        // The inner block closes the stream before the temporary file is moved over the target.
        // Every early return leaves the target as it was.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;
        PdfFile pdf (out);
        pdf.header();
        pdf.object ("<< /Type /Catalog /Pages 2 0 R >>");
        pdf.object ("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.object ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number (layout.pageWidth) + " "
                    + number (layout.pageHeight) + "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>");
        pdf.streamObject ("<< /Type /XObject /Subtype /Image /Width " + juce::String (picture.getWidth())
                              + " /Height " + juce::String (picture.getHeight())
                              + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length "
                              + juce::String (jpeg.getDataSize()) + " >>",
                          jpeg.getData(), jpeg.getDataSize());
        const auto& r = layout.picture;
        // A PDF image fills a unit square, so the matrix scales it to the rectangle's size and
        // moves it to the lower-left corner: "842 0 0 561.333 0 16.833 cm".
        const auto content = "q " + number (r.getWidth()) + " 0 0 " + number (r.getHeight()) + " " + number (r.getX())
                             + " " + number (r.getY()) + " cm /Im0 Do Q";
        pdf.streamObject ("<< /Length " + juce::String (content.getNumBytesAsUTF8()) + " >>", content.toRawUTF8(),
                          content.getNumBytesAsUTF8());
        if (! pdf.finish())
            return false;
        // Buffered bytes may fail only when they reach the disk, so the status is read after the
        // flush.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
