/*
 * Tests the two entry dialogs, which close in different orders. The naming dialog ends its modal
 * state at the click, slides out, and delivers the name in a posted message after which it is
 * gone. The text dialog reports at the click, stays modal while it slides and is deleted when the
 * slide ends. finishSlide stands in for the end of an animation and runMessages delivers what was
 * posted, so each stage can be checked separately. The fixture shows a document view that can take
 * the keyboard, because the focus must be back there when a name arrives.
 */
#include "platform/document/GenericAppDocument.h"
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/dialogs/SxNamingDialogCallback.h"
#include "widgets/dialogs/SxTextEditSimpleDialog.h"
#include "widgets/dialogs/SxTextEditSimpleDialogCallback.h"

#include "support/GuiTestSupport.h"
#include "support/FakeMainComponent.h"

namespace
{
    struct Owner : SxNamingDialogCallback, SxTextEditSimpleDialogCallback
    {
        juce::StringArray names, texts;
        bool documentFocusedWhenTold = false;
        bool dialogAliveWhenTextTold = false;
        juce::Component* documentView = nullptr;

        void namingDialogFinished (const juce::String& name, SxNamingDialog*) override
        {
            names.add (name);
            // Read inside the callback, because the rule is that the focus has returned before the
            // owner acts on the name, not just at some later time.
            documentFocusedWhenTold = documentView != nullptr && documentView->hasKeyboardFocus (false);
        }
        void textEditFinished (const juce::String& text, SxTextEditSimpleDialog* dialog) override
        {
            texts.add (text);
            // Asks the dialog itself, which works only because this dialog reports while it is
            // still on screen.
            dialogAliveWhenTextTold = dialog->isShowing();
        }
    };

    class EntryDialogTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (app);
            app.setBounds (0, 0, 800, 500);
            app.addAndMakeVisible (document);
            document.setBounds (0, 0, 800, 500);
            // Without this the document could not take the focus, and the check in the owner would
            // fail whatever the dialog did.
            document.setWantsKeyboardFocus (true);
            app.setDocumentView (&document);
            owner.documentView = &document;
            AppServices::install (&app);
            window.toFront (true);
        }
        void TearDown() override
        {
            // The document is a fixture member, so it must be out of app before deleteAllChildren,
            // which would otherwise delete an object that is not on the heap.
            app.removeChildComponent (&document);
            app.deleteAllChildren();
            AppServices::install (nullptr);
        }

        // Ends the running slide and tells the dialog, as the animator's change message would.
        template <typename Dialog>
        static void finishSlide (Dialog* dialog)
        {
            dialog->animator.cancelAllAnimations (true);
            // May delete the dialog, as the text dialog does here, so the pointer must not be used
            // after this call.
            dialog->changeListenerCallback (&dialog->animator);
        }

        static void runMessages()
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        }

        GuiTestSupport::TestWindow window { 800, 500 };
        FakeMainComponent app;
        GenericAppDocument document;
        Owner owner;
    };

    // Sends the characters one at a time as key presses, so that the editor's limits on characters
    // and length apply as they do for a user.
    void type (juce::TextEditor& editor, const juce::String& keys)
    {
        for (auto c : keys)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
    }
}

TEST_F (EntryDialogTest, NamingDialogSlidesDownModalAndRestrictsTheName)
{
    auto* dialog = new SxNamingDialog ("savePresetDialog", &owner, "Preset Name");
    // Centred at (800 - 400) / 2 = 200 and parked one pixel more than its height above the top,
    // -(150 + 1) = -151.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -151, 400, 150));
    // The slide stops at y = -25, so the top 25 of its 150 pixels stay hidden above the edge.
    EXPECT_EQ (dialog->animator.getComponentDestination (dialog), juce::Rectangle<int> (200, -25, 400, 150));
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (app.getModalPanelKind(), 1);
    auto& editor = dialog->getEditor();
    EXPECT_EQ (editor.getName(), "presetNameBox");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (90, 60, 220, 25));
    // Cancel ends at 195 and Ok starts at 205. The pair runs from 124 to 276, whose middle is 200,
    // the centre of the 400-pixel dialog.
    EXPECT_EQ (dialog->getOkButton().getBounds(), juce::Rectangle<int> (205, 97, 71, 22));
    EXPECT_EQ (dialog->getCancelButton().getBounds(), juce::Rectangle<int> (124, 97, 71, 22));

    type (editor, "My preset.é");
    EXPECT_EQ (editor.getText(), "My preset"); // full stop and accented letter refused
    editor.setText ({});
    // Six times six characters plus three makes 39, all of them allowed, so only the length limit
    // can cut the text to 30.
    type (editor, juce::String::repeatedString ("ab_-1 ", 6) + "xyz");
    EXPECT_EQ (editor.getText().length(), 30);

    // Clicks are ignored during the slide in, so it is ended first. Then the dialog is cancelled
    // to release the modal state.
    dialog->animator.cancelAllAnimations (true);
    dialog->buttonClicked (&dialog->getCancelButton());
    finishSlide (dialog);
}

