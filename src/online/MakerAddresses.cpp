/*
 * Forms web and mail addresses by preferring a stored user default and falling back to one derived
 * from the server host. Each call reads the values anew, so a changed setting counts from the next
 * call.
 */
#include "online/MakerAddresses.h"

#include "core/settings/UserDefaults.h"
#include "framework-adaptations/OnlineRequest.h"

namespace
{
    juce::String webServer() { return "https://" + OnlineRequest::getServerHost(); }

    juce::String setting (const char* key, const juce::String& fallback)
    {
        // Trimming first makes a setting of only spaces count as unset.
        const auto value = UserDefaults::getString (key).trim();
        return value.isNotEmpty() ? value : fallback;
    }
}

namespace MakerAddresses
{
    juce::String productsPage() { return setting ("ProductsPageAddress", webServer() + "/products.html"); }
    juce::String productInfoPage() { return setting ("ProductInfoAddress", webServer() + "/velimora-studio.html"); }
    juce::String socialPage() { return setting ("SocialPageAddress", webServer() + "/follow-us.html"); }
    juce::String newsletterPage() { return webServer() + "/newsletter-signup.html"; }
    juce::String supportAddress()
    {
        auto host = OnlineRequest::getServerHost();
        if (host.startsWith ("www."))
            host = host.substring (4);
        return setting ("SupportAddress", "support@" + host);
    }
    juce::String newsletterServer() { return setting ("NewsletterServer", webServer()); }
}
