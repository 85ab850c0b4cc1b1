/*
 * Lights an image as if a height mask were embossed into it. The light and depth are worked out
 * once from the size of the whole picture, then the image is drawn tile by tile with the colour on
 * texture unit 1 and the heights on unit 2, and read back in place. A mask of the picture's size
 * is cut along with the tiles; a mask of another size is repeated over the picture, with offsets
 * that keep its pattern continuous across tiles and windows. The public functions differ in where
 * the colour, the light direction and the lit area come from.
 */
#include "gpu/drivers/ReliefLightingGpu.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/drivers/TileGrid.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "core/system/DevLog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // Shared by both bodies: heights (0..1) left, right, up and down of the pixel give the normal
    // (-dh/dx, -dh/dy, normalizedHeight / 10); the lit colour moves by its cosine to the light beyond
    // that of a flat surface.
    const char* const reliefDeclarations =
        " varying highp vec2 textureCoordinate;"
        " uniform sampler2D inputImageTexture; uniform sampler2D bumpMapTexture;"
        " uniform highp vec2 bumpMapTextureResolution; uniform highp float bumpMapTextureScale;"
        " uniform highp float normalizedHeight; uniform highp vec3 lightNormal; uniform highp vec4 lightColor;"
        " uniform highp vec2 bumpMapOffset; uniform highp float lightAdjuster; uniform highp float shadowAdjuster;"
        " highp float heightAt(highp vec2 p) { return swizzleIn(texture2D(bumpMapTexture, p)).r; }"
        " highp vec4 relit(highp vec2 centre, highp vec2 stepX, highp vec2 stepY) {"
        " highp vec4 colour = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
        " highp vec3 n = normalize(vec3(heightAt(centre - stepX) - heightAt(centre + stepX),"
        " heightAt(centre - stepY) - heightAt(centre + stepY), normalizedHeight * 0.1));"
        " highp float facing = dot(n, lightNormal) - lightNormal.z;"
        " highp vec3 rgb = colour.rgb + lightColor.rgb * (1.0 - colour.rgb) * max(facing, 0.0) * lightAdjuster;"
        " rgb *= 1.0 + min(facing, 0.0) * shadowAdjuster;"
        " return vec4(clamp(rgb, 0.0, 1.0), colour.a); }";

    // The mask is the tile's own: same pixels as the tile.
    const char* const tileMaskBody =
        " void main() { highp vec2 texel = 1.0 / bumpMapTextureResolution;"
        " gl_FragColor = swizzleOut(relit(textureCoordinate, vec2(texel.x, 0.0), vec2(0.0, texel.y))); }";

    // The mask is a whole texture of its own size, repeated: image pixel p reads mask pixel
    // (offset + p) / scale.
    const char* const wholeMaskBody =
        " void main() { highp float scale = max(bumpMapTextureScale, 0.001);"
        " highp vec2 pixel = bumpMapOffset + gl_FragCoord.xy - 0.5;"
        " highp vec2 toMask = 1.0 / (bumpMapTextureResolution * scale);"
        " gl_FragColor = swizzleOut(relit((pixel + 0.5) * toMask, vec2(toMask.x, 0.0), vec2(0.0, toMask.y))); }";

    // Creates the texture on whichever unit is active and leaves it bound there, so callers choose
    // the unit first. The caller has to delete it.
    uint32_t uploadTexture (const SxImageRgbaBytes& image, bool repeat)
    {
        const auto texture = createLinearClampedTexture();
        glBindTexture (GL_TEXTURE_2D, texture);
        if (repeat)
        {
            // Replaces the clamping, which would stretch the mask's border pixels over everything
            // beyond its first copy.
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.getData());
        return texture;
    }

    // The values shared by all tiles of one run. They depend on the whole picture, so computing
    // them per tile would change the light from tile to tile.
    struct ReliefParameters
    {
        float bumpScale, normalizedHeight, lightAdjuster, shadowAdjuster;
        // Unit vector towards the light; its z is what a flat surface scores, so flat areas keep
        // their colour.
        float light[3];
        float originX, originY;   // where the image lies in the picture a repeated mask is laid over
        bool wholeMask;
    };

    // Joins the shared declarations with the body that suits the mask. The two bodies differ in
    // how they find a pixel's place in the mask; the lighting is the same.
    std::unique_ptr<GLProgram> reliefProgram (bool wholeMask)
    {
        auto program = std::make_unique<GLProgram> (FilterShaders::defaultVertexShader, FilterShaders::channelOrderFunctions
                                                         + reliefDeclarations + (wholeMask ? wholeMaskBody : tileMaskBody));
        program->addAttribute ("position");
        program->addAttribute ("inputTextureCoordinate");
        // A failed link is written to the log, and the program is returned all the same.
        if (! program->link())
            DevLog::write ("gpu", "relief lighting: " + program->fragmentShaderLog().trim());
        return program;
    }

    // Turns the mask into an RGBA image, from which the shader takes the red channel as height.
    uint32_t uploadMask (const SxImageAlphaByte& mask, bool repeat)
    {
        SxImageRgbaBytes grey (mask.getWidth(), mask.getHeight());
        grey.setFromGray (mask);
        return uploadTexture (grey, repeat);
    }

    // Draws box's lit pixels (width x height) with the program in use, the colour texture on unit 1 and
    // the heights on unit 2, and reads them into out, rows rowLength pixels apart.
    void drawTile (GLProgram& program, int width, int height, const SxImageAlphaByte& mask, const SxBox& box,
                   const ReliefParameters& p, uint8_t* out, int rowLength)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        // Unit 0 takes the output texture, so the colour and the heights stay bound on units 1 and
        // 2.
        glActiveTexture (GL_TEXTURE0);
        uint32_t output = createLinearClampedTexture();
        glBindTexture (GL_TEXTURE_2D, output);
        // Storage without pixels; the draw below fills it.
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, output, 0);
        glCheckFramebufferStatus (GL_FRAMEBUFFER);

        const int position = program.attributeIndex ("position");
        const int coordinate = program.attributeIndex ("inputTextureCoordinate");
        program.use();
        glViewport (0, 0, width, height);
        glClearColor (0, 0, 0, 0);
        glClear (GL_COLOR_BUFFER_BIT);
        // These are unit numbers, not texture names, and must agree with the units the callers
        // uploaded on.
        glUniform1i (program.uniformIndex ("inputImageTexture"), 1);
        glUniform1i (program.uniformIndex ("bumpMapTexture"), 2);
        glUniform4f (program.uniformIndex ("lightColor"), 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform3f (program.uniformIndex ("lightNormal"), p.light[0], p.light[1], p.light[2]);
        glUniform1f (program.uniformIndex ("normalizedHeight"), p.normalizedHeight);
        // The size of the mask as uploaded, from which the shader gets the step to the
        // neighbouring height. For a cut mask this is the tile's size, for a repeated one the size
        // of the whole mask.
        glUniform2f (program.uniformIndex ("bumpMapTextureResolution"), (float) mask.getWidth(), (float) mask.getHeight());
        glUniform1f (program.uniformIndex ("bumpMapTextureScale"), p.bumpScale);
        // Moves the tile to its place in the picture. In a window that starts at column 300, a
        // tile at column 80 gets 380; with a scale of 2, its first pixel reads near mask column
        // 190. A cut mask already begins at the tile, so its offset is 0.
        glUniform2f (program.uniformIndex ("bumpMapOffset"), p.wholeMask ? p.originX + box.minX : 0.0f,
                     p.wholeMask ? p.originY + box.minY : 0.0f);
        glUniform1f (program.uniformIndex ("lightAdjuster"), p.lightAdjuster);
        glUniform1f (program.uniformIndex ("shadowAdjuster"), p.shadowAdjuster);

        // Corners in triangle strip order, covering the whole colour texture.
        static const float coordinates[8] = { 0, 0, 1, 0, 0, 1, 1, 1 };
        glEnableVertexAttribArray ((GLuint) position);
        glEnableVertexAttribArray ((GLuint) coordinate);
        glVertexAttribPointer ((GLuint) position, 2, GL_FLOAT, GL_FALSE, 0, FilterShaders::quadVertices);
        glVertexAttribPointer ((GLuint) coordinate, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);

        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        // Lets a tile land inside a wider image: with 4000 pixels per row, rows start 16000 bytes
        // apart and the pixels beside a 500 wide tile are left alone.
        glPixelStorei (GL_PACK_ROW_LENGTH, rowLength);
        glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        // Back to the default, since this is context state and would skew later reads that expect
        // packed rows.
        glPixelStorei (GL_PACK_ROW_LENGTH, 0);

        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        deleteTextureObject (output);
        uint32_t name = framebuffer;
        deleteFramebufferObject (name);
    }

    // Renders tile (its pixels with the box's size) lit by mask; the result replaces tile's pixels.
    void renderTile (SxImageRgbaBytes& tile, const SxImageAlphaByte& mask, const SxBox& box, const ReliefParameters& p)
    {
        // Program and textures last for this one tile. The tile's pixels can be both input and
        // result, because they are uploaded before the draw and the draw goes to a texture of its
        // own.
        const auto program = reliefProgram (p.wholeMask);
        glActiveTexture (GL_TEXTURE1);
        uint32_t colourTexture = uploadTexture (tile, false);
        glActiveTexture (GL_TEXTURE2);
        uint32_t maskTexture = uploadMask (mask, p.wholeMask);
        drawTile (*program, tile.getWidth(), tile.getHeight(), mask, box, p, tile.getData(), tile.getWidth());
        deleteTextureObject (maskTexture);
        deleteTextureObject (colourTexture);
    }

    ReliefParameters reliefParameters (int width, int height, const SxImageAlphaByte& heightMask, float bumpScale,
                                       float azimuth, float elevation, float depth, float lightAdjuster, float shadowAdjuster)
    {
        // Zeroed, so the origin is 0 unless the caller sets it afterwards, as the window version
        // does.
        ReliefParameters p {};
        // Decided by size alone: a mask that differs in either dimension is repeated, even if it
        // is larger than the picture.
        p.wholeMask = heightMask.getWidth() != width || heightMask.getHeight() != height;
        // Azimuth 0 points along negative y, towards the first row, and 90 along positive x. The
        // default of -45 becomes -135 degrees, which makes x and y equal and negative: light from
        // the corner of the first pixel.
        const double a = (azimuth - 90.0) / 360.0 * 2.0 * juce::MathConstants<double>::pi;
        // A value of 360 stands for a quarter turn, so the default 55 gives about 0.24 radians, or
        // 13.75 degrees above the surface.
        const double e = elevation / 360.0 * juce::MathConstants<double>::pi / 2.0;
        const double lx = std::cos (e) * std::cos (a), ly = std::cos (e) * std::sin (a), lz = std::sin (e);
        const double length = std::sqrt (lx * lx + ly * ly + lz * lz);
        p.light[0] = (float) (lx / length);
        p.light[1] = (float) (ly / length);
        p.light[2] = (float) (lz / length);
        // Larger pictures get a deeper relief: at 1024 pixels the factor on depth is 2 * 0.5 * 0.4
        // = 0.4, at 3072 it is 0.8.
        const float depthScaled = depth * ((float) std::max (width, height) / 1024.0f + 1.0f) * 0.5f * 0.4f;
        // The result becomes the z part of the normal, so more depth means a smaller value and
        // steeper slopes. A scaled depth of 2 gives 2550 / 2 / 255 = 5. The lower bound avoids
        // dividing by 0 and turns a depth of 0 into 10000, which is practically flat.
        p.normalizedHeight = 2550.0f / std::max (depthScaled, 0.001f) / 255.0f;
        p.bumpScale = bumpScale;
        p.lightAdjuster = lightAdjuster;
        p.shadowAdjuster = shadowAdjuster;
        return p;
    }

    constexpr float defaultAzimuth = -45.0f, defaultElevation = 55.0f;
}

