/*
 * Paints lists of dabs into an offscreen framebuffer as textured quads and copies the result back
 * to a byte image. A painting may span several draws: the one with begin set makes the
 * framebuffer, later ones blend onto it, and the one with finish set frees it after the read-back.
 * Within a draw, makeProgram picks the program, queueDabs gathers corner values in client memory
 * while the atlas stays the same, and drawQueued sends them off. Empty hooks run at fixed points
 * on the way. Targets larger than tileSize go through renderTiles, which gives each tile a
 * painting of its own.
 */
#include "gpu/dabs/SpriteRenderer.h"

#include "gpu/dabs/BrushFramebuffers.h"
#include "gpu/dabs/BrushMatrices.h"
#include "gpu/dabs/BrushShaders.h"
#include "gpu/dabs/DefaultBrushTip.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/DriverBatchSweep.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxTransform.h"
#include "imaging/pixels/PixelFillAndCopy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
    // One float field of DabVertex and the shader names it feeds. Fields that differ between the
    // four corners (position, texture and fade coordinates) have no uniform name and stay
    // attributes in both drawing paths.
    struct AttributeLayout
    {
        const char* name;
        int components;
        size_t offset;
        const char* uniformName;   // what the reference path sets per dab, or null
    };

    // Index order: "a_position" 0, "a_tex_coords" 1, then the dab values; the fade coordinates last,
    // bound only by the renderers whose programs read them.
    const AttributeLayout attributeLayout[] = {
        { DabAttributes::position, 2, offsetof (DabVertex, position), nullptr },
        { DabAttributes::texCoords, 2, offsetof (DabVertex, texCoord), nullptr },
        { DabAttributes::color, 4, offsetof (DabVertex, color), "v_color" },
        { DabAttributes::color2, 4, offsetof (DabVertex, color2), "v_color2" },
        { DabAttributes::color3, 4, offsetof (DabVertex, color3), "v_color3" },
        { DabAttributes::opacity, 1, offsetof (DabVertex, opacity), "v_opacity" },
        { DabAttributes::options, 3, offsetof (DabVertex, options), "v_options" },
        { DabAttributes::dabPosition, 2, offsetof (DabVertex, dabPosition), "v_pos" },
        { DabAttributes::canvasStrength, 1, offsetof (DabVertex, canvasStrength), "v_canvas_strength" },
        { DabAttributes::fade1, 2, offsetof (DabVertex, fade1), nullptr },
        { DabAttributes::fade2, 2, offsetof (DabVertex, fade2), nullptr },
    };
    // Counts the entries up to the canvas strength, leaving out the two fade coordinates at the
    // end. A new entry placed before them has to raise this number too.
    constexpr int boundByBase = 9;

    // Six indices per dab, 4i, 4i + 1, 4i + 2, 4i + 2, 4i + 3, 4i, for as many dabs as a call has held.
    const std::vector<uint32_t>& quadIndices (size_t dabs)
    {
        static std::vector<uint32_t> indices;
        // The list only grows, and its front part fits any smaller call. After a call with 10
        // dabs, one with 12 adds just the indices of dabs 10 and 11, the last being 44, 45, 46,
        // 46, 47, 44.
        for (size_t i = indices.size() / 6; i < dabs; ++i)
            for (uint32_t k : { 0u, 1u, 2u, 2u, 3u, 0u })
                indices.push_back ((uint32_t) (4 * i) + k);
        return indices;
    }

    // The read-back buffer of the intermediate colour reads, a band of rows at a time; persists
    // between draws. A band holds about readBackBandBytes, so a full-size read needs no full-size copy.
    constexpr size_t readBackBandBytes = (size_t) 4 << 20;
    // One buffer shared by all renderers. The width and band height it was sized for are kept
    // beside it, so readBack can tell when it has to be sized again.
    std::vector<uint8_t> readBackBuffer;
    int readBackWidth = 0, readBackHeight = 0;

    // Swapping with an empty vector gives the storage back, which clear() would not do. The zero
    // sizes make the next banded read allocate again.
    void freeReadBackBuffer()
    {
        std::vector<uint8_t>().swap (readBackBuffer);
        readBackWidth = readBackHeight = 0;
    }
}

