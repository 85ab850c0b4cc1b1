#pragma once

#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Pictures that tests write for a reviewer: PNG files in build/test-output/<name> (TestPaths::testOutput).
// Each returns true when the file was written.

bool writeReviewPng (const juce::Image& picture, const juce::String& name);

// How the alpha of a colour image (bytes A, R, G, B) reaches the picture.
enum class ReviewAlpha
{
    straight,       // the image's straight colour, with its alpha
    premultiplied,  // colour already premultiplied (as decoders hand over partly transparent pictures)
    dropped         // the colour bytes only, opaque
};
bool writeReviewPng (const SxImageRgbaBytes& image, const juce::String& name, ReviewAlpha alpha = ReviewAlpha::straight);

// The image's straight colour laid over an opaque background.
bool writeReviewPng (const SxImageRgbaBytes& image, const juce::String& name, juce::Colour background);

// A mask as opaque grey.
bool writeReviewPng (const SxImageAlphaByte& mask, const juce::String& name);
