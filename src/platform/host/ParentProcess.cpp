/*
 * Names a process from its /proc folder by trying three sources in turn: the exe link, the first
 * word of cmdline, then comm. Each text passes through printableText(), and an empty result moves
 * on to the next source.
 */
#include "platform/host/ParentProcess.h"

#include <filesystem>
#include <unistd.h>

namespace
{
    // A text without a slash comes back whole, apart from the trimming.
    juce::String lastPathElement (const juce::String& path)
    {
        return path.fromLastOccurrenceOf ("/", false, false).trim();
    }
}

// Arguments in cmdline are separated by NULs, so stopping at the first one keeps just the
// program's own word. Null bytes give an empty text.
juce::String ParentProcess::printableText (const char* bytes, size_t length)
{
    std::string kept;
    for (size_t i = 0; bytes != nullptr && i < length; ++i)
    {
        const auto c = (unsigned char) bytes[i];
        if (c == 0 || c == '\n' || c == '\r')
            break;
        if (c >= 0x20 && c < 0x7f)
            kept.push_back ((char) c);
    }
    return juce::String (kept.c_str());
}

juce::String ParentProcess::readPrintableText (const juce::File& file, int maxBytes)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    juce::HeapBlock<char> buffer ((size_t) maxBytes);
    const auto got = in.read (buffer.get(), maxBytes);
    return got > 0 ? printableText (buffer.get(), (size_t) got) : juce::String();
}

juce::String ParentProcess::readProcessIdentifier (const juce::File& procRoot, int processId)
{
    if (processId <= 0)
        return {};
    const auto folder = procRoot.getChildFile (juce::String (processId));

    std::error_code error;
    // The error_code form reports a link that can't be read, as with another user's process,
    // without throwing, so the fallbacks below still run.
    const auto target = std::filesystem::read_symlink (folder.getChildFile ("exe").getFullPathName().toStdString(), error);
    if (! error)
    {
        const auto text = target.string();
        if (auto name = lastPathElement (printableText (text.data(), text.size())); name.isNotEmpty())
            return name;
    }
    if (auto name = lastPathElement (readPrintableText (folder.getChildFile ("cmdline"))); name.isNotEmpty())
        return name;
    return readPrintableText (folder.getChildFile ("comm"), 64).trim();
}

juce::String ParentProcess::getParentIdentifier()
{
    return readProcessIdentifier (juce::File ("/proc"), (int) getppid());
}

bool ParentProcess::isApplicationRunning (const juce::String&)
{
    return false;
}
