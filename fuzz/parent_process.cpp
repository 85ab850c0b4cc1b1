// What /proc tells about the process that started the application: the target of a process's "exe"
// link, its "cmdline" and its "comm", in a /proc-like folder of the target's own. The input is a length
// byte and the link target, a length byte and "comm", then "cmdline".

#include "FuzzSupport.h"

#include "platform/host/ParentProcess.h"

#include <filesystem>
#include <string>

namespace
{
    constexpr int processId = 4242;

    // A /proc-like root of the process's own (removed at exit).
    struct TemporaryProcRoot
    {
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("fuzz-parent-process", {});
        TemporaryProcRoot() { folder.getChildFile (juce::String (processId)).createDirectory(); }
        ~TemporaryProcRoot() { folder.deleteRecursively(); }
    };

    const juce::File& procRoot()
    {
        static const TemporaryProcRoot root;
        return root.folder;
    }

    std::string takePart (const uint8_t*& data, size_t& size)
    {
        if (size == 0)
            return {};
        const size_t length = std::min<size_t> (data[0], size - 1);
        std::string part (reinterpret_cast<const char*> (data + 1), length);
        data += 1 + length;
        size -= 1 + length;
        return part;
    }

    bool printable (const juce::String& text)
    {
        for (auto c : text.toStdString())
            if ((unsigned char) c < 0x20 || (unsigned char) c >= 0x7f)
                return false;
        return true;
    }

    std::string bytes (std::initializer_list<std::string> parts)
    {
        std::string all;
        for (const auto& part : parts)
            all += part;
        return all;
    }
}

VELIMORA_FUZZ_SEEDS (parent_process)
{
    using namespace std::string_literals;
    return { bytes ({ "\x16", "/usr/bin/velimora-host", "\x05", "host\n", "/usr/bin/velimora-host\0--open\0photo.jpg\0"s }),
             bytes ({ "\x00"s, "\x0b", "photoeditor", "/opt/Photo Editor/bin/photoeditor\0-n\0"s }),
             bytes ({ "\x00"s, "\x04", "bash", "" }) };
}

VELIMORA_FUZZ_TARGET (parent_process)
{
    const auto folder = procRoot().getChildFile (juce::String (processId));
    const auto exe = folder.getChildFile ("exe"), comm = folder.getChildFile ("comm"), cmdline = folder.getChildFile ("cmdline");
    exe.deleteFile();

    auto link = takePart (data, size);
    const auto commText = takePart (data, size);
    link.resize (std::strlen (link.c_str())); // a link target holds no zero byte
    std::error_code ignored;
    if (! link.empty())
        std::filesystem::create_symlink (link, exe.getFullPathName().toStdString(), ignored);
    comm.replaceWithData (commText.data(), commText.size());
    cmdline.replaceWithData (data, size);

    const auto identifier = ParentProcess::readProcessIdentifier (procRoot(), processId);
    FuzzSupport::require (printable (identifier) && identifier.length() <= 4096, "an identifier is printable and bounded");
    for (int maxBytes : { 1, 64, 4096 })
    {
        const auto text = ParentProcess::readPrintableText (cmdline, maxBytes);
        FuzzSupport::require (printable (text) && text.length() <= maxBytes, "read text is printable and bounded");
    }
    const auto text = ParentProcess::printableText (reinterpret_cast<const char*> (data), size);
    FuzzSupport::require (printable (text) && (size_t) text.length() <= size, "text is printable and bounded");
    return 0;
}
