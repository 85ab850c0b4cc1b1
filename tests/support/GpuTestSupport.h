#pragma once

#include "gpu/chain/FilterShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/chain/GPUImageFilter.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/chain/GPUImageRawDataInput.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/system/DevLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace GpuTestSupport
{
    // The fragment body that hands every byte through unchanged.
    inline juce::String passThroughFragment()
    {
        return FilterShaders::channelOrderFunctions
             + " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
               " void main() { gl_FragColor = swizzleOut (swizzleIn (texture2D (inputImageTexture, textureCoordinate))); }";
    }

    inline SxImageRgbaBytes* makeNoiseImage (int width, int height, unsigned seed)
    {
        auto* image = new SxImageRgbaBytes (width, height);
        std::mt19937 random (seed);
        auto* bytes = image->getData();
        for (size_t i = 0; i < image->getPixelCount() * 4; ++i)
            bytes[i] = (uint8_t) (random() & 0xff);
        return image;
    }

    // Points the tile size at a small texture limit for the object's lifetime.
    struct ScopedTextureLimit
    {
        explicit ScopedTextureLimit (int limit) : saved (maxTextureSize) { maxTextureSize = limit; }
        ~ScopedTextureLimit() { maxTextureSize = saved; }
        int saved;
    };

    // The bytes of a texture's level 0 as stored.
    inline std::vector<uint8_t> readTexture (uint32_t texture, int width, int height)
    {
        std::vector<uint8_t> bytes ((size_t) width * (size_t) height * 4, 0);
        glBindTexture (GL_TEXTURE_2D, texture);
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glGetTexImage (GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture (GL_TEXTURE_2D, 0);
        return bytes;
    }

    // Runs source -> first (-> ... -> last) for the image and reads last's result into a new image of its size.
    inline SxImageRgbaBytes* runChain (GPUImageInput& first, GPUImageOutput& last, const SxImageRgbaBytes& image)
    {
        GPUImageRawDataInput source;
        source.addTarget (&first);
        source.uploadBytes (image.getData(), FrameSize (image.getWidth(), image.getHeight()));
        source.processData();
        auto* result = new SxImageRgbaBytes (image.getWidth(), image.getHeight());
        last.readPixelsInto (*result);
        source.cleanup();
        return result;
    }

    inline SxImageRgbaBytes* runSingleFilter (GPUImageFilter& filter, const SxImageRgbaBytes& image)
    {
        return runChain (filter, filter, image);
    }

    // Collects developer-log lines while alive.
    struct LogCapture
    {
        LogCapture() { DevLog::setSink ([this] (const juce::String& line) { lines.add (line); }); }
        ~LogCapture() { DevLog::setSink (nullptr); }
        bool contains (const juce::String& text) const
        {
            for (auto& line : lines)
                if (line.contains (text))
                    return true;
            return false;
        }
        juce::StringArray lines;
    };
}

// Every GPU test holds renderLock and has the shared context current; a test fails at once when the
// headless context cannot be made.
class GpuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lock = std::make_unique<ScopedRenderLock> (renderLock);
        acquireSharedGLContext();
        auto* holder = GPUImageOpenGLESContext::getShared();
        ASSERT_TRUE (holder != nullptr && holder->hasContext()) << "no headless OpenGL context";
    }

    void TearDown() override { lock.reset(); }

    std::unique_ptr<ScopedRenderLock> lock;
};
