// GenericAppComponentLayers: the user-interface build of the main window, its layout, the ADJUST
// column and its splitter, the document controls, tooltips, the active tool, the comparison with the
// unpainted photo and the randomize hint.

#include "app/GenericAppComponentLayers.h"

#include "app/window/GenericAppComponentStretchableLayoutResizerBar.h"
#include "framework-adaptations/BoundsExpression.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/LayerController.h"
#include "panels/PresetManagerCategory.h"
#include "platform/document/GenericAppDocument.h"
#include "core/settings/StoredSettings.h"
#include "tools/SxPanTool.h"
#include "widgets/buttons/SxGlobalRandomizeHintGlow.h"
#include "widgets/buttons/SxMainMenuButton.h"
#include "widgets/buttons/SxNotifyButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentController.h"
#include "panels/SxToolTabController.h"

#include <cmath>

namespace
{
    // The column's width is also written out as 256 in the layout strings below and in the top
    // bar's expressions; a new width has to be changed in all of them. The timer ids share one
    // number space with those of the base class, so they must not collide with its own.
    constexpr int adjustColumnWidth = 256;
    constexpr int adjustOpenTimer = 101;
    constexpr int focusTimer = 9000;

    // The column's resting place once open: in a 1024 wide window it spans 768 to 1024, from the
    // top bar down to the style browser's top. It is installed by the timer after the slide, not
    // at build time, when the column still lies off the right edge.
    const char* const adjustColumnOpenLayout = "parent.width - 256, topBar.height, left + 256, presetControlComponent.top";
    // At 1024 wide the hide arrow starts at 735, just left of the open column, and the show arrow
    // at 989, running six pixels past the window's edge.
    const char* const hideButtonLayout = "parent.width - 256 - 33, 33, left + 41, top + 30";
    const char* const showButtonLayout = "parent.width - 35, 33, left + 41, top + 30";

    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }

    // Makes a plain coloured area. It is declared opaque, so JUCE does not paint what lies behind
    // it; the colour passed in must therefore have no transparency.
    SxColorComponent* makeColourField (juce::Colour colour)
    {
        auto* field = new SxColorComponent();
        field->setColor (packedFromColour (colour));
        field->setOpaque (true);
        return field;
    }

    juce::Image icon (const char* name) { return KitArtwork::load (name); }

    // The apply button of the host kinds and the captioned randomize button: a cyan pill.
    SxRoundRectangleButton* makePillButton (const juce::String& name, const juce::String& text)
    {
        auto* button = new SxRoundRectangleButton (name, text, {}, 4, packed (79, 195, 212), packed (129, 129, 129),
                                                   packed (79, 195, 212), packed (39, 39, 39));
        // The label is checked because the dark text colour is set on it directly.
        if (button->label != nullptr)
            button->label->setColour (juce::Label::textColourId, juce::Colour (49, 49, 49));
        return button;
    }

    // A stored splitter size as the layout manager takes it: a finite proportion in -1 ... 0 (the
    // defaults otherwise; a damaged or hand-edited file must not collapse the column).
    double storedSplitterSize (juce::PropertiesFile* settings, const char* key, double fallback)
    {
        if (settings == nullptr)
            return fallback;
        const double value = StoredSettings::getDouble (*settings, key, fallback);
        // For example -0.25 and -1.0 pass, while 0.0, 8.0, -1.5 and a NaN give the fallback. The
        // result is narrowed to float, just as layoutAdjustColumn() narrows it before writing.
        if (! std::isfinite (value) || value >= 0.0 || value < -1.0)
            return fallback;
        return (double) (float) value;
    }
}

//==============================================================================================
// The build

void GenericAppComponentLayers::addWindowPart (juce::Component* part, const juce::String& expression)
{
    // The part must not be null. An empty expression leaves it without a layout, and the caller
    // then has to set its bounds, as buildStyleBrowserPanel() does.
    parts.owned.add (part);
    addAndMakeVisible (part);
    if (expression.isNotEmpty())
        setBoundsExpression (*part, expression);
}

// Makes an icon button and hangs it in the window. The listener may be null: the original button
// is made without one, and the zoom buttons pass the document view, which may be missing.
SxMainMenuButton* GenericAppComponentLayers::addTopBarButton (const char* name, const char* iconName,
                                                              const juce::String& firstTooltip,
                                                              const juce::String& expression,
                                                              const juce::String& tooltip, juce::Button::Listener* listener)
{
    auto* button = new SxMainMenuButton (name, icon (iconName), firstTooltip);
    addWindowPart (button, expression);
    if (listener != nullptr)
        button->addListener (listener);
    button->setTooltip (tooltip);
    return button;
}

