/*
 * Keeps the state of an automatic brush-stroke layer and prepares what its painting needs.
 * Settings start from reset values, are then randomised, and go to and from a property set along
 * with the hand-painted dabs, masks, lights and ellipses. Stored geometry is in source-image
 * pixels, so loading and full-resolution switches stretch it to the size in use. For the automatic
 * dabs, generateStrokes gathers layer size, orientation field and stroke size, asks buildFillMask
 * where paint may go, and passes them to StrokeGrid. Stroke lists own their dabs through raw
 * pointers, which deleteStrokeLists must free before the lists are replaced.
 */
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/panel/VelimoraEffectPanel.h"
#include "effects/stroke/panel/VelimoraToolPanel.h"

#include "effects/stroke/painting/BrushPreview.h"
#include "effects/stroke/FadeSheet.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/StrokeGrid.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/drivers/CompositeDrivers.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/random/RandomFloatSource.h"
#include "imaging/resources/ResourcePack.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "layers/masks/DetailEllipseKeys.h"

#include <cmath>

namespace
{
    // These strings are part of the stored format and are shared by saveSettings and loadSettings.
    // Renaming one makes the value in existing layers unreachable.
    const char* const keyDocWidth = "docSize.x";
    const char* const keyDocHeight = "docSize.y";
    const char* const keyStrokeListSize = "StrokeListSize";
    const char* const keyStrokeListPrefix = "SpriteList_";
    const char* const keySelectiveMask = "SelectiveMaskData";
    const char* const keyDensityBand = "DensityBand";
    const char* const keyMaskRecipe = "SelectMaskRecipe";
    const char* const keyShading = "SxShading";

    // A null image counts as 0 x 0, so callers can pass a missing image without a check of their
    // own.
    SxVertex sizeOf (const SxImageRgbaBytes* image)
    {
        if (image == nullptr)
            return { 0.0f, 0.0f };
        return { (float) image->getWidth(), (float) image->getHeight() };
    }

    // Needed before jlimit: comparisons with NaN are false, so a clamp alone would let NaN through
    // into the settings.
    float finiteOr (float value, float fallback)
    {
        return std::isfinite (value) ? value : fallback;
    }

    // Position and size of every dab stretched per axis.
    void stretchDabs (SpriteList& list, float sx, float sy)
    {
        for (auto* dab : list.dabs)
        {
            // Going from 1000 x 500 to 2000 x 500 gives sx = 2 and sy = 1, so a 10 x 10 dab at
            // (100, 100) becomes 20 x 10 at (200, 100). The rotation is left as it is.
            dab->position.x *= sx;
            dab->position.y *= sy;
            dab->size.x *= sx;
            dab->size.y *= sy;
        }
    }
}

//==============================================================================================
VelimoraEffect::VelimoraEffect()
    : shading (std::make_unique<SxShading>()),
      gpuObjects (std::make_unique<GpuObjects>())
{
    opacitySliderShown = true;
    sourceImageButtonShown = false;
    dependsOnBelow = false;
    // An override in a derived class cannot run during base construction, so a derived effect has
    // to apply its own defaults in its own constructor. The shading object must already exist
    // here, because the reset ends in selectOneDefaultLight.
    VelimoraEffect::resetSettings();
}

VelimoraEffect::~VelimoraEffect()
{
    // GL objects exist only once the shared context does; without it there is nothing to make current.
    if (GPUImageOpenGLESContext::getShared() != nullptr)
    {
        // The members are emptied by hand while the lock is held and the context is current. Left
        // to their own destructors, they would be freed after this body, when the context has
        // already been released.
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        paintedImage = {};
        colorSource = {};
        maskBrush.reset();
        fillMask = {};
        gpuObjects.reset();
        shading.reset();
        bristleReliefMap = {};
        canvasShadeMap = {};
        deleteStrokeLists();
        releaseSharedGLContext();
    }
    // Frees the dabs when there is no shared context. After the branch above the lists are already
    // empty and this does nothing.
    deleteStrokeLists();
}

