/*
 * Tests the call-out bubbles: when they close, whom they tell, which events they let through, and
 * where they and their arrow are placed. The fixture puts a main component with a document view
 * into a window, and open() builds a box and makes it modal through main. A close needs a click
 * followed by a release, so the tests send the click and then poll ModalReleaseHook for the
 * release. The placement rules are also checked without any component, by calling
 * CallOutPlacement::place with plain rectangles.
 */
#include "framework-adaptations/ModalReleaseHook.h"
#include "platform/document/GenericAppDocument.h"
#include "widgets/callouts/CallOutPlacement.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/callouts/SxHorizontalCallOutBox.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/FakeMainComponent.h"

namespace
{
    struct Owner : SxControlChangedCallback
    {
        // A count rather than a flag, so that being told twice for one closing shows up.
        int told = 0;
        void controlChanged (juce::Component*) override { ++told; }
    };

    class CallOutTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Must be in place before a test clicks, because clickAndRelease goes through the
            // hook's instance.
            ModalReleaseHook::install();
            window.addAndMakeVisible (main);
            main.setBounds (window.getLocalBounds());
            main.addAndMakeVisible (document);
            // Leaves the window's top left corner free of the document, so the clicks at (20, 20)
            // land on main, outside both the document and the box.
            document.setBounds (0, 200, 200, 200);
            main.setDocumentView (&document);
            AppServices::install (&main);
            content.setSize (120, 80);
        }
        void TearDown() override
        {
            // Members are destroyed in reverse order, so owner, declared after box, would go
            // first. Destroying the box here means it never outlives the owner it points to, nor
            // the installed services.
            box.reset();
            AppServices::install (nullptr);
            juce::ModifierKeys::currentModifiers = {};
        }
        // Replaces and destroys the box of an earlier call, so a reference returned before is
        // invalid after the next open().
        SxCallOutBox& open (juce::Rectangle<int> target, int option = 0)
        {
            box = std::make_unique<SxCallOutBox> (content, target, &main, option);
            box->ownerCallback = &owner;
            main.showModalPanel (box.get(), 0);
            return *box;
        }
        void clickAndRelease (juce::Point<int> at)
        {
            window.click (at);
            // Polled by hand so that the release is handled at once, before the test's next line.
            ModalReleaseHook::getInstance()->pollRelease();
        }

        GuiTestSupport::TestWindow window { 600, 450 };
        FakeMainComponent main;
        GenericAppDocument document;
        juce::Component content;
        std::unique_ptr<SxCallOutBox> box;
        Owner owner;
    };
}

TEST_F (CallOutTest, ReleaseOutsideClosesOnceAndLaterEventsTellNobody)
{
    auto& b = open ({ 300, 50, 40, 20 });
    ASSERT_TRUE (b.isCurrentlyModal());
    EXPECT_EQ (b.getParentComponent(), &main);

    clickAndRelease ({ 20, 20 });
    EXPECT_EQ (owner.told, 1);
    // The flag stays set once closing has begun, and the checks below show that it silences every
    // later way of closing.
    EXPECT_EQ (b.closing, 1);
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (b.isCurrentlyModal());
    EXPECT_EQ (b.ownerCallback, nullptr);

    // A second release, a visibility change, Escape: nobody hears of them.
    b.ownerCallback = &owner;
    // The owner was put back just before this. Otherwise the silence would prove nothing, since
    // the closing had cleared the callback.
    b.mouseUpOutsideWhenModal();
    b.setVisible (true);
    b.setVisible (false);
    b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (owner.told, 1);
}

TEST_F (CallOutTest, ReleaseInsideKeepsItOpen)
{
    auto& b = open ({ 300, 50, 40, 20 });
    clickAndRelease (b.getBounds().getCentre());
    EXPECT_EQ (owner.told, 0);
    EXPECT_TRUE (b.isCurrentlyModal());
}

TEST_F (CallOutTest, NotClosedWhileQuitting)
{
    auto& b = open ({ 300, 50, 40, 20 });
    // While the application is quitting, a release outside must leave the box completely alone:
    // still visible, still modal, and closing not even begun.
    main.quitInProgress = 1;
    clickAndRelease ({ 20, 20 });
    EXPECT_EQ (owner.told, 0);
    EXPECT_TRUE (b.isVisible());
    EXPECT_TRUE (b.isCurrentlyModal());
    EXPECT_EQ (b.closing, 0);
    main.quitInProgress = 0;
    // The box never closed itself, so its modal state is ended here before TearDown destroys it.
    main.dismissModalPanel (&b);
}

