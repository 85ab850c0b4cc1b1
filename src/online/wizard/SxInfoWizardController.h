#pragma once

#include "widgets/core/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxImageButton;
class SxImageComponent;
class SxThreeImageButton;

// A modal panel paging through explanation pictures over a 35-pixel bottom bar of page dots, previous
// and next arrows and an optional "More Info..." button. A wizard of a name opens by itself once (the
// setting "SxInfoWizardControllerShouldOpen_<name>"); its owner may force it. A click on the picture
// turns the page and on the last page closes; a release outside closes; files dropped on it close it and
// go to the main component as a drop on the main window. It deletes itself when it closes.
class SxInfoWizardController : public SxComponent,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget,
                               public juce::TextEditor::Listener
{
public:
    /** Shows a wizard when forced or still due and returns it (it owns itself); nullptr when it was not
        due: then nothing is shown and nothing is written. pages holds at least one page. */
    static SxInfoWizardController* open (const std::vector<juce::Image>& pages, const juce::String& name, bool force,
                                         const juce::String& infoTarget, int pageWidth, int pageHeight, bool withInfoButton);

    static juce::String settingKey (const juce::String& name) { return "SxInfoWizardControllerShouldOpen_" + name; }
    static juce::String layoutFor (int pageWidth, int pageHeight);

    virtual void layoutOutline();
    void buttonClicked (juce::Button* button) override;
    virtual void updatePageDots();
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    // The newsletter sign-up: no page offers it, so nothing reaches it.
    virtual void submitSignUp() {}
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUpOutsideWhenModal() override;

    int getCurrentPage() const noexcept { return currentPage; }
    int getNumPages() const noexcept { return (int) pages.size(); }
    static constexpr int bottomBarHeight = 35;
    ~SxInfoWizardController() override;

private:
    SxInfoWizardController (const std::vector<juce::Image>& pages, const juce::String& infoTarget, int pageWidth, int pageHeight,
                            bool withInfoButton);
    // One page on (1) or back (-1) within the pages; the arrows and dots follow.
    void turnPage (int step);
    // Leaves the modal state and deletes the wizard once the current event has returned.
    void close();

    int currentPage = 0;
    std::vector<juce::Image> pages;
    std::unique_ptr<SxImageButton> rightButton, leftButton;
    std::unique_ptr<SxThreeImageButton> urlButton;
    std::unique_ptr<SxComponent> dotHolder;
    std::vector<std::unique_ptr<SxImageComponent>> dots;
    juce::Path outline;
    juce::String infoTarget;
    bool closing = false;
};
