#pragma once

#include <juce_core/juce_core.h>

// The maker's addresses the window opens (products page, information page, social page, newsletter
// page, support mail, newsletter sign-up server). Each is a user default of its own; without one it
// is formed from the build's web server host.
namespace MakerAddresses
{
    juce::String productsPage();        // "ProductsPageAddress"
    juce::String productInfoPage();     // "ProductInfoAddress"
    juce::String socialPage();          // "SocialPageAddress"
    juce::String newsletterPage();      // "https://<web server>/newsletter-signup.html"
    juce::String supportAddress();      // "SupportAddress"
    /** "NewsletterServer": scheme, host and port the e-mail sign-up is sent to. */
    juce::String newsletterServer();
}
