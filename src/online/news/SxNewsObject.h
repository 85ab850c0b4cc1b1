#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxImageButton;
class SxNewsController;
class SxNewsControllerCallback;
class SxPropertySet;

// One news item: its description from the server (or the cache), its picture and, once made on the
// message thread, its image button. The download thread fetches and decodes only; an item is ready
// for the lists once it has a picture and may be shown (hasPicture), and its button is made from it.
class SxNewsObject : public juce::Button::Listener
{
public:
    explicit SxNewsObject (const juce::String& address);
    ~SxNewsObject() override;

    // The edition the lists are matched against (the main component's bundle identifier).
    juce::String bundleIdentifier;
    SxNewsControllerCallback* callback = nullptr;
    SxNewsController* controller = nullptr;

    juce::String address, imageURL, navigateToURL, blacklistString, whitelistString;
    int newsID = 0;
    juce::Image picture;

    bool isBlacklisted() const;
    bool isWhitelisted() const;
    bool shouldShow() const;

    // The description at the address (any thread); a failed request or text leaves the item empty.
    void fetchDescription();
    // When the item may show and has no picture yet, fetches and decodes it (any thread).
    void fetchPicture();
    bool hasPicture() const { return picture.isValid() && shouldShow(); }
    // The image button of a ready item (message thread); fetches nothing.
    void prepareImageButton();
    SxImageButton* getImageButton() const noexcept { return imageButton.get(); }

    // A cache record; with a picture box, the picture is decoded for being drawn fitted into it.
    void loadFromPropertySet (const SxPropertySet& set, juce::Point<int> pictureBox = {});
    // The cache record: "newsID", "blacklistString", "whitelistString", "newsURL", "imageURL",
    // "navigateToURL" and "image" (JPEG at quality 0.8 as base-64 text) when there is a picture.
    void saveToPropertySet (SxPropertySet& set) const;

    void buttonClicked (juce::Button*) override;

    // The id text of an item address: the last path component without its extension.
    static juce::String idTextOf (const juce::String& address);
    // The leading decimal number of an id text; 0 when it does not start with a digit.
    static int numberOf (const juce::String& idText);

private:
    std::unique_ptr<SxImageButton> imageButton;
};