SpriteRenderer::SpriteRenderer (const SpriteSheetList& sheetList)
    : sheets (sheetList)
{
    // The tip's mean colour is taken while the image is still in the order alpha, red, green, blue.
    defaultSheet.setImage (makeDefaultBrushTipImage(), false);
    SpriteTip tip;
    tip.name = "Brush";
    // Box corners are inclusive pixel positions, so 0 to 249 covers the 250 pixels of the default
    // tip.
    tip.box = SxBox (0.0f, 0.0f, 249.0f, 249.0f);
    defaultSheet.addTip (tip, 0);
    argbToRgba (*defaultSheet.getImage());
}

SpriteRenderer::~SpriteRenderer()
{
    // GL names can only be deleted with a current context. The programs are dropped here by hand
    // because the member destructors run after the context has been released.
    acquireSharedGLContext();
    releaseGlObjects();
    program.reset();
    keptColourPrograms.clear();
    releaseSharedGLContext();
}

juce::String SpriteRenderer::vertexShaderSource() const { return BrushShaders::dabVertex; }
juce::String SpriteRenderer::fragmentShaderSource() const { return BrushShaders::plainDab; }

// The hooks do nothing here. draw calls setExtraUniforms once, with the colour program in use and
// before any dab is queued, beforeDab for each dab with its four corners already written, and
// endDraw last, while the context is still held.
void SpriteRenderer::setExtraUniforms (SxImageRgbaBytes&, bool, UniformTable&) {}
void SpriteRenderer::beforeDab (Sprite&, DabVertex*) {}
void SpriteRenderer::endDraw (bool) {}

// Needs the context current. Binding 0 at the end matters because the dab draws pass client memory
// addresses, which a bound buffer would turn into offsets.
void SpriteRenderer::createVertexBuffer (const void* vertexBytes, size_t vertexSize, const void* indexBytes, size_t indexSize)
{
    GLuint names[2] = { 0, 0 };
    glGenBuffers (2, names);
    vertexBuffer = names[0];
    indexBuffer = names[1];
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) vertexSize, vertexBytes, GL_STATIC_DRAW);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) indexSize, indexBytes, GL_STATIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    BrushFramebuffers::checkGlError();
}

void SpriteRenderer::deleteBuffers()
{
    // Names that are 0 are skipped and deleted ones set to 0, so a second call does nothing. draw
    // relies on this, as it may call here both at begin and at its end.
    for (auto* buffer : { &vertexBuffer, &indexBuffer })
        if (*buffer != 0)
        {
            GLuint name = *buffer;
            glDeleteBuffers (1, &name);
            *buffer = 0;
        }
}

// Abandons a painting that had no finishing draw. The programs and the default tip's texture stay
// for the next one, which has to start with begin set, since only then does draw make a
// framebuffer.
void SpriteRenderer::endOpenDraws()
{
    acquireSharedGLContext();
    sheets.deleteTextures();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteTextureObject (framebufferTexture);
    deleteFramebufferObject (framebuffer);
    endDraw (true);
    // The driver lets the deleted textures go once the draws queued on them are done and its finished
    // batches are swept.
    sweepFinishedBatches();
    releaseSharedGLContext();
}

// The caller must hold the context. Clearing defaultSheetTextureMade makes the next default-tip
// draw upload the tip again; the programs are not touched.
void SpriteRenderer::releaseGlObjects()
{
    deleteBuffers();
    sheets.deleteTextures();
    deleteTextureObject (defaultSheetTexture);
    defaultSheetTextureMade = false;
    defaultSheet.texture = 0;
    if (framebuffer != 0)
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteTextureObject (framebufferTexture);
    deleteFramebufferObject (framebuffer);
}

