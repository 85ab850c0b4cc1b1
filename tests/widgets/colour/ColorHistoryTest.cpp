#include "imaging/storage/SxPropertySet.h"
#include "widgets/colour/ColorHistory.h"
#include "widgets/colour/ColorHistoryChangedCallback.h"

#include "support/ScopedVariable.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
    struct Listener : public ColorHistoryChangedCallback
    {
        void colorHistoryChanged (std::vector<PackedColor> colors, bool edit) override
        {
            ++calls;
            last = colors;
            lastEdit = edit;
            fileExisted = file.existsAsFile();
        }
        int calls = 0;
        std::vector<PackedColor> last;
        bool lastEdit = false;
        juce::File file;
        bool fileExisted = false;
    };

    // A history in a fresh data folder, with a listener.
    class ColorHistoryTest : public ::testing::Test
    {
    protected:
        ScratchFolder scratch;
        ScopedVariable config { "XDG_CONFIG_HOME", scratch.getFolder().getFullPathName().toStdString() };
        ColorHistory history;
        Listener listener;

        void SetUp() override
        {
            history.setName ("Test History");
            history.setChangedCallback (&listener);
            listener.file = history.getSettingsFile();
        }

        static PackedColor grey (uint8_t v) { return packColor (255, v, v, v); }
    };
}

// A first start reads 27 empty places; the file holds four values per place and no count.
TEST_F (ColorHistoryTest, LoadWithoutAFileAndSave)
{
    history.load();
    EXPECT_EQ (history.getColors(), std::vector<PackedColor> (27, 0));
    EXPECT_EQ (listener.calls, 0);
    EXPECT_FALSE (history.getSettingsFile().existsAsFile()) << "loading writes nothing";

    history.setColors ({ packColor (200, 10, 20, 30), grey (5) });
    EXPECT_EQ (listener.calls, 0);
    ColorHistory other;
    other.setName ("Test History");
    other.load();
    ASSERT_EQ (other.getColors().size(), 27u);
    EXPECT_EQ (other.getColors()[0], packColor (200, 10, 20, 30));
    EXPECT_EQ (other.getColors()[1], grey (5));
    EXPECT_EQ (other.getColors()[2], 0u);
    const auto text = history.getSettingsFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("red0") && text.contains ("alpha1"));
    EXPECT_FALSE (text.contains ("totalColors"));
}

// Adding: a colour already there changes nothing; a new one goes first and the 28th place drops.
TEST_F (ColorHistoryTest, AddColour)
{
    history.load();
    history.addColor (0);
    EXPECT_EQ (listener.calls, 0) << "transparent black is already there";

    std::vector<PackedColor> full;
    for (int i = 0; i < 27; ++i)
        full.push_back (grey ((uint8_t) (i + 1)));
    history.setColors (full);
    history.addColor (grey (14));
    EXPECT_EQ (history.getColors(), full) << "no move to the front";
    EXPECT_EQ (listener.calls, 0);

    history.addColor (grey (200));
    ASSERT_EQ (history.getColors().size(), 27u);
    EXPECT_EQ (history.getColors()[0], grey (200));
    EXPECT_EQ (history.getColors()[26], grey (26));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (listener.lastEdit);
    EXPECT_EQ (listener.last, history.getColors());
}

// Removing takes out every equal entry and keeps the length with empty places at the end.
TEST_F (ColorHistoryTest, RemoveColour)
{
    history.setColors ({ grey (1), grey (2), grey (1), grey (3), grey (1) });
    history.removeColor (grey (9));
    EXPECT_EQ (listener.calls, 0);
    history.removeColor (grey (1));
    EXPECT_EQ (history.getColors(), (std::vector<PackedColor> { grey (2), grey (3), 0, 0, 0 }));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (listener.lastEdit);
}

