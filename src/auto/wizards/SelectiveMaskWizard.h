#pragma once

#include "auto/wizards/SelectiveMaskWork.h"
#include "platform/document/GenericAppDocumentPaintCallback.h"
#include "tools/SxBrushLineToolCallback.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxUIComponentCallback.h"
#include "widgets/panels/SxSlideInComponentCallback.h"

#include <memory>
#include <vector>

class SelectiveMaskDelegate;
class SelectiveMaskWizardUI;
class SxBrushLineTool;
class SxSlideInComponent;

/**
    The editor of a layer's selective mask, in a slide-in panel titled "Selective Mask": keep and remove
    brushes whose strokes are GrabCut hints, "Auto Select Subject", "Randomize Mask", "Invert Mask",
    reset, tips and the brush size, the selection drawn blue over the document with the marks in green
    and red. Works on copies of the layer's mask and recipe and answers the layer's delegate exactly once:
    selectiveMaskChanged then selectMaskRecipeChanged after an Apply with changes, maskEditingEnded after
    an Apply without changes or a dismissal. The slide-in panel owns the wizard.
*/
class SelectiveMaskWizard : public SxComponent,
                            public juce::Button::Listener,
                            public SxUIComponentCallback,
                            public SxSlideInComponentCallback,
                            public GenericAppDocumentPaintCallback,
                            public juce::MultiTimer,
                            public SxBrushLineToolCallback
{
public:
    explicit SelectiveMaskWizard (SelectiveMaskDelegate* delegate);
    ~SelectiveMaskWizard() override;

    static constexpr int renderTimer = 100;
    static constexpr int tipsTimer = 2000;
    static constexpr const char* tipsName = "SelectiveMaskTips";

    /** Message thread, once: keeps the photo (not owned, outlives the wizard), copies the mask and recipe,
        builds the panel and tools, slides the panel in over page's width and renders. */
    void open (juce::Component* page, const SxImageRgbaBytes* photo, const SelectMaskData& mask, const SelectMaskRecipe& recipe);

    virtual void showTips (bool force);
    virtual void controlChanged (juce::Component* source);
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void uiControlChanged (juce::Component* source) override { controlChanged (source); }
    void timerCallback (int timerId) override;
    void slideInClosed (SxSlideInComponent* panel) override;
    void slideInDismissed (SxSlideInComponent* panel) override;
    void paintOnDocument (GenericAppDocument* view, juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    virtual void paintDab (const SxVertex& point, bool eraseMode);
    virtual void strokeFinished (const SxVertexList& points);
    virtual void rebuildHints() { work.rebuildHints(); }
    /** The render step (worker thread while the message thread waits). */
    void renderMask() { work.renderMask(); }
    /** Runs the render at once in the modal "Rendering..." window; asked again while one runs, it
        starts the render timer instead. */
    void renderNow();
    /** Delivery of the worker's repaint: the new display images shown, the view repainted. */
    void repaintMask();

    // The brush tools' owner.
    void paintSegment (SxTool*, const SxVertex& to, const SxVertex&, SxBrush*, bool erase) override { paintDab (to, erase); }
    void strokeFinished (SxTool*, const SxVertexList& points) override { strokeFinished (points); }
    bool canPaint (SxTool*) override { return true; }

    SelectiveMaskWork& getWork() noexcept { return work; }
    bool hasChanges() const noexcept { return changed; }
    /** Renders ended in this process, any wizard (message thread). */
    static int getCompletedRenders() noexcept;
    /** A render's worker is running (the message thread waits in its modal loop). */
    bool isRendering() const noexcept { return rendering; }
    SxBrushLineTool* getKeepTool() const noexcept { return keepTool.get(); }
    SxBrushLineTool* getRemoveTool() const noexcept { return removeTool.get(); }
    SelectiveMaskWizardUI* getPanel() const noexcept { return panel; }
    /** How often the tips were shown (the tips controller's stand-in counts them). */
    int getTipsShown() const noexcept { return tipsShown; }

private:
    void buildPanel();
    void createTools();
    void brushSizeChanged();
    void invertMask();
    void stopEditing();
    void postRepaint();
    void deleteIfOrphaned();
    void takeDeferredStrokes();

    struct DeferredStroke
    {
        SxVertexList points;
        bool erase = false;
    };

    SelectiveMaskDelegate* delegate;
    SelectiveMaskWork work;
    SelectiveMaskWizardUI* panel = nullptr;
    std::unique_ptr<SxBrushLineTool> keepTool, removeTool;
    bool lastDabErase = false;
    bool changed = false;
    bool answered = false;
    bool rendering = false;
    std::vector<DeferredStroke> deferredStrokes;
    int tipsShown = 0;

    JUCE_DECLARE_NON_COPYABLE (SelectiveMaskWizard)
};

/** Creates a wizard for the delegate and opens it; the opener the application installs for its layers. */
bool openSelectiveMaskWizard (SelectiveMaskDelegate& delegate, juce::Component* page, const SxImageRgbaBytes* photo,
                              const SelectMaskData& mask, const SelectMaskRecipe& recipe);
