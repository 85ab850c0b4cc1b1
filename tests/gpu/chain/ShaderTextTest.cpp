/*
 * Checks the text helpers around shader sources, and the lower bound put on a reported texture
 * size. Precision words are cut out of GLSL text, Base64 is decoded up to the first character that
 * is not part of it, and shader text goes through an XOR with a repeating key and Base64 and comes
 * back unchanged. The functions are called directly on literal tables, with no GL fixture.
 */
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/ShaderScrambling.h"

#include <gtest/gtest.h>

TEST (ShaderText, PrecisionWordsAreStripped)
{
    struct Case { const char* name; const char* text; const char* expected; };
    const Case cases[] = {
        { "statements first", "precision highp float;precision highp int;void main() {}", "void main() {}" },
        { "qualifiers with their blank", "varying mediump vec2 t; uniform lowp float s; highp vec4 f(in highp vec4 c);",
          "varying vec2 t; uniform float s; vec4 f(in vec4 c);" },
        { "case-sensitive", "HIGHP float Mediump;", "HIGHP float Mediump;" },
        { "word without blank stays", "lowp;mediump", "lowp;mediump" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (GLProgram::stripPrecisionWords (c.text), juce::String (c.expected));
    }
}

// Four characters carry three bytes. Left over at the end, three characters give two bytes, two
// give one, and a single one holds only 6 bits and gives none, so "TWFuT" yields the same bytes as
// "TWFu".
TEST (ShaderText, DecodeBase64StopsAtPaddingOrForeignCharacter)
{
    struct Case { const char* name; const char* text; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        { "full groups", "TWFu", { 'M', 'a', 'n' } },
        { "two left over", "TWE=", { 'M', 'a' } },
        { "three left over", "TWFuTWE", { 'M', 'a', 'n', 'M', 'a' } },
        { "one left over gives nothing", "TWFuT", { 'M', 'a', 'n' } },
        { "stops at =", "TQ==TWFu", { 'M' } },
        { "stops at a blank", "TWFu TWFu", { 'M', 'a', 'n' } },
        { "plus and slash", "+/+/", { 0xfb, 0xff, 0xbf } },
        { "empty", "", {} },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (decodeBase64 (c.text), c.bytes);
    }
}

TEST (ShaderText, UnscrambleUndoesKeyedScrambling)
{
    const juce::String key ("k3y9x2m7q1");
    const juce::String body ("varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;\n"
                             "void main() { gl_FragColor = texture2D (inputImageTexture, textureCoordinate); }");
    const auto stored = scrambleShaderText (key, body);
    EXPECT_FALSE (stored.contains ("main"));
    EXPECT_EQ (unscrambleShaderText (key, stored), body);
    EXPECT_NE (unscrambleShaderText ("0000000000", stored), body);

    // Hand-made: "ab" XOR "k3" = 0x0a 0x51, base64 "ClE=".
    EXPECT_EQ (scrambleShaderText (key, "ab"), "ClE=");
    // The reverse direction is checked against the literal as well, because a round trip alone
    // would also pass if both functions changed the format together.
    EXPECT_EQ (unscrambleShaderText (key, "ClE="), "ab");
}

// The result is the larger of the report and 2048, so zero and negative reports become 2048 too,
// while 4096 passes through.
TEST (MaxTextureSize, IsNeverBelow2048)
{
    struct Case { int reported, expected; };
    for (auto c : { Case { 0, 2048 }, Case { -5, 2048 }, Case { 1024, 2048 }, Case { 2048, 2048 }, Case { 4096, 4096 } })
    {
        SCOPED_TRACE (c.reported);
        EXPECT_EQ (clampMaxTextureSize (c.reported), c.expected);
    }
}
