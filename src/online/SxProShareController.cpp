/*
 * Builds a scrolling panel of titles and entries from top to bottom. nextY is the running cursor:
 * addTitle and addItem place their parts at it, move it on and then stretch the content to it.
 * buildContent has to come first, since both return at once without a content component, and
 * clearItems takes the tree down and resets the cursor for another build. A click comes back
 * through the button's name, whose leading number is the entry's id for the callback.
 */
#include "online/SxProShareController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/simple/SxColorComponent.h"

namespace
{
    const juce::Colour labelColour (250, 250, 250);
    const char* const labelName = "SxShareDialogButtonLabel";

    juce::Label* makeLabel (const juce::String& text, float fontHeight)
    {
        auto* label = new juce::Label (labelName, text);
        label->setFont (juce::Font (fontHeight));
        label->setColour (juce::Label::textColourId, labelColour);
        label->setJustificationType (juce::Justification::centredLeft);
        // Clicks fall through to whatever lies beneath; otherwise a label on an entry would keep
        // them from its button.
        label->setInterceptsMouseClicks (false, false);
        return label;
    }

    juce::Image separatorImage() { return KitArtwork::load ("layer_fx_separator_png"); }
}

juce::Image ProShareObject::getPlaceholderIcon() { return KitArtwork::load ("share_placeholder_icon_png"); }

SxProShareController::SxProShareController (SxProShareDialogCallback* cb) : SxComponent ({}), callback (cb)
{
    setOpaque (true);
}

SxProShareController::~SxProShareController()
{
    // AsyncUpdater expects no pending update when it is destroyed, and a late one would call
    // stopWorkerThread on a dead panel.
    cancelPendingUpdate();
    stopWorkerThread();
    // Something is left to delete here only when stopThread reported that the thread did not end
    // in time.
    workerThread.reset();
}

void SxProShareController::resetLayout()
{
    entryHeight = 32;
    spacing = 8;
    leftMargin = 20;
    // Must equal spacing: addTitle takes that equality as the sign that nothing has been added
    // yet.
    nextY = 8;
}

void SxProShareController::buildContent()
{
    built = true;
    setOpaque (false);
    scroller = new SxScroller ("SxProShareControllerScroller");
    addAndMakeVisible (scroller);
    scroller->setComponentID ("scrollerComponent");
    setBoundsExpression (*scroller, "0, 0, left + parent.width, top + parent.height");
    scroller->horizontal = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);

    content = new SxColorComponent();
    content->setOpaque (false);
    content->color = 0;
    content->setSize (scroller->getWidth(), nextY + 5);
    // The true passes ownership of the content to the scroller, which is why clearItems deletes
    // the scroller alone.
    scroller->setViewedComponent (content, true);
    scroller->addMouseListener (this, true);
    content->addMouseListener (scroller, true);

    setWantsKeyboardFocus (true);
    // Focus can be taken only by a component that is on screen; visibilityChanged makes up for it
    // when the panel is shown later.
    if (isShowing())
        grabKeyboardFocus();
    contentBuilt();
}

juce::Component* SxProShareController::makeSeparator (int x, int y, int width)
{
    const auto image = separatorImage();
    auto* separator = new juce::ImageComponent ("separator");
    separator->setImage (image, juce::RectanglePlacement::stretchToFit);
    separator->setInterceptsMouseClicks (false, false);
    // Half the image's height, but at least one pixel: a 4-pixel image gives 2, and an image that
    // did not load has height 0 and gives 1.
    separator->setBounds (x, y, width, juce::jmax (1, image.getHeight() / 2));
    return separator;
}

void SxProShareController::sizeContent()
{
    content->setSize (scroller->getWidth(), nextY + 5);
}

void SxProShareController::addTitle (const juce::String& text)
{
    if (content == nullptr)
        return;
    // The first title sits at the top; later ones keep a gap to the entries above.
    if (nextY != spacing)
        nextY += 15;
    const int width = scroller->getWidth();

    auto* label = makeLabel (text, 18.0f);
    // Traced for a first title with nextY at 8: the label starts at y -2 and ends at 18, the line
    // is drawn at 18, and the next entry begins at 23.
    label->setBounds (leftMargin - 15, nextY - 10, 260, 20);
    content->addAndMakeVisible (label);
    nextY += 10;

    content->addAndMakeVisible (makeSeparator (10, nextY, width - 20));
    nextY += 5;
    sizeContent();
}

