/*
 * Checks the tensor fields worked out from colour images and byte masks. Stripes with a known
 * angle show that the tensors point the right way: meanTensor averages a field, eigenDirection
 * turns the average into an angle and angleDistance compares it with the angle drawn. Other tests
 * fix the working grid, the resize flags and the scale factor. The rest build an expected field
 * with CImg, or by a second route through the tested functions, and compare the planes byte for
 * byte, except that the field near the ink need only agree within float rounding.
 */
#include "imaging/filters/TensorFields.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <CImg.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    // Sinusoidal stripes whose lines run at angleDegrees (0 = along x, 90 = along y).
    double stripeValue (int x, int y, double angleDegrees, double period)
    {
        const double a = angleDegrees * M_PI / 180.0;
        // This is the position measured at right angles to the lines. At 0 degrees it is simply y,
        // so the value changes from row to row and the lines run along x.
        const double across = -x * std::sin (a) + y * std::cos (a);
        // The result stays within 0.5..254.5, so the casts to uint8_t in the callers cannot wrap.
        return 127.5 + 127.0 * std::sin (2.0 * M_PI * across / period);
    }

    SxImageRgbaBytes stripeImage (int w, int h, double angleDegrees, double period)
    {
        SxImageRgbaBytes image (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (uint8_t) stripeValue (x, y, angleDegrees, period);
                // The three colour channels get the same byte that stripeMask stores, so image and
                // mask carry the same pattern.
                image.setPixel (packColor (255, v, v, v), x, y);
            }
        return image;
    }

    std::unique_ptr<SxImageAlphaByte> stripeMask (int w, int h, double angleDegrees, double period)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask->at (x, y) = (uint8_t) stripeValue (x, y, angleDegrees, period);
        return mask;
    }

    struct MeanTensor { double xx = 0, xy = 0, yy = 0; };

    // Mean over the inner half of the field, away from the borders.
    MeanTensor meanTensor (const TensorField& f)
    {
        MeanTensor m;
        int count = 0;
        // For a field 1001 wide this takes columns 250..749. A field needs at least two samples
        // each way, or count stays 0 and the divisions below have nothing to average.
        for (int y = f.height() / 4; y < 3 * f.height() / 4; ++y)
            for (int x = f.width() / 4; x < 3 * f.width() / 4; ++x)
            {
                // The entries are averaged rather than the angles, because directions wrap at 180
                // degrees: 179 and 1 would average to 90, although both lie almost along x.
                m.xx += f.at (x, y, TensorField::xx);
                m.xy += f.at (x, y, TensorField::xy);
                m.yy += f.at (x, y, TensorField::yy);
                ++count;
            }
        m.xx /= count;
        m.xy /= count;
        m.yy /= count;
        return m;
    }

    // Direction of the eigenvector with the larger (major) or smaller eigenvalue, in degrees 0..180.
    double eigenDirection (const MeanTensor& t, bool major)
    {
        // This is the closed form for a symmetric 2 x 2 matrix. With xx = 1, yy = 0 and xy = 0 it
        // gives 0, so the major direction is x and the minor one is 90 degrees.
        const double majorAngle = 0.5 * std::atan2 (2.0 * t.xy, t.xx - t.yy);
        double a = (major ? majorAngle : majorAngle + M_PI / 2) * 180.0 / M_PI;
        while (a < 0) a += 180.0;
        while (a >= 180.0) a -= 180.0;
        return a;
    }

    double angleDistance (double a, double b)
    {
        // Directions 180 degrees apart are the same line: 179 and 1 differ by 178, which folds to
        // a distance of 2.
        const double d = std::fmod (std::abs (a - b), 180.0);
        return std::min (d, 180.0 - d);
    }
}