// Builds the window in an order its layout expressions depend on, since they refer to other parts
// by component ID. The column's expression names the top bar and the style browser, the tool bar's
// names the column, and the document view's names all the lower ones. A part moved ahead of those
// it names would be laid out against something not yet there.
void GenericAppComponentLayers::buildUserInterface()
{
    // This can already call resized(), long before the panels are built, which is one reason
    // layoutAdjustColumn() checks each of its parts for null.
    setSize (1024, 768);
    // The Send To search runs while the window is built, so the share panel can list what it found.
    createSendToController();
    if (auto* settings = getSettingsFile())
    {
        // Each start counts as a fresh project and is written to disk at once; pushUndo() turns
        // the flag off again when the document changes.
        settings->setValue ("freshProject", true);
        settings->saveIfNeeded();
    }
    // Tooltips are on by default, also when there is no settings file.
    if (auto* settings = getSettingsFile(); settings == nullptr || StoredSettings::getBool (*settings, "showToolTips", true))
        enableTooltips();
    else
        disableTooltips();

    buildTopBar();
    buildStyleBrowserPanel();
    buildAdjustColumn();
    buildToolBar();

    if (auto* view = getDocumentView())
    {
        // The "left" terms cancel out, so the right edge is the column's left plus 1 and the
        // bottom edge the browser's top plus 1. With the column at 768 the view ends at 769. The
        // extra pixel closes the seam, and sending the view to the back lets the neighbours cover
        // it.
        setBoundsExpression (*view, "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - left + 1, "
                                    "top + presetControlComponent.top - top + 1");
        view->toBack();
    }
    // Brought forward after the other parts exist, so that the shadow falls on the tool bar and
    // the photo. It ignores the mouse, so nothing beneath it loses its clicks.
    if (parts.topBarShadow != nullptr)
        parts.topBarShadow->toFront (false);

    // The tool has to exist before it can be made active. The document controls are then disabled,
    // and enableDocumentControls() brings them back.
    buildPanTool();
    setActiveTool (parts.panTool.get());
    disableDocumentControls();
    buildOnlineControllers();

    if (isShowing())
    {
        grabKeyboardFocus();
        if (auto* view = getDocumentView())
            view->grabKeyboardFocus();
    }
    // This id has no case in timerCallback() here, so its tick goes to the base class.
    startTimer (focusTimer, 600);
}

