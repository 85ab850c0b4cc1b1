// The share panel's placeholder icon (57 x 57) for an application without a PNG icon: a grey tile with
// a small landscape picture. (Its entry background and separator are the FX call-out's.)

#include "KitPicture.h"

namespace
{
    void drawPlaceholderIcon (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (110, 110, 112));
        g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, w * 0.18f);
        const juce::Rectangle<float> frame (w * 0.22f, h * 0.28f, w * 0.56f, h * 0.44f);
        g.setColour (juce::Colour (235, 235, 235));
        g.drawRoundedRectangle (frame, 2.0f, 2.0f);
        g.fillEllipse (frame.getX() + frame.getWidth() * 0.62f, frame.getY() + frame.getHeight() * 0.18f, w * 0.08f, w * 0.08f);
        juce::Path hills;
        hills.startNewSubPath (frame.getX(), frame.getBottom());
        hills.lineTo (frame.getX() + frame.getWidth() * 0.35f, frame.getY() + frame.getHeight() * 0.45f);
        hills.lineTo (frame.getX() + frame.getWidth() * 0.6f, frame.getBottom() - frame.getHeight() * 0.25f);
        hills.lineTo (frame.getX() + frame.getWidth() * 0.75f, frame.getY() + frame.getHeight() * 0.6f);
        hills.lineTo (frame.getRight(), frame.getBottom());
        hills.closeSubPath();
        g.fillPath (hills);
    }

    const KitPictureGroup sharePanelPictures {
        { "share_placeholder_icon_png", 57, 57, drawPlaceholderIcon },
    };
}