TEST_F (CallOutTest, HiddenParentOrEscapeClosesIt)
{
    open ({ 300, 50, 40, 20 });
    // Hiding main, not the box, must be enough: a box in a hidden parent could no longer be seen
    // or clicked but would still hold the modal state.
    main.setVisible (false);
    EXPECT_EQ (owner.told, 1);
    EXPECT_FALSE (box->isCurrentlyModal());
    // Shown again before the second box opens, which would otherwise start in a hidden parent.
    main.setVisible (true);

    auto& b = open ({ 300, 50, 40, 20 });
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (owner.told, 2);
    // Only Escape is consumed. Returning false for other keys lets them travel on to whoever else
    // handles them.
    EXPECT_FALSE (b.keyPressed (juce::KeyPress ('a')));
}

TEST_F (CallOutTest, OnlyTheDocumentViewTakesEventsAndOnlyWhenAllowed)
{
    auto& b = open ({ 300, 50, 40, 20 });
    EXPECT_FALSE (b.canModalEventBeSentToComponent (&document));
    b.passesEventsToDocument = 1;
    EXPECT_TRUE (b.canModalEventBeSentToComponent (&document));
    // The permission covers the document view alone. Its parent stays blocked even with the flag
    // set.
    EXPECT_FALSE (b.canModalEventBeSentToComponent (&main));
    main.dismissModalPanel (&b);
}

TEST_F (CallOutTest, OptionOneOpensOnlyBelowOrAbove)
{
    // Only the sides of this target have room (the window is 450 high, the box 120 + 40).
    const juce::Rectangle<int> target (200, 100, 20, 300);
    auto& sideways = open (target, 0);
    // With option 0 the box goes beside the target, so the arrow points at its vertical middle, y
    // = 100 + 300 / 2 = 250.
    EXPECT_EQ (sideways.getArrowTip().y, (float) target.getCentreY());
    main.dismissModalPanel (box.get());

    auto& b = open (target, 1);
    const auto tip = b.getArrowTip();
    // With option 1 the arrow must meet the top or bottom edge, y = 100 or y = 400, at the
    // horizontal middle x = 210, even though the sides have more room.
    EXPECT_EQ (tip.x, (float) target.getCentreX());
    EXPECT_TRUE (tip.y == (float) target.getBottom() || tip.y == (float) target.getY());
    main.dismissModalPanel (&b);
}

TEST_F (CallOutTest, PaintsADarkBubbleWithALightOutline)
{
    auto& b = open ({ 260, 30, 40, 20 });
    const auto image = b.createComponentSnapshot (b.getLocalBounds());
    writeReviewPng (main.createComponentSnapshot (main.getLocalBounds()), "callout_box.png");
    // A point 25 pixels above the bottom edge lies past the 20-pixel border and inside the body.
    // The content is a bare component that paints nothing, so the bubble's own fill is read.
    const auto inside = image.getPixelAt (b.getWidth() / 2, b.getHeight() - 25);
    EXPECT_EQ (inside.getRed(), 0x3A);
    EXPECT_EQ (inside.getGreen(), 0x3A);
    main.dismissModalPanel (&b);
}

// A target at the parent's edge (a toolbar button in the corner): the arrow still shows and points
// into the target, below or beside it, the bubble's body stays in the parent.
TEST_F (CallOutTest, ArrowShowsForATargetAtTheEdge)
{
    const struct { const char* what; juce::Rectangle<int> target; bool sideways; } cases[] = {
        { "below, at the right edge", { 568, 0, 30, 24 }, false },
        { "below, at the left edge", { 2, 0, 30, 24 }, false },
        { "beside, at the bottom edge", { 560, 425, 30, 22 }, true },
    };
    for (const auto& c : cases)
    {
        // Beside the target is the horizontal box's job. The other two cases use option 1, which
        // allows only below or above.
        if (c.sideways)
            box = std::make_unique<SxHorizontalCallOutBox> (content, c.target, &main);
        else
            box = std::make_unique<SxCallOutBox> (content, c.target, &main, 1);
        auto& b = *box;
        const auto tip = b.getArrowTip();
        // Widened by half a pixel because contains() excludes the right and bottom edges: a tip at
        // y = 24 on a target from 0 to 24 would otherwise count as outside.
        EXPECT_TRUE (c.target.toFloat().expanded (0.5f).contains (tip)) << c.what;
        EXPECT_FALSE (b.getBounds().reduced (b.getBorderSize()).toFloat().contains (tip)) << c.what << ": the tip is outside the body";
        // A point 4 pixels from the tip towards the body lies in the outline: the arrow was drawn.
        const auto local = tip - b.getPosition().toFloat();
        const auto centre = b.getLocalBounds().getCentre().toFloat();
        const float border = (float) b.getBorderSize();
        // Tells from the tip alone which way the arrow points: a tip within the top or bottom
        // border belongs to an upright arrow, any other to a sideways one.
        const bool upOrDown = local.y < border || local.y > (float) b.getHeight() - border;
        // Steps along the arrow's axis towards the box's centre. With the tip at local y = 0 and
        // the centre below it, the probe is at y = 4 with x unchanged.
        const auto probe = local + (upOrDown ? juce::Point<float> (0.0f, centre.y > local.y ? 4.0f : -4.0f)
                                             : juce::Point<float> (centre.x > local.x ? 4.0f : -4.0f, 0.0f));
        EXPECT_TRUE (b.hitTest (juce::roundToInt (probe.x), juce::roundToInt (probe.y))) << c.what << ": no arrow at " << tip.toString();
        // Reduced by 5 less than the border, so the body and a 5-pixel margin around it must fit
        // in the parent, while the outer part of the border may stick out.
        const auto body = b.getBounds().reduced (b.getBorderSize() - 5);
        EXPECT_TRUE (main.getLocalBounds().contains (body)) << c.what << ": " << b.getBounds().toString();
        box.reset();
    }
}