// Builds the bar and its buttons. The parts differ with the host mode, with the randomize caption
// and with clearsActiveToolWithLayerUI(), so some pointers, such as the crop button's, can stay
// null and their users have to check.
void GenericAppComponentLayers::buildTopBar()
{
    auto* topBar = makeColourField (juce::Colour (65, 65, 65));
    // The ID is what the other parts' expressions look up; renaming it breaks their layout without
    // a compile error.
    topBar->setComponentID ("topBar");
    addWindowPart (topBar, "0, 0, left+parent.width, top+33");
    parts.topBar = topBar;

    auto* shadow = new juce::ImageComponent();
    shadow->setComponentID ("topBarShadow");
    shadow->setImage (icon ("topbar_shadow_png"), juce::RectanglePlacement::stretchToFit);
    // The bar's height is read after it has been laid out: 33 puts the shadow at 33 to 41. Its
    // right edge can be topBar.width because the bar starts at 0.
    addWindowPart (shadow, "0, " + juce::String (topBar->getHeight()) + ", topBar.width, top+8");
    shadow->toBehind (topBar);
    shadow->setEnabled (false);
    shadow->setInterceptsMouseClicks (false, false);
    parts.topBarShadow = shadow;

    const bool standalone = isHostMode (0) || isHostMode (7);
    // Made in every mode but shown only in the standalone ones. In a host mode it is kept in
    // parts.owned without being a child, so the pointer stays usable for
    // setDocumentControlsEnabled().
    parts.getPhotoButton = new SxMainMenuButton ("getPhotoButton", icon ("topbar_getphoto_png"), "Click to get your photo!");
    if (standalone)
    {
        addWindowPart (parts.getPhotoButton, "16, 1, left + 50, top + 30");
        parts.getPhotoButton->addListener (this);
        parts.getPhotoButton->setTooltip ("Load a photo from your hard drive. ");
    }
    else
        parts.owned.add (parts.getPhotoButton);

    // The save button, or the apply button of a host editor.
    const char* applyTooltip = nullptr;
    int applyStyle = 1;
    if (isHostMode (2) || isHostMode (9) || isHostMode (10) || isHostMode (11)) { applyTooltip = "Apply your image back to Host."; applyStyle = 0; }
    else if (isHostMode (4)) applyTooltip = "Apply your image back to Lightroom.";
    else if (isHostMode (3)) applyTooltip = "Apply your image back to Aperture.";
    else if (isHostMode (8)) applyTooltip = "Apply your image back to Photos.";
    // A null tooltip means that none of the host modes above matched, and the ordinary save button
    // is made. Both kinds carry the name "savePhotoButton", on which buttonClicked() and
    // updateTooltips() rely.
    if (applyTooltip != nullptr)
    {
        auto* apply = makePillButton ("savePhotoButton", "Apply to Photo");
        apply->getProperties().set ("style", applyStyle);
        addWindowPart (apply, "15, 5, left + 130, top + 24");
        apply->addListener (this);
        apply->setTooltip (applyTooltip);
        parts.savePhotoButton = apply;
    }
    else
    {
        auto* save = addTopBarButton ("savePhotoButton", "topbar_save_png", "Click to save your photo!",
                                      "82, 1, left + 50, top + 30", "Save your image to your hard drive.", this);
        save->setComponentID ("savePhotoButton");
        parts.savePhotoButton = save;
    }

    if (standalone)
    {
        parts.cropButton = addTopBarButton ("cropButton", "topbar_crop_png", "Click to Crop your Image!",
                                            "(parent.width - 256 - 130)/2 - 188 + 165, 1, left + 50, top + 30",
                                            "Cut off unwanted areas around the image.", this);
        // Disabled from the start; setDocumentControlsEnabled() switches it together with the
        // others. In the host modes the pointer is not set.
        parts.cropButton->setEnabled (false);
    }

    // The buttons share a grid with a step of 62. In a 1024 wide window (1024 - 256 - 130) / 2 is
    // 319, which puts crop at 296, undo at 358, zoom in at 420, zoom out at 544, redo at 606 and
    // original at 668. The gap at 482 is filled by the pan tool's button from buildPanTool(). The
    // 256 is subtracted whether or not the column is open.
    auto* view = getDocumentView();
    parts.undoButton = addTopBarButton ("undoButton", "topbar_undo_png", "Click to undo your last change!",
                                        "(parent.width - 256 - 130)/2 - 146 + 165 + 20, 1, left + 50, top + 30",
                                        "Undo the last edit", this);
    parts.zoomInButton = addTopBarButton ("zoomInButton", "topbar_zoomin_png", "Click to zoom in!",
                                          "(parent.width - 256 - 130)/2 - 104 + 165 + 40, 1, left + 50, top + 30",
                                          "Zoom in to examine small details.", view);
    parts.zoomOutButton = addTopBarButton ("zoomOutButton", "topbar_zoomout_png", "Click to zoom out!",
                                           "(parent.width - 256 - 130)/2 - 20 + 165 + 80, 1, left + 50, top + 30",
                                           "Zoom Out to view a larger proportion of your image.", view);
    parts.redoButton = addTopBarButton ("redoButton", "topbar_redo_png", "Click to redo your last change!",
                                        "(parent.width - 256 - 130)/2 + 22 + 165 + 100, 1, left + 50, top + 30",
                                        "Redo the last edit that was undone.", this);
    // Press and release both reach the main component through the button itself.
    parts.originalButton = addTopBarButton ("originalButton", "topbar_original_png", "Click to go to the website!",
                                            "(parent.width - 256 - 130)/2 + 64 + 165 + 120, 1, left + 50, top + 30",
                                            "Hold down to view the original image for a quick comparison.", nullptr);
    parts.originalButton->pressAndHold = true;

    // The captioned button is 170 wide instead of 50, so the right-hand group is arranged
    // differently. At 1024 wide with a caption: news 658, randomize 714, info 898, products 956.
    // Without one: news 790, info 844, products 898, randomize 956.
    const bool caption = getRandomizeButtonText().isNotEmpty();
    parts.infoButton = addTopBarButton ("infoButton", "topbar_info_png", "Click to go to the website!",
                                        caption ? "parent.width - 126, 1, left + 50, top + 30" : "parent.width - 180, 1, left + 50, top + 30",
                                        "Opens the Info Page for this product. Internet connection required to view Info Page using web browser.", this);
    parts.productsButton = addTopBarButton ("productsButton", "topbar_products_png", "Click to go to the website!",
                                            caption ? "parent.width - 68, 1, left + 50, top + 30" : "parent.width - 126, 1, left + 50, top + 30",
                                            "Takes you to our website.", this);

    auto* news = new SxNotifyButton ("newsButton", icon ("topbar_news_png"), "News from Tolvane");
    addWindowPart (news, caption ? "parent.width - 366, 1, left + 50, top + 30" : "parent.width - 234, 1, left + 50, top + 30");
    news->addListener (this);
    news->setTooltip ("Shows the Latest News.");
    // Hidden until setNewsButtonState() shows it.
    news->setVisible (false);
    parts.newsButton = news;

    juce::Button* randomize = nullptr;
    if (caption)
    {
        auto* pill = makePillButton ("randomizeButton", getRandomizeButtonText());
        pill->getProperties().set ("style", 8);
        addWindowPart (pill, "parent.width - 310, 5, left + 170, top + 24");
        randomize = pill;
    }
    else
    {
        randomize = new SxMainMenuButton ("randomizeButton", icon ("topbar_randomize_png"), {});
        addWindowPart (randomize, "parent.width - 68, 1, left + 50, top + 30");
    }
    randomize->addListener (this);
    randomize->setTooltip ("Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' and adjusting their settings.");
    // Stored as a plain button, since it may be of either class; layoutRandomizeHints() casts it
    // to tell the pill from the icon.
    parts.randomizeButton = randomize;

    // Replaces the positions given above with a grid around the window's centre, with a step of
    // 60. At 1024 wide the base is 512 - 25 = 487, so crop lands at 487 - 320 + 140 = 307, zoom in
    // at 367, undo at 427, redo at 487, zoom out at 547 and original at 607. The pan button has no
    // place here because buildPanTool() does not add it in this mode.
    if (clearsActiveToolWithLayerUI())
    {
        // Six buttons around the window centre (the crop button's place is set even when it is not shown).
        const std::pair<juce::Component*, const char*> centred[] = {
            { parts.cropButton, "(parent.width / 2 - 25) - 320 + " }, { parts.zoomInButton, "(parent.width / 2 - 25) - 260 + " },
            { parts.undoButton, "(parent.width / 2 - 25) - 200 + " }, { parts.redoButton, "(parent.width / 2 - 25) - 140 + " },
            { parts.zoomOutButton, "(parent.width / 2 - 25) - 80 + " }, { parts.originalButton, "(parent.width / 2 - 25) - 20 + " },
        };
        for (auto& [button, prefix] : centred)
            if (button != nullptr)
                setBoundsExpression (*button, juce::String (prefix) + "140, 1, left + 50, top + 30");
    }
}

int GenericAppComponentLayers::getStyleBrowserHeight() const
{
    const bool exchangeHost = isHostMode (2) || isHostMode (9) || isHostMode (10) || isHostMode (11);
    // Either condition alone gives the lower height: at most one category, or one of the four host
    // modes. The build, the slide and the final layout all take the height from here, so they
    // agree.
    return getCatalogue().getNumCategories() <= 1 || exchangeHost ? 155 : 185;
}

