// Builds the resource pack from folders of assets.
//   pack-builder --output <file> [--version <n>] --input <folder> [--input <folder> ...]
// Every folder directly inside an input folder is a group; the files below it are its items, named by
// their path inside the group folder. Groups of the same name in several inputs are merged.

#include "imaging/resources/ResourcePackWriter.h"

#include <cstdio>

namespace
{
    int usage()
    {
        std::fprintf (stderr, "usage: pack-builder --output <file> [--version <n>] --input <folder> [--input <folder> ...]\n");
        return 2;
    }
}

int main (int argc, char** argv)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::File output;
    juce::Array<juce::File> inputs;
    int version = 1;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (i + 1 >= argc)
            return usage();
        const juce::String value (juce::CharPointer_UTF8 (argv[++i]));
        if (arg == "--output")
            output = cwd.getChildFile (value);
        else if (arg == "--input")
            inputs.add (cwd.getChildFile (value));
        else if (arg == "--version" && value.containsOnly ("0123456789") && value.isNotEmpty())
            version = value.getIntValue();
        else
            return usage();
    }
    if (output == juce::File() || inputs.isEmpty())
        return usage();

    ResourcePackWriter writer;
    for (const auto& folder : inputs)
    {
        if (! writer.addFolder (folder))
        {
            std::fprintf (stderr, "pack-builder: cannot read %s\n", folder.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    if (! writer.writeToFile (output, version))
    {
        std::fprintf (stderr, "pack-builder: cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("pack-builder: %d groups, %d items -> %s\n", writer.getGroupCount(), writer.getItemCount(),
                 output.getFileName().toRawUTF8());
    return 0;
}
