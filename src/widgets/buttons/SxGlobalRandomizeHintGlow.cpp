/*
 * Pulses a button's caption colour, and its fill too when the button carries a hint colour
 * property. start saves the button's fills, each tickOnce blends from those saved values by
 * pulseAmount, and stop or the last tick puts them back.
 */
#include "widgets/buttons/SxGlobalRandomizeHintGlow.h"

#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/core/PackedColor.h"

namespace
{
    const juce::Colour captionWhite (250, 250, 250);
    const juce::Colour captionRed (255, 20, 20);
}

SxGlobalRandomizeHintGlow::SxGlobalRandomizeHintGlow()
{
    setName ("globalRandomizeHintGlow");
    setInterceptsMouseClicks (false, false);
}

SxGlobalRandomizeHintGlow::~SxGlobalRandomizeHintGlow()
{
    stopTimer();
}

float SxGlobalRandomizeHintGlow::pulseAmount (int t) noexcept
{
    // A triangle wave of 50 ticks, peaking at 25, times an envelope that rises over the first 20
    // ticks and falls after 200. Tick 10 gives 0.4 * 0.5 = 0.2, tick 225 gives 1 * 0.375, and tick
    // 240 gives 0.
    const int m = t % 50;
    const float wave = m < 26 ? (float) m / 25.0f : (float) (50 - m) / 25.0f;
    float envelope = 1.0f;
    if (t <= 19)
        envelope = (float) t / 20.0f;
    else if (t > 200)
        envelope = (float) (240 - t) / 40.0f;
    return wave * envelope;
}

void SxGlobalRandomizeHintGlow::start (juce::Button* button)
{
    // This must come before the colours are saved: restarting on the same button would otherwise
    // store its tinted fills as the normal ones.
    restoreButton();
    tick = 0;
    target = dynamic_cast<SxRoundRectangleButton*> (button);
    if (target != nullptr)
    {
        savedDownColour = target->pressedFillColour;
        savedNormalColour = target->fillColour;
    }
    applyPulse();
    setVisible (true);
    startTimer (tickMs);
    repaint();
}

void SxGlobalRandomizeHintGlow::stop()
{
    stopTimer();
    restoreButton();
    setVisible (false);
}

void SxGlobalRandomizeHintGlow::tickOnce()
{
    const int before = tick++;
    // The last tick applies no pulse and goes straight to stop, which restores the colours.
    if (before < tickCount - 1)
    {
        applyPulse();
        repaint();
        return;
    }
    stop();
}

void SxGlobalRandomizeHintGlow::applyPulse()
{
    if (target == nullptr || target->label == nullptr)
        return;
    const float p = pulseAmount (tick);
    const auto fill = target->getProperties()["randomizeHintFillColour"];
    if (! fill.isVoid())
    {
        // Going through 64 bits keeps packed colours whose high alpha byte exceeds the signed
        // 32-bit range.
        const auto c = juce::Colour ((juce::uint32) (juce::int64) fill);
        // Blending starts from the saved colours, not the present ones, so the tint does not build
        // up from tick to tick.
        target->pressedFillColour = packedFromColour (colourFromPacked (savedDownColour).interpolatedWith (c, p));
        target->fillColour = packedFromColour (colourFromPacked (savedNormalColour).interpolatedWith (c, p));
        target->label->setColour (juce::Label::textColourId, captionWhite.interpolatedWith (juce::Colours::black, p));
        target->repaint();
    }
    else
        target->label->setColour (juce::Label::textColourId, captionWhite.interpolatedWith (captionRed, p));
    target->label->repaint();
}

void SxGlobalRandomizeHintGlow::restoreButton()
{
    // applyPulse changes nothing without a label, so here only the pointer is dropped.
    if (target == nullptr || target->label == nullptr)
    {
        target = nullptr;
        return;
    }
    // The caption returns to the fixed white, not to a saved colour.
    target->label->setColour (juce::Label::textColourId, captionWhite);
    target->pressedFillColour = savedDownColour;
    target->fillColour = savedNormalColour;
    target->repaint();
    target->label->repaint();
    target = nullptr;
}
