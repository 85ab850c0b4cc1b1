// The words the application is started with (any bytes, one word per zero-terminated piece of the input),
// made valid as the main function makes them, read as the framework reads them, and the host that
// started the application detected from them; the first word stands for the parent's identifier.

#include "FuzzSupport.h"

#include "platform/system/CommandLineWords.h"
#include "platform/host/HostDetection.h"
#include "platform/host/ParentProcess.h"

#include <cstring>
#include <string>

namespace
{
    bool validText (const juce::String& text)
    {
        const char* raw = text.toRawUTF8();
        return juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw));
    }
}

VELIMORA_FUZZ_SEEDS (command_line)
{
    using namespace std::string_literals;
    return { "com.adobe.lightroom\0/home/me/photo.tif\0"s, "host\0PhotoshopPhotos\0-x\0"s, "\0PHOTOS\0/tmp/a b.jpg\0"s,
             "photoeditor\0Affinity\0caf\xC3\xA9\0\xC1\xA4\xC1\xA4\0a\xE2\x82\0"s };
}

VELIMORA_FUZZ_TARGET (command_line)
{
    // The words as a main function receives them: each ends at a zero byte (the last one too).
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    std::vector<std::string> pieces;
    for (size_t at = 0; at < bytes.size() && pieces.size() < 64;)
    {
        const size_t end = std::min (bytes.find ('\0', at), bytes.size());
        pieces.push_back (bytes.substr (at, end - at));
        at = end + 1;
    }
    std::vector<const char*> argv;
    for (const auto& piece : pieces)
        argv.push_back (piece.c_str());
    const auto words = CommandLineWords::validWords ((int) argv.size(), argv.data());
    FuzzSupport::require (words.size() == pieces.size(), "every word is kept");

    // As the framework reads the words and the application joins those that name no file.
    juce::StringArray arguments;
    for (size_t i = 1; i < words.size(); ++i)
        arguments.add (juce::CharPointer_UTF8 (words[i].c_str()));
    const auto commandLine = arguments.joinIntoString (" ");
    FuzzSupport::require (validText (commandLine), "the command line is valid text");

    for (const bool hostRuns : { false, true })
    {
        HostDetection::Inputs inputs;
        inputs.parentIdentifier = words.empty() ? juce::String() : ParentProcess::printableText (pieces[0].data(), pieces[0].size());
        inputs.commandLine = commandLine;
        inputs.isApplicationRunning = [hostRuns] (const juce::String&) { return hostRuns; };
        inputs.fileExists = [hostRuns] (const juce::File&) { return hostRuns; };
        inputs.home = juce::File ("/home/fuzz");
        const auto result = HostDetection::detect (inputs);
        FuzzSupport::require (result.hostKind == HostDetection::hostKindForWord (result.hostWord), "the kind follows the word");
        FuzzSupport::require (commandLine.endsWith (result.commandLine), "the command line loses only its front");
        FuzzSupport::require (validText (result.commandLine), "the trimmed command line is valid text");
    }
    return 0;
}