TEST_F (EntryDialogTest, NamingOkDeliversAfterTheSlideOutThenDeletesTheDialog)
{
    juce::Component::SafePointer<SxNamingDialog> dialog (new SxNamingDialog ("savePresetDialog", &owner, "Name"));
    dialog->buttonClicked (&dialog->getOkButton()); // sliding in: ignored
    EXPECT_TRUE (dialog->isCurrentlyModal());
    dialog->animator.cancelAllAnimations (true);

    dialog->getEditor().setText ("Evening light");
    dialog->buttonClicked (&dialog->getOkButton());
    EXPECT_FALSE (dialog->isCurrentlyModal()); // released at the click
    // The target is y = -222, which puts the bottom edge at -72, well out of sight.
    EXPECT_EQ (dialog->animator.getComponentDestination (dialog), juce::Rectangle<int> (200, -25 - 150 - 47, 400, 150));
    // The first click has settled the answer. If Cancel were still accepted here, the name would
    // not arrive below.
    dialog->buttonClicked (&dialog->getCancelButton()); // a second click: ignored
    EXPECT_TRUE (owner.names.isEmpty());

    finishSlide (dialog.getComponent());
    EXPECT_TRUE (owner.names.isEmpty()); // posted, not yet delivered
    ASSERT_NE (dialog, nullptr);
    // Between the end of the slide and the posted message the dialog is an empty shell: its
    // children are gone but it is still alive.
    EXPECT_EQ (dialog->getNumChildComponents(), 0);
    runMessages();
    EXPECT_EQ (owner.names, juce::StringArray ({ "Evening light" }));
    // The order within the message matters: the focus goes back to the document first, then the
    // owner is told.
    EXPECT_TRUE (owner.documentFocusedWhenTold);
    EXPECT_EQ (dialog, nullptr);
}

TEST_F (EntryDialogTest, NamingKeysAndEmptyNames)
{
    struct Case { const char* name; int key; bool delivered; };
    const Case cases[] = { { "Return is Ok, an empty name is delivered", juce::KeyPress::returnKey, true },
                           { "Escape is Cancel, nobody is told", juce::KeyPress::escapeKey, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        owner.names.clear();
        juce::Component::SafePointer<SxNamingDialog> dialog (new SxNamingDialog ("dialog", &owner, "Name"));
        // The keys stand for the buttons, so they too are sent only after the slide in has ended.
        dialog->animator.cancelAllAnimations (true);
        EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (c.key)));
        EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
        finishSlide (dialog.getComponent());
        runMessages();
        EXPECT_EQ (dialog, nullptr);
        // An empty name is a valid answer. Cancel differs from it only in that the owner is not
        // called at all.
        EXPECT_EQ (owner.names.size(), c.delivered ? 1 : 0);
        if (c.delivered)
        {
            EXPECT_EQ (owner.names[0], juce::String());
        }
    }
}

TEST_F (EntryDialogTest, TextDialogReportsAtTheClickAndLeavesAfterTheSlide)
{
    // The last argument makes the editor multi-line, which decides what Return does: a new line
    // here, Ok in the single-line dialog below.
    juce::Component::SafePointer<SxTextEditSimpleDialog> dialog (
        new SxTextEditSimpleDialog ("signatureText", &owner, "Line one", juce::Font (20.0f), true));
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -201, 400, 200));
    auto& editor = dialog->getEditor();
    // The editor keeps 15 pixels on both sides: 15 + 370 + 15 = 400.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (15, 50, 370, 86));
    EXPECT_EQ (editor.getText(), "Line one");
    dialog->animator.cancelAllAnimations (true);

    // Return starts a new line in a multi-line text.
    editor.moveCaretToEnd();
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    type (editor, "two");
    EXPECT_EQ (editor.getText(), "Line one\ntwo");
    EXPECT_TRUE (dialog->isCurrentlyModal());

    dialog->buttonClicked (&dialog->getOkButton());
    // Delivered during the click, with no slide to finish and no messages to run, unlike the
    // naming dialog.
    EXPECT_EQ (owner.texts, juce::StringArray ({ "Line one\ntwo" }));
    EXPECT_TRUE (owner.dialogAliveWhenTextTold);
    EXPECT_TRUE (dialog->isCurrentlyModal()); // released after the slide
    // The dialog stays modal and clickable until the slide ends, so a second Ok must not deliver
    // the text again.
    dialog->buttonClicked (&dialog->getOkButton());
    EXPECT_EQ (owner.texts.size(), 1);
    finishSlide (dialog.getComponent());
    // Gone as soon as the slide has ended. Nothing is posted here, so no messages have to run
    // first.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (EntryDialogTest, TextDialogCancelAndSingleLineReturn)
{
    juce::Component::SafePointer<SxTextEditSimpleDialog> cancelled (
        new SxTextEditSimpleDialog ("text", &owner, "Keep", juce::Font (14.0f), false));
    cancelled->animator.cancelAllAnimations (true);
    EXPECT_TRUE (cancelled->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    finishSlide (cancelled.getComponent());
    EXPECT_EQ (cancelled, nullptr);
    // The dialog held the text "Keep", so an empty list shows that Cancel drops it rather than
    // reporting it unchanged.
    EXPECT_TRUE (owner.texts.isEmpty());

    auto* single = new SxTextEditSimpleDialog ("text", &owner, "Signed", juce::Font (14.0f), false);
    single->animator.cancelAllAnimations (true);
    // The editor does not take Return; it reaches the dialog as Ok.
    EXPECT_FALSE (single->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // JUCE passes a key that a component refuses on to its parent. The test calls the editor
    // directly, so it takes that step itself.
    single->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (owner.texts, juce::StringArray ({ "Signed" }));
    // Lets the dialog delete itself, as the raw pointer owns nothing.
    finishSlide (single);
}
