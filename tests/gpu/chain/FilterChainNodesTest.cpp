/*
 * Checks how filter chain nodes are wired, driven and taken apart, without a GL context. Recording
 * nodes append the calls they get to a shared journal, so a test can compare both which calls were
 * made and in what order. A source that uploads nothing starts the frames, and later tests cover
 * the filter group and the geometry of input rotation. Wiring itself can write to the journal,
 * which is why some tests clear it before the step they look at.
 */
#include "gpu/chain/GPUImageFilter.h"
#include "gpu/chain/GPUImageFilterGroup.h"
#include "gpu/chain/GPUImageRawDataInput.h"

#include <gtest/gtest.h>

// Node wiring needs no OpenGL: these nodes record what they are told and never touch GL objects.
namespace
{
    struct Journal
    {
        juce::StringArray events;
    };

    class RecordingNode : public GPUImageOutput
    {
    public:
        RecordingNode (Journal& j, juce::String n, bool* destroyedFlag = nullptr)
            : journal (j), name (std::move (n)), destroyed (destroyedFlag) {}
        ~RecordingNode() override
        {
            if (destroyed != nullptr)
                *destroyed = true;
        }

        // Hands on the size before the frame, depth first: a target's own targets have run before
        // the next target is told anything.
        void newFrameReady() override
        {
            journal.events.add (name + ".frame");
            // Pass on like a filter does.
            for (auto* target : targets)
            {
                target->setInputSize (lastSize, 0);
                target->newFrameReady();
            }
        }
        void setInputTexture (uint32_t texture, int index) override
        {
            journal.events.add (name + ".texture " + juce::String (texture) + "@" + juce::String (index));
        }
        // Keeps the size because newFrameReady passes it on; the index is left out of the journal
        // entry.
        void setInputSize (FrameSize size, int) override
        {
            lastSize = size;
            journal.events.add (name + ".size " + juce::String (size.widthInPixels()) + "x" + juce::String (size.heightInPixels()));
        }
        // Drops the connections without deleting the targets, since removeAllTargets leaves them
        // to their owner.
        void cleanup() override
        {
            journal.events.add (name + ".cleanup");
            removeAllTargets();
        }
        void deleteOutputTexture() override {}
        void setFakeTexture (uint32_t t) { outputTexture = t; }

        Journal& journal;
        juce::String name;
        // Optional flag set by the destructor, so a test can see that a node was deleted without
        // touching the node. It must outlive the node.
        bool* destroyed;
        FrameSize lastSize;
    };

    class FakeSource : public GPUImageRawDataInput
    {
    public:
        void uploadSize (FrameSize size) { uploadedSize = size; }
        // Puts a made-up texture name in place of a GL allocation, so connecting needs no context.
        void initializeOutputTexture() override { outputTexture = 5; }
        void deleteOutputTexture() override { outputTexture = 0; }
    };
}

TEST (FilterChainNodes, AddTargetHandsTextureOnceAndIgnoresDuplicates)
{
    Journal journal;
    RecordingNode source (journal, "source"), target (journal, "target");
    source.setFakeTexture (7);
    source.addTarget (&target);
    source.addTarget (&target);
    // Another index does not make this a new connection: the target stays at index 0 and gets no
    // second texture.
    source.addTargetAtIndex (&target, 2);
    EXPECT_EQ (source.getTargets().size(), 1u);
    EXPECT_EQ (journal.events, juce::StringArray ({ "target.texture 7@0" }));
}

TEST (FilterChainNodes, RemoveTargetDeletesItRemoveAllTargetsDoesNot)
{
    Journal journal;
    bool firstGone = false, secondGone = false;
    RecordingNode source (journal, "source");
    source.setFakeTexture (3);
    auto* first = new RecordingNode (journal, "first", &firstGone);
    auto* second = new RecordingNode (journal, "second", &secondGone);
    source.addTargetAtIndex (first, 1);
    source.addTarget (second);
    // Set so that removal can be seen to clear it; a pointer left here would refer to a deleted
    // node.
    source.setTargetToIgnore (first);
    journal.events.clear();

    source.removeTarget (first);
    EXPECT_TRUE (firstGone);
    EXPECT_EQ (source.getTargetToIgnore(), nullptr);
    // The target is told to let go of its size and of the texture at its own index 1 before it is
    // cleaned up and deleted.
    EXPECT_EQ (journal.events, juce::StringArray ({ "first.size 0x0", "first.texture 0@1", "first.cleanup" }));
    ASSERT_EQ (source.getTargets().size(), 1u);
    EXPECT_EQ (source.getTargets()[0], second);
    // The index list must shrink together with the target list: second keeps its 0 instead of
    // taking over the 1 of first.
    EXPECT_EQ (source.getTargetTextureIndices()[0], 0);

    journal.events.clear();
    source.removeTarget (first);   // no longer connected: nothing
    source.removeAllTargets();
    EXPECT_FALSE (secondGone);
    EXPECT_TRUE (journal.events.isEmpty());
    EXPECT_TRUE (source.getTargets().empty());
    // removeAllTargets has just cut the connection, so the test still owns this node.
    delete second;
}

