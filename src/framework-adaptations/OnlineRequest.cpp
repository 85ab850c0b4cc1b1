/*
 * Builds a request and sends it with libcurl, blocking the calling thread until the transfer ends.
 * createInputStream has buildPost prepare the headers and body of a POST, or passes the caller's
 * headers alone for a GET, and send does the transfer. The answer gathers in an OnlineTransfer and
 * is handed back as a stream over memory, so reading it does no further network work.
 */
#include "framework-adaptations/OnlineRequest.h"

#include "framework-adaptations/OnlineTransfer.h"

#include <curl/curl.h>

#ifndef VELIMORA_WEB_HOST
 #define VELIMORA_WEB_HOST "www.velimora.example"
#endif

namespace
{
    juce::String urlEncodedParameters (const juce::URL& url)
    {
        const auto& names = url.getParameterNames();
        const auto& values = url.getParameterValues();
        juce::String text;
        for (int i = 0; i < names.size(); ++i)
        {
            if (i > 0)
                text << '&';
            text << juce::URL::addEscapeChars (names[i], true);
            // A parameter without a value is written without "=": a = 1 and an empty b give
            // "a=1&b".
            if (values[i].isNotEmpty())
                text << '=' << juce::URL::addEscapeChars (values[i], true);
        }
        return text;
    }
}

OnlineRequest::OnlineRequest (juce::URL address) : url (std::move (address)) {}

OnlineRequest& OnlineRequest::withUpload (Upload upload)
{
    uploads.push_back (std::move (upload));
    return *this;
}

OnlineRequest& OnlineRequest::withResponseLimit (size_t bytes)
{
    responseLimit = bytes;
    return *this;
}

juce::String OnlineRequest::getServerHost()
{
    return VELIMORA_WEB_HOST;
}

OnlineRequest::PostMessage OnlineRequest::buildPost (const juce::String& extraHeaders) const
{
    PostMessage message;
    auto& headers = message.headers;
    headers = extraHeaders;
    // Empty extraHeaders also gain a line break here; send skips the blank line this makes.
    if (! headers.endsWithChar ('\n'))
        headers << "\r\n";

    juce::MemoryOutputStream body (message.body, false);
    if (! uploads.empty())
    {
        const auto boundary = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
        headers << "Content-Type: multipart/form-data; boundary=" << boundary << "\r\n";

        // Each part starts with the line break that ends the delimiter before it and finishes by
        // writing the next delimiter. The last delimiter therefore only needs the "--" added after
        // the loops to become the closing one.
        body << "--" << boundary;
        const auto& names = url.getParameterNames();
        const auto& values = url.getParameterValues();
        for (int i = 0; i < names.size(); ++i)
            body << "\r\nContent-Disposition: form-data; name=\"" << names[i] << "\"\r\n\r\n"
                 << values[i] << "\r\n--" << boundary;
        for (const auto& upload : uploads)
        {
            body << "\r\nContent-Disposition: form-data; name=\"" << upload.parameterName
                 << "\"; filename=\"" << upload.fileName << "\"\r\n";
            if (upload.mimeType.isNotEmpty())
                body << "Content-Type: " << upload.mimeType << "\r\n";
            body << "Content-Transfer-Encoding: binary\r\n\r\n" << upload.data << "\r\n--" << boundary;
        }
        body << "--\r\n";
    }
    else
    {
        body << urlEncodedParameters (url) << url.getPostDataAsMemoryBlock();
        if (! headers.containsIgnoreCase ("Content-Type"))
            headers << "Content-Type: application/x-www-form-urlencoded\r\n";
        // Taken from the stream, because the block itself may still be larger than its contents
        // before the flush. The multipart branch writes no length line; libcurl adds one from the
        // size given in send.
        headers << "Content-length: " << (juce::int64) body.getDataSize() << "\r\n";
    }
    // Trims the block to the bytes written. send passes the block's size to libcurl, so without
    // this unused spare bytes could be sent too.
    body.flush();

    headers << "Host: " << getServerHost() << "\r\n";
    headers << "Connection: keep-alive\r\n";
    return message;
}

