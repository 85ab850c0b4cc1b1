/*
 * Answers an open request with the framework's modal file chooser. The allowed extensions become
 * one wildcard string, and the chosen files are copied into a Result. A cancelled or empty answer
 * returns the default Result, unconfirmed and without files.
 */
#include "core/system/OpenPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    class FileChooserOpenPanel : public OpenPanel
    {
    public:
        Result run (const Request& request) override
        {
            juce::FileChooser chooser (request.title.isNotEmpty() ? request.title : juce::String ("Open"),
                                       request.initialDirectory, makeWildcardPatterns (request.allowedExtensions));
            Result result;
            if (request.choosesFolders)
            {
                if (! chooser.browseForDirectory() || chooser.getResults().isEmpty())
                    return result;
                result.confirmed = true;
                result.files = chooser.getResults();
                // In folder mode the directory is the chosen folder itself; in file mode it is the
                // parent of the first file.
                result.directory = result.files.getFirst();
                return result;
            }
            const bool confirmed = request.allowsMultipleSelection ? chooser.browseForMultipleFilesToOpen()
                                                                   : chooser.browseForFileToOpen();
            if (! confirmed || chooser.getResults().isEmpty())
                return result;
            result.confirmed = true;
            result.files = chooser.getResults();
            result.directory = result.files.getFirst().getParentDirectory();
            return result;
        }
    };
}

std::unique_ptr<OpenPanel> OpenPanel::createDefault()
{
    return std::make_unique<FileChooserOpenPanel>();
}

juce::String OpenPanel::makeWildcardPatterns (const juce::StringArray& extensions)
{
    if (extensions.isEmpty())
        return "*";
    juce::StringArray patterns;
    // Exact repeats are dropped but case variants are kept: "jpg" gives "*.jpg;*.JPG", while "Jpg"
    // gives three patterns, "*.Jpg;*.jpg;*.JPG".
    for (const auto& ext : extensions)
    {
        patterns.addIfNotAlreadyThere ("*." + ext);
        patterns.addIfNotAlreadyThere ("*." + ext.toLowerCase());
        patterns.addIfNotAlreadyThere ("*." + ext.toUpperCase());
    }
    return patterns.joinIntoString (";");
}
