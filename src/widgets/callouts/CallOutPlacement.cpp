/*
 * Chooses where a call-out box sits around its target. sidesForOption gives the sides to try, and
 * place scores each one, records it as a candidate and keeps the best tip and box position. With
 * an empty list of sides the box stays at 0, 0.
 */
#include "widgets/callouts/CallOutPlacement.h"

namespace CallOutPlacement
{
    std::vector<Side> sidesForOption (int placementOption)
    {
        if (placementOption == 1)
            return { Side::below, Side::above };
        return { Side::below, Side::right, Side::left, Side::above };
    }

    Result place (const std::vector<Side>& sides, juce::Rectangle<int> target, juce::Rectangle<int> available,
                  juce::Point<int> boxSize, int borderSize, float arrowSize)
    {
        const int hw = boxSize.x / 2;
        const int hh = boxSize.y / 2;
        // Before clamping, the box may slide along the target only until the tip is two borders
        // from the box's end.
        const float hwReduced = (float) (hw - borderSize * 2);
        const float hhReduced = (float) (hh - borderSize * 2);
        // The tip reaches this far inside the box's edge: with border 20 and arrow 16, the box
        // overlaps the tip by 4.
        const float arrowIndent = (float) borderSize - arrowSize;

        // If the box is larger than the available area, this shrinks to zero size and the box
        // starts at the area's left or top edge.
        const auto centreArea = available.reduced (hw, hh).toFloat();
        const auto targetCentre = target.getCentre().toFloat();

        Result result;
        result.bounds = { 0, 0, boxSize.x, boxSize.y };
        float nearest = 1.0e9f;

        for (auto side : sides)
        {
            juce::Point<float> tip;
            juce::Line<float> line;
            switch (side)
            {
                case Side::below:
                    tip = { (float) target.getCentreX(), (float) target.getBottom() };
                    line = { tip.translated (-hwReduced, (float) hh - arrowIndent), tip.translated (hwReduced, (float) hh - arrowIndent) };
                    break;
                case Side::right:
                    tip = { (float) target.getRight(), (float) target.getCentreY() };
                    line = { tip.translated ((float) hw - arrowIndent, -hhReduced), tip.translated ((float) hw - arrowIndent, hhReduced) };
                    break;
                case Side::left:
                    tip = { (float) target.getX(), (float) target.getCentreY() };
                    line = { tip.translated (-((float) hw - arrowIndent), -hhReduced), tip.translated (-((float) hw - arrowIndent), hhReduced) };
                    break;
                case Side::above:
                    tip = { (float) target.getCentreX(), (float) target.getY() };
                    line = { tip.translated (-hwReduced, -((float) hh - arrowIndent)), tip.translated (hwReduced, -((float) hh - arrowIndent)) };
                    break;
            }

            const juce::Line<float> clamped (centreArea.getConstrainedPoint (line.getStart()),
                                             centreArea.getConstrainedPoint (line.getEnd()));
            const auto centre = clamped.findNearestPointTo (targetCentre);
            float distance = centre.getDistanceFrom (tip);
            // Take a 200 x 100 box, border 20, arrow 16, an 800 x 600 area and a target from y 560
            // to 580. Below, the centre is clamped from 626 to 550, only 30 from the tip; above,
            // it is 46 away and fits. The penalty makes below 1030, so above wins.
            if (! centreArea.intersects (line))
                distance += 1000.0f;

            result.candidates.push_back ({ side, tip, distance, centre });
            if (distance < nearest)
            {
                nearest = distance;
                result.tip = tip;
                result.bounds.setPosition ((int) (centre.x - (float) hw), (int) (centre.y - (float) hh));
            }
        }
        return result;
    }
}