TEST (TensorFields, WorkingGridKeepsTheLongerSideAt1001)
{
    struct Case { int w, h, gw, gh; };
    // Small images are enlarged to the grid as well as large ones reduced. For 4000 x 3000 the
    // exact shorter side would be 750.75 and the grid has 751; for 6000 x 10 it would be 1.67 and
    // the grid has 2.
    const Case cases[] = { { 4000, 3000, 1001, 751 }, { 3000, 4000, 751, 1001 }, { 500, 500, 1001, 1001 },
                           { 1, 1, 1001, 1001 }, { 6000, 10, 1001, 2 }, { 10, 6000, 2, 1001 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << "x" << c.h);
        const auto grid = tensorWorkingGrid (c.w, c.h);
        EXPECT_EQ (grid.width, c.gw);
        EXPECT_EQ (grid.height, c.gh);
    }
}

TEST (TensorFields, StructureTensorsOfStripesFollowTheStripes)
{
    for (double angle : { 0.0, 45.0, 90.0, 135.0 })
    {
        SCOPED_TRACE (angle);
        const auto field = computeStructureTensors (stripeImage (400, 300, angle, 24.0), 1.75f, 1.0f);
        ASSERT_EQ (field.width(), 1001);
        ASSERT_EQ (field.height(), 751);
        ASSERT_FALSE (field.isEmpty());
        // The gradient runs across the stripes, so the minor eigenvector lies along them.
        EXPECT_LT (angleDistance (eigenDirection (meanTensor (field), false), angle), 5.0);
    }
}

TEST (TensorFields, DiffusionTensorsSmoothAlongTheStripes)
{
    for (double angle : { 0.0, 60.0, 90.0 })
    {
        SCOPED_TRACE (angle);
        const auto fromImage = diffusionTensorsFromImage (stripeImage (300, 200, angle, 20.0), false, false, 1.75f, 1.0f);
        ASSERT_EQ (fromImage.width(), 1001);
        ASSERT_EQ (fromImage.height(), 667);
        // The major eigenvector is asked for here, where the structure tensors above use the minor
        // one: diffusion is strongest along the stripes, while the gradient is strongest across
        // them.
        EXPECT_LT (angleDistance (eigenDirection (meanTensor (fromImage), true), angle), 5.0);

        const auto fromMask = diffusionTensorsFromMask (*stripeMask (300, 200, angle, 20.0), false, false, 1.75f, 1.0f);
        EXPECT_LT (angleDistance (eigenDirection (meanTensor (fromMask), true), angle), 5.0);

        // This field keeps the mask's own size instead of the working grid, so it has far fewer
        // samples, and the angle gets a wider tolerance.
        const auto local = maskTensorField (*stripeMask (120, 80, angle, 12.0));
        ASSERT_EQ (local.width(), 120);
        ASSERT_EQ (local.height(), 80);
        ASSERT_FALSE (local.isEmpty());
        EXPECT_LT (angleDistance (eigenDirection (meanTensor (local), true), angle), 8.0);
    }
}

TEST (TensorFields, DiffusionTensorsScaleWithTheImageSize)
{
    // A 2048-wide image whose pixels are doubled copies of a 1024-wide one samples the same grid
    // values, so only the size factor (2 against 1) differs.
    const auto small = stripeImage (1024, 512, 30.0, 40.0);
    SxImageRgbaBytes large (2048, 1024);
    // Halving the coordinates makes 2 x 2 blocks. Column x of the grid reads floor(x * 2048 /
    // width) in the large image, and half of that, rounded down, is the column read in the small
    // one.
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 2048; ++x)
            large.setPixel (small.getPixel (x / 2, y / 2), x, y);

    const auto a = diffusionTensorsFromImage (small, false, false, 1.75f, 1.0f);
    const auto b = diffusionTensorsFromImage (large, false, false, 1.75f, 1.0f);
    ASSERT_EQ (a.width(), b.width());
    ASSERT_EQ (a.height(), b.height());
    // The stride is 97 * 7 = 679 samples and the last index is 4947 * 7 = 34629, so the comparison
    // covers points spread over the first 35 rows of a plane 1001 wide.
    for (auto c : { TensorField::xx, TensorField::xy, TensorField::yy })
        for (int i = 0; i < 5000; i += 97)
            EXPECT_FLOAT_EQ (b.plane (c)[(size_t) i * 7], 2.0f * a.plane (c)[(size_t) i * 7]);
}