juce::String VelimoraEffect::getClassName() const { return className; }
std::unique_ptr<Layer> VelimoraEffect::createInstance() const { return std::make_unique<VelimoraEffect>(); }
juce::String VelimoraEffect::getDisplayName() const { return displayName; }
juce::String VelimoraEffect::getTypeName() const { return displayName; }

std::unique_ptr<VelimoraEffectPanel> VelimoraEffect::createAdjustPage()
{
    return std::make_unique<VelimoraEffectPanel> (*this);
}

void VelimoraEffect::getMainUI()
{
    SubLayer::getMainUI();
    // The base call has to come first, as the rows are built on the first page that getTabs
    // returns afterwards. With no page the object still exists but its rows are not built.
    adjustPage = createAdjustPage();
    const auto pages = getTabs();
    if (! pages.empty() && pages.front() != nullptr)
        adjustPage->build (*pages.front());
}

void VelimoraEffect::refreshControls()
{
    if (adjustPage != nullptr)
        adjustPage->refreshControls();
    if (toolControls != nullptr)
        toolControls->refreshControls();
    SubLayer::refreshControls();
}

void VelimoraEffect::updateControlVisibility (bool immediate)
{
    if (adjustPage != nullptr)
        adjustPage->updateControlVisibility (immediate);
}

//==============================================================================================
// Settings.

RandomFloatSource& VelimoraEffect::getRandomSource() const noexcept
{
    return randomSource != nullptr ? *randomSource : RandomFloatSource::system();
}

void VelimoraEffect::resetSettings()
{
    setOpacity (1.0f);
    ellipses.clear();
    // The reset comes before the randomising, which writes over it; in the other order the random
    // values would be lost. Outside construction randomizeSettings is dispatched virtually, so a
    // derived version runs.
    VelimoraSettingsTable::reset (settings);
    subStyle = 2;
    randomizeSettings();
}

void VelimoraEffect::randomizeSettings()
{
    VelimoraSettingsTable::randomize (settings, getRandomSource());
    // Randomising also discards the user's lights, since only one light with default values is
    // left afterwards.
    selectOneDefaultLight();
    if (! tabs.empty())
        refreshControls();
}

