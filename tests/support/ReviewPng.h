#pragma once

#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Pictures that tests write for a reviewer: PNG files in build/test-output/<name> (TestPaths::testOutput).
// Each returns true when the file was written.

bool writeReviewPng (const juce::Image& picture, const juce::String& name);

// A colour image, A, R, G, B bytes; straight colour unless premultiplied (as decoders hand over
// partly transparent pictures).
bool writeReviewPng (const SxImageRgbaBytes& image, const juce::String& name, bool premultiplied = false);

// A mask as opaque grey.
bool writeReviewPng (const SxImageAlphaByte& mask, const juce::String& name);
