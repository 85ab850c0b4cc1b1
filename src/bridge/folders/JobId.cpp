/*
 * Makes and checks UUID text. generate formats 16 random bytes, and isValid tests length, digits
 * and hyphens only, not the version or variant bits.
 */
#include "bridge/folders/JobId.h"

#include <cctype>
#include <cstdint>
#include <random>
#include <sys/random.h>

namespace VelimoraPluginBridge
{
    std::string JobId::generate()
    {
        uint8_t bytes[16] {};
        // A failed or short read refills all 16 bytes from random_device.
        if (::getrandom (bytes, sizeof (bytes), 0) != (ssize_t) sizeof (bytes))
        {
            std::random_device device;
            for (auto& b : bytes)
                b = (uint8_t) device();
        }
        // Version and variant bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
        bytes[6] = (uint8_t) ((bytes[6] & 0x0f) | 0x40);
        bytes[8] = (uint8_t) ((bytes[8] & 0x3f) | 0x80);
        static const char* digits = "0123456789ABCDEF";
        std::string text;
        for (int i = 0; i < 16; ++i)
        {
            // Hyphens before bytes 4, 6, 8 and 10 land at characters 8, 13, 18 and 23.
            if (i == 4 || i == 6 || i == 8 || i == 10)
                text += '-';
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text;
    }

    bool JobId::isValid (const std::string& text)
    {
        if (text.size() != 36)
            return false;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
            if (hyphen ? text[i] != '-' : ! std::isxdigit ((unsigned char) text[i]))
                return false;
        }
        return true;
    }
}
