/*
 * Edits a selective mask over the photo by brush strokes, random or automatic selection and
 * inversion, with the mask and its display images kept in the work member. Most edits start a 100
 * ms timer that leads to a render on a worker thread, while a modal loop keeps delivering messages
 * to the wizard. The rendering flag therefore makes edits return, retry later or queue their
 * strokes until the worker has ended. New display images are taken over on the message thread by a
 * posted message. When the panel closes, the delegate is answered once, with the mask and recipe
 * if anything changed.
 */
#include "auto/wizards/SelectiveMaskWizard.h"

#include "auto/wizards/SelectiveMaskWizardUI.h"
#include "auto/wizards/WizardTips.h"
#include "core/services/AppServices.h"
#include "effects/stroke/panel/ToolOptionControls.h"
#include "framework-adaptations/BoundsExpression.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/masks/SelectiveMaskDelegate.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/activity/ThreadedActivityWindow.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/brushes/SxBrushSizeLabelSlider.h"
#include "widgets/panels/SxSlideInComponentDocumentActive.h"

namespace
{
    // Shared by all wizards and raised on the message thread after each run of the worker,
    // whatever runThread returned.
    int completedRenders = 0;

    GenericAppDocument* documentView()
    {
        return dynamic_cast<GenericAppDocument*> (AppServices::get().getDocumentViewComponent());
    }

    void repaintDocumentView()
    {
        if (auto* view = documentView())
            view->repaint();
    }

    // Repaints the document view on the message thread once the worker has ended, first showing the
    // display images it built (when the wizard is still there). Made on the message thread: the worker
    // only posts it.
    class RepaintMaskCallback : public juce::CallbackMessage
    {
    public:
        explicit RepaintMaskCallback (SelectiveMaskWizard* w) : wizard (w) {}
        void messageCallback() override
        {
            // Even when the wizard is gone the view is repainted, so that its drawing disappears
            // from the document.
            if (auto* w = wizard.getComponent())
                w->repaintMask();
            else
                repaintDocumentView();
        }

    private:
        juce::Component::SafePointer<SelectiveMaskWizard> wizard;
    };

    class SelectiveMaskRenderThread : public ThreadedActivityWindow
    {
    public:
        explicit SelectiveMaskRenderThread (SelectiveMaskWizard& w)
            : ThreadedActivityWindow ("Rendering...", 10000), wizard (w), repaint (new RepaintMaskCallback (&w))
        {
        }
        // The worker has to end here, while the wizard reference and the message that run uses
        // still exist; the base destructor would come after the message is released.
        ~SelectiveMaskRenderThread() override { stopThread (10000); }
        void run() override
        {
            wizard.renderMask();
            // The last act; the window, on the message thread, lets go of the message.
            repaint->post();
        }

    private:
        SelectiveMaskWizard& wizard;
        juce::MessageManager::MessageBase::Ptr repaint;
    };
}

SelectiveMaskWizard::SelectiveMaskWizard (SelectiveMaskDelegate* d) : SxComponent ("SelectiveMaskWizard"), delegate (d)
{
    setWantsKeyboardFocus (true);
}

SelectiveMaskWizard::~SelectiveMaskWizard()
{
    // Timers go first, so none can start a render or show tips on a wizard that is being taken
    // apart.
    stopTimer (renderTimer);
    stopTimer (tipsTimer);
    stopEditing();
    for (auto* tool : { keepTool.get(), removeTool.get() })
        if (tool != nullptr)
        {
            if (AppServices::get().getActiveTool() == tool)
                AppServices::get().clearActiveTool();
            // The buttons belong to the tools but sit in the panel's tool holder, so they are
            // taken out before the tools are destroyed.
            if (auto* parent = tool->getButton().getParentComponent())
                parent->removeChildComponent (&tool->getButton());
        }
    keepTool.reset();
    removeTool.reset();
}