std::unique_ptr<juce::InputStream> OnlineRequest::createInputStream (bool usePost, const juce::String& extraHeaders,
                                                                     int timeoutMs, juce::StringPairArray* responseHeaders,
                                                                     int* statusCode) const
{
    if (usePost)
        return send (true, buildPost (extraHeaders), timeoutMs, responseHeaders, statusCode);
    return send (false, { extraHeaders, {} }, timeoutMs, responseHeaders, statusCode);
}

std::unique_ptr<juce::InputStream> OnlineRequest::send (bool usePost, const PostMessage& message, int timeoutMs,
                                                        juce::StringPairArray* responseHeaders, int* statusCode) const
{
    CURL* curl = curl_easy_init();
    // The one exit that leaves statusCode untouched.
    if (curl == nullptr)
        return nullptr;

    // Each line split at its first colon, name and value trimmed, empty ones skipped.
    curl_slist* headerList = nullptr;
    for (const auto& line : juce::StringArray::fromLines (message.headers))
    {
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
        // curl_slist_append copies the text, so the temporary string may go. The Host line from
        // buildPost travels this way too and replaces the one libcurl would derive from the
        // address.
        if (name.isNotEmpty() && value.isNotEmpty())
            headerList = curl_slist_append (headerList, (name + ": " + value).toRawUTF8());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    headerList = curl_slist_append (headerList, "Expect:");

    OnlineTransfer transfer (responseLimit);
    // A GET keeps its parameters in the address; a POST leaves them out, as buildPost has put them
    // in the body.
    const auto address = url.toString (! usePost);
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    curl_easy_setopt (curl, CURLOPT_URL, address.toRawUTF8());
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (curl, CURLOPT_USERAGENT, userAgent.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (curl, CURLOPT_MAXREDIRS, 5L);
    // Only web addresses, also after a redirect (never "file:" or another scheme the library knows).
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (usePost)
    {
        curl_easy_setopt (curl, CURLOPT_POST, 1L);
        // libcurl does not copy the body, so message must outlive curl_easy_perform. The explicit
        // size lets file data contain zero bytes. An empty body passes "" because a null pointer
        // would make libcurl ask its read callback for data.
        curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) message.body.getSize());
        curl_easy_setopt (curl, CURLOPT_POSTFIELDS, message.body.getSize() > 0 ? message.body.getData() : "");
    }
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, OnlineTransfer::receiveBody);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt (curl, CURLOPT_HEADERFUNCTION, OnlineTransfer::receiveHeader);
    curl_easy_setopt (curl, CURLOPT_HEADERDATA, &transfer);
    if (timeoutMs > 0)
    {
        // Rounded up to whole seconds: 1500 ms gives 2. Rounding down would turn 500 ms into 0,
        // which libcurl takes as its default connect timeout and as no low-speed check.
        const long seconds = ((long) timeoutMs + 999) / 1000;
        curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT, seconds);
        // Not a limit on the whole transfer: it is given up only after staying below 100 bytes per
        // second for that many seconds, so a long but steady download can finish.
        curl_easy_setopt (curl, CURLOPT_LOW_SPEED_LIMIT, 100L);
        curl_easy_setopt (curl, CURLOPT_LOW_SPEED_TIME, seconds);
    }

    const CURLcode result = curl_easy_perform (curl);
    long code = 0;
    // Must be read before the cleanup, which ends the handle. The header list is not copied by
    // libcurl either, so it is freed last.
    curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup (curl);
    curl_slist_free_all (headerList);

    // Set before the failure check, so a caller that gets nullptr can still see the status; it is
    // 0 when no response came.
    if (statusCode != nullptr)
        *statusCode = (int) code;
    // An HTTP error such as 404 still counts as CURLE_OK here, so its body is returned like any
    // other.
    if (result != CURLE_OK || transfer.tooLarge)
        return nullptr;
    if (responseHeaders != nullptr)
        *responseHeaders = transfer.headers;
    return std::make_unique<juce::MemoryInputStream> (std::move (transfer.body));
}
