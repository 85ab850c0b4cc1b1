/*
 * Copies the raw arguments into owned strings, then lists pointers to them; a null word becomes an
 * empty string, so positions are kept.
 */
#include "platform/system/CommandLineWords.h"

#include "core/storage/OutsideText.h"

#include <cstring>

std::vector<std::string> CommandLineWords::validWords (int count, const char* const* words)
{
    std::vector<std::string> valid;
    for (int i = 0; words != nullptr && i < count; ++i)
        valid.push_back (words[i] != nullptr ? OutsideText::fromBytes (words[i], std::strlen (words[i])).toStdString()
                                             : std::string());
    return valid;
}

// The pointers borrow the strings' storage: words must outlive them and stay unchanged.
std::vector<const char*> CommandLineWords::pointersTo (const std::vector<std::string>& words)
{
    std::vector<const char*> pointers;
    for (const auto& word : words)
        pointers.push_back (word.c_str());
    pointers.push_back (nullptr);
    return pointers;
}
