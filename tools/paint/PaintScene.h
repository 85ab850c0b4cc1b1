#pragma once

#include "app/render/StaticImageLayer.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "effects/surface/CanvasEffectV2.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/LayerManagerCallback.h"
#include "layers/stack/LayerManager.h"

#include <utility>
#include <vector>

// The kind a PaintScene paints and how.
struct PaintStyle
{
    juce::String kind { "Impressionism" };   // a registered layer or FX kind, or "CanvasEffectV2"
    juce::String under;                       // a layer kind painted below it (an FX's painting: Impressionism)
    std::vector<std::pair<juce::String, juce::String>> keys;   // stored keys set after the randomisation
};

// One painting of a photo as the application makes it: the photo layer, the canvas layer and the
// painting layers in a stack, rendered at working size (the photo fitted into 2500 x 2500) or at full
// resolution, with the time each step took. By default the painting is one Impressionism layer; a
// Style names another registered kind, a layer below it, or an FX attached to the painting below.
class PaintScene : public LayerManagerCallback, public LayerCallback
{
public:
    using Style = PaintStyle;

    /** Takes the full-resolution photo and its working-size copy (workingSizeOf); the photo's fields
        are the caller's (analysePhotoFields). The style's layers are made in stack order (each
        randomised from the system generator as it is made), then the style's keys are set on the
        styled layer (the canvas for "CanvasEffectV2"). Under another style the canvas is plain: its
        reset weave and no painted edge. getError tells what could not be made. */
    PaintScene (SxRef<SxImageRgbaBytes> photo, SxRef<SxImageRgbaBytes> workingPhoto, const Style& style = Style());
    /** The same, making the working-size copy and the photo's fields here. */
    explicit PaintScene (SxRef<SxImageRgbaBytes> photo, const Style& style = Style());
    ~PaintScene() override;

    /** Empty when the scene was made; otherwise why not. */
    const juce::String& getError() const noexcept { return error; }

    /** The Impressionism painting of the default style (the styled layer when it is one). */
    Impressionism& getPainting() noexcept { return *painting; }
    CanvasEffectV2& getCanvas() noexcept { return *canvasLayer; }
    /** The layer the style names (the canvas for "CanvasEffectV2"; the FX for an FX kind). */
    Layer& getStyledLayer() noexcept { return *styled; }
    /** The photo layer at the bottom, then the canvas and the painting layers. */
    const LayerManager& getStack() const noexcept { return stack; }

    /** The Impressionism painting's reset settings in place of the random ones, with its "seed" setting drawn
        from seed (0 to 100), so the seed still changes the strokes. */
    void useResetSettings (juce::int64 seed);
    const SxImageRgbaBytes& getWorkingPhoto() const noexcept { return *working; }

    struct Timings
    {
        Impressionism::RenderTimings painting;   // the styled (or else the painting) layer's render, by step
        double composite = 0.0;                 // the painting laid over the stack, with its relief
        double canvas = 0.0;                    // the canvas layer's final pass
        double canvasRender = 0.0;              // the canvas layer's render (edge masks and surface)
        double total = 0.0;                     // the whole stack
    };

    /** Renders the whole stack; the result belongs to the scene until the next call. */
    SxImageRgbaBytes* paint (bool fullResolution, Timings& timings);

    /** The photo fitted into the working bounds with its aspect (a copy when it fits already). */
    static SxRef<SxImageRgbaBytes> workingSizeOf (const SxImageRgbaBytes& photo);
    /** workingSizeOf with the photo's fields analysed from it. */
    static SxRef<SxImageRgbaBytes> analysedWorkingCopyOf (const SxImageRgbaBytes& photo);

    /** Sets stored keys on a layer: its settings saved, the keys replaced or added, loaded back. */
    static void setKeys (Layer& layer, const std::vector<std::pair<juce::String, juce::String>>& keys);

    float getRenderScale() override;
    SxImageRgbaBytes* getSourceImage() override { return working.get(); }
    SxImageRgbaBytes* getWorkingImage() override { return full.get(); }

private:
    Layer* append (std::unique_ptr<Layer> layer);

    SxRef<SxImageRgbaBytes> full, working;
    LayerManager stack;
    StaticImageLayer* photoLayer = nullptr;
    CanvasEffectV2* canvasLayer = nullptr;
    Impressionism* painting = nullptr;
    Layer* styled = nullptr;
    juce::String error;
};
