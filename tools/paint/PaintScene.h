#pragma once

#include "StandInLayers.h"

#include "app/render/StaticImageLayer.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/LayerManagerCallback.h"
#include "layers/stack/LayerManager.h"

// One Impressionism painting of a photo as the application makes it: the photo layer, the canvas layer
// and the painting layer in a stack, rendered at working size (the photo fitted into 2500 x 2500) or at
// full resolution, with the time each step took.
class PaintScene : public LayerManagerCallback, public LayerCallback
{
public:
    /** Takes the full-resolution photo and its working-size copy (workingSizeOf); the photo's fields
        are the caller's (analysePhotoFields). The painting layer is created here: its settings are
        randomised from the system generator. */
    PaintScene (SxRef<SxImageRgbaBytes> photo, SxRef<SxImageRgbaBytes> workingPhoto);
    ~PaintScene() override;

    Impressionism& getPainting() noexcept { return *painting; }

    /** The painting layer's reset settings in place of the random ones, with its "seed" setting drawn
        from seed (0 to 100), so the seed still changes the strokes. */
    void useResetSettings (juce::int64 seed);
    const SxImageRgbaBytes& getWorkingPhoto() const noexcept { return *working; }

    struct Timings
    {
        Impressionism::RenderTimings painting;   // the painting layer's render, by step
        double composite = 0.0;                 // the painting laid over the stack, with its relief
        double canvas = 0.0;                    // the canvas layer's final pass
        double total = 0.0;                     // the whole stack
    };

    /** Renders the whole stack; the result belongs to the scene until the next call. */
    SxImageRgbaBytes* paint (bool fullResolution, Timings& timings);

    /** The photo fitted into the working bounds with its aspect (a copy when it fits already). */
    static SxRef<SxImageRgbaBytes> workingSizeOf (const SxImageRgbaBytes& photo);

    float getRenderScale() override;
    SxImageRgbaBytes* getSourceImage() override { return working.get(); }
    SxImageRgbaBytes* getWorkingImage() override { return full.get(); }

private:
    SxRef<SxImageRgbaBytes> full, working;
    LayerManager stack;
    StaticImageLayer* photoLayer = nullptr;
    StandInLayers::Canvas* canvasLayer = nullptr;
    Impressionism* painting = nullptr;
};