void VelimoraEffect::selectOneDefaultLight()
{
    // The first light object stays (panels and callers hold it); only its values return to default.
    auto& lights = shading->lights;
    // Covers both an empty list and a null first entry, so that front() can be dereferenced below.
    if (lights.empty() || lights.front() == nullptr)
    {
        lights.clear();
        lights.push_back (std::make_unique<SxLight>());
    }
    lights.resize (1);
    auto& light = *lights.front();
    light = SxLight();
    const float direction[3] = { -0.5f, -0.5f, 0.70710677f };
    // The squares add up to 0.25 + 0.25 + 0.5 = 1, so the division only takes out rounding. It
    // keeps the direction at unit length if the three numbers are ever changed.
    const float length = std::sqrt (direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (int i = 0; i < 3; ++i)
        light.direction[i] = direction[i] / length;
    light.selected = true;
}

void VelimoraEffect::blendStrokeSize (float a, float target, float weight)
{
    if (target < 0.0f)
        target = 0.08f + 0.22f * getRandomSource().nextFloat();
    // A negative or NaN weight fails this test and a is used instead. An infinite weight passes it
    // but becomes 0 on the next line, which leaves the size unchanged.
    float w = weight >= 0.0f ? weight : a;
    w = juce::jlimit (0.0f, 1.0f, finiteOr (w, 0.0f));
    // A NaN or positive infinite target falls back to the current size, so a size already within
    // 0..1 stays put.
    target = juce::jlimit (0.0f, 1.0f, finiteOr (target, settings.mBrushSize));
    // With size 0.2, target 0.6 and weight 0.25 the result is 0.2 + 0.4 x 0.25 = 0.3. Weight 1
    // lands on the target.
    settings.mBrushSize += (target - settings.mBrushSize) * w;
}

SxVertex VelimoraEffect::getSourceImageSize() const
{
    return sizeOf (layerCallback != nullptr ? layerCallback->getSourceImage() : nullptr);
}

void VelimoraEffect::saveSettings (SxPropertySet& set, const SaveOptions& options) const
{
    auto& shared = ManualBrushValues::shared();
    // The settings table is written in three groups, placed before the base keys, after them and
    // after the nested sets, so the calls must keep this order to keep the key order.
    VelimoraSettingsTable::save (settings, shared, set, VelimoraKeyGroup::beforeBaseKeys);
    SubLayer::saveSettings (set, options);
    VelimoraSettingsTable::save (settings, shared, set, VelimoraKeyGroup::own);

    // The size is stored beside the coordinates because loadSettings needs it to work out the
    // stretch for another source image.
    const SxVertex docSize = getSourceImageSize();
    set.setFloat (keyDocWidth, docSize.x);
    set.setFloat (keyDocHeight, docSize.y);

    savePointMaskStrokes (pointMasks, set);
    // Loading asks for the indices 0 to count - 1, so the lists are numbered without gaps.
    set.setInt (keyStrokeListSize, (int) strokeLists.size());
    for (size_t i = 0; i < strokeLists.size(); ++i)
        SpriteList::save (strokeLists[i], set, keyStrokeListPrefix + juce::String ((int) i));
    selectiveMask.save (set, keySelectiveMask);
    saveMaskList (densityBands, set, keyDensityBand);
    saveSelectMaskRecipe (maskRecipe, set, keyMaskRecipe);
    shading->save (set, keyShading);

    VelimoraSettingsTable::save (settings, shared, set, VelimoraKeyGroup::afterNestedSets);
    DetailEllipseKeys::save (ellipses, set, docSize);
}

void VelimoraEffect::loadSettings (const SxPropertySet& set, const SaveOptions& options)
{
    // This also overwrites the hand-brush values shared by the whole process, not just this
    // layer's settings.
    VelimoraSettingsTable::load (settings, ManualBrushValues::shared(), set);
    // The loop below appends, so without this the old lists would stay in front of the loaded
    // ones.
    deleteStrokeLists();

    loadedDocSize = SxVertex (finiteOr (set.getFloatValue (keyDocWidth, 0.0f), 0.0f),
                              finiteOr (set.getFloatValue (keyDocHeight, 0.0f), 0.0f));
    const SxVertex sourceSize = getSourceImageSize();
    // Decided once, so that stroke lists, selective mask and density bands are either all
    // stretched or all left alone. Point masks and ellipses receive the sizes in their own load
    // calls and must not be stretched again here.
    const bool follow = isUsableRescale (sourceSize, loadedDocSize);

    loadPointMaskStrokes (pointMasks, set, loadedDocSize, sourceSize);

    const int listCount = storedCountBoundedByEntries (set, keyStrokeListSize);
    for (int i = 0; i < listCount; ++i)
    {
        SpriteList list;
        SpriteList::load (list, set, keyStrokeListPrefix + juce::String (i));
        if (follow)
            stretchDabs (list, sourceSize.x / loadedDocSize.x, sourceSize.y / loadedDocSize.y);
        // From here the layer owns the dabs, and deleteStrokeLists frees them.
        strokeLists.push_back (std::move (list));
    }

    selectiveMask.load (set, keySelectiveMask);
    loadMaskList (densityBands, set, keyDensityBand);
    if (follow)
    {
        selectiveMask.transform (sourceSize, loadedDocSize);
        transformMaskList (densityBands, sourceSize, loadedDocSize);
    }
    loadSelectMaskRecipe (maskRecipe, set, keyMaskRecipe);
    shading->load (set, keyShading);

    DetailEllipseKeys::load (ellipses, set, sourceSize);

    // Makes strokeListsNeedReorienting report true, as rotation, luminance and colours of the
    // loaded dabs have to be read again from the photo.
    strokeListsLoaded = true;
    refreshControls();
    SubLayer::loadSettings (set, options);
}

//==============================================================================================
// Caches and document size.

void VelimoraEffect::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    SubLayer::documentImageChanged (image, flag);
    releaseCaches();
    pointMasks.clear();
    ellipses.clear();
}