namespace
{
    // The common part of two boxes; min above max on an axis where they do not meet.
    SxBox overlapOf (const SxBox& a, const SxBox& b)
    {
        return { std::max (a.minX, b.minX), std::max (a.minY, b.minY), std::min (a.maxX, b.maxX), std::min (a.maxY, b.maxY) };
    }

    // Lights the pixels of region (the whole image when null) tile by tile; the rest stay as they were.
    void lightTiles (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMask, const ReliefParameters& p, const SxBox* region)
    {
        const int width = image.getWidth(), height = image.getHeight();
        const FrameSize size (width, height);
        const int tile = TileGrid::plainTileSize (getMaxTextureSize());
        int columns = 0, rows = 0;
        computeTileCount (size, tile, columns, rows);
        // An image that fits one tile is lit directly, without cutting or margins. A region rules
        // this out, since renderTile replaces all the pixels it is given.
        if (region == nullptr && columns <= 1 && rows <= 1)
        {
            renderTile (image, heightMask, SxBox (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f), p);
            return;
        }
        // An image-sized mask lights a pixel from its neighbours, so the margins read the unlit image; a
        // repeated mask reads only the pixel's own colour and needs no copy.
        SxRef<SxImageRgbaBytes> unlit;
        if (! p.wholeMask)
            unlit = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (image));
        const SxImageRgbaBytes& source = unlit ? *unlit : image;
        for (const auto& t : TileGrid::tilesInVisitOrder (size, tile))
        {
            // With a region, the tile shrinks to the part inside it, and tiles that miss it are
            // skipped.
            const SxBox own = region != nullptr ? overlapOf (t.box, *region) : t.box;
            if (own.minX > own.maxX || own.minY > own.maxY)
                continue;
            // The shader reads heights one pixel to each side, and at the edge of a cut mask it
            // would find the clamped border instead. The 20 extra pixels keep that edge away from
            // the kept ones: own columns 100 to 199 are drawn as 80 to 219.
            const auto box = TileGrid::extendedBox (own, 20, width, height);
            SxImageRgbaBytes part (TileGrid::boxWidth (box), TileGrid::boxHeight (box));
            copyRectUnclipped (part, source, box, SxVertex (0.0f, 0.0f));
            if (p.wholeMask)
            {
                // The whole mask goes along uncut; box supplies the offset into it.
                renderTile (part, heightMask, box, p);
            }
            else
            {
                SxImageAlphaByte maskPart (part.getWidth(), part.getHeight());
                // Cut with the same box as the colours, so that heights and colours share their
                // texture coordinates.
                copyAlphaRect (maskPart, heightMask, box, SxVertex (0.0f, 0.0f));
                renderTile (part, maskPart, box, p);
            }
            // Copies own out of the larger box and drops the margin; the last argument is the
            // length of a row in bytes.
            TileGrid::copyTileInto (image, own, box, part.getData(), part.getWidth() * 4);
        }
    }

    // The common road of the functions that take an image pointer. Missing or empty input, or a
    // region outside the image, returns before the context is acquired, so acquire and release
    // stay paired.
    void relief (SxImageRgbaBytes* image, const SxImageAlphaByte* heightMask, float bumpScale, float azimuth, float elevation,
                 float depth, float lightAdjuster, float shadowAdjuster, const SxBox* region)
    {
        if (image == nullptr || image->isEmpty() || heightMask == nullptr || heightMask->isEmpty())
            return;
        SxBox clipped;
        // Rounds outwards, so a partly touched pixel is lit too: 10.4 to 20.2 becomes 10 to 21,
        // then is cut to the image.
        if (region != nullptr)
        {
            // Whole pixels inside the image.
            clipped = overlapOf (SxBox (std::floor (region->minX), std::floor (region->minY), std::ceil (region->maxX),
                                        std::ceil (region->maxY)),
                                 SxBox (0.0f, 0.0f, (float) image->getWidth() - 1.0f, (float) image->getHeight() - 1.0f));
            if (clipped.minX > clipped.maxX || clipped.minY > clipped.maxY)
                return;
        }
        acquireSharedGLContext();
        const auto p = reliefParameters (image->getWidth(), image->getHeight(), *heightMask, bumpScale, azimuth, elevation,
                                         depth, lightAdjuster, shadowAdjuster);
        lightTiles (*image, *heightMask, p, region != nullptr ? &clipped : nullptr);
        releaseSharedGLContext();
    }
}

