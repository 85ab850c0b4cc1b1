// Pictures of the main window: the top bar's icons (44 x 44, shown at 22 x 22) and its shadow, the
// ADJUST column's show and hide arrows, the randomize-settings button, the pan tool, the splitter bar
// and its grip, and the layer panel's four buttons (70 x 88, shown at 35 x 44).

#include "KitPicture.h"

#include <cmath>

namespace
{
    // Both colours have to stay above mainWindowPictures: hand, shuffle and sourcePicture are
    // given copies of them while that table is being initialised, and objects in one file are
    // initialised in the order in which they are written.
    const juce::Colour iconInk (218, 220, 222);
    const juce::Colour accent (79, 195, 212);

    // The width is a fraction of the picture's width, not a pixel count: the default gives 3.3
    // pixels on a 44 pixel icon.
    juce::PathStrokeType stroke (float w, float width = 0.075f)
    {
        return juce::PathStrokeType (w * width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    }

    // Appends an open V whose point is the tip. The angle is the direction the arrow points in, in
    // radians with y running downwards, so 0 is right and half pi is down. Each barb lies 2.5
    // radians (about 143 degrees) away from that direction, which puts it behind the tip: for half
    // pi the barbs sit 0.8 of the size above the tip and 0.6 to either side.
    void arrowHead (juce::Path& p, juce::Point<float> tip, float angle, float size)
    {
        const auto a = tip + juce::Point<float> (std::cos (angle + 2.5f), std::sin (angle + 2.5f)) * size;
        const auto b = tip + juce::Point<float> (std::cos (angle - 2.5f), std::sin (angle - 2.5f)) * size;
        p.startNewSubPath (a);
        p.lineTo (tip);
        p.lineTo (b);
    }

    // Turns a function that only builds a path into a complete drawing, stroked in the icon ink.
    // The shape receives the width alone and uses it for both axes, so it suits square pictures.
    // Shape and width are captured by value because the result is stored in the table and called
    // after this function has returned.
    KitPicture::Draw icon (std::function<void (juce::Path&, float)> shape, float width = 0.075f)
    {
        return [shape, width] (juce::Graphics& g, float w, float)
        {
            juce::Path p;
            shape (p, w);
            g.setColour (iconInk);
            g.strokePath (p, stroke (w, width));
        };
    }

    // A folder with a photo's mountain peeking out.
    void drawGetPhoto (juce::Graphics& g, float w, float)
    {
        juce::Path folder;
        // The outline runs clockwise from the top left: a raised tab up to 0.40, a short slope,
        // then the lower top edge of the body. closeSubPath supplies the left side.
        folder.startNewSubPath (w * 0.12f, w * 0.30f);
        folder.lineTo (w * 0.40f, w * 0.30f);
        folder.lineTo (w * 0.46f, w * 0.38f);
        folder.lineTo (w * 0.88f, w * 0.38f);
        folder.lineTo (w * 0.88f, w * 0.80f);
        folder.lineTo (w * 0.12f, w * 0.80f);
        folder.closeSubPath();
        g.setColour (iconInk);
        g.strokePath (folder, stroke (w));
        // The hill needs a path of its own because it has another colour and a thinner line, 2.64
        // pixels against the folder's 3.3 at 44 pixels.
        juce::Path hill;
        hill.startNewSubPath (w * 0.24f, w * 0.72f);
        hill.lineTo (w * 0.42f, w * 0.52f);
        hill.lineTo (w * 0.54f, w * 0.64f);
        hill.lineTo (w * 0.62f, w * 0.56f);
        hill.lineTo (w * 0.76f, w * 0.72f);
        g.setColour (accent);
        g.strokePath (hill, stroke (w, 0.06f));
    }

    // A tray with an arrow dropping into it.
    void saveShape (juce::Path& p, float w)
    {
        // The tray is left open at the top, and the arrow comes down through that opening.
        p.startNewSubPath (w * 0.18f, w * 0.56f);
        p.lineTo (w * 0.18f, w * 0.82f);
        p.lineTo (w * 0.82f, w * 0.82f);
        p.lineTo (w * 0.82f, w * 0.56f);
        p.startNewSubPath (w * 0.5f, w * 0.14f);
        p.lineTo (w * 0.5f, w * 0.64f);
        // The tip lies just beyond the end of the shaft, so the rounded joint covers the shaft's
        // end, and it stops well above the tray's floor at 0.82.
        arrowHead (p, { w * 0.5f, w * 0.66f }, juce::MathConstants<float>::halfPi, w * 0.2f);
    }

    void cropShape (juce::Path& p, float w)
    {
        // Two L shapes, each the other's mirror image across the diagonal. They cross at (0.30,
        // 0.30) and (0.70, 0.70) and so enclose the square between 0.30 and 0.70, with the ends
        // sticking out as on a crop tool.
        p.startNewSubPath (w * 0.30f, w * 0.10f);
        p.lineTo (w * 0.30f, w * 0.70f);
        p.lineTo (w * 0.90f, w * 0.70f);
        p.startNewSubPath (w * 0.10f, w * 0.30f);
        p.lineTo (w * 0.70f, w * 0.30f);
        p.lineTo (w * 0.70f, w * 0.90f);
    }

    // A curved arrow turning back (undo) or forward (redo).
    void turnShape (juce::Path& p, float w, bool forward)
    {
        // The points are written for undo. X reflects them about the vertical centre line for
        // redo, so 0.24 becomes 0.76, while s = 1 leaves them where they are.
        const float s = forward ? -1.0f : 1.0f;
        const float cx = w * 0.5f;
        auto X = [&] (float x) { return cx + s * (x - cx); };
        p.startNewSubPath (X (w * 0.24f), w * 0.42f);
        p.cubicTo (X (w * 0.40f), w * 0.22f, X (w * 0.80f), w * 0.26f, X (w * 0.80f), w * 0.56f);
        p.cubicTo (X (w * 0.80f), w * 0.74f, X (w * 0.64f), w * 0.82f, X (w * 0.48f), w * 0.82f);
        // The angle does not pass through X, so it is mirrored by hand: a direction a reflects to
        // pi - a, and pi - (pi + 0.9) is -0.9. Change both values together, or the two icons stop
        // matching.
        arrowHead (p, { X (w * 0.22f), w * 0.44f }, forward ? -0.9f : juce::MathConstants<float>::pi + 0.9f, w * 0.18f);
    }

    void magnifier (juce::Path& p, float w, bool plus)
    {
        // The lens has its centre at 0.39 and a radius of 0.23, so its rim crosses the diagonal at
        // about 0.55. The handle starts at 0.56 and its thick stroke joins the rim without
        // entering the glass.
        p.addEllipse (w * 0.16f, w * 0.16f, w * 0.46f, w * 0.46f);
        p.startNewSubPath (w * 0.56f, w * 0.56f);
        p.lineTo (w * 0.84f, w * 0.84f);
        p.startNewSubPath (w * 0.28f, w * 0.39f);
        p.lineTo (w * 0.50f, w * 0.39f);
        // The horizontal bar above serves both signs; zooming in adds a vertical bar of the same
        // length through the same centre.
        if (plus)
        {
            p.startNewSubPath (w * 0.39f, w * 0.28f);
            p.lineTo (w * 0.39f, w * 0.50f);
        }
    }

    // Half painted, half photo: a square split by its diagonal, one half filled.
    void drawOriginal (juce::Graphics& g, float w, float)
    {
        const auto box = juce::Rectangle<float> (w * 0.18f, w * 0.18f, w * 0.64f, w * 0.64f);
        // These three corners make the upper left half, cut along the diagonal from bottom left to
        // top right.
        juce::Path half;
        half.startNewSubPath (box.getTopLeft());
        half.lineTo (box.getBottomLeft());
        half.lineTo (box.getTopRight());
        half.closeSubPath();
        g.setColour (accent);
        g.fillPath (half);
        g.setColour (iconInk);
        // The outline comes after the fill because half of its width lies inside the box and has
        // to cover the triangle's straight edges.
        g.drawRoundedRectangle (box, w * 0.04f, w * 0.07f);
    }

    void drawInfo (juce::Graphics& g, float w, float)
    {
        g.setColour (iconInk);
        g.drawEllipse (w * 0.14f, w * 0.14f, w * 0.72f, w * 0.72f, w * 0.07f);
        // Dot and stem are both centred on 0.5: the dot spans 0.45 to 0.55 and the stem 0.455 to
        // 0.545.
        g.fillEllipse (w * 0.45f, w * 0.26f, w * 0.10f, w * 0.10f);
        g.fillRoundedRectangle (w * 0.455f, w * 0.42f, w * 0.09f, w * 0.32f, w * 0.03f);
    }

    // Four small squares: the maker's other products.
    void drawProducts (juce::Graphics& g, float w, float)
    {
        g.setColour (iconInk);
        // The remainder picks the column and the integer quotient the row, so i = 2 lands at x
        // 0.18 and y 0.54. The squares run from 0.18 to 0.82 on both axes, which keeps the group
        // centred.
        for (int i = 0; i < 4; ++i)
            g.drawRoundedRectangle (w * (0.18f + 0.36f * (float) (i % 2)), w * (0.18f + 0.36f * (float) (i / 2)),
                                    w * 0.28f, w * 0.28f, w * 0.05f, w * 0.06f);
    }

    void newsShape (juce::Path& p, float w)
    {
        p.addRoundedRectangle (w * 0.16f, w * 0.20f, w * 0.68f, w * 0.60f, w * 0.06f);
        // The text lines fall at 0.36, 0.50 and 0.64, evenly about the middle of the sheet, which
        // spans 0.20 to 0.80.
        for (int i = 0; i < 3; ++i)
        {
            p.startNewSubPath (w * 0.28f, w * (0.36f + 0.14f * (float) i));
            p.lineTo (w * 0.72f, w * (0.36f + 0.14f * (float) i));
        }
    }

    // A die showing five.
    void drawRandomize (juce::Graphics& g, float w, float)
    {
        g.setColour (iconInk);
        g.drawRoundedRectangle (w * 0.16f, w * 0.16f, w * 0.68f, w * 0.68f, w * 0.12f, w * 0.07f);
        // The listed points are the pips' centres. fillEllipse takes a top left corner, hence the
        // shift by 0.055, half of the 0.11 diameter.
        for (auto c : { juce::Point<float> (0.33f, 0.33f), { 0.67f, 0.33f }, { 0.5f, 0.5f }, { 0.33f, 0.67f }, { 0.67f, 0.67f } })
            g.fillEllipse (w * (c.x - 0.055f), w * (c.y - 0.055f), w * 0.11f, w * 0.11f);
    }

    // The top bar's shadow: dark at the top, clear at the bottom.
    void drawTopBarShadow (juce::Graphics& g, float w, float h)
    {
        // Both ends are black and only the alpha changes, so the shadow fades without shifting in
        // tone. The final false makes the gradient linear rather than radial.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha (0.0f), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    // A chevron on a dark tab pointing left (show the column) or right (hide it).
    KitPicture::Draw columnArrow (bool left)
    {
        return [left] (juce::Graphics& g, float w, float h)
        {
            g.setColour (juce::Colour (52, 52, 52));
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.2f);
            juce::Path p;
            const float cx = w * 0.5f, cy = h * 0.5f, s = h * 0.22f;
            // The sign d flips the chevron about the centre. At 82 x 60, s is 13.2: pointing left,
            // the open ends are at x 47.6 and the tip at 34.4; pointing right, the two swap.
            const float d = left ? 1.0f : -1.0f;
            p.startNewSubPath (cx + d * s * 0.5f, cy - s);
            p.lineTo (cx - d * s * 0.5f, cy);
            p.lineTo (cx + d * s * 0.5f, cy + s);
            g.setColour (accent);
            g.strokePath (p, juce::PathStrokeType (h * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
    }

    // Two crossing arrows that shuffle the settings.
    KitPicture::Draw shuffle (juce::Colour ink, juce::Colour plate)
    {
        // Both colours are taken by value, as the drawing runs after shuffle has returned.
        return [ink, plate] (juce::Graphics& g, float w, float)
        {
            // The normal state passes a transparent plate and gets the arrows alone; the over and
            // down states get a disc, which has to be painted before the arrows or it would hide
            // them.
            if (! plate.isTransparent())
            {
                g.setColour (plate);
                g.fillEllipse (w * 0.12f, w * 0.12f, w * 0.76f, w * 0.76f);
            }
            juce::Path p;
            // This curve falls from 0.36 to 0.64 and the second one rises over the same span, so
            // they cross exactly at (0.5, 0.5). Each end control point is level with its end
            // point, so the curves arrive horizontally and the arrowheads can use an angle of 0.
            p.startNewSubPath (w * 0.26f, w * 0.36f);
            p.cubicTo (w * 0.46f, w * 0.36f, w * 0.54f, w * 0.64f, w * 0.74f, w * 0.64f);
            arrowHead (p, { w * 0.76f, w * 0.64f }, 0.0f, w * 0.1f);
            p.startNewSubPath (w * 0.26f, w * 0.64f);
            p.cubicTo (w * 0.46f, w * 0.64f, w * 0.54f, w * 0.36f, w * 0.74f, w * 0.36f);
            arrowHead (p, { w * 0.76f, w * 0.36f }, 0.0f, w * 0.1f);
            g.setColour (ink);
            g.strokePath (p, stroke (w, 0.05f));
        };
    }

    // An open hand outline: four fingers and a thumb.
    KitPicture::Draw hand (juce::Colour ink)
    {
        return [ink] (juce::Graphics& g, float w, float)
        {
            g.setColour (ink);
            // The fingers start at 0.28, 0.40, 0.52 and 0.64, and the last one ends at 0.73, the
            // palm's right edge. The outer two begin 0.06 lower to look shorter. Every finger
            // reaches below 0.46, where the palm starts, so that no gap shows between them.
            for (int i = 0; i < 4; ++i)
                g.fillRoundedRectangle (w * (0.28f + 0.12f * (float) i), w * (0.18f + (i == 0 || i == 3 ? 0.06f : 0.0f)),
                                        w * 0.09f, w * 0.40f, w * 0.045f);
            g.fillRoundedRectangle (w * 0.28f, w * 0.46f, w * 0.45f, w * 0.34f, w * 0.12f);
            juce::Path thumb;
            // The thumb is built with its top centre at the origin, so the rotation turns it about
            // that end; translating first would swing it around the picture's corner instead.
            // After the turn its free end is at (0.22, 0.46) and the other end lies near (0.41,
            // 0.64), hidden inside the palm.
            thumb.addRoundedRectangle (-w * 0.045f, 0.0f, w * 0.09f, w * 0.26f, w * 0.045f);
            thumb.applyTransform (juce::AffineTransform::rotation (-0.8f).translated (w * 0.22f, w * 0.46f));
            g.fillPath (thumb);
        };
    }

    void drawResizerBar (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (88, 88, 88), 0.0f, 0.0f, juce::Colour (40, 40, 40), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
        // The one pixel highlight goes on after the gradient, which covers the whole bar and would
        // otherwise paint over it.
        g.setColour (juce::Colour (110, 110, 110));
        g.fillRect (0.0f, 0.0f, w, 1.0f);
    }

    void drawGrip (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (170, 170, 170));
        // At 12 pixels the three bars start at y 2.4, 6.0 and 9.6 and are 1.44 high, so their
        // edges are softened by antialiasing.
        for (int i = 0; i < 3; ++i)
            g.fillRect (w * 0.15f, h * (0.2f + 0.3f * (float) i), w * 0.7f, h * 0.12f);
    }

    // The layer panel's buttons: a symbol on a plate; the pressed form is lit.
    KitPicture::Draw layerButton (std::function<void (juce::Path&, float, float)> shape, bool pressed)
    {
        // Unlike icon, this passes the height to the shape too, because the buttons are 70 x 88
        // and not square.
        return [shape, pressed] (juce::Graphics& g, float w, float h)
        {
            // Only the pressed form has a plate. It covers x 7 to 63 and y 19.4 to 68.6 of the 70
            // x 88 picture, and the symbols have to stay within that area to sit on it.
            if (pressed)
            {
                g.setColour (juce::Colour (39, 39, 39));
                g.fillRoundedRectangle (w * 0.1f, h * 0.22f, w * 0.8f, h * 0.56f, w * 0.12f);
            }
            juce::Path p;
            shape (p, w, h);
            g.setColour (pressed ? accent : iconInk);
            g.strokePath (p, juce::PathStrokeType (w * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
    }

    void plusShape (juce::Path& p, float w, float h)
    {
        // The two arms are fractions of different sides: at 70 x 88 the upright is 24.6 pixels
        // long and the crossbar 30.8.
        p.startNewSubPath (w * 0.5f, h * 0.36f);
        p.lineTo (w * 0.5f, h * 0.64f);
        p.startNewSubPath (w * 0.28f, h * 0.5f);
        p.lineTo (w * 0.72f, h * 0.5f);
    }

    void fxShape (juce::Path& p, float w, float h)
    {
        // A star of four strokes: an effect.
        for (int i = 0; i < 4; ++i)
        {
            // Each stroke passes through the centre, so four steps of 45 degrees over half a turn
            // give eight rays. Both offsets use the width, which keeps the star round on a picture
            // that is taller than wide: the radius is 16.8 pixels at 70.
            const float a = juce::MathConstants<float>::pi * (float) i / 4.0f;
            p.startNewSubPath (w * 0.5f - std::cos (a) * w * 0.24f, h * 0.5f - std::sin (a) * w * 0.24f);
            p.lineTo (w * 0.5f + std::cos (a) * w * 0.24f, h * 0.5f + std::sin (a) * w * 0.24f);
        }
    }

    void removeShape (juce::Path& p, float w, float h)
    {
        // The bin's body is open at the top and narrows towards its floor; the separate lid above
        // is wider than the body, and the gap between them is about 3.5 pixels at a height of 88.
        p.startNewSubPath (w * 0.30f, h * 0.40f);
        p.lineTo (w * 0.34f, h * 0.66f);
        p.lineTo (w * 0.66f, h * 0.66f);
        p.lineTo (w * 0.70f, h * 0.40f);
        p.startNewSubPath (w * 0.24f, h * 0.36f);
        p.lineTo (w * 0.76f, h * 0.36f);
    }

    void duplicateShape (juce::Path& p, float w, float h)
    {
        p.addRoundedRectangle (w * 0.24f, h * 0.38f, w * 0.36f, h * 0.24f, w * 0.04f);
        // The rear sheet is drawn only where the front one would not cover it. Nothing here is
        // filled, so a complete second rectangle would show its lines through the front sheet; the
        // path therefore starts just above the front sheet's top and stops just right of its side.
        p.startNewSubPath (w * 0.40f, h * 0.34f);
        p.lineTo (w * 0.40f, h * 0.32f);
        p.lineTo (w * 0.76f, h * 0.32f);
        p.lineTo (w * 0.76f, h * 0.54f);
        p.lineTo (w * 0.64f, h * 0.54f);
    }


    // A layer row's background band: a divider about an eighth from the left, grip dots at the top.
    KitPicture::Draw rowBackground (juce::Colour band)
    {
        return [band] (juce::Graphics& g, float w, float h)
        {
            g.setGradientFill (juce::ColourGradient (band.brighter (0.08f), 0.0f, 0.0f, band.darker (0.08f), 0.0f, h, false));
            g.fillRect (0.0f, 0.0f, w, h);
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            // The divider's position scales with the row (x 64 at a width of 512), but its
            // thickness is a fixed 2 pixels.
            g.fillRect (w * 0.125f, h * 0.12f, 2.0f, h * 0.76f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            // The dots have fixed sizes: 4 pixels wide and 8 apart, starting 28 left of the
            // middle. In a 512 pixel row they run from x 228 to 288.
            for (int i = 0; i < 8; ++i)
                g.fillEllipse (w * 0.5f - 28.0f + 8.0f * (float) i, 4.0f, 4.0f, 4.0f);
        };
    }

    void drawNamePill (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (58, 58, 58));
        // A radius of half the height makes both ends semicircles: 17 for the 34 pixel high shape
        // in a 36 pixel picture.
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, (h - 2.0f) * 0.5f);
    }

    void drawVisibleDot (juce::Graphics& g, float w, float)
    {
        g.setColour (juce::Colour (230, 244, 246));
        // The pale disc has to come first: the smaller accent disc leaves a rim of it visible,
        // 0.12 of the width or 4.8 pixels at 40.
        g.fillEllipse (w * 0.1f, w * 0.1f, w * 0.8f, w * 0.8f);
        g.setColour (accent);
        g.fillEllipse (w * 0.22f, w * 0.22f, w * 0.56f, w * 0.56f);
    }

    void drawHiddenDot (juce::Graphics& g, float w, float)
    {
        g.setColour (juce::Colour (70, 70, 70));
        g.fillEllipse (w * 0.2f, w * 0.2f, w * 0.6f, w * 0.6f);
    }

    void drawDimmedDot (juce::Graphics& g, float w, float)
    {
        g.setColour (juce::Colour (140, 140, 140));
        // This has the size and place of the accent disc in drawVisibleDot, without the pale rim.
        g.fillEllipse (w * 0.22f, w * 0.22f, w * 0.56f, w * 0.56f);
    }

    // A framed picture: a sun over two hills.
    KitPicture::Draw sourcePicture (juce::Colour ink)
    {
        return [ink] (juce::Graphics& g, float w, float)
        {
            const auto frame = juce::Rectangle<float> (w * 0.12f, w * 0.2f, w * 0.76f, w * 0.6f);
            g.setColour (ink);
            g.drawRoundedRectangle (frame, w * 0.05f, w * 0.07f);
            g.fillEllipse (w * 0.58f, w * 0.3f, w * 0.14f, w * 0.14f);
            juce::Path hills;
            // The hills start and end on the frame's lower corners, so their fill runs into the
            // outline and the two read as one solid base.
            hills.startNewSubPath (frame.getX(), frame.getBottom());
            hills.lineTo (w * 0.36f, w * 0.46f);
            hills.lineTo (w * 0.52f, w * 0.62f);
            hills.lineTo (w * 0.64f, w * 0.52f);
            hills.lineTo (frame.getRight(), frame.getBottom());
            hills.closeSubPath();
            g.fillPath (hills);
        };
    }

    // The FX call-out's entry background (shown while hovered or pressed) and its separator line.
    void drawFxEntry (juce::Graphics& g, float w, float h)
    {
        g.setColour (accent.withAlpha (0.55f));
        // The 4 pixel margin keeps the highlight clear of the picture's edges: 508 x 64 remains of
        // 516 x 72.
        g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 10.0f);
    }

    void drawFxSeparator (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    void drawPadlock (juce::Graphics& g, float w, float)
    {
        const auto ink = juce::Colour (70, 70, 70);
        g.setColour (ink);
        g.fillRoundedRectangle (w * 0.22f, w * 0.44f, w * 0.56f, w * 0.42f, w * 0.06f);
        juce::Path shackle;
        // JUCE measures arc angles clockwise from twelve o'clock, so minus to plus half pi is the
        // upper half. The arc's ends come down at x 0.32 and 0.68 on the body's top edge, y 0.44,
        // which joins the shackle to the lock.
        shackle.addCentredArc (w * 0.5f, w * 0.44f, w * 0.18f, w * 0.2f, 0.0f, -juce::MathConstants<float>::halfPi,
                               juce::MathConstants<float>::halfPi, true);
        g.strokePath (shackle, juce::PathStrokeType (w * 0.08f));
    }

    // A style-browser tile: a dark band with a lighter top edge; the pressed one turquoise.
    KitPicture::Draw presetTile (juce::Colour band)
    {
        return [band] (juce::Graphics& g, float w, float h)
        {
            g.setColour (band);
            // The inset leaves room for the 2 pixel outline, which is centred on this same edge
            // and reaches 1 pixel beyond it.
            g.fillRoundedRectangle (2.0f, 4.0f, w - 4.0f, h - 8.0f, 6.0f);
            g.setColour (band.brighter (0.3f));
            g.drawRoundedRectangle (2.0f, 4.0f, w - 4.0f, h - 8.0f, 6.0f, 2.0f);
        };
    }

    // Names in braces build one KitPicture each, and the omitted last two fields stay 0, marking
    // no slice of a wider drawing. The lambdas exist because turnShape and magnifier take an extra
    // flag that icon cannot pass on.
    const KitPictureGroup mainWindowPictures {
        { "preset_tile_png", 214, 56, presetTile (juce::Colour (92, 92, 92)) },
        { "preset_tile_pressed_png", 214, 56, presetTile (juce::Colour (79, 195, 212)) },
        { "topbar_getphoto_png", 44, 44, drawGetPhoto },
        { "topbar_save_png", 44, 44, icon (saveShape) },
        { "topbar_crop_png", 44, 44, icon (cropShape) },
        { "topbar_undo_png", 44, 44, icon ([] (juce::Path& p, float w) { turnShape (p, w, false); }) },
        { "topbar_redo_png", 44, 44, icon ([] (juce::Path& p, float w) { turnShape (p, w, true); }) },
        { "topbar_zoomin_png", 44, 44, icon ([] (juce::Path& p, float w) { magnifier (p, w, true); }) },
        { "topbar_zoomout_png", 44, 44, icon ([] (juce::Path& p, float w) { magnifier (p, w, false); }) },
        { "topbar_original_png", 44, 44, drawOriginal },
        { "topbar_info_png", 44, 44, drawInfo },
        { "topbar_products_png", 44, 44, drawProducts },
        { "topbar_news_png", 44, 44, icon (newsShape) },
        { "topbar_randomize_png", 44, 44, drawRandomize },
        { "topbar_shadow_png", 82, 16, drawTopBarShadow },
        { "adjust_show_arrow_png", 82, 60, columnArrow (true) },
        { "adjust_hide_arrow_png", 82, 60, columnArrow (false) },
        { "randomize_effect_normal_png", 88, 88, shuffle (iconInk, juce::Colours::transparentBlack) },
        { "randomize_effect_over_png", 88, 88, shuffle (juce::Colours::white, juce::Colour (30, 30, 30)) },
        { "randomize_effect_down_png", 88, 88, shuffle (accent, juce::Colour (30, 30, 30)) },
        { "pan_tool_normal_png", 48, 48, hand (iconInk) },
        { "pan_tool_over_png", 48, 48, hand (juce::Colours::white) },
        { "pan_tool_down_png", 48, 48, hand (accent) },
        { "resizer_bar_png", 100, 16, drawResizerBar },
        { "resizer_grip_png", 12, 12, drawGrip },
        { "layer_add_fx_normal_png", 70, 88, layerButton (fxShape, false) },
        { "layer_add_fx_pressed_png", 70, 88, layerButton (fxShape, true) },
        { "layer_add_normal_png", 70, 88, layerButton (plusShape, false) },
        { "layer_add_pressed_png", 70, 88, layerButton (plusShape, true) },
        { "layer_remove_normal_png", 70, 88, layerButton (removeShape, false) },
        { "layer_remove_pressed_png", 70, 88, layerButton (removeShape, true) },
        { "layer_duplicate_normal_png", 70, 88, layerButton (duplicateShape, false) },
        { "layer_duplicate_pressed_png", 70, 88, layerButton (duplicateShape, true) },
        { "layer_row_png", 512, 82, rowBackground (juce::Colour (196, 196, 196)) },
        { "layer_row_selected_png", 512, 82, rowBackground (juce::Colour (150, 214, 222)) },
        { "layer_name_pill_png", 184, 36, drawNamePill },
        { "layer_visible_png", 40, 40, drawVisibleDot },
        { "layer_hidden_png", 40, 40, drawHiddenDot },
        { "layer_lock_png", 40, 40, drawPadlock },
        { "layer_fx_row_png", 508, 52, rowBackground (juce::Colour (214, 214, 214)) },
        { "layer_fx_row_selected_png", 508, 52, rowBackground (juce::Colour (178, 226, 232)) },
        { "layer_dimmed_png", 40, 40, drawDimmedDot },
        { "layer_source_png", 48, 48, sourcePicture (accent) },
        { "layer_source_grey_png", 48, 48, sourcePicture (juce::Colour (120, 120, 120)) },
        { "layer_fx_entry_png", 516, 72, drawFxEntry },
        { "layer_fx_separator_png", 294, 2, drawFxSeparator },
    };
}