void VelimoraEffect::releaseCaches()
{
    SubLayer::releaseCaches();
    // Until the next render getLayerImageSize falls back to the render image, or to the source
    // image without one.
    paintedImage = {};
    maskBrush.reset();
}

void VelimoraEffect::rescaleStoredGeometry (const SxVertex& toSize, const SxVertex& fromSize)
{
    // Tested before anything is touched, so an unusable pair of sizes leaves all the geometry as
    // it was instead of partly stretched.
    if (! isUsableRescale (toSize, fromSize))
        return;

    maskBrush.reset();
    for (auto& list : strokeLists)
        stretchDabs (list, toSize.x / fromSize.x, toSize.y / fromSize.y);
    for (auto& stroke : pointMasks)
        stroke.rescale (toSize, fromSize);
    selectiveMask.transform (toSize, fromSize);
    transformMaskList (densityBands, toSize, fromSize);
    for (auto& e : ellipses)
    {
        e.updateRotation();
        e.rescale (toSize, fromSize, scaleStretch);
    }
}

void VelimoraEffect::deleteStrokeLists()
{
    // Clearing the vector alone would leak the dabs, as the lists hold plain pointers.
    for (auto& list : strokeLists)
        for (auto* dab : list.dabs)
            delete dab;
    strokeLists.clear();
}

void VelimoraEffect::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    rescaleStoredGeometry (sizeOf (newImage), sizeOf (oldImage));
}

void VelimoraEffect::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    // The arguments swap places compared with enterFullResolution, so the two calls undo each
    // other: entering 4000 x 3200 from 1000 x 800 multiplies by 4, leaving multiplies by 0.25.
    rescaleStoredGeometry (sizeOf (oldImage), sizeOf (newImage));
}

//==============================================================================================
// Hooks.

VelimoraEffect::Factors VelimoraEffect::getRecipeStrokeScale() const { return {}; }

float VelimoraEffect::getScaledStrokeSize (float f)
{
    // Styles 9 and 10 are the two Impression entries at the end of listBrushAtlases. At mBrushSize
    // 0.2 they give 0.2 x 45 + 20 = 29, the others 0.2 x 25 + 15 = 20. generateStrokes repeats
    // this rule, so change both together.
    const bool large = settings.brushStyle == 9 || settings.brushStyle == 10;
    const float base = large ? settings.mBrushSize * 45.0f + 20.0f : settings.mBrushSize * 25.0f + 15.0f;
    return adjustStrokeSize (f * base);
}


void VelimoraEffect::deselectEllipses()
{
    for (auto& e : ellipses)
        e.selected = false;
}

void VelimoraEffect::prepareRender (float) {}
void VelimoraEffect::prepareColorSource (SxImageRgbaBytes&, const RenderContext&) {}

SxRef<SxImageRgbaBytes> VelimoraEffect::loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                        juce::String& indexText, const RenderContext& context, int&, int&)
{
    const auto entries = listBrushAtlases();
    if (entries.empty())
        return {};
    // The clamp keeps a stored style usable when a derived effect lists fewer atlases: too high an
    // index picks the last entry.
    const auto& e = entries[(size_t) juce::jlimit (0, (int) entries.size() - 1, settings.brushStyle)];
    const juce::String group = context.preview && e.group == "Brushes_02" ? juce::String ("Brushes_02_Small") : e.group;
    auto image = loadResourceRgba (group, e.image);

    densityFactor = e.densityFactor;
    sizeFactor = e.sizeFactor;
    bristleFactor = e.bristleFactor;

    // The index always comes from the full-size group.
    const auto index = loadResourceText (e.group, e.index);
    if (index.isEmpty())
        return {};
    // Written only once an index was found, so a failed call leaves the caller's text alone. The
    // image itself may still be null here, so callers must test the result and not the text.
    indexText = index;
    return image;
}

