#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxAdvertisementCallback;
class SxAdvertisementClass;
class SxImageButton;
class SxPropertySet;

// One picture message: fetched from the server's notification record (on a worker, which fetches and
// decodes only) or read from a remind record. Its image button is made on the message thread.
class SxTolvNotification : public juce::Button::Listener
{
public:
    explicit SxTolvNotification (const juce::String& address);
    ~SxTolvNotification() override;

    SxAdvertisementCallback* callback = nullptr;
    SxAdvertisementClass* owner = nullptr;
    juce::String bundleIdentifier;

    juce::String address, notificationID, imageURL, navigateToURL, productID, blacklist;
    juce::StringArray blacklistTokens;
    juce::Image picture;

    bool isBlacklisted() const;
    // The record at the address (any thread); a failed request or text leaves it empty.
    void fetchRecord();
    // The picture of a record that may show (any thread): fetched from "imageURL" when there is none.
    void fetchPicture (bool dismissed);
    // The image button once the record has a picture (message thread); fetches nothing. The record owns
    // it: the bubble only shows it.
    void prepareImageButton();
    SxImageButton* getImageButton() const noexcept { return imageButton.get(); }

    // A remind record: "notificationID", "image" (decoded only with an id), "blacklist" (kept as text,
    // its tokens not taken), "notificationURL" (the address), "imageURL", "navigateToURL", "productID".
    void loadFromPropertySet (const SxPropertySet& set);

    void buttonClicked (juce::Button*) override;

private:
    std::unique_ptr<SxImageButton> imageButton;
};