// Painting multiplies the shader's colour by its alpha while blending, so the framebuffer holds
// premultiplied colour. Alpha adds up as a + d * (1 - a): 0.5 over 0.5 gives 0.75. Erasing takes
// no colour from the shader and scales all four channels by 1 - a, so a dab of 0.5 turns an alpha
// of 0.8 into 0.4.
void SpriteRenderer::setupBlending (bool erase)
{
    glEnable (GL_BLEND);
    if (erase)
        glBlendFuncSeparate (GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

// A dab's size is one less than its extent in pixels, hence the + 1. At position 10 with size 249
// the quad is 250 wide and centred on 10 + 125 = 135. The bounding box takes in the rotation, but
// not the offset a draw may add.
SxBox SpriteRenderer::dabBounds (const Sprite& dab)
{
    SxTransform quad;
    quad.centre = SxVertex (dab.position.x + (dab.size.x + 1.0f) / 2.0f, dab.position.y + (dab.size.y + 1.0f) / 2.0f);
    quad.orientation = dab.rotation;
    quad.size = SxVertex (std::trunc (dab.size.x + 1.0f), std::trunc (dab.size.y + 1.0f));
    quad.updateGeometry();
    return quad.getBoundingBox();
}

SxBox SpriteRenderer::computeDirtyBox (const std::vector<Sprite*>& dabs, int width, int height)
{
    SxBox box;
    bool any = false;
    for (const auto* dab : dabs)
    {
        const SxBox b = dabBounds (*dab);
        // The first box is taken as it is, so that the default-constructed one does not enter the
        // union.
        if (! any)
            box = b;
        else
            box = SxBox (std::min (box.minX, b.minX), std::min (box.minY, b.minY),
                         std::max (box.maxX, b.maxX), std::max (box.maxY, b.maxY));
        any = true;
    }
    if (! any || width <= 0 || height <= 0)
        return {};
    // Rounds outwards to whole pixels with inclusive ends: 12.3 to 40.2 becomes 12 to 41 on a
    // canvas 100 wide. Dabs wholly outside leave a minimum above the maximum, for example 0
    // against -5, and count as no dirty box.
    const SxBox clamped (std::max (0.0f, std::floor (box.minX)), std::max (0.0f, std::floor (box.minY)),
                         std::min ((float) width - 1.0f, std::ceil (box.maxX)),
                         std::min ((float) height - 1.0f, std::ceil (box.maxY)));
    if (clamped.minX > clamped.maxX || clamped.minY > clamped.maxY)
        return {};
    return clamped;
}

// A positive maxTextureSize overrides the driver's limit. A limit of 4096 gives tiles of 4000
// pixels.
int SpriteRenderer::tileSize()
{
    const int limit = maxTextureSize > 0 ? maxTextureSize : getMaxTextureSize();
    return limit - 96;
}

int SpriteRenderer::uniformLocation (const char* name) const
{
    // GL ignores uniform calls on location -1, so callers can set a value without checking for a
    // program or for the name in it.
    return program != nullptr ? glGetUniformLocation (program->getProgramName(), name) : -1;
}

// Both lists run parallel to attributeLayout, and drawQueued uses one index for all three. A name
// the linked program does not use gives -1 and is skipped later.
SpriteRenderer::DabLocations SpriteRenderer::locateDabValues (uint32_t programName)
{
    DabLocations locations;
    for (const auto& attribute : attributeLayout)
    {
        locations.attributes.push_back (glGetAttribLocation (programName, attribute.name));
        locations.uniforms.push_back (attribute.uniformName != nullptr ? glGetUniformLocation (programName, attribute.uniformName) : -1);
    }
    return locations;
}

// Leaves a fitting program in use. A program that no longer fits is parked in keptColourPrograms
// together with its locations, and the one for the current texts is moved out of there or built.
// The map therefore holds only programs that are not current.
void SpriteRenderer::makeProgram()
{
    // Draws of one painting may take turns between programs: each is kept for its texts.
    if (program != nullptr && ! colourProgramFits())
        keptColourPrograms[colourProgramTexts] = { std::move (program), colourLocations };
    if (program == nullptr)
    {
        const auto fragmentText = getFragmentShader();
        const auto vertexText = getVertexShader();
        colourProgramTexts = vertexText + "\n" + fragmentText;
        if (auto kept = keptColourPrograms.find (colourProgramTexts); kept != keptColourPrograms.end())
        {
            program = std::move (kept->second.program);
            colourLocations = kept->second.locations;
            keptColourPrograms.erase (kept);
        }
        else
        {
            program = std::make_unique<GLProgram> (vertexText, perDabUniforms ? BrushShaders::withPerDabUniforms (fragmentText)
                                                                               : fragmentText);
            // Attribute names are added before link because a binding takes effect only when the
            // program is linked; the locations can be asked for only after it.
            for (int i = 0; i < boundByBase; ++i)
                program->addAttribute (attributeLayout[i].name);
            bindExtraAttributes (*program);
            program->link();
            colourLocations = locateDabValues (program->getProgramName());
        }
        // Runs for a program taken back from the map as well as for a new one, but not when the
        // current program was kept.
        madeColourProgram (fragmentText);
    }
    program->use();
}

// For extra passes over the same dabs. The fade coordinates are not bound, matching dabVertex, and
// a failed link gives null, which the caller has to check.
std::unique_ptr<GLProgram> SpriteRenderer::makeDabPassProgram (const juce::String& fragmentText) const
{
    auto pass = std::make_unique<GLProgram> (BrushShaders::dabVertex,
                                             perDabUniforms ? BrushShaders::withPerDabUniforms (fragmentText) : fragmentText);
    for (int i = 0; i < boundByBase; ++i)
        pass->addAttribute (attributeLayout[i].name);
    if (! pass->link())
        return nullptr;
    return pass;
}

// Draws the queue and empties it. The attribute arrays must be enabled, no buffer may be bound and
// the right atlas must be on its texture unit, all of which queueDabs sees to. GL reads client
// arrays during the draw call, so the queue can be cleared straight after.
void SpriteRenderer::drawQueued (std::vector<DabVertex>& queue, const DabLocations& locations)
{
    if (queue.empty())
        return;
    const size_t dabs = queue.size() / 4;
    if (perDabUniforms)
    {
        for (size_t d = 0; d < dabs; ++d)
        {
            // The uniforms take their values from the first of the dab's four corners, so a
            // per-dab value must not differ between them. The attribute pointers also start at
            // this dab, which is why the indices of a single quad serve each call.
            const DabVertex* corners = queue.data() + 4 * d;
            const auto* values = reinterpret_cast<const uint8_t*> (corners);
            for (size_t i = 0; i < locations.attributes.size(); ++i)
            {
                const auto* field = reinterpret_cast<const float*> (values + attributeLayout[i].offset);
                if (locations.uniforms[i] >= 0)
                {
                    switch (attributeLayout[i].components)
                    {
                        case 1: glUniform1f (locations.uniforms[i], field[0]); break;
                        case 2: glUniform2fv (locations.uniforms[i], 1, field); break;
                        case 3: glUniform3fv (locations.uniforms[i], 1, field); break;
                        default: glUniform4fv (locations.uniforms[i], 1, field); break;
                    }
                }
                if (locations.attributes[i] >= 0)
                    glVertexAttribPointer ((GLuint) locations.attributes[i], attributeLayout[i].components, GL_FLOAT, GL_FALSE,
                                           (GLsizei) sizeof (DabVertex), field);
            }
            glDrawElements (GL_TRIANGLES, 6, GL_UNSIGNED_INT, quadIndices (1).data());
        }
        queue.clear();
        return;
    }
    // The pointers are set anew for each call, since they hold addresses inside the vector. Three
    // dabs make 12 vertices and 18 indices.
    for (size_t i = 0; i < locations.attributes.size(); ++i)
        if (locations.attributes[i] >= 0)
            glVertexAttribPointer ((GLuint) locations.attributes[i], attributeLayout[i].components, GL_FLOAT, GL_FALSE,
                                   (GLsizei) sizeof (DabVertex),
                                   reinterpret_cast<const uint8_t*> (queue.data()) + attributeLayout[i].offset);
    glDrawElements (GL_TRIANGLES, (GLsizei) (6 * dabs), GL_UNSIGNED_INT, quadIndices (dabs).data());
    queue.clear();
}

// Lets a hook flush the queue during queueDabs. Outside it both pointers are null and nothing
// happens.
void SpriteRenderer::drawPendingDabs()
{
    if (pendingQueue != nullptr && pendingLocations != nullptr)
        drawQueued (*pendingQueue, *pendingLocations);
}

// Called once the colour dabs are drawn, with blending off and the dab framebuffer bound. An
// override may bind another framebuffer or change the viewport, as draw sets both again
// afterwards.
void SpriteRenderer::afterColourDabs (SxImageRgbaBytes&, const std::vector<Sprite*>&, SxVertex, bool) {}

// Only neighbours in the list share a draw call, so dabs blend in list order: sheets 0, 0, 1, 0
// give three calls. The program reading these locations must already be in use.
void SpriteRenderer::queueDabs (const std::vector<Sprite*>& dabs, SxVertex offset, bool withDefaultTip,
                                const DabLocations& locations, const std::function<void (Sprite&, DabVertex*)>& perDab)
{
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    for (int location : locations.attributes)
        if (location >= 0)
            glEnableVertexAttribArray ((GLuint) location);
    BrushFramebuffers::checkGlError();

    // Dabs queue up while they sample the same atlas; a change of atlas or a full queue draws them.
    const size_t perCall = (size_t) dabsPerDrawCall;
    std::vector<DabVertex> queue;
    queue.reserve (4 * std::min (perCall, dabs.size()));
    pendingQueue = &queue;
    pendingLocations = &locations;
    // This matches neither the default tip's -1 nor a sheet number, so the first dab binds its
    // texture.
    int sheet = -2;
    const SxImageRgbaBytes* atlas = nullptr;
    for (auto* dab : dabs)
    {
        const int wanted = withDefaultTip ? -1 : dab->sheetIndex;
        if (wanted != sheet)
        {
            // The queued dabs sample the previous atlas and have to be drawn before another one is
            // bound.
            drawQueued (queue, locations);
            if (withDefaultTip)
            {
                glActiveTexture (GL_TEXTURE4);
                glBindTexture (GL_TEXTURE_2D, defaultSheetTexture);
            }
            else
                sheets.bindSheet (wanted);
            sheet = wanted;
            atlas = nullptr;
            if (! withDefaultTip && trimsToTipCover && wanted >= 0 && (size_t) wanted < sheets.size())
                if (auto* image = sheets[(size_t) wanted]->getImage(); image != nullptr && ! image->isEmpty())
                    atlas = image;
        }
        // The corner pointer is taken after the resize, which may move the storage. perDab then
        // sees the full quad, because trimming to the tip's cover comes after it.
        queue.resize (queue.size() + 4);
        DabVertex* corners = queue.data() + queue.size() - 4;
        dab->writeVertices (offset.x, offset.y, corners);
        perDab (*dab, corners);
        // The default tip is not the dab's own: its cover says nothing of it.
        if (atlas != nullptr)
            dab->trimVertices (corners, atlas->getWidth(), atlas->getHeight());
        if (queue.size() / 4 >= perCall)
            drawQueued (queue, locations);
    }
    drawQueued (queue, locations);
    // The queue is local to this call, so the pointers to it must not outlive it.
    pendingQueue = nullptr;
    pendingLocations = nullptr;

    for (int location : locations.attributes)
        if (location >= 0)
            glDisableVertexAttribArray ((GLuint) location);
}

// The pass program must already be in use with its uniforms set; only its dab values are handled
// here. adjust may be empty, otherwise it can change the four corners of each dab before they are
// drawn.
void SpriteRenderer::drawDabsWithPass (GLProgram& pass, const std::vector<Sprite*>& dabs, SxVertex offset,
                                       bool withDefaultTip, const std::function<void (DabVertex*)>& adjust)
{
    // Other passes bind their own textures on unit 4: nothing counts as bound.
    sheets.bindSheet (-1);
    const auto locations = locateDabValues (pass.getProgramName());
    queueDabs (dabs, offset, withDefaultTip, locations, [&] (Sprite&, DabVertex* corners)
    {
        if (adjust)
            adjust (corners);
    });
    sheets.bindSheet (-1);
}

void SpriteRenderer::drawDabs (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                               const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin, bool finish,
                               bool erase, SxVertex offset)
{
    draw (target, dabs, target.getWidth(), target.getHeight(), colorDabs, initialImage, dirty, begin, finish, erase,
          offset, false);
}

void SpriteRenderer::drawDabBatch (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, int width, int height,
                                   bool colorDabs, const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin,
                                   bool finish, bool erase)
{
    // Points the dabs themselves at the default tip, and they keep it after the call. The drawing
    // size is given apart from the target's, so readBack may have to copy between two sizes.
    for (auto* dab : dabs)
        dab->setTip (defaultSheet, 0);
    draw (target, dabs, width, height, colorDabs, initialImage, dirty, begin, finish, erase, {}, true);
}

// Runs one step of a painting with the shared context held throughout. Without begin, the
// framebuffer of the previous step must still exist and have this width and height. dirty is an
// output and is empty when no dab touches the canvas.
void SpriteRenderer::draw (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, int width, int height,
                           bool colorDabs, const SxImageRgbaBytes* initialImage, SxBox& dirty, bool begin, bool finish,
                           bool erase, SxVertex offset, bool withDefaultTip)
{
    acquireSharedGLContext();
    // Drops what an earlier painting left behind if it was not finished, before new objects take
    // its place.
    if (begin)
        releaseGlObjects();
    if (! withDefaultTip)
    {
        targetSize[0] = (float) target.getWidth();
        targetSize[1] = (float) target.getHeight();
    }
    dirty = computeDirtyBox (dabs, width, height);
    // The longer side measured against 1024: a canvas of 2048 x 1000 gives 2.
    docScale = (float) std::max (width, height) / 1024.0f;
    defaultTipDraw = withDefaultTip;

    if (begin)
    {
        BrushFramebuffers::createFramebuffer (width, height, framebuffer, framebufferTexture);
        // A starting image is used only if its size matches exactly; otherwise the painting starts
        // fully transparent.
        if (initialImage != nullptr && initialImage->getWidth() == width && initialImage->getHeight() == height)
            BrushFramebuffers::uploadImageToFramebuffer (framebuffer, *initialImage);
        else
        {
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
        }
    }
    else
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

    glViewport (0, 0, width, height);
    if (withDefaultTip)
    {
        glActiveTexture (GL_TEXTURE4);
        // The tip is uploaded once and stays for the following draws, until a finishing draw or
        // releaseGlObjects clears the flag.
        if (! defaultSheetTextureMade)
        {
            defaultSheetTexture = createLinearClampedTexture();
            glBindTexture (GL_TEXTURE_2D, defaultSheetTexture);
            const auto* image = defaultSheet.getImage();
            glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, image->getWidth(), image->getHeight(), 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, image->getData());
            defaultSheetTextureMade = true;
        }
        defaultSheet.texture = defaultSheetTexture;
    }
    else
        sheets.createTextures (begin);

    float projection[16];
    BrushMatrices::makeOrthographic (projection, 0.0f, (float) width, 0.0f, (float) height, -1.0f, 1.0f);

    makeProgram();
    const GLuint name = program->getProgramName();
    glUniformMatrix4fv (glGetUniformLocation (name, "u_projection_mat"), 1, GL_FALSE, projection);
    glUniform1i (glGetUniformLocation (name, "u_do_use_grey_scale"), colorDabs ? 1 : 0);
    glActiveTexture (GL_TEXTURE4);
    glUniform1i (glGetUniformLocation (name, "u_brushTexture"), 4);
    if (withDefaultTip)
        glBindTexture (GL_TEXTURE_2D, defaultSheetTexture);
    setupBlending (erase);
    glUniform2f (glGetUniformLocation (name, "u_resolution"), (float) target.getWidth(), (float) target.getHeight());

    UniformTable table;
    setExtraUniforms (target, begin, table);
    // Both hooks run while the dab is being queued. The GPU draw comes later, with the whole
    // batch, so afterDab cannot count on the dab being in the framebuffer.
    queueDabs (dabs, offset, withDefaultTip, colourLocations, [this] (Sprite& dab, DabVertex* corners)
    {
        beforeDab (dab, corners);
        afterDab (dab);
    });
    glDisable (GL_BLEND);
    // The hook gets the dab framebuffer bound, and it is bound again afterwards because readBack
    // calls glReadPixels on whatever is bound then.
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    afterColourDabs (target, dabs, offset, withDefaultTip);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, width, height);

    // The tip textures are not needed once the dabs are drawn, since readBack looks only at the
    // framebuffer and its texture. A finishing read does not use the band buffer either.
    if (finish)
    {
        if (withDefaultTip)
        {
            freeReadBackBuffer();
            deleteTextureObject (defaultSheetTexture);
            defaultSheetTextureMade = false;
            defaultSheet.texture = 0;
        }
        else
            sheets.deleteTextures();
    }
    readBack (target, width, height, colorDabs, finish, dirty);

    deleteBuffers();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    // Without finish, the framebuffer and its texture live on, and the next draw adds its dabs to
    // them.
    if (finish)
    {
        deleteTextureObject (framebufferTexture);
        deleteFramebufferObject (framebuffer);
    }
    endDraw (finish);
    releaseSharedGLContext();
}

