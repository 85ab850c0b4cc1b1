/*
 * Sets up a text editor in the shared entry panel and slides the panel in from the constructor. A
 * click runs through startClosing, and the end of the slide-out arrives as an animator change,
 * upon which the dialog leaves the modal state and deletes itself. Ok hands over the text at the
 * click, while the editor still exists.
 */
#include "widgets/dialogs/SxTextEditSimpleDialog.h"

#include "core/services/AppServices.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/dialogs/SxTextEditSimpleDialogCallback.h"

namespace
{
    // The panel starts from top -201 to bottom -1, just above its parent. In its 400 pixels the
    // editor's left edge is 200 - 185 = 15, which leaves 15 on either side.
    const SxEntryDialog::Look textLook {
        200,
        "(parent.width / 2) - (width / 2), -201, left+400, top+200",
        { 0.5f, 0.212f },
        "SxRipTextItemTextEditor",
        "parent.width / 2 - (370 / 2), 50, left+370, top+86",
        "SxTextEditSimpleDialogDoneButton",
        "cancelSxTextEditSimpleDialogDoneButton",
    };
}

SxTextEditSimpleDialog::SxTextEditSimpleDialog (const juce::String& name, SxTextEditSimpleDialogCallback* owner,
                                                const juce::String& initialText, const juce::Font& font,
                                                bool multiLine)
    : SxEntryDialog (name, textLook, "Edit Text"), callback (owner)
{
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    editor->setMultiLine (multiLine, true);
    editor->setText (initialText, false);
    // Escape always reaches the dialog; Return too unless it starts a new line.
    editor->setReturnKeyStartsNewLine (multiLine);
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setTooltip ("Type text here.");
    if (editor->isShowing())
        editor->grabKeyboardFocus();
    // The initial text is already in the editor and setFont only reaches text added later, so
    // applyFontToAllText has to follow.
    editor->setFont (font);
    editor->applyFontToAllText (font);
    editor->moveCaretToEnd();
    editor->setLookAndFeel (&scrollerLookAndFeel);
    editor->setScrollBarThickness (10);
    slideIn();
}

SxTextEditSimpleDialog::~SxTextEditSimpleDialog()
{
    // The children go before the members, but the editor must not outlive its look-and-feel.
    if (editor != nullptr)
        editor->setLookAndFeel (nullptr);
}

void SxTextEditSimpleDialog::buttonClicked (juce::Button* button)
{
    // When startClosing returns false the click has no effect, and the owner hears nothing.
    if (! startClosing())
        return;
    animator.addChangeListener (this);
    if (button == okButton)
    {
        juce::Component::unfocusAllComponents();
        if (callback != nullptr)
            callback->textEditFinished (editor->getText(), this);
    }
    else if (button == cancelButton)
    {
        juce::Component::unfocusAllComponents();
    }
}

void SxTextEditSimpleDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Changes that arrive while the panel is still moving are ignored, and finished keeps the
    // teardown from running twice.
    if (finished || animator.isAnimating (this))
        return;
    finished = true;
    animator.removeChangeListener (this);
    if (auto* services = AppServices::installed())
        services->dismissModalPanel (this);
    else
        exitModalState (0);
    // No member may be touched after this.
    delete this;
}
