#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>
#include <vector>

// What the print tests read back from a one-page PDF the system wrote: page count, page size, where the
// image is drawn and the image's own size and JPEG bytes. A plain reader of the few keys those files use.
struct PdfInspection
{
    bool valid = false;
    int pageCount = 0;
    float mediaWidth = 0, mediaHeight = 0;
    float drawX = 0, drawY = 0, drawWidth = 0, drawHeight = 0; // from "w 0 0 h x y cm"
    int imageWidth = 0, imageHeight = 0;
    juce::MemoryBlock jpeg;

    static PdfInspection read (const juce::MemoryBlock& file)
    {
        PdfInspection r;
        // The file as text, binary bytes (the JPEG data) shown as blanks.
        const auto raw = static_cast<const char*> (file.getData());
        std::string plain (raw, file.getSize());
        for (auto& ch : plain)
            if (ch == 0 || (unsigned char) ch > 127)
                ch = ' ';
        const juce::String text (plain);
        if (file.getSize() < 8 || std::memcmp (raw, "%PDF-", 5) != 0 || ! text.trimEnd().endsWith ("%%EOF"))
            return r;

        const auto numbersAfter = [&] (const juce::String& key, int count)
        {
            std::vector<float> values;
            const int at = text.indexOf (key);
            if (at < 0)
                return values;
            auto tokens = juce::StringArray::fromTokens (text.substring (at + key.length(), at + key.length() + 200), " []\n\r", "");
            for (const auto& t : tokens)
                if ((int) values.size() < count && t.isNotEmpty() && t.containsOnly ("0123456789.-"))
                    values.push_back (t.getFloatValue());
            return values;
        };

        const auto count = numbersAfter ("/Count", 1);
        const auto media = numbersAfter ("/MediaBox", 4);
        const auto width = numbersAfter ("/Width", 1);
        const auto height = numbersAfter ("/Height", 1);
        const int cm = text.indexOf (" cm /Im0 Do");
        const int q = cm > 0 ? text.substring (0, cm).lastIndexOf ("q ") : -1;
        if (count.size() != 1 || media.size() != 4 || width.size() != 1 || height.size() != 1 || cm < 0 || q < 0)
            return r;
        const auto matrix = juce::StringArray::fromTokens (text.substring (q + 2, cm), " ", "");
        if (matrix.size() != 6)
            return r;

        r.pageCount = (int) count[0];
        r.mediaWidth = media[2] - media[0];
        r.mediaHeight = media[3] - media[1];
        r.drawWidth = matrix[0].getFloatValue();
        r.drawHeight = matrix[3].getFloatValue();
        r.drawX = matrix[4].getFloatValue();
        r.drawY = matrix[5].getFloatValue();
        r.imageWidth = (int) width[0];
        r.imageHeight = (int) height[0];

        // The image stream: from after "stream\n" of the DCT object up to its stated length.
        const int dct = text.indexOf ("/DCTDecode");
        const auto length = numbersAfter ("/DCTDecode /Length", 1);
        const int streamStart = dct < 0 ? -1 : text.indexOf (dct, "stream\n");
        if (streamStart < 0 || length.size() != 1)
            return r;
        const auto offset = (size_t) streamStart + 7;
        const auto size = (size_t) length[0];
        if (offset + size > file.getSize())
            return r;
        r.jpeg.append (raw + offset, size);
        r.valid = true;
        return r;
    }
};
