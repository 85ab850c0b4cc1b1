#pragma once

#include <juce_core/juce_core.h>

class SxProShareSendToAppController;

// The Send To search: scans the desktop entries and decodes their icons, then hands the complete lists
// to the controller on the message thread (never while they grow).
class FindTolvaneAppsThread : public juce::Thread
{
public:
    explicit FindTolvaneAppsThread (SxProShareSendToAppController& owner);
    ~FindTolvaneAppsThread() override;
    void run() override;

private:
    SxProShareSendToAppController& owner;
};