// Reset: 27 empty places, the listener told before the file is written.
TEST_F (ColorHistoryTest, ResetNotifiesBeforeSaving)
{
    history.reset();
    EXPECT_EQ (history.getColors(), std::vector<PackedColor> (27, 0));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (listener.lastEdit);
    EXPECT_FALSE (listener.fileExisted);
    EXPECT_TRUE (history.getSettingsFile().existsAsFile());
}

// The record form: "totalColors" first, then four keys per entry; reading takes the named count (27
// without one, no cap), missing channels 0, and tells the listener that it was not an edit.
TEST_F (ColorHistoryTest, RecordForm)
{
    std::vector<PackedColor> colours (27, grey (3));
    colours[0] = packColor (128, 1, 2, 3);
    history.setColors (colours);
    SxPropertySet record;
    history.writeToPropertySet (record);
    const auto keys = record.getAllProperties().getAllKeys();
    ASSERT_EQ (keys.size(), 109);
    EXPECT_EQ (keys[0], "totalColors");
    EXPECT_EQ (keys[1], "ColorRed0");
    EXPECT_EQ (keys[4], "ColorAlpha0");
    EXPECT_EQ (keys[108], "ColorAlpha26");

    ColorHistory copy;
    copy.setName ("Copy");
    copy.readFromPropertySet (record);
    EXPECT_EQ (copy.getColors(), colours);

    SxPropertySet partial;
    partial.setInt ("ColorRed0", 300);
    history.readFromPropertySet (partial);
    ASSERT_EQ (history.getColors().size(), 27u);
    EXPECT_EQ (history.getColors()[0], packColor (0, 44, 0, 0)) << "low eight bits kept";
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (listener.lastEdit);

    SxPropertySet thirty;
    thirty.setInt ("totalColors", 30);
    history.readFromPropertySet (thirty);
    EXPECT_EQ (history.getColors().size(), 30u);
    history.addColor (grey (77));
    EXPECT_EQ (history.getColors().size(), 27u);

    SxPropertySet none;
    none.setInt ("totalColors", -4);
    history.readFromPropertySet (none);
    EXPECT_TRUE (history.getColors().empty());

    SxPropertySet huge;
    huge.setValue ("totalColors", "99999999999");
    history.readFromPropertySet (huge);
    EXPECT_LE (history.getColors().size(), 1024u) << "a damaged count reads a bounded list";
}

// Saving a shorter list rewrites only its own places; the file keeps the rest.
TEST_F (ColorHistoryTest, ShorterListKeepsLaterPlacesOfTheFile)
{
    history.setColors (std::vector<PackedColor> (27, grey (9)));
    SxPropertySet five;
    five.setInt ("totalColors", 5);
    history.readFromPropertySet (five);
    ColorHistory other;
    other.setName ("Test History");
    other.load();
    ASSERT_EQ (other.getColors().size(), 27u);
    EXPECT_EQ (other.getColors()[4], 0u);
    EXPECT_EQ (other.getColors()[5], grey (9));
    EXPECT_EQ (other.getColors()[26], grey (9));
}

// The settings file is read with the hostile-input parser: a text the framework's parser loops on reads
// its places, a damaged one reads as empty places and is replaced whole by the next save.
TEST_F (ColorHistoryTest, SettingsFileTheFrameworksParserHangsOn)
{
    const auto file = history.getSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"red0\" val=\"9\"/><VALUE name=\"alpha0\" val=\"255\"/>"
                                       "<?x?>b</PROPERTIES>"));
    history.load();
    ASSERT_EQ (history.getColors().size(), 27u);
    EXPECT_EQ (history.getColors()[0], packColor (255, 9, 0, 0));

    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"red0\" val=\"&#x"));
    history.load();
    EXPECT_EQ (history.getColors(), std::vector<PackedColor> (27, 0));
    history.addColor (grey (3));
    ColorHistory other;
    other.setName ("Test History");
    other.load();
    EXPECT_EQ (other.getColors()[0], grey (3));
}