std::vector<BrushAtlasEntry> VelimoraEffect::listBrushAtlases() const
{
    // brushStyle is an index into this list, so reordering or inserting entries changes the brush
    // of stored layers and breaks the test for styles 9 and 10. New entries belong at the end.
    return {
        { "Brushes_02", "Brushes_05", "Brushes_05_Atlas", 1.0f, 1.0f, 1.0f },
        { "Brushes_02", "Brushes_06", "Brushes_06_Atlas", 1.15f, 0.85f, 1.0f },
        { "Brushes_02", "Brushes_Design", "Brushes_Design_Atlas", 1.5f, 0.7f, 0.65f },
        { "Brushes_02", "Velimo_Brush_New_Style_1", "Velimo_Brush_New_Style_1_Atlas", 1.0f, 0.75f, 0.25f },
        { "Brushes_02", "Velimo_Brush_New_Style_2", "Velimo_Brush_New_Style_2_Atlas", 1.15f, 0.85f, 0.25f },
        { "Brushes_02", "Velimo_Brush_New_Style_Design", "Velimo_Brush_New_Style_Design_Atlas", 1.5f, 0.85f, 0.25f },
        { "Brushes_02", "Velimo_Brush_Ver_2_1", "Velimo_Brush_Ver_2_1_Atlas", 1.2f, 0.85f, 0.25f },
        { "Brushes_02", "Velimo_Brush_Ver_2_2", "Velimo_Brush_Ver_2_2_Atlas", 1.2f, 0.85f, 0.25f },
        { "Brushes_Abstract", "Abstract_01", "Abstract_01_atlas", 1.05f, 1.0f, 0.5f },
        { "Brushes_02", "Velimo_Brush_Ver_2_Impression_2", "Velimo_Brush_Ver_2_Impression_2_Atlas", 1.75f, 0.75f, 1.0f },
        { "Brushes_02", "Velimo_Brush_Ver_2_Impression", "Velimo_Brush_Ver_2_Impression_Atlas", 1.75f, 0.75f, 1.0f },
    };
}

int VelimoraEffect::getBrushAtlasCount() const { return (int) listBrushAtlases().size(); }

void VelimoraEffect::loadFadeTextures (SpriteSheet*& sheet)
{
    // The previous pointer in sheet is overwritten without being deleted, so the caller must have
    // dealt with it beforehand.
    sheet = FadeSheet::compose ("Brush_Fades", "Brush_Fades_2", "Canvas_Fades").release();
}

void VelimoraEffect::clearBorder (SxImageRgbaBytes& image, int n)
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    if (n < 1 || w <= 0 || h <= 0 || image.getData() == nullptr)
        return;
    // Alpha is byte 0 of each A,R,G,B pixel.
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = image.getRow (y);
        // The far edge is one row wider than the near one: with h = 10 and n = 1, row 0 and rows 8
        // and 9 are cleared. An image no larger than 2n + 1 in either direction loses its alpha
        // entirely.
        const bool wholeRow = y < n || y >= h - (n + 1);
        for (int x = 0; x < w; ++x)
            if (wholeRow || x < n || x >= w - (n + 1))
                row[(size_t) x * 4] = 0;
    }
}

void VelimoraEffect::applyArtisticOverlay (SxImageRgbaBytes& source, const RenderContext& context)
{
    // usesArtisticOverlay is false in this class, so the overlay works only for derived effects
    // that switch it on.
    if (! usesArtisticOverlay() || settings.overlayTextureFileName.isEmpty() || settings.overlayStrength == 0.0f)
        return;
    const char* group = context.preview ? "Thumbnail_Artistic_Overlay" : VelimoraSettingsTable::overlayGroup;
    auto texture = loadResourceRgba (group, settings.overlayTextureFileName);
    // A missing texture leaves the colour source unchanged. A strength setting of 0.8 is applied
    // as 0.6.
    if (texture.get() != nullptr)
        overlayGpu (&source, texture.get(), settings.overlayStrength * 0.75f);
}

float VelimoraEffect::getManualDabSize()
{
    return adjustManualDabSize (ManualBrushValues::shared().multiBrushSize * 0.85f);
}

