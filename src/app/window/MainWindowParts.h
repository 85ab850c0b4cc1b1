#pragma once

#include "widgets/animation/EaseComponentAnimatorLinkedBottomToTopComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponentStretchableLayoutResizerBar;
class LayerController;
class PresetManagerCategory;
class SxColorComponent;
class SxComponent;
class SxGlobalRandomizeHintGlow;
class SxLabel;
class SxMainMenuButton;
class SxMainTabController;
class SxNotifyButton;
class SxPanTool;
class SxTabSegmentController;
class SxToolTabController;

/** What the main component's user-interface build makes, by role. Pointers are non-owning: each part
    is a child of the main component or of one of its panels and goes with it (the main component
    deletes its own direct children; kit components delete theirs). Null until the build made it, or
    when the host kind or mode leaves it out. */
struct MainWindowParts
{
    // The top bar and its buttons.
    SxColorComponent* topBar = nullptr;
    juce::ImageComponent* topBarShadow = nullptr;
    /** Made in every host kind, added to the window only in the standalone ones (owned below when not). */
    SxMainMenuButton* getPhotoButton = nullptr;
    juce::Button* savePhotoButton = nullptr;
    SxMainMenuButton* cropButton = nullptr;
    SxMainMenuButton* undoButton = nullptr;
    SxMainMenuButton* redoButton = nullptr;
    SxMainMenuButton* zoomInButton = nullptr;
    SxMainMenuButton* zoomOutButton = nullptr;
    SxMainMenuButton* originalButton = nullptr;
    SxMainMenuButton* infoButton = nullptr;
    SxMainMenuButton* productsButton = nullptr;
    SxNotifyButton* newsButton = nullptr;
    juce::Button* randomizeButton = nullptr;

    // The style browser's panel along the bottom ("presetControlComponent"), and the browser itself when
    // the frame uses preset categories (then both are the same component).
    juce::Component* styleBrowserPanel = nullptr;
    PresetManagerCategory* styleBrowser = nullptr;

    // The ADJUST column on the right: the layer panel over the controls area, with the splitter.
    SxColorComponent* adjustColumn = nullptr;
    SxColorComponent* adjustTitleStrip = nullptr;
    LayerController* layerPanel = nullptr;
    SxComponent* adjustControls = nullptr;
    SxColorComponent* tabTitleBar = nullptr;
    SxTabSegmentController* tabStrip = nullptr;
    SxLabel* adjustTitleLabel = nullptr;
    juce::ImageButton* randomizeEffectButton = nullptr;
    SxMainTabController* adjustPages = nullptr;
    GenericAppComponentStretchableLayoutResizerBar* resizerBar = nullptr;
    /** Item 0 the layer panel, item 1 the bar, item 2 the controls area. */
    juce::StretchableLayoutManager adjustColumnLayout;

    juce::ImageButton* hideAdjustButton = nullptr;
    juce::ImageButton* showAdjustButton = nullptr;

    // The tool bar under the top bar.
    SxColorComponent* toolBarStrip = nullptr;
    SxComponent* toolBarContent = nullptr;
    SxToolTabController* toolTabs = nullptr;

    SxGlobalRandomizeHintGlow* randomizeHint = nullptr;

    /** Moves the ADJUST column (the style browser linked below it). */
    EaseComponentAnimatorLinkedBottomToTopComponent columnAnimator;
    /** Slides the style browser. */
    EaseComponentAnimator browserAnimator;

    /** The application's pan tool (a tool, not a component); destroyed after the components below. */
    std::unique_ptr<SxPanTool> panTool;
    /** The main component's own children made by the build, and parts made but never added (the
        get-photo button in a host kind); deleted before the pan tool. */
    juce::OwnedArray<juce::Component> owned;
};