void SelectiveMaskWizard::open (juce::Component* page, const SxImageRgbaBytes* photo, const SelectMaskData& mask,
                                const SelectMaskRecipe& recipe)
{
    work.open (photo, mask, recipe);
    changed = false;
    if (auto* view = documentView())
        view->setPaintCallback (this);
    setBoundsExpression (*this, "0, 0, " + juce::String (page != nullptr ? page->getWidth() : 253) + ", parent.height");
    buildPanel();

    auto* slideIn = new SxSlideInComponentDocumentActive ("maskSlideinComponent", this);
    slideIn->build ("Selective Mask", this, "Apply", true);
    // Comes after the panel is built because its modal loop already lets the user paint; strokes
    // finished meanwhile are deferred.
    renderNow();
    work.ensureBuffers();
    grabKeyboardFocus();
}

void SelectiveMaskWizard::buildPanel()
{
    // The panel is made once, while the tools are made anew on each call.
    if (panel == nullptr)
    {
        panel = new SelectiveMaskWizardUI (this);
        addAndMakeVisible (panel);
        setBoundsExpression (*panel, "0,0, parent.width, parent.height");
    }
    createTools();
    panel->update();
    // Fires once, as timerCallback stops each timer it serves.
    startTimer (tipsTimer, 500);
}

void SelectiveMaskWizard::createTools()
{
    auto& app = AppServices::get();
    // No tool may be active while the two are replaced, since assigning a new one destroys the
    // old.
    app.setActiveTool (nullptr);
    auto make = [this] (const char* name, bool erase, const char* pictures, juce::Rectangle<int> bounds)
    {
        auto tool = std::make_unique<SxBrushLineTool> (name, erase);
        ToolOptionControls::setToolPictures (*tool, pictures);
        tool->setBrushHardness (0.2f);
        tool->getButton().setBounds (bounds);
        tool->lineCallback = this;
        tool->attachToDocumentView();
        tool->getButton().setTooltip ({});
        panel->getToolHolder()->addAndMakeVisible (tool->getButton());
        return tool;
    };
    // The buttons stand side by side: the first spans 48 to 98 and the second starts at 106, a gap
    // of 8.
    keepTool = make ("brushOnTool", false, "brush_on_tool", { 48, 10, 50, 27 });
    removeTool = make ("brushOffTool", true, "brush_off_tool", { 106, 10, 50, 27 });
    // The panel receives the address of the size, which is why brushSizeChanged reads it from work
    // and is passed no value.
    panel->bindBrushSize (&work.brushSize);
    panel->update();
    app.setActiveTool (keepTool.get());
}

void SelectiveMaskWizard::renderNow()
{
    // The render's modal loop delivers the rest of a drag that began before it and timers: what they
    // ask for waits for the running worker, which reads and writes the work's images and mask.
    if (rendering)
    {
        // Asks again every 100 ms until the running worker has ended.
        startTimer (renderTimer, 100);
        return;
    }
    // This render covers whatever the pending request was for.
    stopTimer (renderTimer);
    {
        // Declared before the render object and so destroyed after it: the flag stays set until
        // that object's destructor has stopped the worker.
        const juce::ScopedValueSetter<bool> busy (rendering, true);
        SelectiveMaskRenderThread render (*this);
        render.runThread (5);
    }
    ++completedRenders;
    // Only now, with the flag cleared and the worker gone, may the queued strokes be written into
    // work.
    takeDeferredStrokes();
}

int SelectiveMaskWizard::getCompletedRenders() noexcept
{
    return completedRenders;
}

void SelectiveMaskWizard::repaintMask()
{
    // Done on the message thread, where paintOnDocument reads the same images, so they are never
    // swapped during a paint.
    work.takePendingDisplays();
    repaintDocumentView();
}

void SelectiveMaskWizard::postRepaint()
{
    (new RepaintMaskCallback (this))->post();
}

void SelectiveMaskWizard::timerCallback (int timerId)
{
    // Stopped before the work and not after it, because renderNow may start the same timer again
    // and that request must survive.
    stopTimer (timerId);
    if (timerId == tipsTimer)
        showTips (false);
    else if (timerId == renderTimer)
        renderNow();
}

void SelectiveMaskWizard::showTips (bool force)
{
    if (WizardTips::showOnce (tipsName, force))
        ++tipsShown;
}

