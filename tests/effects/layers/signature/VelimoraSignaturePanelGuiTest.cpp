// The signature layer's panel and drawing dialog in a window, driven by mouse input through the
// window's peer as a person gives it: the real "Edit" button opens the dialog, the pad is drawn on,
// Clear, Cancel, Apply and a click outside; the style switch, typing, Apply and the shared font list.
#include "effects/layers/signature/SignatureFonts.h"
#include "effects/layers/signature/VelimoraSignatureLayer.h"
#include "effects/layers/signature/panel/VelimoraSignaturePanel.h"
#include "imaging/random/ImageRandom.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"
#include "widgets/drawing/SxDrawOnCanvasComponent.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxSegmentButton.h"
#include "widgets/simple/ColorComponent.h"
#include "widgets/simple/SxInputCloseComponent.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/SourceImageCallback.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    int inkedPixels (const SxImageAlphaByte& canvas)
    {
        return (int) std::count_if (canvas.getData(), canvas.getData() + canvas.getPixelCount(), [] (uint8_t v) { return v < 255; });
    }

    // A window holding the main component with one signature layer's "Adjust" page at its right.
    struct OpenPanel
    {
        FakeAppServices services;
        GuiTestSupport::TestWindow window { 1300, 760 };
        juce::Component main;
        SourceImageCallback source { 1600, 1000 };
        VelimoraSignatureLayer layer;
        SxMainTabComponent* page = nullptr;

        OpenPanel()
        {
            services.mainComponent = &main;
            window.addAndMakeVisible (main);
            main.setBounds (window.getLocalBounds());
            layer.setLayerCallback (&source);
            layer.documentImageChanged (source.image.get(), true);
            open();
        }
        ~OpenPanel() { close(); }

        void open()
        {
            layer.getMainUI();
            page = layer.getTabs().empty() ? nullptr : layer.getTabs().front();
            if (page == nullptr)
                return;
            main.addAndMakeVisible (page);
            page->setBounds (1010, 0, 280, 740);
            page->relayout (0, 1);
            runMessages();
        }
        void close()
        {
            if (page != nullptr)
                main.removeChildComponent (page);
            layer.panelsClosed();
            page = nullptr;
        }

        juce::Point<int> centreOf (juce::Component& c) const
        {
            return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
        }
        juce::Point<int> inWindow (juce::Component& c, juce::Point<int> p) const { return window.getLocalPoint (&c, p); }

        void click (juce::Component& c) { window.click (centreOf (c)); runMessages(); }

        // The render request and the undo step of the last control change, counted from now.
        void resetCounts() { layer.setNeedsRender (false); source.undoSnapshots = 0; }
    };
}