TEST (TensorFields, SizesFollowTheResizeFlags)
{
    const auto image = stripeImage (240, 160, 0.0, 16.0);
    struct Case { bool resizeBack, fullSize; int w, h; };
    // Either flag alone is enough to get the image's own size back, and setting both changes
    // nothing more. Without them 240 x 160 gives 1001 x 667.
    const Case cases[] = { { false, false, 1001, 667 }, { true, false, 240, 160 }, { false, true, 240, 160 }, { true, true, 240, 160 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.resizeBack << c.fullSize);
        const auto f = diffusionTensorsFromImage (image, c.resizeBack, c.fullSize, 1.75f, 0.0f);
        EXPECT_EQ (f.width(), c.w);
        EXPECT_EQ (f.height(), c.h);
        EXPECT_FALSE (f.isEmpty());
        const auto m = diffusionTensorsFromMask (*stripeMask (240, 160, 0.0, 16.0), c.resizeBack, c.fullSize, 1.75f, 1.0f);
        EXPECT_EQ (m.width(), c.w);
        EXPECT_EQ (m.height(), c.h);
    }
}

TEST (TensorFields, LargeImagesGiveTheFieldOfTheirNearestReduction)
{
    // The grid samples the image as CImg's nearest resize of the whole image would: the image reduced
    // by that resize gives the same structure tensors, value for value, above and below the grid size.
    struct Case
    {
        const char* name;
        int width, height;
    };
    // The first two sizes make the grid skip pixels, while the last makes it repeat them, since
    // 640 x 480 is enlarged to 1001 x 751.
    const Case cases[] = { { "wide, above the grid", 2003, 1500 }, { "tall, above", 777, 1601 }, { "below the grid", 640, 480 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes image (c.width, c.height);
        // The casts wrap on purpose-built ramps and products, so neighbouring pixels differ and a
        // sample taken one pixel off would show up in the tensors.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                image.setPixel (packColor (255, (uint8_t) (x * 3 + y), (uint8_t) ((x * y) >> 4), (uint8_t) (y * 5 - x)), x, y);
        const auto grid = tensorWorkingGrid (c.width, c.height);
        cimg_library::CImg<unsigned char> planes ((unsigned int) c.width, (unsigned int) c.height, 1, 3);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k)
                    planes (x, y, 0, k) = image.getRow (y)[x * 4 + PixelOffset::red + k];
        // In CImg -100 means 100 percent, which keeps the depth and the three channels, and the
        // final 1 selects nearest-neighbour interpolation.
        planes.resize (grid.width, grid.height, -100, -100, 1);
        SxImageRgbaBytes reduced (grid.width, grid.height);
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x)
                reduced.setPixel (packColor (255, planes (x, y, 0, 0), planes (x, y, 0, 1), planes (x, y, 0, 2)), x, y);
        // The reduced image already has the grid's size, so its own sampling is one to one and any
        // difference must come from how the full image was sampled.
        const auto fromImage = computeStructureTensors (image, 1.75f, 1.0f);
        const auto fromReduced = computeStructureTensors (reduced, 1.75f, 1.0f);
        ASSERT_EQ (fromImage.width(), grid.width);
        ASSERT_EQ (fromImage.height(), grid.height);
        for (auto k : { TensorField::xx, TensorField::xy, TensorField::yy })
            EXPECT_EQ (std::memcmp (fromImage.plane (k), fromReduced.plane (k), sizeof (float) * (size_t) grid.width * (size_t) grid.height), 0);
    }
}

