/*
 * Checks how a built panel arranges its parts: the bounds expressions that each pair of
 * constructor flags yields, the height left for content, the text and place of the title, and the
 * look of a titled panel. The panel tests set a size, call buildPanel() and then inspect the
 * children, whose expressions refer to the parent and so follow later size changes. One test
 * covers the tile component, which splits a width into two caps and a centre.
 */
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/panels/HorizontalTileComponent.h"
#include "widgets/panels/SxDialogPanelComponent.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    using GuiTestSupport::findNamed;

    // The content fill is the container's last child.
    juce::Component* contentFill (SxPanelComponent& panel)
    {
        return panel.mainContainer->getChildren().getLast();
    }
}

TEST (SxPanelComponent, ExpressionsFollowTheFlags)
{
    struct Case
    {
        bool withoutTitleBar, shorterContent;
        const char* topInset;
        const char* centreInset;
        const char* fill;
    };
    // The expected strings read left, top, right, bottom. With a title bar and a height of 200,
    // the centre runs from 27 to 27 + 200 - 54 = 173, which is 146 high; shorter content takes 10
    // more. With both flags set the centre starts at 27 again, although the top inset stays at 23.
    const Case cases[] = {
        { false, false, "3, 30, left+parent.width - 6, top+27", "3, 27, left+parent.width - 6, top+parent.height - 27 - 27",
          "5, 27, left+parent.width - 10, top+parent.height - 27 - 27" },
        { true, false, "3, 23, left+parent.width - 6, top+27", "3, 23, left+parent.width - 6, top+parent.height - 27",
          "5, 23, left+parent.width - 10, top+parent.height - 27" },
        { false, true, "3, 30, left+parent.width - 6, top+27",
          "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10",
          "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10" },
        { true, true, "3, 23, left+parent.width - 6, top+27",
          "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10",
          "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10" },
    };
    for (const auto& c : cases)
    {
        // A failure names the flags as two digits: 10 means no title bar and full content.
        SCOPED_TRACE (juce::String ((int) c.withoutTitleBar) + juce::String ((int) c.shorterContent));
        SxPanelComponent panel (c.withoutTitleBar, c.shorterContent);
        panel.setSize (300, 200);
        panel.buildPanel();
        EXPECT_EQ (getBoundsExpression (*findNamed (panel, "topInsetImgComp")), c.topInset);
        EXPECT_EQ (getBoundsExpression (*findNamed (panel, "centerInsetImgComp")), c.centreInset);
        EXPECT_EQ (getBoundsExpression (*contentFill (panel)), c.fill);
        // The title label is shown only with a title bar.
        EXPECT_EQ (panel.titleLabel->getParentComponent() == &panel, ! c.withoutTitleBar);
    }
}

TEST (SxPanelComponent, FiftyFourHighLeavesNoContent)
{
    SxPanelComponent panel (false, false);
    panel.setSize (200, 54);
    panel.buildPanel();
    EXPECT_EQ (contentFill (panel)->getHeight(), 0);
    // There is no second buildPanel() here: the expression is worked out again on resizing. The
    // insets take 27 + 27 = 54, so 154 leaves 100.
    panel.setSize (200, 154);
    EXPECT_EQ (contentFill (panel)->getHeight(), 100);
}

TEST (SxPanelComponent, TitleBeforeOrAfterBuilding)
{
    SxPanelComponent panel (false, false);
    panel.setTitle ("Select Color");
    panel.setSize (300, 200);
    panel.buildPanel();
    EXPECT_EQ (panel.titleLabel->getText(), "Select Color");
    // The label keeps 55 free on both sides: 300 - 2 * 55 = 190.
    EXPECT_EQ (panel.titleLabel->getBounds(), juce::Rectangle<int> (55, 3, 190, 23));
    panel.setTitle ("Done");
    EXPECT_EQ (panel.titleLabel->getText(), "Done");

    SxPanelComponent bare (true, false);
    bare.setSize (300, 200);
    bare.buildPanel();
    bare.setTitle ("hidden");
    EXPECT_FALSE (bare.titleLabel->isShowing());
}

TEST (HorizontalTileComponent, CapsAtHalfTheirPixelWidth)
{
    const juce::Image side (juce::Image::ARGB, 40, 10, true), centre (juce::Image::ARGB, 8, 10, true);
    HorizontalTileComponent tile (side, centre, side);
    // Caps made from pictures 40 wide take 20 each, and the centre gets 100 - 20 - 20 = 60. The
    // requested height of 30 replaces the pictures' own 10.
    const auto pieces = tile.pieceBounds (100, 30);
    EXPECT_EQ (pieces[0], juce::Rectangle<int> (0, 0, 20, 30));
    EXPECT_EQ (pieces[1], juce::Rectangle<int> (20, 0, 60, 30));
    EXPECT_EQ (pieces[2], juce::Rectangle<int> (80, 0, 20, 30));
}

TEST (SxPanelComponent, PictureOfATitledPanel)
{
    SxDialogPanelComponent panel;
    panel.setTitle ("Select Color");
    panel.setSize (320, 200);
    panel.buildPanel();
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_TRUE (writeReviewPng (image, "kit-titled-panel.png"));
    EXPECT_EQ (image.getPixelAt (160, 100), juce::Colour (32, 32, 32));
    EXPECT_EQ (image.getPixelAt (160, 186), juce::Colour (39, 39, 39));
}