// Parks the browser just below the window, with its top at parent.height, until
// slideStyleBrowserOpen() brings it up. Whichever component ends up docked gets the ID
// "presetControlComponent", the plain panel itself or the browser's dock, so the other parts'
// expressions work in both cases.
void GenericAppComponentLayers::buildStyleBrowserPanel()
{
    auto* panel = makeStyleBrowserPanel();
    const auto parked = "0, parent.height, left + parent.width, top + " + juce::String (getStyleBrowserHeight());
    parts.styleBrowserPanel = panel;
    auto* browser = parts.styleBrowser;
    if (browser == nullptr)
    {
        panel->setComponentID ("presetControlComponent");
        addWindowPart (panel, parked);
        return;
    }
    // The browser rests on its dock, which the window lays out and slides; its tab widens it.
    addWindowPart (panel, {});
    // The panel was added without an expression, so its first bounds are set by hand. The dock
    // gets its ID and layout before buildPanel() fills the browser.
    panel->setBounds (0, getHeight(), getWidth(), getStyleBrowserHeight());
    browser->addExpandTab();
    auto* dock = browser->getPanelComponent();
    dock->setComponentID ("presetControlComponent");
    setBoundsExpression (*dock, parked);
    browser->buildPanel();
}

// Makes either a plain coloured panel or the preset browser. parts.styleBrowser is set only for
// the latter, and the rest of the window tests that pointer to know which one it has.
juce::Component* GenericAppComponentLayers::makeStyleBrowserPanel()
{
    if (! usesPresetCategories())
    {
        auto* panel = makeColourField (juce::Colour (52, 52, 52));
        panel->setName ("styleBrowser");
        return panel;
    }
    auto* browser = new PresetManagerCategory();
    browser->callback = this;
    browser->settings = getSettingsFile();
    browser->effectPresetsFolder = getSupportFolder().getChildFile ("EffectPresets");
    browser->usesLayerStack = usesLayerStack();
    // This and the callbacks below capture the window component, so the browser must not call them
    // once that component is gone.
    browser->hasWorkingImage = [this] { return hasWorkingImage(); };
    browser->showSavePresetDialog = [this] { showSavePresetDialog(); };
    browser->projectExtension = [this] { return getProjectExtension(); };
    // The write renders the stack here, on the message thread: a preview render still running ends first,
    // or the two would share the stack, this thread waiting on the render lock while the worker waits on it.
    browser->writeProject = [this] (const juce::File& file)
    {
        finishPreviewRender();
        return writeProject (file);
    };
    browser->openProject = [this] (const juce::File& file) { openProjectWithPrompt (file); };
    browser->showActivityOverlay = [this] (const juce::String& text) { showActivityOverlay (text, true, true); };
    browser->hideActivityOverlay = [this] { hideActivityOverlay(); };
    browser->setProjectsEnabled (offersProjectsPresetCategory());
    parts.styleBrowser = browser;
    return browser;
}