// Picks one of three ways. A finishing colour draw reads the whole texture, a draw without
// colorDabs reads the whole framebuffer as it is, and a colour draw in the middle of a painting
// updates just the dirty box. Where the sizes differ, the whole reads go through a temporary
// image.
void SpriteRenderer::readBack (SxImageRgbaBytes& target, int width, int height, bool colorDabs, bool finish,
                               const SxBox& dirty)
{
    const bool sameSize = target.getWidth() == width && target.getHeight() == height;
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    if (colorDabs && finish)
    {
        if (sameSize)
            BrushFramebuffers::readTextureToImage (framebufferTexture, target);
        else
        {
            SxImageRgbaBytes whole (width, height);
            BrushFramebuffers::readTextureToImage (framebufferTexture, whole);
            target.copyPixelsFrom (whole);
        }
        return;
    }
    if (! colorDabs)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        // These bytes reach the target in GL's order red, green, blue, alpha, without the
        // reordering done for the dirty box below.
        if (sameSize)
            glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, target.getData());
        else
        {
            SxImageRgbaBytes whole (width, height);
            glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, whole.getData());
            target.copyPixelsFrom (whole);
        }
        return;
    }
    if (isEmptyBox (dirty))
        return;
    // Only the dirty box, colour still multiplied by alpha, bytes back to alpha, red, green, blue.
    const int x0 = (int) dirty.minX, y0 = (int) dirty.minY;
    // The box ends are inclusive, hence the + 1.
    const int w = (int) dirty.maxX - x0 + 1, h = (int) dirty.maxY - y0 + 1;
    // At least one row and at most the whole box. A box 2000 wide takes 8000 bytes a row, so
    // 4194304 / 8000 gives 524 rows, and a height of 1500 is read as 524, 524 and 452.
    const int band = (int) std::clamp (readBackBandBytes / ((size_t) w * 4), (size_t) 1, (size_t) h);
    if (w != readBackWidth || band != readBackHeight)
    {
        readBackBuffer.assign ((size_t) w * (size_t) band * 4, 0);
        readBackWidth = w;
        readBackHeight = band;
    }
    // Rows and columns beyond the target are left out, as it may be smaller than the framebuffer.
    // Image row y is framebuffer row y, so nothing is flipped.
    for (int first = 0; first < h && y0 + first < target.getHeight(); first += band)
    {
        const int rows = std::min (band, h - first);
        glReadPixels (x0, y0 + first, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, readBackBuffer.data());
        for (int y = first; y < first + rows && y0 + y < target.getHeight(); ++y)
        {
            const uint8_t* source = readBackBuffer.data() + (size_t) (y - first) * (size_t) w * 4;
            uint8_t* row = target.getRow (y0 + y) + 4 * x0;
            for (int x = 0; x < w && x0 + x < target.getWidth(); ++x, source += 4, row += 4)
            {
                row[PixelOffset::alpha] = source[3];
                row[PixelOffset::red] = source[0];
                row[PixelOffset::green] = source[1];
                row[PixelOffset::blue] = source[2];
            }
        }
    }
}

