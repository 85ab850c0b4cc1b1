#pragma once

#include "layers/base/SubLayer.h"

// Small layer kinds for the tests of the layer base and the stack. Every kind names itself with a
// class-name literal, as the real kinds do.
namespace TestLayerKinds
{
    // The document photo: returns its own image and never renders.
    class PhotoLayer : public Layer
    {
    public:
        PhotoLayer (int width, int height, PackedColor colour);
        juce::String getClassName() const override { return "TestPhotoLayer"; }
        std::unique_ptr<Layer> createInstance() const override;
        SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
        SxImageRgbaBytes* getPhoto() const noexcept { return photo.get(); }

        int renderCount = 0;

    private:
        SxRef<SxImageRgbaBytes> photo;
    };

    // Paints its image (paint), lets the AFTER FX change it, then lays it over the stack below with
    // the layer's opacity inside the render rectangle. Counts its paints.
    class PaintLayer : public Layer
    {
    public:
        SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
        void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
        void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;
        void randomizeSettings() override { ++randomizeCount; }
        bool acceptsBeforeFx() const override { return true; }
        bool acceptsAfterFx() const override { return true; }

        int paintCount = 0;
        int randomizeCount = 0;
        int level = 0;   // a setting of the kind, stored as "level"

    protected:
        virtual void paint (const RenderContext& context, SxImageRgbaBytes& painted) = 0;

    private:
        SxRef<SxImageRgbaBytes> painted;
    };

    // A solid colour over the stack below.
    class ColourLayer : public PaintLayer
    {
    public:
        explicit ColourLayer (PackedColor colour = packColor (255, 255, 0, 0)) : colour (colour) {}
        juce::String getClassName() const override { return "TestColourLayer"; }
        std::unique_ptr<Layer> createInstance() const override;
        PackedColor colour;

    protected:
        void paint (const RenderContext& context, SxImageRgbaBytes& image) override;
    };

    // Paints the source (after its BEFORE FX), ignoring the layers below: it does not render again when
    // they change, and lays its cached image over the fresh stack on every call.
    class SourceLayer : public PaintLayer
    {
    public:
        SourceLayer() { dependsOnBelow = false; }
        juce::String getClassName() const override { return "TestSourceLayer"; }
        std::unique_ptr<Layer> createInstance() const override;

    protected:
        void paint (const RenderContext& context, SxImageRgbaBytes& image) override;
    };

    // The canvas: kept at index 1 of a stack.
    class CanvasLayer : public ColourLayer
    {
    public:
        CanvasLayer() : ColourLayer (packColor (255, 240, 235, 220)) { savedInLayerPresets = false; }
        juce::String getClassName() const override { return "TestCanvasLayer"; }
        std::unique_ptr<Layer> createInstance() const override;
        bool isCanvasLayer() const override { return true; }
    };

    // BEFORE FX: inverts the colour of the parent's source copy. Counts its calls.
    class InvertBeforeFx : public SubLayer
    {
    public:
        juce::String getClassName() const override { return "TestInvertBeforeFx"; }
        std::unique_ptr<Layer> createInstance() const override;
        FxStage getFxStage() const override { return FxStage::before; }
        void applyAsBeforeFx (const RenderContext& context, SxImageRgbaBytes& image) override;
        int calls = 0;
    };

    // AFTER FX: halves the alpha of the parent's painted image inside the render rectangle.
    class HalveAlphaAfterFx : public SubLayer
    {
    public:
        juce::String getClassName() const override { return "TestHalveAlphaAfterFx"; }
        std::unique_ptr<Layer> createInstance() const override;
        FxStage getFxStage() const override { return FxStage::after; }
        void applyAsAfterFx (const RenderContext& context, SxImageRgbaBytes& image) override;
        int calls = 0;
    };

    // A plain FX of either stage, for ordering tests.
    class StageFx : public SubLayer
    {
    public:
        explicit StageFx (FxStage stage = FxStage::before, juce::String tag = {}) : stage (stage), tag (tag) {}
        juce::String getClassName() const override { return "TestStageFx"; }
        std::unique_ptr<Layer> createInstance() const override;
        FxStage getFxStage() const override { return stage; }
        FxStage stage;
        juce::String tag;
    };
}
