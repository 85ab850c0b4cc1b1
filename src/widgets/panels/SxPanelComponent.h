#pragma once

#include "widgets/core/SxComponent.h"

class HorizontalTileComponent;

/** The dark framed panel of slide-in pages, dialogs and alerts: a 27-unit title bar with a centred
    title, a 27-unit bottom bar, and between them an inset content area, all drawn from tile artwork so
    the panel stretches to any size. buildPanel makes a "mainContainer" holding the artwork; users add
    their controls on top. withoutTitleBar starts the content at the top; shorterContent ends it 10 units
    higher. */
class SxPanelComponent : public SxComponent
{
public:
    SxPanelComponent (bool withoutTitleBar, bool shorterContent);
    ~SxPanelComponent() override;

    /** Stores the title; once the title label exists it shows it at once. */
    void setTitle (const juce::String& text);

    /** Builds the artwork; call once after sizing or placing the panel, before adding content. */
    virtual void buildPanel();

    /** Adds the title bar to target and the title label to the panel. */
    virtual void buildTitleBar (juce::Component* target);

    bool withoutTitleBar;
    bool shorterContent;
    juce::String title;
    juce::Label* titleLabel = nullptr;

    /** The plain component holding the artwork, once built. */
    juce::Component* mainContainer = nullptr;

private:
    // With withoutTitleBar the title tile and label are made but shown nowhere: the panel owns them.
    std::unique_ptr<HorizontalTileComponent> unusedTitleTile;
    std::unique_ptr<juce::Label> unusedTitleLabel;
};