// A mask's structure tensors are those of the grey picture that holds the mask's byte in its three
// colour planes, value for value, for sizes on and off the working grid.
TEST (TensorFields, MaskStructureTensorsEqualThoseOfItsGreyPicture)
{
    for (const auto& [w, h] : { std::pair { 640, 480 }, std::pair { 2100, 1300 }, std::pair { 333, 777 } })
    {
        SCOPED_TRACE (testing::Message() << w << " x " << h);
        SxImageAlphaByte mask (w, h);
        SxImageRgbaBytes grey (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The blocks give 0, 90 or 180 and the product adds at most 15, so the value peaks
                // at 195 and fits a byte. The blocks supply strong edges and the product fine
                // texture.
                const auto v = (uint8_t) (((x / 37 + y / 23) % 3) * 90 + ((x * y) & 15));
                mask.at (x, y) = v;
                grey.setPixel (packColor (255, v, v, v), x, y);
            }
        const auto fromMask = computeStructureTensors (mask, 1.75f, 1.0f);
        const auto fromGrey = computeStructureTensors (grey, 1.75f, 1.0f);
        ASSERT_EQ (fromMask.width(), fromGrey.width());
        ASSERT_EQ (fromMask.height(), fromGrey.height());
        // The sizes have to be asserted equal first, because n from the grey field also sets how
        // many bytes are read from the mask's field.
        const size_t n = (size_t) fromGrey.width() * (size_t) fromGrey.height();
        for (auto k : { TensorField::xx, TensorField::xy, TensorField::yy })
            EXPECT_EQ (std::memcmp (fromMask.plane (k), fromGrey.plane (k), sizeof (float) * n), 0);
    }
    // A mask without pixels must give an empty field rather than an enlarged grid.
    EXPECT_TRUE (computeStructureTensors (SxImageAlphaByte (0, 0), 1.75f, 1.0f).isEmpty());
}

TEST (TensorFields, StructureTensorsEqualCImgsOfTheSampledPlanes)
{
    // Planes blurred apart and a grey mask worked out on one plane: still CImg's own structure tensors of
    // the three sampled planes, value for value, for a mask (flat, blocks with signed slopes) and a colour picture.
    struct Case
    {
        const char* name;
        int width, height;
        bool colour;
        int fill;  // -1: blocks of 170 and 255 on 0
    };
    const Case cases[] = { { "mask blocks, above the grid", 2400, 1300, false, -1 }, { "mask blocks, below the grid", 300, 500, false, -1 },
                           { "flat mask", 400, 300, false, 170 }, { "colour", 1700, 900, true, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask (c.width, c.height);
        SxImageRgbaBytes image (c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                // For 2400 x 1300 the box covers columns 481..1799 and rows 434..865. The strokes
                // inside it make edges between 170 and 255 next to the outer edge against 0, so
                // slopes of both signs occur.
                const bool inBox = x > c.width / 5 && x < c.width * 3 / 4 && y > c.height / 3 && y < c.height * 2 / 3;
                const bool stroke = (x / 7 + y / 11) % 4 == 0 || (x + 2 * y) % 37 < 3;
                const auto v = (uint8_t) (c.fill >= 0 ? c.fill : inBox ? (stroke ? 255 : 170) : 0);
                mask.at (x, y) = v;
                // The three channels differ, so the colour case fails if one plane is mistaken for
                // another or worked out for all three.
                image.setPixel (packColor (255, v, (uint8_t) ((x * 3 + y) & 255), (uint8_t) (255 - v / 2)), x, y);
            }
        const auto grid = tensorWorkingGrid (c.width, c.height);
        cimg_library::CImg<float> expected ((unsigned int) grid.width, (unsigned int) grid.height, 1, 3);
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x)
            {
                // Nearest sampling rounds down: in a mask 2400 wide, grid column 1 reads 1 * 2400
                // / 1001 = 2 and column 1000 reads 2397, so the index stays inside the mask. The
                // product is taken in 64 bits to rule out overflow.
                const int sx = (int) ((int64_t) x * c.width / grid.width), sy = (int) ((int64_t) y * c.height / grid.height);
                // Colour bytes start at offset 1 of each four-byte pixel, after alpha. A mask
                // repeats its single byte in the three planes.
                for (int k = 0; k < 3; ++k)
                    expected (x, y, 0, k) = c.colour ? (float) image.getRow (sy)[4 * sx + 1 + k] : (float) mask.at (sx, sy);
            }
        // The order matters: the blur comes first, then the stretch to 0..255, then the tensors.
        // normalize takes its minimum and maximum over the three planes together, so stretching
        // each plane by itself would give other gradients.
        expected.blur (1.0f, true, false);
        expected.normalize (0.0f, 255.0f);
        expected = expected.get_structure_tensors (true);
        // The second blur smooths the tensors themselves, and its 2.75 is the sum of the 1.75 and
        // 1.0 passed to computeStructureTensors below.
        expected.blur (2.75f, true, false);

        const auto field = c.colour ? computeStructureTensors (image, 1.75f, 1.0f) : computeStructureTensors (mask, 1.75f, 1.0f);
        ASSERT_EQ (field.width(), grid.width);
        ASSERT_EQ (field.height(), grid.height);
        // The enumerator is used directly as the CImg channel, so xx, xy and yy must keep CImg's
        // order of 0, 1, 2.
        for (auto k : { TensorField::xx, TensorField::xy, TensorField::yy })
            EXPECT_EQ (std::memcmp (field.plane (k), expected.data (0, 0, 0, (unsigned int) k), sizeof (float) * (size_t) grid.width * (size_t) grid.height), 0);
    }
}