void SxProShareController::addItem (const juce::String& name, const juce::Image& icon, int id)
{
    if (content == nullptr)
        return;
    const int width = scroller->getWidth();
    const int h = entryHeight;

    // The id travels as the component name, and buttonClicked reads it back with idOfButtonName,
    // so the name has to begin with the digits.
    auto* button = new juce::ImageButton (juce::String (id));
    const auto background = KitArtwork::load ("layer_fx_entry_png");
    // The same image serves three states by opacity: 0 at rest, 0.9 under the mouse and 1 while
    // pressed, so an idle row shows just its icon and text. The image is rescaled without keeping
    // its proportions, to fill the row.
    button->setImages (false, true, false, background, 0.0f, {}, background, 0.9f, {}, background, 1.0f, {});
    button->setBounds (leftMargin, nextY, width - 2 * leftMargin, h);
    button->addListener (this);
    button->setEnabled (true);

    auto* iconView = new juce::ImageComponent ("icon");
    iconView->setImage (icon, juce::RectanglePlacement::stretchToFit);
    iconView->setInterceptsMouseClicks (false, false);
    // An entry height of 32 gives a 28-pixel square ending at x 33, so the label starts at 36.
    iconView->setBounds (5, 2, h - 4, h - 4);
    button->addAndMakeVisible (iconView);

    auto* label = makeLabel (name, 14.0f);
    label->setBounds (iconView->getRight() + 3, 7, 190, 20);
    button->addAndMakeVisible (label);
    content->addAndMakeVisible (button);

    content->addAndMakeVisible (makeSeparator (leftMargin + 3, nextY + h + 5, width - leftMargin - 13));
    // An entry placed at 23 with height 32 has its separator at 60 and leaves nextY at 68.
    nextY += h + spacing + 5;

    auto item = std::make_unique<ProShareObject>();
    item->name = name;
    item->icon = icon;
    item->id = id;
    items.push_back (std::move (item));
    sizeContent();
}

int SxProShareController::idOfButtonName (const juce::String& name)
{
    int value = 0, digits = 0;
    for (auto c : name)
    {
        // Nine digits at most keep the value within an int. "15051x" gives 15051, and a tenth
        // digit is ignored.
        if (c < '0' || c > '9' || digits == 9)
            break;
        value = value * 10 + (int) (c - '0');
        ++digits;
    }
    return value;
}

void SxProShareController::buttonClicked (juce::Button* button)
{
    if (callback == nullptr || button == nullptr)
        return;
    // Tested before the number is read, because this name has no leading digits and would be
    // reported as id 0.
    if (button->getName() == "closeImage")
        callback->shareDialogFinished();
    else
        callback->performMenuAction (idOfButtonName (button->getName()));
}

bool SxProShareController::keyPressed (const juce::KeyPress& key)
{
    // False lets other keys travel on to the parent components; Escape counts as handled even
    // without a callback.
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (callback != nullptr)
        callback->shareDialogFinished();
    return true;
}

void SxProShareController::visibilityChanged()
{
    // A component at alpha 0 still counts as visible, so the alpha is tested as well before the
    // focus is taken.
    if (isVisible() && getAlpha() > 0.0f)
    {
        setWantsKeyboardFocus (true);
        if (isShowing())
            grabKeyboardFocus();
    }
}

void SxProShareController::clearItems()
{
    if (scroller == nullptr)
        return;
    setOpaque (true);
    // The entries and the last draw go, but candidates stays, so a rebuilt panel can recommend
    // again.
    items.clear();
    chosen.clear();
    // This only detaches the children without deleting them, so the scroller still has to be
    // deleted by hand.
    removeAllChildren();
    delete scroller; // the content with it
    scroller = nullptr;
    content = nullptr;
    resetLayout();
    built = false;
}

void SxProShareController::addRecommendedApps()
{
    if (candidates.empty())
        return;
    chosen.clear();
    if (candidates.size() < 4)
    {
        chosen = candidates;
    }
    else
    {
        // Draws come from a copy and each pick is erased from it, which keeps the three distinct
        // and leaves candidates unchanged.
        std::vector<Candidate> pool = candidates;
        auto draw = random ? random : [] { return juce::Random::getSystemRandom().nextDouble(); };
        for (int i = 0; i < 3; ++i)
        {
            // With five left, a draw of 0.5 gives 2.5, cut to index 2. The limit maps a draw of
            // exactly 1.0 to the last element instead of one past it.
            const auto index = juce::jlimit<size_t> (0, pool.size() - 1, (size_t) (draw() * (double) pool.size()));
            chosen.push_back (pool[index]);
            pool.erase (pool.begin() + (std::ptrdiff_t) index);
        }
    }
    addTitle ("Recommended Apps");
    for (size_t i = 0; i < chosen.size(); ++i)
        addItem (chosen[i].name, chosen[i].icon, 15050 + (int) i);
}

void SxProShareController::stopWorkerThread()
{
    if (workerThread != nullptr && workerThread->stopThread (1000))
        workerThread.reset();
}
