// The signature layer's render on the built resource pack: reproducible dabs, nothing painted without
// strength or tips, the drag preview, and review pictures of a typed and a drawn signature over an
// Impressionism painting.
#include "effects/layers/signature/SignatureFonts.h"
#include "effects/layers/signature/VelimoraSignatureLayer.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"
#include "tools/SxCenterResizePlacementTool.h"

#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/InMemoryResourcePack.h"
#include "support/ReviewPng.h"
#include "support/SourceImageCallback.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace StrokeRenderSupport;

namespace
{
    // The render stack, the callback and the layer under test, joined into one ready scene. The
    // layer is declared last and so destroyed first, while the callback it holds a pointer to
    // still exists.
    struct SignatureScene
    {
        RenderStack stack;
        SourceImageCallback callback { 1, 1 };
        VelimoraSignatureLayer layer;

        // The callback gets the photo before the layer gets the callback, and the layer hears of
        // the document image only after that, so whatever it asks for on the way finds the picture
        // in place.
        explicit SignatureScene (SxRef<SxImageRgbaBytes> photo) : stack (photo)
        {
            callback.image = photo;
            layer.setLayerCallback (&callback);
            layer.documentImageChanged (photo.get(), true);
            SignatureFonts::ensureLoaded();
            // The layer counts the selected font one above its index in the loaded list. The
            // lookup needs that list, which is why ensureLoaded comes first.
            layer.currentSelectedFont = SignatureFonts::indexOfTypeface ("DejaVu Sans") + 1;
            layer.text = "Velimora";
            layer.sigColor = packColor (255, 30, 24, 20);
            layer.sigColorStrength = 1.0f;
            layer.mBrushSize = 0.1f;
            layer.brushThickness = 0.8f;
            layer.tipSizeVariation = 0.4f;
            layer.strokeSeed = 21.0f;
            // The box scales with the photo: at 320 x 200 its centre is (224, 170) and its size
            // 128 x 32, so it spans x 160 to 288 and y 154 to 186. Tests that move the box set
            // centre and size and then call updateGeometry again, as here.
            layer.edgePlacement.centre = SxVertex ((float) photo->getWidth() * 0.7f, (float) photo->getHeight() * 0.85f);
            layer.edgePlacement.size = SxVertex ((float) photo->getWidth() * 0.4f, (float) photo->getHeight() * 0.16f);
            layer.edgePlacement.updateGeometry();
        }

        SxImageRgbaBytes* render()
        {
            // Marks the layer before each call, so that a repeated render and a render after a
            // changed setting are both really asked for.
            layer.setNeedsRender (true);
            return layer.getRenderedImage (stack.context);
        }
    };

    SxRef<SxImageRgbaBytes> smallPhoto()
    {
        // One flat opaque colour, so a pixel that differs from it after a render can only come
        // from paint.
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (320, 200));
        photo->fill (packColor (255, 180, 170, 150));
        return photo;
    }

    // Pixels that differ from the image below by more than a small step.
    int changedPixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        // Walks the size of a, so b must be at least as large. Byte 0 of each pixel is left out
        // and the three colour bytes are compared.
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const uint8_t* p = a.getRow (y) + 4 * x;
                const uint8_t* q = b.getRow (y) + 4 * x;
                // The bytes widen to int before the subtraction, so negative differences survive
                // until abs. Differences of 4, 4 and 4 add up to 12 and do not count; 13 does.
                if (std::abs (p[1] - q[1]) + std::abs (p[2] - q[2]) + std::abs (p[3] - q[3]) > 12)
                    ++n;
            }
        return n;
    }
}

TEST (VelimoraSignatureRender, TwoRendersGiveIdenticalDabsAndWeakStrengthPaintsNone)
{
    seedSystemRandom (11);
    SignatureScene scene (smallPhoto());
    auto* first = scene.render();
    ASSERT_NE (first, nullptr);
    const int dabs = scene.layer.getLastDabCount();
    const auto hash = scene.layer.getLastDabHash();
    // Without a lower bound, two renders that both painted nothing would pass the equality checks
    // below.
    EXPECT_GT (dabs, 20);
    // Taken before the second render, so the later comparison is with the first picture and not
    // with what the layer holds by then.
    const auto bytes = bytesOf (first);
    scene.render();
    EXPECT_EQ (scene.layer.getLastDabCount(), dabs);
    EXPECT_EQ (scene.layer.getLastDabHash(), hash);
    EXPECT_TRUE (bytesOf (scene.layer.getRenderImage()) == bytes);
    // Signature dabs only inside and near the box.
    EXPECT_GT (changedPixels (*scene.layer.getRenderImage(), *scene.stack.below), 200);

    // Only the seed changes here, so a different hash shows that the seed reaches the dabs and
    // that the hash notices it.
    scene.layer.strokeSeed = 77.0f;
    scene.render();
    EXPECT_NE (scene.layer.getLastDabHash(), hash);

    // Checks the dab count as well as the pixels: at so low a strength, dabs that were still
    // painted could stay under the threshold of changedPixels and go unseen.
    scene.layer.sigColorStrength = 0.01f;
    scene.render();
    EXPECT_EQ (scene.layer.getLastDabCount(), 0);
    EXPECT_EQ (changedPixels (*scene.layer.getRenderImage(), *scene.stack.below), 0);
}