TEST (TensorFields, MaskFieldEqualsCImgDiffusionTensorsOfThreeEqualPlanes)
{
    // The mask's field smooths one plane for all three: it must equal CImg's diffusion tensors of the
    // mask in three planes, value for value, on the grid and at full size, for glyph-like and flat masks.
    struct Case
    {
        const char* name;
        int width, height;
        bool fullSize;
        int fill;  // -1: glyph-like blocks of 170 and 255 on 0
    };
    // The empty and the flat mask have no edges, so there the tensors do not get a direction from
    // the picture and the result still has to match exactly.
    const Case cases[] = { { "blocks, above the grid", 2400, 1300, false, -1 }, { "blocks, full size", 300, 200, true, -1 },
                           { "empty", 500, 400, false, 0 }, { "flat", 400, 500, false, 170 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask (c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const bool inBox = x > c.width / 5 && x < c.width * 3 / 4 && y > c.height / 3 && y < c.height * 2 / 3;
                const bool stroke = (x / 7 + y / 11) % 4 == 0 || (x + 2 * y) % 37 < 3;
                mask.at (x, y) = (uint8_t) (c.fill >= 0 ? c.fill : inBox ? (stroke ? 255 : 170) : 0);
            }
        // At full size the grid equals the mask, and the sampling below reduces to x * width /
        // width = x.
        const auto grid = c.fullSize ? TensorGridSize { c.width, c.height } : tensorWorkingGrid (c.width, c.height);
        cimg_library::CImg<float> expected ((unsigned int) grid.width, (unsigned int) grid.height, 1, 3);
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x)
                for (int k = 0; k < 3; ++k)
                    expected (x, y, 0, k) = mask.at ((int) ((int64_t) x * c.width / grid.width), (int) ((int64_t) y * c.height / grid.height));
        // CImg does the blur, stretch, gradients and second blur inside this call and replaces the
        // three planes by xx, xy and yy. The 2.75 is again 1.75 + 1.0, and the final false asks
        // for the tensors and not their square roots.
        expected.diffusion_tensors (0.0f, 1.0f, 1.0f, 2.75f, false);
        // The factor follows the mask's longer side, not the grid's: 2400 gives 2.34375, and 300
        // at full size gives about 0.29.
        expected *= (float) std::max (c.width, c.height) / 1024.0f;

        const auto field = diffusionTensorsFromMask (mask, false, c.fullSize, 1.75f, 1.0f);
        ASSERT_EQ (field.width(), grid.width);
        ASSERT_EQ (field.height(), grid.height);
        for (auto k : { TensorField::xx, TensorField::xy, TensorField::yy })
            EXPECT_EQ (std::memcmp (field.plane (k), expected.data (0, 0, 0, (unsigned int) k), sizeof (float) * (size_t) grid.width * (size_t) grid.height), 0);
    }
}

