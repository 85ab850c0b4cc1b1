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
    // False when the colour program was made for other settings than the coming draw's; the draw then
    // takes the program of its own texts (kept from an earlier draw, or made).
    virtual bool colourProgramFits() const { return true; }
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

    // Ends draws left open (none finished) without reading back: frees the framebuffer, the atlas
    // textures and each renderer's per-draw textures, as a finishing draw does; pass buffers stay. The
    // next draw must begin.
    void endOpenDraws();

    // The largest number of dabs in one draw call.
    void setDabsPerDrawCall (int count) { dabsPerDrawCall = juce::jmax (1, count); }
    int getDabsPerDrawCall() const noexcept { return dabsPerDrawCall; }

    // The reference path: every dab its own draw call with its values as uniforms, as dab renderers
    // draw without batching. Same bytes, slower; for tests and the benchmark. Set before the first draw.
    void setOneDrawCallPerDab (bool oneCallEach) { perDabUniforms = oneCallEach; }

    // Whether dab quads are cut down to the part their tip covers (on by default): the fragments left
    // out find no alpha. Off for the whole quads, as tests compare.
    void setTrimToTipCover (bool trim) { trimsToTipCover = trim; }

    // The dirty box of the dabs on a target of that size: per dab the bounds of the quad turned about
    // its centre, joined, then clamped to the image; the unset box when nothing lies on the image.
    static SxBox computeDirtyBox (const std::vector<Sprite*>& dabs, int width, int height);
    // One dab's quad turned about its centre: its bounds in target pixels, not clamped.
    static SxBox dabBounds (const Sprite& dab);

    // The tile side for the current texture limit (maxTextureSize, or the driver's when unset).
    static int tileSize();

protected:
    // Where a program reads the dab values: per entry of the attribute layout, the attribute and the
    // uniform of the reference path (-1 when it has none).
    struct DabLocations
    {
        std::vector<int> attributes, uniforms;
    };

    // The location of a uniform in the program drawing now (-1 when it has none).
    int uniformLocation (const char* name) const;

    // Runs once the colour pass has drawn the dabs and before a finishing draw deletes the atlas
    // textures: passes that draw the same dabs into buffers of their own go here. The draw's framebuffer
    // is bound on entry and must be bound again on return.
    virtual void afterColourDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, SxVertex offset,
                                  bool withDefaultTip);

    // Runs when a colour program has been made, with the fragment text it was made from (the reference
    // path's rewrite not applied).
    virtual void madeColourProgram (const juce::String&) {}

    // Draws the dabs queued so far in the draw in progress, for hooks that read the framebuffer.
    void drawPendingDabs();

    // A program for a pass that draws dabs: the dab vertex text, the fragment text (with per-dab uniforms
    // on the reference path) and the dab attributes bound. Null when it does not link.
    std::unique_ptr<GLProgram> makeDabPassProgram (const juce::String& fragmentText) const;

    // Draws the dabs with a pass program in use, batched as the colour pass (one call each on the
    // reference path), each with its sheet's texture (or the default tip's) on unit 4. adjust may change
    // a dab's corners before it is queued. Leaves the dab attribute arrays disabled.
    void drawDabsWithPass (GLProgram& pass, const std::vector<Sprite*>& dabs, SxVertex offset, bool withDefaultTip,
                           const std::function<void (DabVertex*)>& adjust);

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
    // Whether the draw in progress lays the default tip (drawDabBatch) instead of the sheets' tips.
    bool defaultTipDraw = false;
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
    static DabLocations locateDabValues (uint32_t programName);
    void drawQueued (std::vector<DabVertex>& queue, const DabLocations& locations);
    void queueDabs (const std::vector<Sprite*>& dabs, SxVertex offset, bool withDefaultTip, const DabLocations& locations,
                    const std::function<void (Sprite&, DabVertex*)>& perDab);
    void readBack (SxImageRgbaBytes& target, int width, int height, bool colorDabs, bool finish, const SxBox& dirty);

    int dabsPerDrawCall = 4096;
    bool perDabUniforms = false;
    bool trimsToTipCover = true;
    DabLocations colourLocations;
    // The texts the colour program was made from, and the programs of earlier draws by their texts.
    struct KeptProgram
    {
        std::unique_ptr<GLProgram> program;
        DabLocations locations;
    };
    juce::String colourProgramTexts;
    std::map<juce::String, KeptProgram> keptColourPrograms;
    std::vector<DabVertex>* pendingQueue = nullptr;
    const DabLocations* pendingLocations = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SpriteRenderer)
};