void SelectiveMaskWizard::paintDab (const SxVertex& point, bool eraseMode)
{
    if (rendering)
        return;
    // A requested selection may still be waiting for its timer. It is rendered first, so that the
    // dab lands on top of the selection and is not overwritten by it.
    if (work.randomPending || work.autoPending)
    {
        renderNow();
        work.randomPending = work.autoPending = false;
    }
    changed = true;
    // A mask touched by hand can no longer be described by its recipe.
    work.recipe.reset();
    // strokeFinished is not told the mode, so it takes the one of the last dab.
    lastDabErase = eraseMode;
    const auto box = work.paintDab (point, eraseMode);
    auto* view = documentView();
    // A box whose minimum exceeds its maximum is empty: the dab changed nothing to repaint.
    if (view == nullptr || box.minX > box.maxX || box.minY > box.maxY)
        return;
    const auto topLeft = view->imageToView (SxVertex (box.minX, box.minY));
    const auto bottomRight = view->imageToView (SxVertex (box.maxX, box.maxY));
    // Repaints the box with a margin of 2 on each side. For view columns 10 to 20 it starts at 8
    // and is 20 - 10 + 1 + 4 = 15 wide, so it ends at column 22.
    view->repaint ((int) topLeft.x - 2, (int) topLeft.y - 2, (int) (bottomRight.x - topLeft.x + 1.0f) + 4,
                   (int) (bottomRight.y - topLeft.y + 1.0f) + 4);
}

void SelectiveMaskWizard::strokeFinished (const SxVertexList& points)
{
    // A stroke that ends while the worker runs painted no dabs: it joins the mask after the render.
    if (rendering)
    {
        deferredStrokes.push_back ({ points, lastDabErase });
        return;
    }
    work.addStroke (points, lastDabErase);
    changed = true;
    // Each stroke restarts the wait, so strokes ending within 100 ms of each other share one
    // render.
    startTimer (renderTimer, 100);
}

void SelectiveMaskWizard::takeDeferredStrokes()
{
    if (deferredStrokes.empty())
        return;
    // Added in the order they were drawn, since a keep stroke and a remove stroke over the same
    // spot give different results when swapped.
    for (auto& stroke : deferredStrokes)
        work.addStroke (stroke.points, stroke.erase);
    deferredStrokes.clear();
    // Their dabs never reached the hints: the next render replays every stroke.
    work.rebuildPending = true;
    changed = true;
    // Uses the timer because renderNow is the caller; a direct call would nest renders.
    startTimer (renderTimer, 100);
}

void SelectiveMaskWizard::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    // Controls are told apart by component name, so renaming one in the panel cuts it off from its
    // action here.
    const auto name = source->getName();
    if (name == "randomizeButton" || name == "autoSelectButton")
    {
        if (rendering)
            return;
        // Only records the request. The render follows from the timer, or earlier if a dab or an
        // inversion comes first.
        work.requestSelection (name == "autoSelectButton");
        changed = true;
        repaintDocumentView();
        startTimer (renderTimer, 100);
    }
    else if (name == "invertButton")
        invertMask();
    else if (name == "resetButton" && ! rendering)
    {
        // A render still waiting was asked for by edits that the reset discards.
        stopTimer (renderTimer);
        changed = true;
        work.reset();
        postRepaint();
    }
    else if (name == "brushSizeSlider")
        brushSizeChanged();
    else if (name == "infoButton")
        showTips (true);
}

void SelectiveMaskWizard::brushSizeChanged()
{
    work.ensureBrushes ((int) work.brushSize);
    for (auto* tool : { keepTool.get(), removeTool.get() })
        if (tool != nullptr)
        {
            tool->setBrushSize (work.brushSize);
            tool->updateCursor();
        }
}

void SelectiveMaskWizard::invertMask()
{
    if (work.photo == nullptr || rendering)
        return;
    // Brings the mask up to date first, so that the inversion also covers edits whose render was
    // still waiting.
    if (isTimerRunning (renderTimer))
        renderNow();
    // False means there was nothing to invert, so the mask does not count as changed and no render
    // is needed.
    if (! work.invert())
        return;
    changed = true;
    renderNow();
}

