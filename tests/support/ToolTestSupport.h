#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Canvas tool tests: a document view showing a plain image at a chosen zoom and offset, with the tool
// active and selected, and pointer events handed to the view as the window would (so the view's list of
// pointers down follows them). Needs the GUI environment (GuiTestSupport.h) for the mouse source.
namespace ToolTestSupport
{
    class ToolView
    {
    public:
        ToolView (int imageWidth, int imageHeight, float zoom = 1.0f, juce::Point<float> offset = {})
            : image (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (imageWidth, imageHeight))), view (false)
        {
            image->fill (packColor (255, 90, 110, 130));
            view.setSize (1200, 900);
            view.setDisplayImage (image.get());
            view.setZoom (zoom);
            view.setViewOffset (offset);
        }

        void use (SxTool& tool)
        {
            view.setActiveTool (&tool);
            tool.documentView = &view;
            tool.setSelected (true);
        }

        juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, bool dragged) const
        {
            const auto now = juce::Time::getCurrentTime();
            auto& view_ = const_cast<GenericAppDocument&> (view);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &view_, &view_, now, pressPoint, now, 1, dragged);
        }

        /** Presses at a view point; a second press before the release adds a second pointer. */
        void press (juce::Point<float> at, juce::ModifierKeys mods = {})
        {
            pressPoint = at;
            moved = false;
            view.mouseDown (event (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier), false));
        }
        void drag (juce::Point<float> to, juce::ModifierKeys mods = {})
        {
            moved = moved || to.getDistanceFrom (pressPoint) > 2.0f;
            view.mouseDrag (event (to, mods.withFlags (juce::ModifierKeys::leftButtonModifier), moved));
        }
        void release (juce::Point<float> at, juce::ModifierKeys mods = {})
        {
            moved = moved || at.getDistanceFrom (pressPoint) > 2.0f;
            view.mouseUp (event (at, mods, moved));
        }
        void click (juce::Point<float> at, juce::ModifierKeys mods = {})
        {
            press (at, mods);
            release (at, mods);
        }
        /** Press, drag through the steps, release at the last one. */
        void dragAlong (juce::Point<float> from, std::initializer_list<juce::Point<float>> steps, juce::ModifierKeys mods = {})
        {
            press (from, mods);
            juce::Point<float> last = from;
            for (auto p : steps)
                drag (last = p, mods);
            release (last, mods);
        }

        SxRef<SxImageRgbaBytes> image;
        GenericAppDocument view;

    private:
        juce::Point<float> pressPoint;
        bool moved = false;
    };

    inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
    inline const juce::ModifierKeys command { juce::ModifierKeys::commandModifier };
}
