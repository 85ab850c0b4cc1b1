#pragma once

#include "gpu/dabs/sprites/DabVertex.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/dabs/sprites/SpriteSheetList.h"
#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class GLProgram;
class Sprite;
class SxImageRgbaBytes;

// Draws lists of brush dabs into an 8-bit colour image on the GPU: each dab a textured quad cut from a
// tip atlas, placed, rotated, coloured and blended into an offscreen framebuffer of the target's size,
// which is then read back. The base of every dab renderer: subclasses choose other shader texts, add
// attributes, uniforms and textures through the hooks.
//
// Dabs are drawn in batches: every value of a dab travels as vertex attributes of its quad, so up to
// getDabsPerDrawCall() dabs that sample the same atlas go to the GPU in one draw call. Blending inside a
// draw call happens in primitive order, so the result is the same bytes as one call per dab.
//
// Callers hold renderLock; each draw makes the shared context current itself.
class SpriteRenderer
{
public:
    using UniformTable = std::map<juce::String, int>;

    explicit SpriteRenderer (const SpriteSheetList& sheets);
    virtual ~SpriteRenderer();

    // Draws the dabs over the target, in tiles of (texture limit - 96) pixels when it is larger. Each
    // tile is a whole begin-to-finish draw: it starts from the initial image's pixels of the tile, or,
    // without one, from nothing when begin is set (as the single draw does) and from the target's own
    // pixels when continuing.
    virtual void renderTiled (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                              const SxImageRgbaBytes* initialImage, bool begin, bool finish, bool erase);

    // One draw on a framebuffer of the target's size. begin makes a new framebuffer (from the initial
    // image, or transparent); finish reads everything back (colour divided by alpha in colour mode)
    // and frees it; otherwise colour mode reads back only the dirty box, premultiplied. dirty receives
    // the clamped union of the dabs' bounds (the offset not included); offset moves every dab.
    virtual void drawDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                           const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin, bool finish, bool erase,
                           SxVertex offset);

    // drawDabs with the default round tip for every dab and a framebuffer of width x height.
    virtual void drawDabBatch (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, int width, int height,
                               bool colorDabs, const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin,
                               bool finish, bool erase);

    virtual juce::String vertexShaderSource() const;
    virtual juce::String fragmentShaderSource() const;
    virtual juce::String getVertexShader() const { return vertexShaderSource(); }
    virtual juce::String getFragmentShader() const { return fragmentShaderSource(); }

    // Runs after the dab attributes are bound and before linking.
    virtual void bindExtraAttributes (GLProgram&) {}
    virtual void setExtraUniforms (SxImageRgbaBytes& target, bool begin, UniformTable& table);
    // Runs for every dab once its four corners hold its own values, before they are queued; a renderer
    // changes per-dab values here (canvas offset, fade coordinates, canvas strength).
    virtual void beforeDab (Sprite& dab, DabVertex* corners);
    virtual void afterDab (const Sprite&) {}
    virtual void endDraw (bool finish);

    // An array buffer and an element buffer filled once (static draw), both left unbound.
    virtual void createVertexBuffer (const void* vertexBytes, size_t vertexSize, const void* indexBytes, size_t indexSize);
    virtual void setFlagA (bool value) { flagA = value; }
    virtual void setFlagB (bool value) { flagB = value; }
    virtual SpriteSheet& getDefaultSheet() { return defaultSheet; }
    virtual void releaseGlObjects();
    virtual void setupBlending (bool erase);

    // The largest number of dabs in one draw call.
    void setDabsPerDrawCall (int count) { dabsPerDrawCall = juce::jmax (1, count); }
    int getDabsPerDrawCall() const noexcept { return dabsPerDrawCall; }

    // The reference path: every dab its own draw call with its values as uniforms, as dab renderers
    // draw without batching. Same bytes, slower; for tests and the benchmark. Set before the first draw.
    void setOneDrawCallPerDab (bool oneCallEach) { perDabUniforms = oneCallEach; }

    // The dirty box of the dabs on a target of that size: per dab the bounds of the quad turned about
    // its centre, joined, then clamped to the image; the unset box when nothing lies on the image.
    static SxBox computeDirtyBox (const std::vector<Sprite*>& dabs, int width, int height);

    // The tile side for the current texture limit (maxTextureSize, or the driver's when unset).
    static int tileSize();

protected:
    // The location of a uniform in the program drawing now (-1 when it has none).
    int uniformLocation (const char* name) const;

    // Both tile loops: fn runs before each tile's draw with the tile's box in target pixels.
    void renderTiles (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                      const SxImageRgbaBytes* initialImage, bool begin, bool erase, int tile,
                      const std::function<void (const SxBox&)>& beforeTile);

    std::unique_ptr<GLProgram> program;
    SpriteSheetList sheets;
    float targetSize[3] = { 0.0f, 0.0f, 1.0f };
    uint32_t vertexBuffer = 0, indexBuffer = 0;
    uint32_t framebuffer = 0, framebufferTexture = 0;
    float docScale = 1.0f;
    bool flagA = false, flagB = false;
    SpriteSheet defaultSheet;
    bool defaultSheetTextureMade = false;
    uint32_t defaultSheetTexture = 0;

private:
    void draw (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, int width, int height, bool colorDabs,
               const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin, bool finish, bool erase,
               SxVertex offset, bool withDefaultTip);
    void makeProgram();
    void deleteBuffers();
    void drawQueued (std::vector<DabVertex>& queue);
    void readBack (SxImageRgbaBytes& target, int width, int height, bool colorDabs, bool finish, const SxBox& dirty);

    int dabsPerDrawCall = 4096;
    bool perDabUniforms = false;
    std::vector<int> dabUniformLocations;
    std::vector<int> attributeLocations;

    JUCE_DECLARE_NON_COPYABLE (SpriteRenderer)
};
