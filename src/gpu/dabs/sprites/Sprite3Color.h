#pragma once

#include "gpu/dabs/sprites/Sprite.h"

// A dab that also names two fade-pattern tips (indices 0 to 15 into the renderer's fade atlas); the
// two-colour renderer fills their texture coordinates.
class Sprite3Color : public Sprite
{
public:
    static constexpr const char* typeName = "Sprite3Color";

    juce::String getTypeName() const override { return typeName; }

    // The plain dab's fields, then fade tip 1 and fade tip 2 as int32.
    void writeToStream (juce::OutputStream& stream) const override;
    void readFromStream (juce::InputStream& stream, int version) override;

    virtual void setFadeTip1 (int index) { fadeTip1 = index; }
    virtual void setFadeTip2 (int index) { fadeTip2 = index; }
    virtual int getFadeTip1() const { return fadeTip1; }
    virtual int getFadeTip2() const { return fadeTip2; }

    int fadeTip1 = 0;
    int fadeTip2 = 0;
    float fadeCoords1[8] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float fadeCoords2[8] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
};
