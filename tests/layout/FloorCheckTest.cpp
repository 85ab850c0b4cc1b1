/*
 * Checks the floor rules on two kinds of tree. The first two tests run the checker over the
 * project's own src folder and pass while it returns no findings, so a wrong include anywhere in
 * src fails here with its message. The third looks up single paths in the table, and the last
 * plants files in a throwaway tree and reads the findings after each planting.
 */
#include "layout/FloorCheck.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace
{
    // One message per line, so a failed expectation prints the offending includes themselves and
    // not just a count.
    std::string describe (const std::vector<FloorCheck::Finding>& findings)
    {
        std::string text;
        for (const auto& f : findings)
            text += f.message + "\n";
        return text;
    }

    // A tiny tree under a fresh temporary folder, removed at the end of the scope.
    struct TinyTree
    {
        TinyTree()
        {
            // The test's name in the folder name keeps the trees of different tests apart.
            root = fs::temp_directory_path() / ("velimora-floors-" + std::to_string (::testing::UnitTest::GetInstance()->random_seed())
                                                + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
            // A tree left by an aborted run would add its files to the findings, so the folder
            // starts empty.
            fs::remove_all (root);
            fs::create_directories (root);
        }
        ~TinyTree() { fs::remove_all (root); }

        void write (const std::string& path, const std::string& text) const
        {
            fs::create_directories ((root / path).parent_path());
            // The stream is a temporary: the file is flushed and closed at the end of this
            // statement, before a check reads it.
            std::ofstream (root / path) << text;
        }

        fs::path root;
    };
}

TEST (FloorCheck, SourceTreeKeepsItsFloors)
{
    const fs::path src = fs::path (VELIMORA_SOURCE_DIR) / "src";
    const auto findings = FloorCheck::check (src);
    EXPECT_TRUE (findings.empty()) << describe (findings);
}

TEST (FloorCheck, FloorsBelowTheMainComponentNeverNameIt)
{
    const fs::path src = fs::path (VELIMORA_SOURCE_DIR) / "src";
    const auto findings = FloorCheck::findMainComponentCalls (src);
    EXPECT_TRUE (findings.empty()) << describe (findings);
}

TEST (FloorCheck, FloorsOfPaths)
{
    struct Case { const char* path; int floor; };
    const Case cases[] = {
        { "core/system/DevLog.h", 0 },
        { "imaging/storage/SxPropertySet.h", 1 },
        { "widgets/core/SxComponent.h", 3 },
        { "platform/document/GenericAppDocument.h", 4 },   // the document view stands below the layers
        { "platform/GenericAppComponent.h", 7 },
        { "layers/base/Layer.h", 5 },
        { "effects/stroke/VelimoraEffect.h", 6 },
        { "app/VelimoraApp.h", 8 },
        { "imagingextra/File.h", -1 },                      // a folder name is matched whole
        { "README.md", -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (FloorCheck::floorOf (c.path), c.floor);
    }
}

// The check itself on a tiny tree: a downward include and a local include pass, an upward include is
// named with its file, an unknown folder is reported, and a lower floor that names the main component is
// found.
TEST (FloorCheck, FindsAPlantedUpwardInclude)
{
    TinyTree tree;
    tree.write ("core/Base.h", "#pragma once\n");
    tree.write ("imaging/Image.h", "#pragma once\n#include \"core/Base.h\"\n#include <vector>\n");
    // "Image.h" does not lie directly under the root and is found beside the including file;
    // "missing/Elsewhere.h" resolves nowhere and is ignored.
    tree.write ("imaging/Image.cpp", "#include \"Image.h\"\n#include \"missing/Elsewhere.h\"\n");
    tree.write ("platform/GenericAppComponent.h", "#pragma once\n#include \"imaging/Image.h\"\n");
    EXPECT_TRUE (FloorCheck::check (tree.root).empty()) << describe (FloorCheck::check (tree.root));

    // Floor 3 includes floor 7. The spaces around the # are legal C++, so the reader has to accept
    // them.
    tree.write ("widgets/Button.cpp", "// the kit\n  #  include \"platform/GenericAppComponent.h\"\n");
    auto findings = FloorCheck::check (tree.root);
    ASSERT_EQ (findings.size(), 1u) << describe (findings);
    EXPECT_EQ (findings[0].file, "widgets/Button.cpp");
    EXPECT_EQ (findings[0].include, "platform/GenericAppComponent.h");
    EXPECT_NE (findings[0].message.find ("widgets/Button.cpp includes platform/GenericAppComponent.h"), std::string::npos);

    tree.write ("stray/Thing.h", "#pragma once\n");
    findings = FloorCheck::check (tree.root);
    ASSERT_EQ (findings.size(), 2u) << describe (findings);
    EXPECT_EQ (findings[0].file, "stray/Thing.h");  // files in path order
    EXPECT_EQ (findings[1].file, "widgets/Button.cpp");

    // Floor 5 names the accessor here, while widgets/Button.cpp from above still includes the
    // header. Both forms count, which makes two findings, again in path order.
    tree.write ("layers/Layer.cpp", "void f() { getMainAppComponent(); }\n");
    const auto calls = FloorCheck::findMainComponentCalls (tree.root);
    ASSERT_EQ (calls.size(), 2u) << describe (calls);
    EXPECT_EQ (calls[0].file, "layers/Layer.cpp");
    EXPECT_EQ (calls[1].file, "widgets/Button.cpp");
}
