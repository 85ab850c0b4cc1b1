#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Requests of the online subsystem (news, notifications, the newsletter form) to the system's web server.
// Both go through libcurl, as the framework's URL streams do. A GET carries only the caller's headers
// (the URL's parameters in the address). A POST carries, after the caller's headers and the body's own
// headers, "Host: <server host>" (a build setting) and "Connection: keep-alive". The fixed host line
// suits the system's server only, so nothing else uses this.
class OnlineRequest
{
public:
    // A file part of a multipart form.
    struct Upload
    {
        juce::String parameterName, fileName, mimeType;
        juce::MemoryBlock data;
    };

    // The address with its parameters (juce::URL::withParameter) and any post data (withPOSTData).
    explicit OnlineRequest (juce::URL address);

    OnlineRequest& withUpload (Upload upload);
    // Refuses answers longer than this (maxResponseBytes unless set).
    OnlineRequest& withResponseLimit (size_t bytes);

    // The host name the POST host line names.
    static juce::String getServerHost();

    // The header block and body of a POST, in the order sent:
    // - the caller's headers, ended by "\r\n" when they do not end with a line feed;
    // - with uploads: "Content-Type: multipart/form-data; boundary=<random 64-bit hex>" and a body of
    //   the parameters, then the files, each as a form-data part between boundaries;
    // - otherwise the url-encoded parameters followed by the post data as body,
    //   "Content-Type: application/x-www-form-urlencoded" unless the caller named a content type
    //   (any letter case), and "Content-length: <body size>";
    // - "Host: <server host>", then "Connection: keep-alive".
    struct PostMessage
    {
        juce::String headers;
        juce::MemoryBlock body;
    };
    PostMessage buildPost (const juce::String& extraHeaders) const;

    // Sends the request and returns the response body, or nullptr when no response arrived (the
    // status code of an answered request is in statusCode, even for an error status). Bodies above
    // maxResponseBytes are refused.
    std::unique_ptr<juce::InputStream> createInputStream (bool usePost, const juce::String& extraHeaders = {},
                                                          int timeoutMs = 0,
                                                          juce::StringPairArray* responseHeaders = nullptr,
                                                          int* statusCode = nullptr) const;

    static constexpr size_t maxResponseBytes = 64u << 20;

private:
    std::unique_ptr<juce::InputStream> send (bool usePost, const PostMessage&, int timeoutMs, juce::StringPairArray*, int*) const;

    juce::URL url;
    std::vector<Upload> uploads;
    size_t responseLimit = maxResponseBytes;
};
