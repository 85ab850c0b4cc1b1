#include "online/SupportMail.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

// The support mail's subject names the application, the system and the model, two spaces before
// "Platform"; the address escapes it.
TEST (SupportMail, SubjectAndAddress)
{
    const auto subject = SupportMail::makeSubject ("Tolv Velimora Studio", "Linux", "ThinkPad X1");
    EXPECT_EQ (subject, "Request For Service : Tolv Velimora Studio  Platform : Linux ThinkPad X1");
    const auto address = SupportMail::makeAddress ("help@example.org", subject);
    EXPECT_TRUE (address.startsWith ("mailto:help@example.org?Subject=Request"));
    EXPECT_TRUE (address.endsWith ("&Body= "));
    EXPECT_FALSE (address.fromFirstOccurrenceOf ("?Subject=", false, false).upToFirstOccurrenceOf ("&Body", false, false).containsChar (' '));
}

// The model file is read bounded, up to its line end, and made valid text; a missing file gives nothing.
TEST (SupportMail, MachineModelFromTheFirmwareFile)
{
    ScratchFolder scratch;
    struct Case
    {
        const char* what;
        std::string bytes;
        juce::String expected;
    };
    const Case cases[] = {
        { "plain", "Studio Box 7\n", "Studio Box 7" },
        { "no line end", "  Tower  ", "Tower" },
        { "invalid bytes", std::string ("Box\xff\xfe" "A\n", 7), juce::String (juce::CharPointer_UTF8 ("Box\xef\xbf\xbd\xef\xbf\xbd" "A")) },
        { "huge", std::string (100000, 'x'), juce::String::repeatedString ("x", 256) },
        { "empty", "", "" },
    };
    for (const auto& c : cases)
    {
        const auto file = scratch["product_name"];
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_EQ (SupportMail::readMachineModel (file), c.expected) << c.what;
    }
    EXPECT_EQ (SupportMail::readMachineModel (scratch["missing"]), juce::String());
}