TEST (VelimoraSignatureDialog, APersonDrawsInTheEditorOpenedFromEdit)
{
    seedSystemRandom (21);
    OpenPanel p;
    ASSERT_NE (p.page, nullptr);
    auto* panel = p.layer.getPanel();
    ASSERT_NE (panel, nullptr);
    auto* canvas = p.layer.getDrawingImage();
    ASSERT_NE (canvas, nullptr);

    // The Paint group in front, then "Edit".
    p.layer.sigStyle = 1;
    p.layer.refreshControls();
    p.click (*panel->editButton);
    auto* box = panel->drawDialog->getBox();
    ASSERT_NE (box, nullptr) << "Edit did not open the editor";
    auto* pad = panel->drawDialog->getPad();
    ASSERT_NE (pad, nullptr);
    EXPECT_EQ (pad->getWidth(), 700);
    EXPECT_EQ (pad->getHeight(), 250);
    EXPECT_EQ (box->getWidth(), 800);
    auto* title = dynamic_cast<juce::Label*> (GuiTestSupport::findNamed (*box, "editorLabel"));
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Signature Editor");

    // A click: one point, one dab, inked at twice the pad's coordinates.
    const int dab = pad->getDabWidth();
    ASSERT_EQ (dab, 20);
    p.window.click (p.inWindow (*pad, { 100, 60 }));
    ASSERT_EQ (pad->getStrokes().size(), 1u);
    EXPECT_EQ (pad->getStrokes()[0].size(), 1u);
    EXPECT_LT (canvas->at (200, 120), 255);
    EXPECT_EQ (canvas->at (100, 60), 255);
    const int afterClick = inkedPixels (*canvas);
    EXPECT_GT (afterClick, 100);

    // A drag shorter than a seventh of the dab adds nothing; the steps carry over between drags.
    const float step = (float) dab / 7.0f;
    p.window.press (p.inWindow (*pad, { 300, 100 }));
    p.window.drag (p.inWindow (*pad, { 301, 101 }));
    EXPECT_EQ (pad->getStrokes().back().size(), 1u);
    p.window.drag (p.inWindow (*pad, { 304, 100 }));
    EXPECT_EQ (pad->getStrokes().back().size(), 2u);     // one step of 20/7 from x 300
    p.window.drag (p.inWindow (*pad, { 306, 100 }));
    EXPECT_EQ (pad->getStrokes().back().size(), 3u);     // the remainder carried: the next step lands at 305.7
    EXPECT_NEAR (pad->getStrokes().back().back().x, 300.0f + 2.0f * step, 0.01f);
    p.window.drag (p.inWindow (*pad, { 400, 100 }));
    p.window.release (p.inWindow (*pad, { 400, 100 }));
    runMessages();
    const auto drawn = pad->getStrokes();
    ASSERT_EQ (drawn.size(), 2u);
    EXPECT_GT (drawn[1].size(), 30u);
    EXPECT_LT (canvas->at (2 * 350, 2 * 100), 255);
    {
        TestPaths::testOutput ("signature").createDirectory();
        writeReviewPng (p.window.createComponentSnapshot (p.window.getLocalBounds()), "signature/editor-dialog.png");
    }

    // Clear whitens the shared canvas at once and empties the pad's strokes, not the layer's.
    p.layer.drawLists = { { SxVertex (1.0f, 1.0f) } };
    p.click (*GuiTestSupport::findNamed (*box, SxDrawCanvasDialogComponent::clearButtonName));
    EXPECT_EQ (inkedPixels (*canvas), 0);
    EXPECT_TRUE (pad->getStrokes().empty());
    EXPECT_EQ (p.layer.drawLists.size(), 1u);

    // Cancel keeps new ink and the layer's strokes, and closes.
    p.window.click (p.inWindow (*pad, { 500, 200 }));
    p.resetCounts();
    p.click (*GuiTestSupport::findNamed (*box, SxDrawCanvasDialogComponent::cancelButtonName));
    GuiTestSupport::runMessagesUntil ([&] { return panel->drawDialog->getBox() == nullptr; });
    EXPECT_EQ (panel->drawDialog->getBox(), nullptr);
    EXPECT_GT (inkedPixels (*canvas), 0);
    EXPECT_EQ (p.layer.drawLists.size(), 1u);
    EXPECT_EQ (p.source.undoSnapshots, 0);
    EXPECT_FALSE (p.layer.needsRender());

    // Apply hands the strokes over with one undo step and a render request.
    p.click (*panel->editButton);
    box = panel->drawDialog->getBox();
    pad = panel->drawDialog->getPad();
    ASSERT_NE (pad, nullptr);
    p.window.press (p.inWindow (*pad, { 50, 50 }));
    p.window.drag (p.inWindow (*pad, { 250, 150 }));
    p.window.release (p.inWindow (*pad, { 250, 150 }));
    p.resetCounts();
    p.click (*GuiTestSupport::findNamed (*box, SxDrawCanvasDialogComponent::applyButtonName));
    GuiTestSupport::runMessagesUntil ([&] { return panel->drawDialog->getBox() == nullptr; });
    EXPECT_EQ (panel->drawDialog->getBox(), nullptr);
    ASSERT_EQ (p.layer.drawLists.size(), 2u);       // the earlier ink's click and this drag
    EXPECT_GT (p.layer.drawLists[1].size(), 10u);
    EXPECT_EQ (p.source.undoSnapshots, 1);
    EXPECT_TRUE (p.layer.needsRender());

    // A click outside closes the editor and tells the layer nothing.
    const auto before = p.layer.drawLists.size();
    p.click (*panel->editButton);
    ASSERT_NE (panel->drawDialog->getBox(), nullptr);
    pad = panel->drawDialog->getPad();
    p.window.click (p.inWindow (*pad, { 10, 10 }));
    p.resetCounts();
    p.window.click ({ 5, 5 });
    GuiTestSupport::runMessagesUntil ([&] { return panel->drawDialog->getBox() == nullptr; });
    EXPECT_EQ (panel->drawDialog->getBox(), nullptr);
    EXPECT_EQ (p.layer.drawLists.size(), before);
    EXPECT_EQ (p.source.undoSnapshots, 0);

    // The thumbnail ignores the mouse.
    ASSERT_NE (panel->thumbnail, nullptr);
    EXPECT_FALSE (panel->thumbnail->drawingEnabled);
    const auto thumbStrokes = panel->thumbnail->getStrokes().size();
    juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f,
                        0.0f, 0.0f, 0.0f, 0.0f, panel->thumbnail, panel->thumbnail, juce::Time::getCurrentTime(), { 10.0f, 10.0f },
                        juce::Time::getCurrentTime(), 1, false);
    panel->thumbnail->mouseDown (e);
    panel->thumbnail->mouseUp (e);
    EXPECT_EQ (panel->thumbnail->getStrokes().size(), thumbStrokes);
}