void reliefLightingGpu (SxImageRgbaBytes* image, const SxImageAlphaByte* heightMask, float bumpScale, float azimuth,
                        float elevation, float depth, float lightAdjuster, float shadowAdjuster)
{
    relief (image, heightMask, bumpScale, azimuth, elevation, depth, lightAdjuster, shadowAdjuster, nullptr);
}

// Lights a window as the same part of the full picture would be lit. False means that the mask is
// empty or has the picture's size, and that the window was left untouched; the caller then has to
// take another way.
bool reliefLightingGpuWindow (SxImageRgbaBytes& window, int left, int top, int pictureWidth, int pictureHeight,
                              const SxImageAlphaByte& heightMask, float bumpScale, float azimuth, float elevation,
                              float depth, float lightAdjuster, float shadowAdjuster)
{
    if (heightMask.isEmpty() || (heightMask.getWidth() == pictureWidth && heightMask.getHeight() == pictureHeight))
        return false;
    // Checked after the mask, so the answer for an empty window still tells whether this way
    // applies.
    if (window.isEmpty())
        return true;
    acquireSharedGLContext();
    // Uses the picture's size, not the window's, because the depth factor and the choice of mask
    // mode depend on it.
    auto p = reliefParameters (pictureWidth, pictureHeight, heightMask, bumpScale, azimuth, elevation, depth,
                               lightAdjuster, shadowAdjuster);
    // Adds the window's place to the mask offset, so that windows lit separately continue one
    // pattern.
    p.originX = (float) left;
    p.originY = (float) top;
    lightTiles (window, heightMask, p, nullptr);
    releaseSharedGLContext();
    return true;
}

