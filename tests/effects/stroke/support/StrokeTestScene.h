#pragma once

#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <memory>

// The small scene of the dab-generation tests: a 64 x 48 colour ramp and a sheet of two tips.
namespace StrokeTestScene
{
    constexpr int photoWidth = 64;
    constexpr int photoHeight = 48;

    // Two tips: 32 x 16 (aspect 2) and 16 x 16.
    inline std::unique_ptr<SpriteSheet> twoTipSheet()
    {
        auto sheet = std::make_unique<SpriteSheet>();
        sheet->setImage (new SxImageRgbaBytes (48, 16), false);
        SpriteTip wide, round;
        wide.box = SxBox (0.0f, 0.0f, 31.0f, 15.0f);
        round.box = SxBox (32.0f, 0.0f, 47.0f, 15.0f);
        sheet->addTip (wide, 0);
        sheet->addTip (round, 1);
        return sheet;
    }

    // Red grows to the right, green downwards, blue constant.
    inline SxRef<SxImageRgbaBytes> rampPhoto()
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photoWidth, photoHeight));
        for (int y = 0; y < photoHeight; ++y)
            for (int x = 0; x < photoWidth; ++x)
                image->setPixel (packColor (255, (uint8_t) (x * 4), (uint8_t) (y * 5), 90), x, y);
        return image;
    }
}