// Builds the column closed, with its left edge at parent.width, so that openAdjustColumn() can
// slide it in. With a layer stack it holds the layer list, a splitter and the controls one above
// the other; otherwise a title strip with the tabs stands above the pages.
void GenericAppComponentLayers::buildAdjustColumn()
{
    auto* column = makeColourField (juce::Colour (52, 52, 52));
    column->setComponentID ("effectControlComponent");
    addWindowPart (column, "parent.width, topBar.height, left + 256, presetControlComponent.top");
    parts.adjustColumn = column;

    auto* titleStrip = makeColourField (juce::Colour (77, 77, 77));
    column->addAndMakeVisible (titleStrip);
    setBoundsExpression (*titleStrip, "0,0,parent.width, 30");
    parts.adjustTitleStrip = titleStrip;

    auto* strip = new SxTabSegmentController();
    parts.tabStrip = strip;
    auto* pages = new SxMainTabController();
    parts.adjustPages = pages;
    auto* title = new SxLabel ({}, {});
    parts.adjustTitleLabel = title;

    if (usesLayerStack())
    {
        // Lets componentMovedOrResized() divide the height again when the column itself changes
        // size, which the window's own resized() would not notice.
        column->addComponentListener (this);

        auto* layers = new LayerController();
        layers->delegate = this;
        layers->layerManager = getLayerManager();
        layers->maxLayerCount = getMaxLayerCount();
        layers->setComponentID ("layerContainer");
        column->addAndMakeVisible (layers);
        // A starting layout only: layoutAdjustColumn() later removes the expressions of the list,
        // the bar and the controls and divides the height by the splitter's proportions.
        setBoundsExpression (*layers, "0, 0, parent.width, parent.height/2 - 4");
        layers->update();
        parts.layerPanel = layers;

        auto* controls = new SxComponent ({});
        controls->setComponentID ("effectControlComponent");
        column->addAndMakeVisible (controls);
        setBoundsExpression (*controls, "0, parent.height/2 + 4, left + parent.width, parent.height");
        parts.adjustControls = controls;

        auto* tabBar = makeColourField (juce::Colour (77, 77, 77));
        tabBar->setComponentID ("effectTabSegmentTitleBar");
        controls->addAndMakeVisible (tabBar);
        setBoundsExpression (*tabBar, "0,0,parent.width,30");
        parts.tabTitleBar = tabBar;

        controls->addAndMakeVisible (strip);
        setBoundsExpression (*strip, "62, 0, left + parent.width - 62, 30");

        title->setFont (juce::Font (14.0f));
        title->setJustificationType (juce::Justification::centredLeft);
        title->setColour (juce::Label::textColourId, juce::Colours::white);
        title->setText ("ADJUST", juce::dontSendNotification);
        title->setInterceptsMouseClicks (false, false);
        controls->addAndMakeVisible (title);
        setBoundsExpression (*title, "2,3, 300, top + 23");

        auto* randomizeEffect = new juce::ImageButton ("randomizeEffectButton");
        randomizeEffect->setImages (false, true, true, icon ("randomize_effect_normal_png"), 1.0f, juce::Colours::transparentBlack,
                                    icon ("randomize_effect_over_png"), 1.0f, juce::Colours::transparentBlack,
                                    icon ("randomize_effect_down_png"), 1.0f, juce::Colours::transparentBlack);
        controls->addAndMakeVisible (randomizeEffect);
        setBoundsExpression (*randomizeEffect, "parent.width - 50, -7, left + 44, top + 44");
        randomizeEffect->setTooltip ("Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
        randomizeEffect->setAlwaysOnTop (true);
        randomizeEffect->addListener (this);
        // With a single layer in the current category the button is hidden; without a current
        // category it stays visible.
        if (auto* category = getCatalogue().getCurrentCategoryEntry(); category != nullptr && category->layers.size() == 1)
            randomizeEffect->setVisible (false);
        parts.randomizeEffectButton = randomizeEffect;

        controls->addAndMakeVisible (pages);
        setBoundsExpression (*pages, "0, 35, left + parent.width, parent.height");

        auto* bar = new GenericAppComponentStretchableLayoutResizerBar (&parts.adjustColumnLayout, 1, false, *this);
        column->addAndMakeVisible (bar);
        setBoundsExpression (*bar, "0, parent.height / 2 -4, parent.width, top + 8");
        parts.resizerBar = bar;

        auto* settings = getSettingsFile();
        // Negative sizes are proportions of the total and positive ones pixels. In a 600 high
        // column the layer list may range from 150 to 480, starting at 150 by default; the bar is
        // fixed at 8 pixels, and the controls have the same limits but prefer three quarters. The
        // indices 0, 1 and 2 must match the array in layoutAdjustColumn().
        parts.adjustColumnLayout.setItemLayout (0, -0.25, -0.8, storedSplitterSize (settings, "layerSplitterBarSize", -0.25));
        parts.adjustColumnLayout.setItemLayout (1, 8, 8, 8);
        parts.adjustColumnLayout.setItemLayout (2, -0.25, -0.8, storedSplitterSize (settings, "controlSplitterBarSize", -0.75));
    }
    else
    {
        title->setFont (juce::Font (13.0f));
        title->setJustificationType (juce::Justification::centred);
        title->setColour (juce::Label::textColourId, juce::Colours::white);
        title->setInterceptsMouseClicks (false, false);
        titleStrip->addAndMakeVisible (title);
        setBoundsExpression (*title, "0,5, parent.width, top + 23");
        titleStrip->addAndMakeVisible (strip);
        setBoundsExpression (*strip, "40, 0, parent.width, parent.height");
        column->addAndMakeVisible (pages);
        column->setComponentID ("effectControlComponent");
        setBoundsExpression (*pages, "0, 30, left + parent.width, parent.height");
    }
    // Joined here for both arrangements, once the strip and the pages have their parents.
    pages->tabStrip = strip;

    // Makes an arrow with one picture for all its states. It starts both invisible and fully
    // transparent, so raising the alpha alone does not show it.
    auto makeArrow = [this] (const char* name, const char* picture, const char* expression, const char* tooltip)
    {
        auto* arrow = new juce::ImageButton (name);
        const auto image = icon (picture);
        arrow->setImages (true, true, true, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f,
                          juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack);
        parts.owned.add (arrow);
        addChildComponent (arrow);
        arrow->setAlpha (0.0f);
        setBoundsExpression (*arrow, expression);
        arrow->setTooltip (tooltip);
        arrow->addListener (this);
        return arrow;
    };
    parts.hideAdjustButton = makeArrow ("arrowRightButton", "adjust_hide_arrow_png", hideButtonLayout, "Click to hide the Adjust Tab.");
    parts.showAdjustButton = makeArrow ("leftArrowButton", "adjust_show_arrow_png", showButtonLayout, "Click to show the Adjust Tab.");
    parts.showAdjustButton->setEnabled (true);

    // The column and the arrows were added after the browser and so lie in front of it; it is
    // raised above them again, and then its expand tab above the browser.
    if (parts.styleBrowserPanel != nullptr)
        parts.styleBrowserPanel->toFront (false);
    if (parts.styleBrowser != nullptr)
        parts.styleBrowser->raiseExpandTab();
}

// Makes the strip and its content as two siblings in the window, not one inside the other, so both
// are positioned in window coordinates and have to be moved, shown and hidden together.
void GenericAppComponentLayers::buildToolBar()
{
    const auto topHeight = juce::String (parts.topBar->getHeight());
    auto* strip = makeColourField (juce::Colour (77, 77, 77));
    strip->setComponentID ("subToolBarComp");
    addWindowPart (strip, "0, " + topHeight + ", effectControlComponent.left, top+30");
    strip->toBehind (parts.topBar);
    // Replaces the expression just given: the strip waits at 0 to 30, covered by the 33 high top
    // bar, until installToolPanel() moves it down.
    setBoundsExpression (*strip, "0, 0, effectControlComponent.left, top+30");
    parts.toolBarStrip = strip;

    auto* content = new SxComponent ("subToolInsideControlComponent");
    addWindowPart (content, "0, 1+" + topHeight + ", left + effectControlComponent.left - left, top+29");
    // Placed directly behind the top bar, and thus in front of the strip, which was put there a
    // moment earlier. At 34 to 63 it leaves the strip's first pixel row uncovered.
    content->toBehind (parts.topBar);
    parts.toolBarContent = content;

    // In this mode the strip is shown from the start below the top bar, and the tool tabs live in
    // its content for as long as the window does. installToolPanel() therefore must not empty the
    // content here and rebuilds the row instead.
    if (clearsActiveToolWithLayerUI())
    {
        setBoundsExpression (*strip, "0, " + topHeight + ", effectControlComponent.left, top+30");
        strip->setVisible (true);
        content->setVisible (true);
        setBoundsExpression (*content, "50, " + topHeight + ", left + effectControlComponent.left - left, top+30");
        auto* tabs = new SxToolTabController (getLayerManager());
        content->addAndMakeVisible (tabs);
        setBoundsExpression (*tabs, "4, 0, left + parent.width, top + parent.height");
        parts.toolTabs = tabs;
    }
}

void GenericAppComponentLayers::buildPanTool()
{
    const bool second = clearsActiveToolWithLayerUI();
    juce::ignoreUnused (second);
    // The window owns the tool, and the button belongs to the tool. The tool is made in both
    // modes, because buildUserInterface() makes it active and getAppTools() offers it; only the
    // button's place in the top bar depends on the mode.
    parts.panTool = std::make_unique<SxPanTool> ("panTool", icon ("pan_tool_normal_png"), icon ("pan_tool_over_png"),
                                                 icon ("pan_tool_down_png"));
    auto& button = parts.panTool->getButton();
    if (! clearsActiveToolWithLayerUI())
    {
        addAndMakeVisible (button);
        setBoundsExpression (button, "(parent.width - 256 - 130)/2 - 62 + 165 + 60, 1, left + 50, top + 30");
    }
    button.setTooltip ("Use this to move the image within the app.");
}

//==============================================================================================
// Layout

void GenericAppComponentLayers::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (120, 120, 120));
}

