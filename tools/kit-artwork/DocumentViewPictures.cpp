// The document view's pictures: the eight pieces of the soft drop shadow around the picture (four
// corners, four edges, each 44 x 44 and drawn at half size) and the drag-here picture of an empty
// document (544 x 544, shown at 273 x 273).

#include "KitPicture.h"

#include <cmath>

namespace
{
    // Shadow darkness at a distance (in picture pixels) from the frame the pieces surround: dense next
    // to the frame, gone at the pieces' outer side.
    float shadowAlpha (float distance)
    {
        const float t = juce::jlimit (0.0f, 1.0f, distance / 44.0f);
        return 0.62f * std::pow (1.0f - t, 2.4f);
    }

    // Fills the piece pixel by pixel; distanceAt gives a pixel centre's distance from the frame.
    template <typename Distance>
    KitPicture::Draw shadowPiece (Distance distanceAt)
    {
        return [distanceAt] (juce::Graphics& g, float w, float h)
        {
            for (int y = 0; y < (int) h; ++y)
                for (int x = 0; x < (int) w; ++x)
                {
                    g.setColour (juce::Colours::black.withAlpha (shadowAlpha (distanceAt ((float) x + 0.5f, (float) y + 0.5f))));
                    g.fillRect (x, y, 1, 1);
                }
        };
    }

    // Distance from a corner point, zero along the frame's inner side.
    KitPicture::Draw cornerPiece (float cornerX, float cornerY)
    {
        return shadowPiece ([cornerX, cornerY] (float x, float y)
        {
            const float dx = cornerX > 0.0f ? juce::jmax (0.0f, cornerX - x) : juce::jmax (0.0f, x - cornerX);
            const float dy = cornerY > 0.0f ? juce::jmax (0.0f, cornerY - y) : juce::jmax (0.0f, y - cornerY);
            return std::sqrt (dx * dx + dy * dy);
        });
    }

    void drawDragHere (juce::Graphics& g, float w, float h)
    {
        const auto ink = juce::Colour (205, 208, 212);
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (14.0f);

        // Soft tray with a dashed rim.
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.fillRoundedRectangle (area, 48.0f);
        juce::Path rim;
        rim.addRoundedRectangle (area, 48.0f);
        juce::Path dashed;
        const float dashes[] = { 28.0f, 18.0f };
        juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createDashedStroke (dashed, rim, dashes, 2);
        g.setColour (ink.withAlpha (0.85f));
        g.fillPath (dashed);

        // A photo: frame, hills and sun.
        const auto photo = juce::Rectangle<float> (w * 0.27f, h * 0.47f, w * 0.46f, h * 0.33f);
        g.setColour (ink.withAlpha (0.9f));
        g.drawRoundedRectangle (photo, 14.0f, 9.0f);
        juce::Path hills;
        hills.startNewSubPath (photo.getX() + 14.0f, photo.getBottom() - 14.0f);
        hills.lineTo (photo.getX() + photo.getWidth() * 0.38f, photo.getY() + photo.getHeight() * 0.42f);
        hills.lineTo (photo.getX() + photo.getWidth() * 0.58f, photo.getY() + photo.getHeight() * 0.68f);
        hills.lineTo (photo.getX() + photo.getWidth() * 0.72f, photo.getY() + photo.getHeight() * 0.52f);
        hills.lineTo (photo.getRight() - 14.0f, photo.getBottom() - 14.0f);
        hills.closeSubPath();
        g.fillPath (hills);
        g.fillEllipse (photo.getRight() - photo.getWidth() * 0.3f, photo.getY() + 22.0f, 34.0f, 34.0f);

        // An arrow coming down into the photo.
        juce::Path arrow;
        const float cx = w * 0.5f;
        arrow.addArrow ({ cx, h * 0.12f, cx, h * 0.42f }, 26.0f, 86.0f, 70.0f);
        g.fillPath (arrow);
    }

    const KitPictureGroup documentViewPictures {
        { "document_shadow_top_left_png", 44, 44, cornerPiece (44.0f, 44.0f) },
        { "document_shadow_top_right_png", 44, 44, cornerPiece (0.0f, 44.0f) },
        { "document_shadow_bottom_left_png", 44, 44, cornerPiece (44.0f, 0.0f) },
        { "document_shadow_bottom_right_png", 44, 44, cornerPiece (0.0f, 0.0f) },
        { "document_shadow_top_png", 44, 44, shadowPiece ([] (float, float y) { return 44.0f - y; }) },
        { "document_shadow_bottom_png", 44, 44, shadowPiece ([] (float, float y) { return y; }) },
        { "document_shadow_left_png", 44, 44, shadowPiece ([] (float x, float) { return 44.0f - x; }) },
        { "document_shadow_right_png", 44, 44, shadowPiece ([] (float x, float) { return x; }) },
        { "document_drag_here_png", 544, 544, drawDragHere },
    };
}
