#pragma once

#include <string>
#include <vector>

// The words of the application's command line, as the framework must see them. Words come from whoever
// starts the application and may hold any bytes, while the framework builds its strings from them as
// UTF-8 unchecked (reading and writing past the end on damaged sequences). Each word becomes valid
// UTF-8 first: its bytes that are not well-formed are carried as OutsideText escapes.
namespace CommandLineWords
{
    std::vector<std::string> validWords (int count, const char* const* words);

    // Pointers to the words, followed by a null pointer, as a main function hands its arguments on.
    std::vector<const char*> pointersTo (const std::vector<std::string>& words);
}
