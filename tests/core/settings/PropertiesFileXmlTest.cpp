#include "core/settings/PropertiesFileXml.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

// The framework's properties file and ours read each other's files, values that are XML included.
TEST (PropertiesFileXml, ReadsAndWritesTheFrameworksForm)
{
    ScratchFolder folder;
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    {
        juce::PropertiesFile theirs (folder["theirs.xml"], options);
        theirs.setValue ("red0", 7);
        theirs.setValue ("path", "/photos/a \"b\" & <c>");
        theirs.setValue ("layout", "<panel width=\"3\"><item/></panel>");
        ASSERT_TRUE (theirs.save());
    }
    juce::PropertySet read;
    ASSERT_TRUE (PropertiesFileXml::load (folder["theirs.xml"], read));
    EXPECT_EQ (read.getValue ("red0"), "7");
    EXPECT_EQ (read.getValue ("path"), "/photos/a \"b\" & <c>");
    const auto layout = read.getXmlValue ("layout");
    ASSERT_NE (layout, nullptr);
    EXPECT_TRUE (layout->hasTagName ("panel"));
    EXPECT_EQ (layout->getIntAttribute ("width"), 3);

    ASSERT_TRUE (PropertiesFileXml::save (folder["ours.xml"], read));
    juce::PropertiesFile again (folder["ours.xml"], options);
    EXPECT_EQ (again.getAllProperties(), read.getAllProperties());
}

// Texts the framework's parser loops on or reads past the end of: well-formed ones read, damaged ones
// read as nothing.
TEST (PropertiesFileXml, DamagedFilesReadAsNothing)
{
    ScratchFolder folder;
    ASSERT_TRUE (folder["instruction.xml"].replaceWithText ("<PROPERTIES><VALUE name=\"red0\" val=\"1\"/><?x?>b</PROPERTIES>"));
    juce::PropertySet wellFormed;
    EXPECT_TRUE (PropertiesFileXml::load (folder["instruction.xml"], wellFormed));
    EXPECT_EQ (wellFormed.getValue ("red0"), "1");

    const char* const damaged[] = {
        "<PROPERTIES><VALUE name=\"red0\" val=\"&#x",
        "<PROPERTIES><VALUE name=\"red0\" val=",
        "<OTHER><VALUE name=\"red0\" val=\"1\"/></OTHER>",
        "PROP\x7f\xff\xff\xff",
        "",
    };
    for (const char* text : damaged)
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (folder["damaged.xml"].replaceWithText (text));
        juce::PropertySet read;
        EXPECT_FALSE (PropertiesFileXml::load (folder["damaged.xml"], read));
        EXPECT_EQ (read.getAllProperties().size(), 0);
    }
    juce::PropertySet read;
    EXPECT_FALSE (PropertiesFileXml::load (folder["missing.xml"], read));
}

// A value whose XML has an element after text (the framework's single-line writer crashes on it, in its
// own properties file too) reads as that XML.
TEST (PropertiesFileXml, ValueWithAnElementAfterText)
{
    ScratchFolder folder;
    ASSERT_TRUE (folder["mixed.xml"].replaceWithText (
        "<PROPERTIES><VALUE name=\"layout\"><panel>text<item size=\"2\"><part/></item></panel></VALUE></PROPERTIES>"));
    juce::PropertySet read;
    ASSERT_TRUE (PropertiesFileXml::load (folder["mixed.xml"], read));
    const auto layout = read.getXmlValue ("layout");
    ASSERT_NE (layout, nullptr);
    EXPECT_EQ (layout->getAllSubText(), "text");
    ASSERT_NE (layout->getChildByName ("item"), nullptr);
    EXPECT_EQ (layout->getChildByName ("item")->getIntAttribute ("size"), 2);
    EXPECT_NE (layout->getChildByName ("item")->getChildByName ("part"), nullptr);
}

// What we write reads back unchanged by us and by the framework: characters U+10FF80..U+10FFFF (which
// the hostile-input parser carries as byte escapes) stay themselves, and a value with an element after
// text is written as text, which the framework's reader takes without its single-line writer crashing.
TEST (PropertiesFileXml, WrittenValuesReadBackUnchangedByEither)
{
    ScratchFolder folder;
    juce::PropertySet set;
    set.setValue ("private", juce::String (juce::CharPointer_UTF8 ("\xf4\x8f\xbe\x80 <\xf4\x8f\xbf\xbf>")));
    // A value that is XML as the framework writes it: characters beyond ASCII as references.
    set.setValue ("privateXml", "<a b=\"&#1113984;\">&#1114111;</a>");
    set.setValue ("layout", "<panel>text<item size=\"2\">  <part/></item></panel>");
    ASSERT_TRUE (PropertiesFileXml::save (folder["ours.xml"], set));

    for (int pass = 0; pass < 2; ++pass)
    {
        juce::PropertySet read;
        ASSERT_TRUE (PropertiesFileXml::load (folder["ours.xml"], read));
        EXPECT_EQ (read.getAllProperties(), set.getAllProperties());
        ASSERT_TRUE (PropertiesFileXml::save (folder["ours.xml"], read));
    }
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile theirs (folder["ours.xml"], options);
    EXPECT_EQ (theirs.getAllProperties(), set.getAllProperties());
}