TEST (CallOutPlacement, SidewaysTable)
{
    using CallOutPlacement::Side;
    // The order matters twice: candidates[0] is the right side and candidates[1] the left in the
    // results below, and the first one wins a tie.
    const std::vector<Side> sides { Side::right, Side::left };
    const juce::Point<int> boxSize (100, 80);
    struct Case
    {
        const char* what;
        juce::Rectangle<int> target, available;
        Side expected;
    };
    const Case cases[] = {
        { "room on both sides keeps the right", { 190, 100, 20, 20 }, { 0, 0, 400, 300 }, Side::right },
        { "target at the right edge opens left", { 380, 100, 20, 20 }, { 0, 0, 400, 300 }, Side::left },
        { "target at the left edge opens right", { 0, 100, 20, 20 }, { 0, 0, 400, 300 }, Side::right },
    };
    for (const auto& c : cases)
    {
        const auto r = CallOutPlacement::place (sides, c.target, c.available, boxSize, 20, 16.0f);
        const auto winner = c.expected == Side::right ? r.candidates[0] : r.candidates[1];
        EXPECT_EQ (r.tip, winner.tip) << c.what;
        // The chosen candidate gives the centre of the box, so half of 100 x 80 is taken off: x =
        // centre - 50, y = centre - 40.
        EXPECT_EQ (r.bounds, juce::Rectangle<int> ((int) (winner.centre.x - 50), (int) (winner.centre.y - 40), 100, 80)) << c.what;
    }

    // Equal distances: the right side is kept.
    const auto tie = CallOutPlacement::place (sides, { 190, 100, 20, 20 }, { 0, 0, 400, 300 }, boxSize, 20, 16.0f);
    // The target's centre x = 200 is the middle of an area 400 wide, so neither side is nearer and
    // only the list order decides.
    EXPECT_FLOAT_EQ (tie.candidates[0].distance, tie.candidates[1].distance);
    EXPECT_EQ (tie.tip, tie.candidates[0].tip);

    // A line that misses the centre area pays 1000: beside the right edge the right line lies outside it.
    const auto edge = CallOutPlacement::place (sides, { 380, 100, 20, 20 }, { 0, 0, 400, 300 }, boxSize, 20, 16.0f);
    EXPECT_GT (edge.candidates[0].distance, 1000.0f);
    EXPECT_LT (edge.candidates[1].distance, 1000.0f);

    // Both lines miss for a target far below the available area.
    const auto missed = CallOutPlacement::place (sides, { 190, 600, 20, 20 }, { 0, 0, 400, 300 }, boxSize, 20, 16.0f);
    // The target starts at y = 600 and the area ends at 300, so neither side can win without the
    // penalty. The same target at y = 100 below shows both without it.
    for (const auto& c : missed.candidates)
        EXPECT_GT (c.distance, 1000.0f);
    const auto hit = CallOutPlacement::place (sides, { 190, 100, 20, 20 }, { 0, 0, 400, 300 }, boxSize, 20, 16.0f);
    for (const auto& c : hit.candidates)
        EXPECT_LT (c.distance, 1000.0f);
}

TEST_F (CallOutTest, HorizontalBoxOpensLeftAtTheRightEdge)
{
    SxHorizontalCallOutBox atEdge (content, { 560, 200, 40, 20 }, &main);
    // The target ends at x = 600, main's right edge, so the box opens left and the arrow meets the
    // target's left edge, at half its height: y = 200 + 10 = 210.
    EXPECT_EQ (atEdge.getArrowTip(), juce::Point<float> (560.0f, 210.0f));
    EXPECT_LT (atEdge.getBounds().getCentreX(), 560);

    SxHorizontalCallOutBox roomy (content, { 280, 200, 40, 20 }, &main);
    // With room on both sides the right one is taken, and the arrow meets the target's right edge,
    // 280 + 40 = 320.
    EXPECT_EQ (roomy.getArrowTip(), juce::Point<float> (320.0f, 210.0f));
    EXPECT_GT (roomy.getBounds().getCentreX(), 320);
}