TEST (VelimoraSignatureRender, TheFieldAroundTheInkPaintsAsTheWholeGridsField)
{
    // The dabs' field is worked out around the signature only: on a photo above the working grid, with
    // the box in the middle and at a corner, the dabs and the painting must match those of the field
    // worked out over the whole grid.
    struct Case
    {
        const char* name;
        float centreX, centreY;
    };
    for (const auto& c : { Case { "middle", 0.5f, 0.5f }, Case { "bottom right corner", 0.86f, 0.93f } })
    {
        SCOPED_TRACE (c.name);
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (2400, 1600));
        photo->fill (packColor (255, 180, 170, 150));
        SignatureScene scene (photo);
        // The corner case puts the centre at (2064, 1488). With half the size, 320 x 110, the box
        // ends at x 2384 and y 1598, just inside the 2400 x 1600 photo, so the area around it runs
        // into both edges.
        scene.layer.edgePlacement.centre = SxVertex (2400.0f * c.centreX, 1600.0f * c.centreY);
        scene.layer.edgePlacement.size = SxVertex (640.0f, 220.0f);
        scene.layer.edgePlacement.updateGeometry();
        // Set before the first render, because the dabs are compared one by one afterwards and not
        // just by count and hash.
        scene.layer.keepDabs = true;
        seedSystemRandom (15);
        const auto near = bytesOf (scene.render());
        // A copy, since the next render replaces the layer's list. The second list can stay a
        // reference because no render follows it.
        const auto nearDabs = scene.layer.getLastDabs();
        scene.layer.wholeGridField = true;
        // The same seed as before the first render, so both draw the same random numbers and
        // differ only in how the field was worked out.
        seedSystemRandom (15);
        const auto whole = bytesOf (scene.render());
        const auto& wholeDabs = scene.layer.getLastDabs();

        // The loop below uses one index for both lists, so equal sizes are a precondition and not
        // just another expectation.
        ASSERT_GT (nearDabs.size(), 50u);
        ASSERT_EQ (nearDabs.size(), wholeDabs.size());
        float turn = 0.0f;
        for (size_t i = 0; i < nearDabs.size(); ++i)
            turn = std::max (turn, std::abs (nearDabs[i].rotation - wholeDabs[i].rotation));
        EXPECT_LT (turn, 1.0e-4f);
        ASSERT_EQ (near.getSize(), whole.getSize());
        int largest = 0;
        const auto* a = static_cast<const uint8_t*> (near.getData());
        const auto* b = static_cast<const uint8_t*> (whole.getData());
        // Goes over all bytes, alpha included. A difference of one step is let through, as a tiny
        // turn of a dab can tip the rounding of a pixel.
        for (size_t i = 0; i < near.getSize(); ++i)
            largest = std::max (largest, std::abs ((int) a[i] - (int) b[i]));
        EXPECT_LE (largest, 1);
    }
}

TEST (VelimoraSignatureRender, AnEmptyAtlasDrawsNoDabs)
{
    seedSystemRandom (12);
    // Declared before the scene and installed before it is built, so the pack is in place for the
    // render and outlives the layer that reads from it.
    InMemoryResourcePack pack;
    pack.addText ("Brushes_02", "Brushes_05_Atlas", "");
    pack.install();
    SignatureScene scene (smallPhoto());
    // A render without dabs still has to hand back an image, and that image must show the picture
    // below unchanged.
    ASSERT_NE (scene.render(), nullptr);
    EXPECT_EQ (scene.layer.getLastDabCount(), 0);
    EXPECT_EQ (changedPixels (*scene.layer.getRenderImage(), *scene.stack.below), 0);
}

TEST (VelimoraSignatureRender, FullResolutionLeavesNoPaintImageAndTinyScalesStayBounded)
{
    seedSystemRandom (13);
    SignatureScene scene (smallPhoto());
    scene.stack.context.fullResolution = true;
    scene.render();
    // Checked straight after the full-resolution render, before the second render at another scale
    // can leave an image of its own.
    EXPECT_EQ (scene.layer.getSignaturePaintImage(), nullptr);
    scene.stack.context.fullResolution = false;
    // At a ten-thousandth of the size, lengths derived from the scale come close to zero, so the
    // count of dabs must be held by maxDabs.
    scene.stack.context.renderScale = 1.0e-4f;
    scene.render();
    EXPECT_LE (scene.layer.getLastDabCount(), VelimoraSignatureLayer::maxDabs);
}

