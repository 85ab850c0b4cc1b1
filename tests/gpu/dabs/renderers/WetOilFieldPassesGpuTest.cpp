/*
 * Checks that one draw over a pair of fields, writing two colour attachments, gives byte for byte
 * what two single-output draws give. FieldInputs uploads synthetic textures once, and its run()
 * builds a program, binds those textures, draws a quad and reads the targets back as bytes. The
 * test compares the byte vectors of several runs. The runs share the inputs, while each makes its
 * own program and targets, so a difference comes from the shader source, its switches or its
 * uniforms.
 */
#include "support/GpuTestSupport.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/PassQuad.h"
#include "gpu/dabs/renderers/ReliefPassBuffer.h"
#include "gpu/dabs/renderers/WetOilShaders.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"

#include <cmath>
#include <functional>

using namespace GpuTestSupport;

namespace
{
    // The caller owns the returned image. The function receives a pointer to the four bytes of one
    // pixel and has to set all of them.
    SxImageRgbaBytes* imageOf (int w, int h, const std::function<void (int x, int y, uint8_t* p)>& fn)
    {
        auto* image = new SxImageRgbaBytes (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fn (x, y, image->getRow (y) + 4 * x);
        return image;
    }

    // Owns its textures from construction to destruction, so a GL context must be current at both
    // ends. The handles are plain integers which the destructor deletes, so one instance has to
    // remain their sole owner.
    struct FieldInputs
    {
        // Also the size of the render targets. The heights texture is the exception at 48 x 32, so
        // the shader has to sample it at another resolution than it writes.
        static constexpr int width = 96, height = 64;
        uint32_t normals = 0, heights = 0, tensor = 0, gating = 0, stripes = 0;

        FieldInputs()
        {
            // Normals with detail at every pixel, heights at half size, a field that turns, a gate
            // that opens from left to right and closes at an edge band, stripes for the drag.
            auto add = [] (SxImageRgbaBytes* image)
            {
                // Frees the pixels on the processor side as soon as the texture has been made from
                // them.
                const std::unique_ptr<SxImageRgbaBytes> owned (image);
                return BrushFramebuffers::createImageTexture (*owned);
            };
            normals = add (makeNoiseImage (width, height, 7));
            heights = add (makeNoiseImage (width / 2, height / 2, 11));
            tensor = add (imageOf (width, height, [] (int x, int y, uint8_t* p)
            {
                // The angle grows to about 9.8 radians at the far corner, over one and a half
                // turns, so the field points in all directions. Cosine and sine go from -1..1 to
                // bytes 1..255: at angle 0 they are stored as 255 and 128.
                const float a = 0.05f * (float) x + 0.08f * (float) y;
                p[0] = 0;
                p[1] = (uint8_t) std::lround (127.5f + 127.0f * std::cos (a));
                p[2] = (uint8_t) std::lround (127.5f + 127.0f * std::sin (a));
                p[3] = 128;
            }));
            gating = add (imageOf (width, height, [] (int x, int y, uint8_t* p)
            {
                p[0] = 255;
                // The ramp is 0 in column 0 and reaches 255 at column 85, so the image has closed,
                // partly open and fully open columns.
                p[1] = (uint8_t) std::min (255, 3 * x);
                // Rows 41 to 47 form the edge band.
                p[2] = y > 40 && y < 48 ? 240 : 20;
                p[3] = 0;
            }));
            stripes = add (imageOf (width, height, [] (int x, int y, uint8_t* p)
            {
                p[0] = 255;
                // Keeping the low eight bits makes the values wrap, so neighbouring pixels differ
                // strongly: x = 6 gives 222 and x = 7 gives 3 in row 0.
                p[1] = (uint8_t) ((x * 37 + y * 11) & 0xff);
                p[2] = (uint8_t) ((x * 5 + y * 29) & 0xff);
                p[3] = (uint8_t) ((x * 13 + y * 3) & 0xff);
            }));
        }

        ~FieldInputs()
        {
            for (auto* t : { &normals, &heights, &tensor, &gating, &stripes })
                deleteTextureObject (*t);
        }

        // Runs the pass over outputs (one or two draw buffers) with the first field on unit 0 and the
        // second on unit 5; returns each output's bytes. The switches are the renderer's for these
        // inputs (gating and stripes, no brush pattern), or all on.
        std::vector<std::vector<uint8_t>> run (const juce::String& fragment, uint32_t first, uint32_t second,
                                               bool normalMap, float melt, float drag, bool allSwitches = false) const
        {
            // MELT and PULL are compiled in from 0.004 upwards. A melt of 0.5 with no drag thus
            // builds a program without the pull, unless allSwitches forces both in.
            const juce::String switches = SwitchedPassPrograms::definesFor ({
                { "GATING", true }, { "MELT", allSwitches || melt >= 0.004f }, { "PULL", allSwitches || drag >= 0.004f },
                { "NORMAL_MAP", normalMap } });
            auto program = ReliefPassBuffer::makePassProgram (switches + fragment);
            // An empty result makes the caller's size assertion fail before it indexes the
            // outputs.
            if (program == nullptr)
                return {};
            ReliefPassBuffer a, b;
            // 0 is never the name of a GL texture object, so it can stand for "no second field".
            const bool pair = second != 0;
            if (pair && ! b.ensureSize (width, height))
                return {};
            if (! a.ensureSize (width, height))
                return {};
            const GLenum buffers[2] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1 };
            if (pair)
            {
                // This acts on the bound framebuffer, which has to be the one of a; that is why b
                // gets its size first and a last.
                glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, b.texture, 0);
                glDrawBuffers (2, buffers);
            }
            program->use();
            const GLuint name = program->getProgramName();
            // A uniform that a variant lacks gives location -1, which glUniform calls ignore, so
            // the same list of settings serves every combination of switches.
            auto at = [name] (const char* uniform) { return glGetUniformLocation (name, uniform); };
            // The position in this array is the texture unit. The tensor appears a second time
            // only to fill the pattern unit, and second is 0 in a single run, which leaves unit 5
            // unbound.
            const std::pair<uint32_t, const char*> units[] = { { first, "u_fieldTexture" }, { tensor, "u_tensorTexture" },
                                                                { gating, "u_gatingTexture" }, { stripes, "u_stripeTexture" },
                                                                { tensor, "u_brushPattern" }, { second, "u_secondFieldTexture" } };
            for (int i = 0; i < 6; ++i)
            {
                glActiveTexture ((GLenum) (GL_TEXTURE0 + i));
                glBindTexture (GL_TEXTURE_2D, units[i].first);
                glUniform1i (at (units[i].second), i);
            }
            glUniform1f (at ("texelWidth"), 1.0f / (float) width);
            glUniform1f (at ("texelHeight"), 1.0f / (float) height);
            glUniform1f (at ("u_docScale"), 1.5f);
            glUniform1f (at ("u_crossBleed"), 0.6f);
            glUniform1f (at ("u_streak"), 0.5f);
            glUniform1f (at ("u_amount"), melt);
            glUniform1f (at ("u_reliefDrag"), drag);
            glUniform1f (at ("u_furrow"), 0.6f);
            // Blending would mix the shader's values with the cleared target, and the comparison
            // needs them exactly as written.
            glDisable (GL_BLEND);
            a.clear (0.0f, 0.0f, 0.0f, 0.0f);
            glViewport (0, 0, width, height);
            drawPassQuad (*program);
            if (pair)
            {
                // Attachments and draw buffers are stored in the framebuffer object, so b is
                // detached and the single output restored before either buffer is released.
                glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
                glDrawBuffers (1, buffers);
            }
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glActiveTexture (GL_TEXTURE0);
            std::vector<std::vector<uint8_t>> out { readTexture (a.texture, width, height) };
            if (pair)
                out.push_back (readTexture (b.texture, width, height));
            // The targets may go only now that their bytes have been copied out.
            a.release();
            b.release();
            return out;
        }
    };

    // Counts pixels, not bytes: a pixel with three differing channels adds one. Only the common
    // length is compared, so callers must check sizes themselves.
    int changedPixels (const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int changed = 0;
        for (size_t i = 0; i + 3 < std::min (a.size(), b.size()); i += 4)
            changed += std::memcmp (a.data() + i, b.data() + i, 4) != 0 ? 1 : 0;
        return changed;
    }
}