TEST (FilterChainNodes, ProcessDataRunsTargetsDepthFirstInConnectionOrder)
{
    Journal journal;
    FakeSource empty;
    empty.processData();   // no targets: nothing happens

    FakeSource source;
    RecordingNode a (journal, "a"), b (journal, "b"), a1 (journal, "a1");
    source.addTarget (&a);
    source.addTarget (&b);
    a.addTarget (&a1);
    // Drops whatever connecting has written, so that what follows comes from processData.
    journal.events.clear();
    source.uploadSize (FrameSize (4, 3));
    source.processData();
    EXPECT_EQ (journal.events, juce::StringArray ({ "a.size 4x3", "a.frame", "a1.size 4x3", "a1.frame", "b.size 4x3", "b.frame" }));
}

TEST (FilterChainNodes, GroupSkipsInputFilterToIgnore)
{
    Journal journal;
    GPUImageFilterGroup group;
    EXPECT_EQ (group.nextAvailableTextureIndex(), 0);
    auto* first = new RecordingNode (journal, "first");
    auto* second = new RecordingNode (journal, "second");
    group.addFilter (first);
    group.addFilter (second);
    group.addInitialFilter (first);
    group.addInitialFilter (second);
    group.setTerminalFilter (second);
    group.setInputFilterToIgnore (first);
    group.setInputSize (FrameSize (2, 2), 0);
    group.newFrameReady();
    // The ignored filter still gets its size; just its frame is held back.
    EXPECT_EQ (journal.events, juce::StringArray ({ "first.size 2x2", "second.size 2x2", "second.frame" }));

    // Targets go to the terminal filter.
    RecordingNode after (journal, "after");
    group.addTarget (&after);
    EXPECT_EQ (second->getTargets().size(), 1u);
    group.removeAllTargets();
    EXPECT_TRUE (second->getTargets().empty());
    group.removeAllFilters();
}

TEST (FilterChainNodes, RemoveAllFiltersLeavesNoDanglingTerminalFilter)
{
    Journal journal;
    GPUImageFilterGroup group;
    auto* first = new RecordingNode (journal, "first");
    auto* second = new RecordingNode (journal, "second");
    group.addFilter (first);
    group.addFilter (second);
    group.addInitialFilter (first);
    group.setTerminalFilter (second);
    group.setInputFilterToIgnore (first);
    group.removeAllFilters();
    // Members are cleaned up once each, in the order they were added, whatever other roles they
    // have in the group.
    EXPECT_EQ (journal.events, juce::StringArray ({ "first.cleanup", "second.cleanup" }));
    EXPECT_TRUE (group.getFilters().empty());
    EXPECT_EQ (group.getTerminalFilter(), nullptr);
    group.removeAllTargets();   // would reach a deleted member before the fix
    EXPECT_EQ (group.nextAvailableTextureIndex(), 0);
}

TEST (FilterChainNodes, RotatedSizesAndPoints)
{
    GPUImageFilter filter;
    struct Case { int rotation; float w, h; juce::Point<float> point; };
    // Quarters are exact in binary floating point, so the points can be compared with EXPECT_EQ.
    const juce::Point<float> p (0.25f, 0.75f);
    // Codes 1, 2 and 5 swap width and height, so 300 x 200 becomes 200 x 300; code 7 changes
    // neither the size nor the point.
    for (auto c : { Case { 0, 300, 200, { 0.25f, 0.75f } }, Case { 1, 200, 300, { 0.25f, 0.25f } },
                    Case { 2, 200, 300, { 0.75f, 0.75f } }, Case { 3, 300, 200, { 0.25f, 0.25f } },
                    Case { 4, 300, 200, { 0.75f, 0.75f } }, Case { 5, 200, 300, { 0.75f, 0.25f } },
                    Case { 7, 300, 200, { 0.25f, 0.75f } } })
    {
        SCOPED_TRACE (c.rotation);
        filter.setInputRotation (c.rotation, 0);
        const auto size = filter.rotatedSize (FrameSize (300, 200), 0);
        EXPECT_EQ (size.width, c.w);
        EXPECT_EQ (size.height, c.h);
        EXPECT_EQ (filter.rotatedPoint (p, c.rotation), c.point);
    }
}