TEST (VelimoraSignaturePanel, StyleTypingApplyAndTheSharedFontList)
{
    seedSystemRandom (22);
    OpenPanel p;
    auto* panel = p.layer.getPanel();
    ASSERT_NE (panel, nullptr);
    p.layer.sigStyle = 0;
    p.layer.textEditPending = false;
    p.layer.refreshControls();

    // "Paint": the Type group goes transparent, one undo step, one render request.
    p.resetCounts();
    auto& segments = panel->styleControl->segmentController->getSegmentButtons();
    ASSERT_EQ (segments.size(), 2);
    p.click (*segments[1]);
    EXPECT_EQ (p.layer.sigStyle, 1);
    EXPECT_EQ (panel->typeGroup->getAlpha(), 0.0f);
    EXPECT_EQ (panel->paintGroup->getAlpha(), 1.0f);
    EXPECT_EQ (p.source.undoSnapshots, 1);
    EXPECT_TRUE (p.layer.needsRender());
    p.click (*segments[0]);
    EXPECT_EQ (panel->typeGroup->getAlpha(), 1.0f);

    // Typing enables "Apply" without a render; "Apply" renders and disables it.
    p.resetCounts();
    p.click (*panel->textEditor);
    panel->textEditor->selectAll();
    for (auto c : juce::String ("Mia"))
        panel->textEditor->keyPressed (juce::KeyPress (c, 0, c));
    runMessages();
    EXPECT_EQ (p.layer.text, "Mia");
    EXPECT_TRUE (panel->applyButton->isEnabled());
    EXPECT_FALSE (p.layer.needsRender());
    EXPECT_EQ (p.source.undoSnapshots, 0);
    p.click (*panel->applyButton);
    EXPECT_TRUE (p.layer.needsRender());
    EXPECT_EQ (p.source.undoSnapshots, 1);
    EXPECT_FALSE (panel->applyButton->isEnabled());

    // A font choice renders without an undo step.
    auto* fonts = SignatureFonts::comboBox();
    ASSERT_NE (fonts, nullptr);
    ASSERT_EQ (fonts->getParentComponent(), panel->typeGroup);
    const int dejaVu = SignatureFonts::indexOfTypeface ("DejaVu Sans") + 1;
    ASSERT_GT (dejaVu, 0);
    p.resetCounts();
    fonts->setSelectedId (dejaVu, juce::sendNotificationSync);
    EXPECT_EQ (p.layer.currentSelectedFont, dejaVu);
    EXPECT_TRUE (p.layer.needsRender());
    EXPECT_EQ (p.source.undoSnapshots, 0);
    EXPECT_EQ (panel->textEditor->getFont().getTypefaceName(), "DejaVu Sans");

    // A second layer shares the box and shows its own font; closing never deletes the box.
    p.close();
    EXPECT_EQ (SignatureFonts::comboBox(), fonts);
    EXPECT_EQ (fonts->getParentComponent(), nullptr);
    VelimoraSignatureLayer second;
    second.setLayerCallback (&p.source);
    second.currentSelectedFont = std::min (SignatureFonts::count(), 2);
    second.getMainUI();
    EXPECT_EQ (fonts->getSelectedId(), second.currentSelectedFont);
    second.panelsClosed();

    // A stored font id past the list selects nothing.
    VelimoraSignatureLayer third;
    third.currentSelectedFont = SignatureFonts::count() + 5;
    third.getMainUI();
    EXPECT_EQ (fonts->getSelectedId(), 0);
    EXPECT_EQ (VelimoraSignatureLayer::fontForId (third.currentSelectedFont).getTypefaceName(), juce::Font().getTypefaceName());
    third.panelsClosed();
    EXPECT_EQ (SignatureFonts::comboBox(), fonts);
}

// A pad without area (the thumbnail before layout) inks nothing and divides by nothing; without a
// canvas it paints red.
TEST (VelimoraSignatureDialog, APadWithoutAreaOrCanvasIsHarmless)
{
    SxImageAlphaByte canvas (1400, 500);
    std::fill (canvas.getData(), canvas.getData() + canvas.getPixelCount(), (uint8_t) 255);
    SxDrawOnCanvasComponent pad ("pad", nullptr);
    pad.setCanvasImage (&canvas);
    juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f,
                        0.0f, 0.0f, 0.0f, 0.0f, &pad, &pad, juce::Time::getCurrentTime(), { 3.0f, 3.0f }, juce::Time::getCurrentTime(), 1, false);
    pad.mouseDown (e);
    pad.mouseDrag (e.withNewPosition (juce::Point<float> (40.0f, 3.0f)));
    pad.mouseUp (e);
    EXPECT_EQ (pad.getStrokes().size(), 1u);
    EXPECT_EQ (inkedPixels (canvas), 0);

    SxDrawOnCanvasComponent bare ("bare", nullptr);
    bare.setSize (20, 10);
    const auto picture = bare.createComponentSnapshot (bare.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (5, 5), juce::Colour (255, 0, 0));
    bare.clear();
    bare.redrawStrokes();
}