// Divides the column's height between the layer list, the splitter bar and the controls. It does
// nothing without a layer stack or before all the parts exist, so it may be called at any time
// during the build.
void GenericAppComponentLayers::layoutAdjustColumn (bool storeSizes)
{
    if (! usesLayerStack() || parts.adjustColumn == nullptr || parts.adjustControls == nullptr || parts.layerPanel == nullptr
        || parts.resizerBar == nullptr)
        return;
    // The starting expressions are dropped first; left in place, they could put the parts back at
    // half height and undo the splitter.
    for (juce::Component* c : { (juce::Component*) parts.resizerBar, (juce::Component*) parts.adjustControls, (juce::Component*) parts.layerPanel })
        c->setPositioner (nullptr);
    juce::Component* items[] = { parts.layerPanel, parts.resizerBar, parts.adjustControls };
    // The order has to match the item indices set in buildAdjustColumn(). The first flag stacks
    // the parts vertically, and the second leaves each one's own x and width alone.
    parts.adjustColumnLayout.layOutComponents (items, 3, 0, 0, parts.adjustColumn->getWidth(), parts.adjustColumn->getHeight(),
                                               true, false);
    if (! storeSizes)
        return;
    if (auto* settings = getSettingsFile())
    {
        // Written under the keys that buildAdjustColumn() reads at the next start. They are set in
        // memory here, without an explicit save, since this runs on every window resize.
        settings->setValue ("layerSplitterBarSize", (double) (float) parts.adjustColumnLayout.getItemCurrentRelativeSize (0));
        settings->setValue ("controlSplitterBarSize", (double) (float) parts.adjustColumnLayout.getItemCurrentRelativeSize (2));
    }
}

void GenericAppComponentLayers::resized()
{
    GenericAppComponent::resized();
    layoutAdjustColumn (true);
    // A hint that has been made follows its button. Without one, or with the button hidden or
    // fully transparent, there is nothing to place.
    if (parts.randomizeHint != nullptr && parts.randomizeButton != nullptr && parts.randomizeButton->isVisible()
        && parts.randomizeButton->getAlpha() > 0.0f)
        layoutRandomizeHints();
}

void GenericAppComponentLayers::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // A mere move is ignored, so the column's sideways slide causes no new layout. A change of
    // size does, for example when the style browser's top moves, but the proportions are not
    // stored from here.
    if (wasResized && component.getComponentID() == "effectControlComponent")
        layoutAdjustColumn (false);
}

//==============================================================================================
// The ADJUST column and the style browser after start-up

void GenericAppComponentLayers::appHasStarted()
{
    GenericAppComponent::appHasStarted();
    // A top edge at or below the window's height means that the browser is still parked. The
    // column is judged the same way by its left edge, so neither is opened twice. The column opens
    // through a click on its arrow, the same path a user takes.
    if (auto* browser = parts.styleBrowserPanel; browser != nullptr && browser->getY() >= getHeight())
        slideStyleBrowserOpen();
    if (parts.adjustColumn != nullptr && parts.showAdjustButton != nullptr && parts.adjustColumn->getX() >= getWidth())
        clickButton (parts.showAdjustButton);

    if (! isHostMode (1))
        return;
    if (isExchangeHost())
    {
        // The exchange files checked again and the name and action length read (exit status 174 when
        // they went missing).
        openExchangeFolder();
        if (! usesLayerStack())
            selectCategoryByName (juce::String (exchangeName));
    }
    // The tick of this timer is handled by the base class, as timerCallback() has no case for it
    // here.
    startTimer (exchangeReadTimer, 325);
}

void GenericAppComponentLayers::modalPanelShown (juce::Component* panel, int kind)
{
    // The browser is collapsed before the base class takes over, and is told which panel is
    // opening.
    if (parts.styleBrowser != nullptr)
        parts.styleBrowser->collapseForPanel (panel);
    GenericAppComponent::modalPanelShown (panel, kind);
}

