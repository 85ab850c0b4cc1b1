/*
 * Checks how kit components pass on updates, own their children and react to input outside a modal
 * box. Small helper components write to a log or a flag owned by the test, which makes update
 * order and deletion visible from outside. The modal test runs in a fixture that installs a fake
 * main component, and it polls the release hook itself after each click.
 */
#include "framework-adaptations/ModalReleaseHook.h"
#include "widgets/core/SxUIComponent.h"
#include "widgets/core/SxUpdateList.h"
#include "widgets/simple/SxInputCloseComponent.h"

#include "support/GuiTestSupport.h"
#include "support/FakeMainComponent.h"

namespace
{
    // Keeps a reference to the caller's log, so the log must still exist whenever update is
    // called.
    struct CountingControl : SxComponent
    {
        explicit CountingControl (juce::StringArray& log, const juce::String& name) : SxComponent (name), updates (log) {}
        void update() override { updates.add (getName()); }
        juce::StringArray& updates;
    };

    // Lets a test see a deletion without touching the deleted object. The flag must outlive the
    // component.
    struct DeletionFlag : juce::Component
    {
        explicit DeletionFlag (bool& f) : flag (f) {}
        ~DeletionFlag() override { flag = true; }
        bool& flag;
    };

    struct Callback : SxModelInputCallback
    {
        juce::Array<SxComponent*> told;
        void modalInputAttempted (SxComponent* c) override { told.add (c); }
    };
}

TEST (SxUIComponent, UpdateReachesKitChildrenInOrderAndSkipsPlainOnes)
{
    juce::StringArray log;
    SxUIComponent ui ("ui");
    ui.addAndMakeVisible (new CountingControl (log, "first"));
    // A juce::Label has no kit update method, so it must be passed over without breaking the order
    // of its neighbours.
    ui.addAndMakeVisible (new juce::Label ("plain"));
    ui.addAndMakeVisible (new CountingControl (log, "second"));
    ui.update();
    EXPECT_EQ (log, juce::StringArray ({ "first", "second" }));
}

TEST (SxComponent, DeletesOnlyChildrenStillAttached)
{
    bool attachedGone = false, removedGone = false;
    auto* removed = new DeletionFlag (removedGone);
    {
        SxComponent container ("container");
        container.addAndMakeVisible (new DeletionFlag (attachedGone));
        container.addAndMakeVisible (removed);
        // Removing a child hands it back to the caller: the container's destructor no longer
        // deletes it, so the test does so at the end.
        container.removeChildComponent (removed);
    }
    EXPECT_TRUE (attachedGone);
    EXPECT_FALSE (removedGone);
    delete removed;
}

TEST (SxComponent, ReleaseOutsideTellsTheCallbackOnlyWhenSet)
{
    SxComponent panel ("panel");
    panel.mouseUpOutsideWhenModal(); // no callback: nothing
    Callback callback;
    panel.modalInputCallback = &callback;
    panel.mouseUpOutsideWhenModal();
    ASSERT_EQ (callback.told.size(), 1);
    EXPECT_EQ (callback.told[0], &panel);
}

TEST (SxComponent, SetEnabledThroughPlainComponentReachesTheKit)
{
    struct Control : SxComponent
    {
        Control() : SxComponent ("control") {}
        juce::Array<bool> seen;
        void enablementChanged() override { seen.add (isEnabled()); }
    } control;
    // In JUCE setEnabled is not virtual but enablementChanged is. Calling through the base
    // reference therefore shows that the kit relies on the hook and not on its own setEnabled.
    juce::Component& plain = control;
    plain.setEnabled (false);
    plain.setEnabled (true);
    EXPECT_EQ (control.seen, juce::Array<bool> ({ false, true }));
}

namespace
{
    class InputCloseTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            main.setBounds (window.getLocalBounds());
            window.addAndMakeVisible (main);
            AppServices::install (&main);
        }
        void TearDown() override
        {
            // Runs before the fixture's members are destroyed, so the global never points at a
            // dead main component.
            AppServices::install (nullptr);
            juce::ModifierKeys::currentModifiers = {};
        }

        GuiTestSupport::TestWindow window;
        FakeMainComponent main;
    };
}

TEST_F (InputCloseTest, ReleaseOutsideClosesAndDeletesReleaseInsideDoesNothing)
{
    bool contentGone = false;
    auto* box = new SxInputCloseComponent ("aboutBox");
    // Turns null when the box is deleted, so it can be checked after the box has deleted itself.
    juce::Component::SafePointer<juce::Component> alive (box);
    box->setBounds (100, 100, 100, 80);
    box->addAndMakeVisible (new DeletionFlag (contentGone));
    main.addAndMakeVisible (box);
    Callback callback;
    box->modalInputCallback = &callback;
    EXPECT_TRUE (box->isCurrentlyModal());

    // The box covers (100, 100) to (200, 180), so this point is inside it and (10, 10) is outside.
    window.click ({ 150, 140 });
    ModalReleaseHook::getInstance()->pollRelease();
    EXPECT_NE (alive.getComponent(), nullptr);
    EXPECT_TRUE (callback.told.isEmpty());

    window.click ({ 10, 10 });
    ModalReleaseHook::getInstance()->pollRelease();
    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_TRUE (contentGone);
    // Only the count is checked, because the stored pointer now refers to a deleted box.
    EXPECT_EQ (callback.told.size(), 1);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (main.alertSoundAllowed);
}

TEST (SxUpdateList, FollowsChildrenAddedAndRemoved)
{
    struct Column : SxComponent
    {
        Column() : SxComponent ("column") {}
        // JUCE calls this after each child is added or removed, which keeps the list in step
        // without separate registration.
        void childrenChanged() override { registered.followChildren (*this); }
        void update() override { registered.updateAll(); }
        SxUpdateList registered;
    } column;
    juce::StringArray log;
    auto* first = new CountingControl (log, "first");
    auto* removed = new CountingControl (log, "removed");
    column.addAndMakeVisible (first);
    column.addAndMakeVisible (new juce::Label ("plain"));
    column.addAndMakeVisible (removed);
    juce::Component inner;
    auto* deep = new CountingControl (log, "deep");
    inner.addAndMakeVisible (deep);
    // This control is a grandchild, so following the children does not find it. Added by hand, it
    // must survive the next child change.
    column.registered.add (deep);

    column.removeChildComponent (removed);
    column.update();
    EXPECT_EQ (log, juce::StringArray ({ "first", "deep" })) << log.joinIntoString (",");
    delete removed;
    delete deep;
    log.clear();
    // The deleted control was never taken off the list by hand, so the list itself has to notice
    // that it is gone.
    column.update();
    EXPECT_EQ (log, juce::StringArray ({ "first" }));
}