class WetOilFieldPassesGpuTest : public GpuTest {};

TEST_F (WetOilFieldPassesGpuTest, OnePassOverNormalsAndHeightsWritesWhatTwoPassesWrite)
{
    const FieldInputs inputs;
    // Melt alone, as the fusion styles use it, and melt with drag and furrows.
    struct Case { float melt, drag; };
    for (const Case c : { Case { 0.5f, 0.0f }, Case { 0.4f, 0.6f } })
    {
        SCOPED_TRACE (testing::Message() << "melt " << c.melt << ", drag " << c.drag);
        // Each field gets its own single run, with the normal map switch on for normals and off
        // for heights. The pair run has it on, for its first output.
        const auto normals = inputs.run (WetOilShaders::fieldDragPass, inputs.normals, 0, true, c.melt, c.drag);
        const auto heights = inputs.run (WetOilShaders::fieldDragPass, inputs.heights, 0, false, c.melt, c.drag);
        const auto both = inputs.run (WetOilShaders::fieldDragPairPass, inputs.normals, inputs.heights, true, c.melt, c.drag);
        ASSERT_EQ (normals.size(), 1u);
        ASSERT_EQ (heights.size(), 1u);
        ASSERT_EQ (both.size(), 2u);
        // Comparing inside EXPECT_TRUE makes a failure report a pixel count instead of printing
        // two vectors of 24576 bytes.
        EXPECT_TRUE (both[0] == normals[0]) << changedPixels (both[0], normals[0]) << " normal pixels differ";
        EXPECT_TRUE (both[1] == heights[0]) << changedPixels (both[1], heights[0]) << " height pixels differ";

        // The pass did move the fields where the gate opens, and left the closed parts alone.
        const auto still = inputs.run (WetOilShaders::fieldDragPass, inputs.normals, 0, true, 0.0f, 0.0f);
        ASSERT_EQ (still.size(), 1u);
        // A program left without the melt and the pull writes what one with them writes at 0.
        const auto stillWithAll = inputs.run (WetOilShaders::fieldDragPass, inputs.normals, 0, true, 0.0f, 0.0f, true);
        ASSERT_EQ (stillWithAll.size(), 1u);
        EXPECT_TRUE (still[0] == stillWithAll[0]) << changedPixels (still[0], stillWithAll[0]) << " pixels differ";
        const int moved = changedPixels (normals[0], still[0]);
        // Of the 6144 pixels more than 2048 must change, and at least one must stay as it was.
        EXPECT_GT (moved, FieldInputs::width * FieldInputs::height / 3);
        EXPECT_LT (moved, FieldInputs::width * FieldInputs::height);
    }
}