// A preset browser slides itself open. The plain panel is animated here: in a 768 high window with
// a height of 185 it comes to rest at 583.
void GenericAppComponentLayers::slideStyleBrowserOpen()
{
    if (parts.styleBrowser != nullptr)
    {
        parts.styleBrowser->slideOpen();
        return;
    }
    auto* browser = parts.styleBrowserPanel;
    if (browser == nullptr)
        return;
    const int height = getStyleBrowserHeight();
    // The browser comes to rest on the window's bottom edge and keeps following it.
    browser->setPositioner (nullptr);
    parts.browserAnimator.animateComponent (browser, { 0, getHeight() - height, getWidth(), height }, 1.0f, 150, false, 1, 0.5, 0.5);
    // Fires 20 ms after the 150 ms slide and gives the panel its lasting expression. Until then it
    // has no positioner and would not follow a window resize.
    startTimer (styleBrowserOpenedTimer, 170);
}

// Slides the closed column in and answers false when there is none or it is already moving. The
// target is relative to the present place, from 1024 to 768 in a 1024 wide window, so it should be
// called only while the column is closed.
bool GenericAppComponentLayers::openAdjustColumn()
{
    auto* column = parts.adjustColumn;
    if (column == nullptr || parts.columnAnimator.isAnimating (column))
        return false;
    column->setPositioner (nullptr);
    parts.columnAnimator.animateLinkedComponent (column, column->getBounds().translated (-column->getWidth(), 0), 1.0f, 150, false,
                                                 1, 0.5, 0.5,
                                                 parts.styleBrowser != nullptr ? parts.styleBrowser->getPanelComponent() : parts.styleBrowserPanel);
    if (auto* settings = getSettingsFile())
    {
        // Saved at once, so the open state is on disk even if the program ends abruptly.
        settings->setValue ("effectControlComponentOpened", true);
        settings->saveIfNeeded();
    }
    setBoundsExpression (*parts.hideAdjustButton, hideButtonLayout);
    // Runs for as long as the slide; its callback then ties the column to the window's right edge
    // again. The show arrow is made transparent and disabled meanwhile, so it cannot be pressed a
    // second time.
    startTimer (adjustOpenTimer, 150);
    parts.hideAdjustButton->setEnabled (true);
    parts.showAdjustButton->setAlpha (0.0f);
    parts.showAdjustButton->setEnabled (false);
    setBoundsExpression (*parts.showAdjustButton, showButtonLayout);
    return true;
}

void GenericAppComponentLayers::timerCallback (int timerId)
{
    // These timers serve as delayed single actions, but a JUCE timer repeats until it is stopped.
    // The cases that call stopTimer() do so before their work, so a slow save or load cannot be
    // started again by its own timer. The preferences case leaves the stop to
    // removePreferencesPanel(). Ids not listed belong to the base class and have to be passed on.
    switch (timerId)
    {
        case adjustOpenTimer:
            stopTimer (timerId);
            if (parts.adjustColumn != nullptr)
                setBoundsExpression (*parts.adjustColumn, adjustColumnOpenLayout);
            return;
        case styleBrowserOpenedTimer:
            stopTimer (timerId);
            if (parts.styleBrowserPanel != nullptr)
                setBoundsExpression (*parts.styleBrowserPanel, "0, parent.height - " + juce::String (getStyleBrowserHeight())
                                                                   + ", left + parent.width, top + " + juce::String (getStyleBrowserHeight()));
            return;
        case presetLoadTimer:
            applyPendingPreset();
            return;
        case styleBrowserReloadTimer:
            stopTimer (timerId);
            if (parts.styleBrowser != nullptr)
                parts.styleBrowser->buildPanel();
            return;
        case projectSaveTimer:
            stopTimer (timerId);
            finishProjectSave (projectTarget, projectTargetOpensPending);
            return;
        case photosDataTimer:
            stopTimer (timerId);
            // The path is tested because an empty one would give no file to load.
            if (photosDataPath.isNotEmpty())
                loadPresetFile (juce::File (photosDataPath));
            return;
        case preferencesRemovalTimer:
            removePreferencesPanel();
            return;
        case saveImageTimer:
            stopTimer (timerId);
            saveOrApplyImage();
            return;
        case saveProjectTimer:
            stopTimer (timerId);
            saveProject (false);
            return;
        default:
            GenericAppComponent::timerCallback (timerId);
    }
}

//==============================================================================================
// Document controls, tooltips, tools, comparison

void GenericAppComponentLayers::setDocumentControlsEnabled (bool enabled, bool includingGetPhoto)
{
    // Several of these can be null: the crop button in host modes, the effect's randomize button
    // without a layer stack, and the tool tabs outside their mode.
    juce::Component* controls[] = { parts.savePhotoButton, parts.undoButton, parts.redoButton, parts.cropButton,
                                     parts.zoomInButton, parts.zoomOutButton, parts.originalButton, parts.randomizeButton,
                                     parts.randomizeEffectButton, parts.toolTabs };
    for (auto* c : controls)
        if (c != nullptr)
            c->setEnabled (enabled);
    // Without a photo the browser still opens projects (each brings its own photo); its presets wait for one.
    // A modal panel of the browser's own (the list's edit mode) keeps it enabled: its controls are the panel's.
    if (auto* browser = parts.styleBrowserPanel)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        // The browser is disabled only when three things hold together: the controls are being
        // disabled, a working image exists, and the current modal component, if there is one, does
        // not lie inside the browser.
        browser->setEnabled (enabled || ! hasWorkingImage() || (modal != nullptr && browser->isParentOf (modal)));
    }
    if (includingGetPhoto && parts.getPhotoButton != nullptr)
        parts.getPhotoButton->setEnabled (enabled);
}