void reliefLightingGpuOnColour (SxImageRgbaBytes& image, PackedColor colour, const SxImageAlphaByte& heightMask,
                                float bumpScale, float depth, float lightAdjuster, float shadowAdjuster)
{
    if (image.isEmpty())
        return;
    const int width = image.getWidth(), height = image.getHeight();
    // Worked out before the context is acquired, since wholeMask decides which road is taken.
    const auto p = reliefParameters (width, height, heightMask, bumpScale, defaultAzimuth, defaultElevation, depth,
                                     lightAdjuster, shadowAdjuster);
    // A mask of the image's own size is read through the tile's coordinates: the general road.
    if (heightMask.isEmpty() || ! p.wholeMask)
    {
        // With an empty mask the lighting call returns at once and the image keeps the plain
        // colour.
        image.fill (colour);
        reliefLightingGpu (&image, &heightMask, bumpScale, defaultAzimuth, defaultElevation, depth, lightAdjuster, shadowAdjuster);
        return;
    }

    // A repeated mask is read at each pixel's own position, so tiles need no margin and every tile reads
    // the same two textures: the colour as one texel (every sample of it is the colour exactly) and the
    // heights, uploaded once. Each tile is read back straight into its place in the image.
    acquireSharedGLContext();
    if (auto* shared = GPUImageOpenGLESContext::getShared(); shared == nullptr || ! shared->hasContext())
    {
        // Nothing draws: the colour stays, unlit, as on the general road.
        image.fill (colour);
        releaseSharedGLContext();
        return;
    }
    // Made once for all tiles, unlike on the general road, where renderTile builds a program and
    // two textures per tile.
    const auto program = reliefProgram (true);
    SxImageRgbaBytes texel (1, 1);
    texel.fill (colour);
    // The upload binds on the active unit, so unit 1 is chosen for the colour and unit 2 for the
    // heights, as drawTile expects.
    glActiveTexture (GL_TEXTURE1);
    uint32_t colourTexture = uploadTexture (texel, false);
    glActiveTexture (GL_TEXTURE2);
    uint32_t maskTexture = uploadMask (heightMask, true);
    const FrameSize size (width, height);
    for (const auto& t : TileGrid::tilesInVisitOrder (size, TileGrid::plainTileSize (getMaxTextureSize())))
    {
        // Address of the tile's first pixel, at 4 bytes a pixel: a tile starting at column 2000
        // lies 8000 bytes into its row.
        uint8_t* corner = image.getRow ((int) t.box.minY) + (size_t) t.box.minX * 4;
        // Passing the image's width as row length makes each row of the tile land in its own image
        // row.
        drawTile (*program, TileGrid::boxWidth (t.box), TileGrid::boxHeight (t.box), heightMask, t.box, p, corner, width);
    }
    // Deleted after the loop, because every tile reads these two textures.
    deleteTextureObject (maskTexture);
    deleteTextureObject (colourTexture);
    releaseSharedGLContext();
}

void reliefLightingGpuDefaultLight (SxImageRgbaBytes* image, const SxImageAlphaByte* heightMask, float bumpScale, float depth,
                                    float lightAdjuster, float shadowAdjuster)
{
    relief (image, heightMask, bumpScale, defaultAzimuth, defaultElevation, depth, lightAdjuster, shadowAdjuster, nullptr);
}

// Lights just the pixels of box, with the depth and mask position of the full image, so the result
// fits in with a run over the whole image.
void reliefLightingGpuDefaultLightInBox (SxImageRgbaBytes* image, const SxImageAlphaByte* heightMask, float bumpScale,
                                         float depth, float lightAdjuster, float shadowAdjuster, const SxBox& box)
{
    relief (image, heightMask, bumpScale, defaultAzimuth, defaultElevation, depth, lightAdjuster, shadowAdjuster, &box);
}
