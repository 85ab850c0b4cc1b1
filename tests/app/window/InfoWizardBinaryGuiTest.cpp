#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"
#include "support/XdndDrop.h"

// The information wizard in the real binary: the selective-mask tips open by themselves over the mask
// wizard, and a photo a file manager drops on them (XDND from a window of the test's own) closes them
// and opens the photo.
using namespace XTestSession;

namespace
{
    int photoWidth (const ComponentMap& m) { return m.document.isObject() ? (int) m.document["photoWidth"] : 0; }
    int photoHeight (const ComponentMap& m) { return m.document.isObject() ? (int) m.document["photoHeight"] : 0; }
}

TEST (InfoWizardBinary, APhotoDroppedOnTheTipsOpens)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "butterfly.jpg" }, "butterfly.jpg")) << "no window";
    auto& x = *s.display;
    auto map = s.waitForIdle (120000);
    ASSERT_EQ (photoWidth (map), 493);
    map = s.addLayer ("Velimora Pro >", "Alla Prima");
    ASSERT_NE (map.findText ("ADJUST : Alla Prima"), nullptr);

    // The mask wizard's first opening shows the tips.
    map = s.chooseSelectiveMaskFill (map);
    ASSERT_NE (map.find ("selectiveMaskButton"), nullptr) << map.summary();
    map = s.openMaskWizard (map);
    map = s.waitFor ([] (const ComponentMap& m) { return m.shows ("PageButton2"); }, 20000);
    ASSERT_TRUE (map.shows ("PageButton2")) << "the tips did not open by themselves: " << map.summary();

    // A photo dropped on the tips' picture: they close and the photo opens. A drop a loaded machine
    // lost is made again.
    const auto fruits = s.home.getFolder().getChildFile ("photos").getChildFile ("fruits.jpg");
    ASSERT_TRUE (TestPaths::fixturePhoto ("fruits.jpg").copyFileTo (fruits));
    const auto* holder = map.find ("wizardPageHolderComp");
    ASSERT_NE (holder, nullptr);
    const juce::Point<int> onPicture (holder->bounds.getCentreX(), holder->bounds.getY() - 200);
    bool accepted = false;
    for (int attempt = 0; attempt < 3 && photoWidth (map) != 512; ++attempt)
    {
        accepted = dropFiles (x, s.window, onPicture, { fruits.getFullPathName() }) || accepted;
        map = s.waitFor ([] (const ComponentMap& m) { return photoWidth (m) == 512; }, 30000);
    }
    EXPECT_TRUE (accepted) << "the window never took the drop";
    EXPECT_FALSE (map.shows ("PageButton2")) << "the tips stayed over the dropped photo";
    EXPECT_EQ (photoWidth (map), 512) << map.summary();
    EXPECT_EQ (photoHeight (map), 480);
    map = s.waitForIdle (120000);
    s.shot ("info-wizard-dropped.png");
}