// The base class decides first. The buttons follow only if controlsEnabled is then set, so a
// request it turns down leaves them as they were.
void GenericAppComponentLayers::enableDocumentControls()
{
    GenericAppComponent::enableDocumentControls();
    if (controlsEnabled)
        setDocumentControlsEnabled (true, true);
}

void GenericAppComponentLayers::disableDocumentControls()
{
    GenericAppComponent::disableDocumentControls();
    // The get-photo button is left out, so a photo can still be opened while the rest is disabled.
    setDocumentControlsEnabled (false, false);
}

void GenericAppComponentLayers::enableTooltips()
{
    createTooltipWindow();
    // The window may be missing even after the call, so it is checked before it gets this
    // component's look.
    if (auto* tips = getTooltipWindow())
        tips->setLookAndFeel (&getLookAndFeel());
}

void GenericAppComponentLayers::disableTooltips()
{
    deleteTooltipWindow();
}

// Makes the tool active; nullptr means none. The layer that receives the keys can refuse, and it
// is asked for nullptr too, so callers cannot count on the change and should read getActiveTool()
// afterwards.
void GenericAppComponentLayers::setActiveTool (SxTool* tool)
{
    auto* previous = getActiveTool();
    if (tool == previous)
        return;
    if (auto* receiver = getKeyReceivingLayer(); receiver != nullptr && ! receiver->acceptsTool (tool))
        return;
    auto* view = getDocumentView();
    // The old tool is deselected while it is still the active one and the new one is selected
    // after the switch, so the two are not selected together. Without a new tool the normal cursor
    // is put back, as no tool is left to set one.
    if (previous != nullptr)
        previous->setSelected (false);
    GenericAppComponent::setActiveTool (tool);
    if (tool != nullptr)
        tool->setSelected (true);
    else if (view != nullptr)
        view->setMouseCursor (juce::MouseCursor::NormalCursor);
    if (view != nullptr)
        view->repaint();
}

SxTool* GenericAppComponentLayers::getPanTool() const
{
    return parts.panTool.get();
}

std::vector<SxTool*> GenericAppComponentLayers::getAppTools() const
{
    // Empty until buildPanTool() has run, so callers get no null entry.
    if (parts.panTool == nullptr)
        return {};
    return { parts.panTool.get() };
}

SxColorComponent* GenericAppComponentLayers::getSidePanel() const { return parts.adjustColumn; }
SxMainTabController* GenericAppComponentLayers::getPageController() const { return parts.adjustPages; }

// Press shows the working-size photo, release the painted result. The release renders the stack
// again instead of keeping the earlier image, so it takes as long as a render, and the flag is
// cleared only after that.
void GenericAppComponentLayers::showUnpaintedPhoto (bool down)
{
    auto* view = getDocumentView();
    if (view == nullptr || layerManager == nullptr)
        return;
    if (down)
    {
        view->setDisplayImage (getWorkingSizePhoto());
        showingUnpaintedPhoto = true;
        return;
    }
    showImageInDocument (layerManager->renderStack (nullptr, false, false));
    showingUnpaintedPhoto = false;
}

void GenericAppComponentLayers::setNewsButtonState (bool visible, int count)
{
    if (parts.newsButton == nullptr)
        return;
    parts.newsButton->setVisible (visible);
    parts.newsButton->setCount (count);
}

//==============================================================================================
// The randomize hint

void GenericAppComponentLayers::startRandomizeHints()
{
    // The hint is made on first use and kept for later starts. A button that is invisible or fully
    // transparent gets none, as the glow would then surround nothing.
    auto* button = parts.randomizeButton;
    if (! offersRandomizeHints() || button == nullptr || ! button->isVisible() || button->getAlpha() <= 0.0f)
        return;
    if (parts.randomizeHint == nullptr)
    {
        parts.randomizeHint = new SxGlobalRandomizeHintGlow();
        parts.owned.add (parts.randomizeHint);
        addChildComponent (parts.randomizeHint);
    }
    // Placed and put behind its button before it starts, so the glow shows around the edges and
    // does not cover the caption.
    layoutRandomizeHints();
    parts.randomizeHint->toBehind (button);
    parts.randomizeHint->start (button);
}

void GenericAppComponentLayers::layoutRandomizeHints()
{
    auto* hint = parts.randomizeHint;
    auto* button = parts.randomizeButton;
    if (hint == nullptr)
        return;
    // A hint whose button has gone is stopped instead of being left glowing at the old place.
    if (button == nullptr || ! button->isVisible() || button->getAlpha() <= 0.0f)
    {
        stopRandomizeHints();
        return;
    }
    // The button's bounds are relative to its own parent and are converted to this component's
    // coordinates. Twelve pixels are added on each side, so a 170 x 24 pill gets a 194 x 48 hint.
    // The corners follow the pill's radius, or 8 for an icon button.
    hint->setBounds (getLocalArea (button->getParentComponent(), button->getBounds()).expanded (12));
    auto* pill = dynamic_cast<SxRoundRectangleButton*> (button);
    hint->cornerRadius = pill != nullptr ? (float) pill->cornerRadius : 8.0f;
    hint->toBehind (button);
}

// May be called at any time: stopping a timer that is not running does nothing, and the hint is
// checked for null. The component itself is kept for the next start.
void GenericAppComponentLayers::stopRandomizeHints()
{
    stopTimer (8400);
    if (parts.randomizeHint != nullptr)
        parts.randomizeHint->stop();
}