TEST (VelimoraSignatureRender, DragPreviewIsADarkSilhouetteAtMost61PercentAfterARender)
{
    seedSystemRandom (14);
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (1600, 1000));
    photo->fill (packColor (255, 120, 140, 160));
    SignatureScene scene (photo);
    // The placement tool is fetched after the panel is created, and the calls below pass it on as
    // the source of the change.
    scene.layer.createToolPanel();
    auto* tool = scene.layer.getPlacementTool();
    ASSERT_NE (tool, nullptr);

    // Before any render: a cleared preview, nothing drawn.
    scene.layer.placementChanged (tool, &scene.layer.edgePlacement, scene.layer.edgePlacement, false);
    ASSERT_NE (scene.layer.getPlacementPreview(), nullptr);
    const auto* empty = scene.layer.getPlacementPreview();
    // The preview is a quarter of the photo's width, 1600 / 4 = 400.
    EXPECT_EQ (empty->getWidth(), 400);
    int lit = 0;
    // The low byte of a preview pixel is its alpha, so lit counts pixels that would show at all.
    for (int y = 0; y < empty->getHeight(); ++y)
        for (int x = 0; x < empty->getWidth(); ++x)
            lit += (empty->getPixel (x, y) & 255u) != 0;
    EXPECT_EQ (lit, 0);

    scene.render();
    scene.layer.placementChanged (tool, &scene.layer.edgePlacement, scene.layer.edgePlacement, false);
    const auto* preview = scene.layer.getPlacementPreview();
    ASSERT_NE (preview, nullptr);
    int maxAlpha = 0, shown = 0;
    for (int y = 0; y < preview->getHeight(); ++y)
        for (int x = 0; x < preview->getWidth(); ++x)
        {
            const auto p = preview->getPixel (x, y);
            const int a = (int) (p & 255u);
            maxAlpha = std::max (maxAlpha, a);
            shown += a > 0;
            if (a > 0)
            {
                EXPECT_EQ (p >> 8, 0u);   // black
            }
        }
    // Adding half the divisor rounds 155 * 170 / 255 to the nearest whole number: (52700 + 255) /
    // 510 gives 103. The peak must match exactly, so both a weaker and a stronger preview fail.
    EXPECT_EQ (maxAlpha, (155 * 170 * 2 + 255) / 510);
    EXPECT_GT (shown, 100);
    // The last argument ends the drag: the preview goes, the layer asks for a new render and an
    // undo snapshot is taken. The count of 1 also shows that the two calls with false took none.
    scene.layer.placementChanged (tool, &scene.layer.edgePlacement, scene.layer.edgePlacement, true);
    EXPECT_EQ (scene.layer.getPlacementPreview(), nullptr);
    EXPECT_EQ (scene.callback.undoSnapshots, 1);
    EXPECT_TRUE (scene.layer.needsRender());
    scene.layer.panelsClosed();
}

// Review: a typed signature in DejaVu Sans and a drawn one (the strokes the pad test draws) over an
// Impressionism painting of building.jpg.
TEST (VelimoraSignatureRender, ReviewTypedAndDrawnSignaturesOverAPainting)
{
    seedSystemRandom (15);
    // The directory has to exist before the two review pictures are written into it.
    TestPaths::testOutput ("signature").createDirectory();
    auto photo = fixturePhoto ("building.jpg", 800, 553);
    ASSERT_TRUE (photo.get() != nullptr);
    analysePhotoFields (*photo);
    RenderStack paintingStack (photo);
    Impressionism painting;
    painting.getSettings().seed = 37.0f;
    auto* painted = painting.getRenderedImage (paintingStack.context);
    ASSERT_NE (painted, nullptr);
    // A picture held apart from the painting layer, serving both as the image under the signature
    // and as the reference for the pixel counts.
    auto paintedCopy = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*painted));

    SignatureScene scene (photo);
    // The scene was built on the plain photo, so both the image below and the current image are
    // switched to the painting. The context takes a bare pointer, which paintedCopy keeps valid to
    // the end of the test.
    scene.stack.below = paintedCopy;
    scene.stack.context.currentImage = paintedCopy.get();
    scene.layer.sigColor = packColor (255, 250, 246, 236);
    auto* typed = scene.render();
    ASSERT_NE (typed, nullptr);
    EXPECT_GT (changedPixels (*typed, *paintedCopy), 800);
    writeReviewPng (*typed, "signature/typed-dejavu-over-impressionism.png");

    // Style 1 takes its shape from drawLists, one vertex list per stroke, instead of from the
    // text.
    scene.layer.sigStyle = 1;
    scene.layer.drawLists.clear();
    SxVertexList wave;
    // 61 points from x 40 to 640, swinging between y 55 and 195. At 0.35 radians a step the phase
    // reaches 21, a little over three full waves.
    for (int i = 0; i <= 60; ++i)
        wave.push_back (SxVertex (40.0f + 10.0f * (float) i, 125.0f + 70.0f * std::sin ((float) i * 0.35f)));
    scene.layer.drawLists.push_back (wave);
    // A second stroke of three points at y 200 to 215, past the wave's largest y of 195, so the
    // two do not cross.
    scene.layer.drawLists.push_back ({ SxVertex (80.0f, 200.0f), SxVertex (300.0f, 215.0f), SxVertex (620.0f, 205.0f) });
    auto* drawn = scene.render();
    EXPECT_GT (changedPixels (*drawn, *paintedCopy), 400);
    writeReviewPng (*drawn, "signature/drawn-over-impressionism.png");
}
