#include "app/VelimoraAppComponent.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerRegistry.h"

#include "support/FruitsProject.h"
#include "support/GuiTestSupport.h"
#include "support/PhotoFiles.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "support/XTestSession.h"

// A project handed to the real application at start-up, as a file manager opens it, shows its photo and
// its layers. (The product has no command of its own to save a project yet: the style browser's
// "Projects" group comes later, so the project is written here by the main component.)
using namespace XTestSession;

TEST (ProjectOpenBinary, AProjectHandedOverAtStartUpOpensWithItsLayers)
{
    ScopedTemporaryHome home;
    const auto project = home.getFolder().getChildFile ("Harvest.tvpp");
    ASSERT_TRUE (writeFruitsProject (project, home.getFolder(), [] (VelimoraAppComponent& main) {
        const auto macchia = createLayerByClassName ("Macchia");
        main.addLayer (macchia.get(), true);
        return true;
    }));
    // The written settings start afresh for the application.
    home.getFolder().getChildFile (".config").deleteRecursively();
    markToursSeen (home.getFolder());

    PrivateDisplay server { "1920x1080x24" };
    ASSERT_TRUE (server.name.isNotEmpty());
    XServer x (server.name);
    const auto map = home.getFolder().getChildFile ("component-map.json");
    juce::StringPairArray environment;
    environment.set ("VELIMORA_COMPONENT_MAP", map.getFullPathName());
    Running app (VELIMORA_STUDIO_BINARY, server.name, { project.getFullPathName() }, environment);
    const auto window = x.waitForWindow ("Harvest.tvpp", 90000);
    ASSERT_NE (window, 0u) << "the project did not open";
    const auto state = waitForMap (map, 180000, [] (const ComponentMap& m)
    {
        return m.modal.isEmpty() && m.commandEnabled ("Save Photo...") && m.findText ("Macchia") != nullptr;
    });
    EXPECT_NE (state.findText ("Macchia"), nullptr) << "the project's layer is not in the layer panel";
    EXPECT_NE (state.findText ("Canvas"), nullptr);
    x.pause (800);
    EXPECT_TRUE (writeReviewPng (x.capture (window), "project-opened.png"));

    EXPECT_EQ (quitWithCtrlQ (x, window, app), 0);
}