TEST (TensorFields, FieldNearTheInkEqualsTheWholeGridsField)
{
    // The field worked out around the mask's ink must equal the whole grid's field over the ink's box
    // (two grid samples wider) within float rounding: glyph-like blocks in a small box in the middle, at a
    // corner and at an edge, a single dot, an empty and a flat mask.
    struct Case
    {
        const char* name;
        int width, height;
        int left, top, right, bottom;  // the inked box; fill 255 everywhere when left < 0
    };
    // Box edges are inclusive. The empty case has right = -1, so no pixel passes the box test, and
    // the flat case has left = -1, which fills the whole mask.
    const Case cases[] = { { "700 x 250 box in the middle", 4000, 3000, 1650, 1375, 2350, 1625 },
                           { "box at the top left corner", 3000, 4000, 0, 0, 400, 300 },
                           { "box at the bottom right edge", 2400, 1300, 1900, 1100, 2399, 1299 },
                           { "one dot", 2000, 1500, 1000, 700, 1003, 703 },
                           { "empty", 1600, 1200, 0, 0, -1, -1 },
                           { "flat", 900, 700, -1, -1, -1, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask (c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const bool inBox = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                const bool stroke = (x / 9 + y / 13) % 4 == 0 || (x + 2 * y) % 41 < 5;
                mask.at (x, y) = (uint8_t) (c.left < 0 ? 255 : inBox ? (stroke ? 255 : 170) : 0);
            }
        const auto whole = diffusionTensorsFromMask (mask, false, false, 1.75f, 1.0f);
        const auto near = diffusionTensorsNearMask (mask, 1.75f, 1.0f);
        ASSERT_EQ (near.width(), whole.width());
        ASSERT_EQ (near.height(), whole.height());
        const int gw = whole.width(), gh = whole.height();
        // The empty and flat cases have no ink box to limit the comparison, so they are compared
        // over the whole grid.
        const bool everywhere = c.left < 0 || c.right < 0;
        // Maps the ink box to grid samples and widens it by two, clamped to the grid. In the first
        // case columns 1650..2350 of 4000 become 412..588 and then 410..590. Samples beyond this
        // margin are not compared, so the near field is free to differ there.
        const int x0 = everywhere ? 0 : std::max (0, c.left * gw / c.width - 2);
        const int x1 = everywhere ? gw - 1 : std::min (gw - 1, c.right * gw / c.width + 2);
        const int y0 = everywhere ? 0 : std::max (0, c.top * gh / c.height - 2);
        const int y1 = everywhere ? gh - 1 : std::min (gh - 1, c.bottom * gh / c.height + 2);
        // Dividing the size factor out again lets one limit serve each mask size; for 4000 pixels
        // the field is about 3.9 times larger than its unscaled tensors.
        const float scale = (float) std::max (c.width, c.height) / 1024.0f;
        float largest = 0.0f;
        for (auto k : { TensorField::xx, TensorField::xy, TensorField::yy })
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    largest = std::max (largest, std::abs (near.at (x, y, k) - whole.at (x, y, k)) / scale);
        // The tensors of the unscaled field lie within 0..1.
        EXPECT_LT (largest, 1.0e-6f);
    }
}