VelimoraEffect::Factors VelimoraEffect::getPreviewColorWeights() const { return {}; }

void VelimoraEffect::toggleInitialFill()
{
    // Fill and remove flags flip together so that strokes keep their contrast with the starting
    // fill. A second call restores both.
    settings.initialFill = ! settings.initialFill;
    for (auto& stroke : pointMasks)
        stroke.shouldRemove = ! stroke.shouldRemove;
}

SxVertex VelimoraEffect::getLayerImageSize() const
{
    if (paintedImage.get() != nullptr)
        return sizeOf (paintedImage.get());
    if (renderImage.get() != nullptr)
        return sizeOf (renderImage.get());
    return getSourceImageSize();
}

SxRef<SxImageAlphaByte> VelimoraEffect::buildFillMask (const RenderContext&)
{
    // generateStrokes takes its grid size from the same function, which keeps the mask and the
    // grid pixel for pixel alike.
    const SxVertex size = getLayerImageSize();
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte ((int) size.x, (int) size.y));
    // With no image there is nothing to fill, but the caller still gets a mask object and not
    // null.
    if (mask->isEmpty())
        return mask;
    switch (settings.strokeFillStyle)
    {
        case 0:
            std::fill (mask->getData(), mask->getData() + mask->getPixelCount(), (uint8_t) 255);
            break;
        // Nothing is written, so this case relies on a new mask starting out as all 0.
        case 1:
            break;
        default:
            // A single density band is not enough to be used; the curves of the selective mask
            // decide then.
            if (densityBands.size() >= 2)
                rasteriseMaskList (densityBands, *mask);
            else
                fillMaskCurves (selectiveMask, *mask);
            break;
    }
    return mask;
}
void VelimoraEffect::addMaskHolderControls (SxComponent*) {}
void VelimoraEffect::generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                      const RenderContext& context, float sizeFactor, float densityFactor,
                                      float bristleFactor)
{
    const SxVertex size = getLayerImageSize();
    // The inputs below keep only a raw pointer to this field, so the local reference must live
    // until both passes are done.
    const auto field = photoOrientationField();
    StrokeGrid::Inputs in;
    in.colourSource = source;
    in.sheet = sheet;
    in.orientation = field.get();
    in.width = (int) size.x;
    in.height = (int) size.y;
    in.scale = context.renderScale;
    in.sizeFactor = sizeFactor;
    in.densityFactor = densityFactor;
    in.bristleFactor = bristleFactor;

    // The size rule of getScaledStrokeSize, applied here directly: an override of that hook does not
    // change the automatic strokes.
    const bool large = settings.brushStyle == 9 || settings.brushStyle == 10;
    const float base = large ? settings.mBrushSize * 45.0f + 20.0f : settings.mBrushSize * 25.0f + 15.0f;
    // With mBrushSize 0.2, an ordinary style, render scale 2 and size factor 0.85 this is 20 x 2 x
    // 0.85 = 34, before adjustStrokeSize.
    const float strokeSize = adjustStrokeSize (base * context.renderScale * sizeFactor);

    const auto mask = buildFillMask (context);
    // An override of buildFillMask may return null, which skips the main pass but not the detail
    // pass.
    if (mask.get() != nullptr)
        StrokeGrid::appendMainPass (dabs, in, *mask, settings, strokeSize, *this);
    // Runs second so that the detail dabs stand behind the main ones in the list. Each pass seeds
    // the generator itself, so leaving this one out of previews does not alter the main dabs.
    if (! context.preview)
        StrokeGrid::appendDetailPass (dabs, in, ellipses, settings);
}

void VelimoraEffect::shuffleDabs (std::vector<Sprite*>& dabs)
{
    // Without a start position the whole list is mixed, including dabs from earlier passes. The
    // swaps use up numbers of the shared generator, so the call affects later draws until the next
    // reseed.
    StrokeGrid::shuffle (dabs);
}

//==============================================================================================
// Callbacks.

void VelimoraEffect::ellipsesChanged()
{
    refreshControls();
    pushUndoState();
}
