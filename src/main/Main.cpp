#include "app/VelimoraApp.h"
#include "platform/system/CommandLineWords.h"

JUCE_CREATE_APPLICATION_DEFINE (VelimoraApp)

// The framework's main, given command-line words that are valid UTF-8.
int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    static const auto words = CommandLineWords::validWords (argc, argv);
    static auto pointers = CommandLineWords::pointersTo (words);
    return juce::JUCEApplicationBase::main ((int) words.size(), pointers.data());
}