bool SelectiveMaskWizard::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // Detaches the wizard without deleting it; deleteIfOrphaned does that once the panel reports
    // back.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    return true;
}

void SelectiveMaskWizard::stopEditing()
{
    auto& app = AppServices::get();
    // The null test matters before the tools exist: an unset tool would otherwise equal an absent
    // active tool.
    if (app.getActiveTool() != nullptr && (app.getActiveTool() == keepTool.get() || app.getActiveTool() == removeTool.get()))
        app.setActiveTool (nullptr);
    if (auto* view = documentView(); view != nullptr && view->getPaintCallback() == this)
        view->setPaintCallback (nullptr);
}

void SelectiveMaskWizard::slideInClosed (SxSlideInComponent*)
{
    AppServices::get().setActiveTool (nullptr);
    stopEditing();
    // Twice at most: a stroke that ended during the first render asks for a second.
    for (int pass = 0; pass < 2 && isTimerRunning (renderTimer); ++pass)
        renderNow();
    // Closing and dismissal both set this flag, so the delegate gets one answer even if both are
    // reported.
    if (! answered && delegate != nullptr)
    {
        answered = true;
        if (changed)
        {
            auto& recipe = work.recipe;
            // The recipe is passed on only if it alone accounts for the mask. Any stroke clears
            // it, and so does a Mode of 1 with a SourceStamp of 0; a Mode of 0 without strokes is
            // kept.
            if (! work.mask.strokes.empty() || (recipe.Mode != 0 && recipe.SourceStamp == 0))
                recipe.reset();
            // The delegate is given a copy, separate from the mask the wizard still holds.
            const SelectMaskData copy (work.mask);
            delegate->selectiveMaskChanged (copy);
            delegate->selectMaskRecipeChanged (recipe);
        }
        else
            delegate->maskEditingEnded();
    }
    postRepaint();
    deleteIfOrphaned();
}

// Discards the edits: waiting renders are not run, and the delegate hears only that editing ended,
// even if the mask was changed.
void SelectiveMaskWizard::slideInDismissed (SxSlideInComponent*)
{
    AppServices::get().setActiveTool (nullptr);
    stopEditing();
    postRepaint();
    if (! answered && delegate != nullptr)
    {
        answered = true;
        delegate->maskEditingEnded();
    }
    deleteIfOrphaned();
}

void SelectiveMaskWizard::deleteIfOrphaned()
{
    // After Escape the panel no longer holds the wizard, so it will not delete it.
    if (getParentComponent() != nullptr)
        return;
    // Deleted by a later message because the panel's callback is still on the stack; the pointer
    // is null by then if the wizard has already gone.
    juce::Component::SafePointer<SelectiveMaskWizard> self (this);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}

void SelectiveMaskWizard::paintOnDocument (GenericAppDocument* view, juce::Graphics& g)
{
    if (view == nullptr || work.photo == nullptr)
        return;
    // Both corners of the photo go through the view at each paint, so the images follow its
    // current zoom and position whatever their own size.
    const auto topLeft = view->imageToView (SxVertex (0.0f, 0.0f));
    const auto bottomRight = view->imageToView (SxVertex ((float) work.photo->getWidth(), (float) work.photo->getHeight()));
    const juce::Rectangle<float> area (topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    // The order sets the layering: the preview is drawn over the overlay. Either may still be
    // missing before a render has delivered it.
    for (const auto* image : { &work.overlayDisplay, &work.previewDisplay })
        if (image->isValid())
            g.drawImage (*image, area, juce::RectanglePlacement::stretchToFit);
}

bool openSelectiveMaskWizard (SelectiveMaskDelegate& delegate, juce::Component* page, const SxImageRgbaBytes* photo,
                              const SelectMaskData& mask, const SelectMaskRecipe& recipe)
{
    if (photo == nullptr || photo->isEmpty())
        return false;
    auto* wizard = new SelectiveMaskWizard (&delegate);
    // Returns only after the first render, as open runs it in a modal loop.
    wizard->open (page, photo, mask, recipe);
    return true;
}
