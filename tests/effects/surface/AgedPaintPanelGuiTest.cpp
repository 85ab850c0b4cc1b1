// The Aged Paint layer's Adjust page and its selective mask: the page's rows, the "Selective Mask"
// button opening the wizard on the layer's photo and mask, and the mask the wizard hands back gating the
// cracks (curves, inversion, density bands, keys).

#include "effects/surface/AgedPaint.h"
#include "effects/surface/AgedPaintSubLayer.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"
#include "support/TestMasks.h"

#include <gtest/gtest.h>

namespace
{
    // The button's click arrives as a message.
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    struct WizardServices : FakeAppServices
    {
        bool openSelectiveMaskWizard (SelectiveMaskDelegate& d, juce::Component* p, const SxImageRgbaBytes* image,
                                      const SelectMaskData& mask, const SelectMaskRecipe&) override
        {
            ++opened;
            delegate = &d;
            page = p;
            photo = image;
            curves = mask.curves.size();
            return true;
        }
        int opened = 0;
        SelectiveMaskDelegate* delegate = nullptr;
        juce::Component* page = nullptr;
        const SxImageRgbaBytes* photo = nullptr;
        size_t curves = 0;
    };

    template <typename Kind>
    struct OpenPage
    {
        OpenPage() { layer.setLayerCallback (&callback); layer.getMainUI(); }
        static int seeded() { seedSystemRandom (11); return 0; }   // before the layer randomises itself
        ~OpenPage() { layer.panelsClosed(); }
        juce::Component* find (const juce::String& name)
        {
            for (auto* page : layer.getTabs())
                if (auto* c = GuiTestSupport::findNamed (*page, name))
                    return c;
            return nullptr;
        }
        int seed = seeded();
        WizardServices services;
        SourceImageCallback callback { 200, 100 };
        Kind layer;
    };

    // The built mask's bytes at an inside and an outside point of the rectangle (40..120, 20..80).
    std::pair<int, int> insideAndOutside (const AgedPaint& layer)
    {
        SxImageAlphaByte mask (200, 100);
        layer.buildMask (mask);
        return { mask.getRow (50)[80], mask.getRow (50)[170] };
    }
}

TEST (AgedPaintPage, HasTheMaskButtonAndTheCrackRowsAndTheFxFormNoPaintSensitivity)
{
    OpenPage<AgedPaint> open;
    ASSERT_FALSE (open.layer.getTabs().empty());
    EXPECT_EQ (open.layer.getTabs().front()->getName(), "Adjust");
    for (const char* name : { "selectiveMaskButton", "crackStyleSegmentController", "spacingSlider", "branchingSlider",
                              "irregularitySlider", "allignmentSlider", "paintSensitivitySlider", "variationSlider", "depthSlider" })
        EXPECT_NE (open.find (name), nullptr) << name;
    EXPECT_TRUE (open.find ("selectiveMaskButton")->isEnabled());

    OpenPage<AgedPaintSubLayer> fx;
    EXPECT_NE (fx.find ("selectiveMaskButton"), nullptr);
    EXPECT_EQ (fx.find ("paintSensitivitySlider"), nullptr);
}

TEST (AgedPaintPage, TheMaskButtonOpensTheWizardAndItsMaskGatesTheCracks)
{
    OpenPage<AgedPaint> open;
    auto* button = dynamic_cast<juce::Button*> (open.find ("selectiveMaskButton"));
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    settle();
    ASSERT_EQ (open.services.opened, 1);
    EXPECT_EQ (open.services.delegate, static_cast<SelectiveMaskDelegate*> (&open.layer));
    EXPECT_EQ (open.services.photo, open.callback.getSourceImage());
    EXPECT_EQ (open.services.page, open.layer.getTabs().front());

    // Without curves the initial fill decides; the wizard's curves then gate the cracks.
    EXPECT_EQ (insideAndOutside (open.layer), std::make_pair (255, 255));
    SelectMaskData fromWizard;
    fromWizard.curves.push_back (TestMasks::rectangleCurve (40, 20, 120, 80));
    open.services.delegate->selectiveMaskChanged (fromWizard);
    EXPECT_TRUE (open.layer.hasSelectiveMaskCurves());
    EXPECT_TRUE (open.layer.needsRender());
    EXPECT_EQ (insideAndOutside (open.layer), std::make_pair (255, 0));
    open.layer.invertSelectiveMask();
    EXPECT_EQ (insideAndOutside (open.layer), std::make_pair (0, 0)) << "an inverted curve clears its area";

    // A second opening hands the wizard the layer's curves.
    open.layer.invertSelectiveMask();
    button->triggerClick();
    settle();
    EXPECT_EQ (open.services.opened, 2);
    EXPECT_EQ (open.services.curves, 1u);

    // The stored mask comes back, scaled to the photo it is loaded beside.
    SxPropertySet set;
    open.layer.saveSettings (set, SaveOptions());
    SourceImageCallback larger { 400, 200 };
    seedSystemRandom (13);
    AgedPaint loaded;
    loaded.setLayerCallback (&larger);
    loaded.loadSettings (set, SaveOptions());
    ASSERT_EQ (loaded.getSelectiveMask().curves.size(), 1u);
    EXPECT_NEAR (loaded.getSelectiveMask().curves[0].segments[2].mAnchor.x, 240.0f, 0.5f);
    EXPECT_TRUE (loaded.getSelectiveMask().curves[0].positivePath);
}

TEST (AgedPaintPage, TwoDensityBandsTakeOverFromTheCurvesAndANewMaskDropsThem)
{
    seedSystemRandom (12);
    AgedPaint layer;
    SelectMaskData curves;
    curves.curves.push_back (TestMasks::rectangleCurve (40, 20, 120, 80));
    layer.setSelectiveMaskData (curves, false);
    SelectMaskData left, right;
    left.curves.push_back (TestMasks::rectangleCurve (0, 0, 100, 100));
    right.curves.push_back (TestMasks::rectangleCurve (150, 0, 200, 100));
    layer.setDensityBands ({ left, right });
    SxImageAlphaByte mask (200, 100);
    layer.buildMask (mask);
    EXPECT_GT (mask.getRow (50)[20], 0) << "the bands, not the curve, cover the left edge";

    layer.setDensityBands ({ left });
    EXPECT_EQ (insideAndOutside (layer), std::make_pair (255, 0)) << "one band: the curves decide";

    layer.setDensityBands ({ left, right });
    layer.setSelectiveMaskData (curves, false);
    EXPECT_TRUE (layer.getDensityBands().empty());
}