// A target that fits is drawn in one go and may be one step of a longer painting. In the tiled
// case finish is not passed on, because each tile is begun and finished by itself.
void SpriteRenderer::renderTiled (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                                  const SxImageRgbaBytes* initialImage, bool begin, bool finish, bool erase)
{
    const int tile = tileSize();
    if (target.getWidth() <= tile && target.getHeight() <= tile)
    {
        SxBox dirty;
        drawDabs (target, dabs, colorDabs, initialImage, dirty, begin, finish, erase, {});
        return;
    }
    renderTiles (target, dabs, colorDabs, initialImage, begin, erase, tile, nullptr);
}

void SpriteRenderer::renderTiles (SxImageRgbaBytes& target, const std::vector<Sprite*>& dabs, bool colorDabs,
                                  const SxImageRgbaBytes* initialImage, bool begin, bool erase, int tile,
                                  const std::function<void (const SxBox&)>& beforeTile)
{
    if (tile <= 0 || target.isEmpty())
        return;
    // Rounds up, so a remainder gets a tile of its own: a width of 9000 with tiles of 4000 makes 3
    // columns starting at 0, 4000 and 8000, the last one 1000 wide.
    const int columns = (target.getWidth() + tile - 1) / tile;
    const int rows = (target.getHeight() + tile - 1) / tile;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
        {
            const int left = i * tile, top = j * tile;
            const int right = std::min (left + tile - 1, target.getWidth() - 1);
            const int bottom = std::min (top + tile - 1, target.getHeight() - 1);
            const SxBox box ((float) left, (float) top, (float) right, (float) bottom);
            SxImageRgbaBytes piece (right - left + 1, bottom - top + 1);
            copyRect (piece, target, box, SxVertex (0.0f, 0.0f));

            // No framebuffer lives on between tiles, so a continued painting starts from the
            // target's present pixels. With begin set and no initial image, start stays null and
            // the tile begins transparent.
            std::unique_ptr<SxImageRgbaBytes> start;
            if (initialImage != nullptr)
            {
                start = std::make_unique<SxImageRgbaBytes> (piece.getWidth(), piece.getHeight());
                copyRect (*start, *initialImage, box, SxVertex (0.0f, 0.0f));
            }
            else if (! begin)
                start = std::make_unique<SxImageRgbaBytes> (piece);

            // Gets the tile's box in target coordinates, before its dabs are drawn.
            if (beforeTile)
                beforeTile (box);
            SxBox dirty;
            // The offset moves the dabs from target to tile coordinates. With finish set, readBack
            // takes the whole piece, so the dirty box, worked out without the offset, plays no
            // part.
            drawDabs (piece, dabs, colorDabs, start.get(), dirty, true, true, erase,
                      SxVertex (-(float) left, -(float) top));
            copyRect (target, piece, SxBox (0.0f, 0.0f, (float) tile - 1.0f, (float) tile - 1.0f),
                      SxVertex ((float) left, (float) top));
        }
}
