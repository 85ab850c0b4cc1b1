#pragma once

class SxImageAlphaByte;

// Local contrast: trunc (min (1, src / blur) 255) with the blur of radius (0 where both are 0, 255 where
// only the blur is), then levels with black point 120, white 255 and gamma parameter 0.5 gamma - 0.1.
void blurredLevelsMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float gamma);

// 255 where src >= its blur of radius - (1 - sensitivity) 12.75, else 0; sensitivity is clamped to 0..1.
// src and dst may be the same mask.
void adaptiveThresholdMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float sensitivity);

// Every byte v becomes fill when low <= v < high, and 255 - fill otherwise.
void bandThresholdMask (SxImageAlphaByte& mask, float low, float high, int fill);
