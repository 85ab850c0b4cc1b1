// What a web server answers to an online request: header lines and body pieces as libcurl hands them
// over. The input is the response as received; each line is one header call until the empty line, the
// rest comes as body pieces of at most 97 bytes.

#include "FuzzSupport.h"

#include "framework-adaptations/OnlineTransfer.h"

#include <cstring>
#include <vector>

VELIMORA_FUZZ_SEEDS (online_response)
{
    return { "HTTP/1.1 301 Moved\r\nLocation: /news\r\n\r\n",
             "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nSet-Cookie: a\r\nSet-Cookie: b\r\n\r\n<news><item/></news>" };
}

VELIMORA_FUZZ_TARGET (online_response)
{
    OnlineTransfer transfer (4096);
    std::vector<char> copy (data, data + size); // the receivers take writable bytes, as libcurl gives them
    size_t at = 0;
    while (at < copy.size())
    {
        const auto* end = static_cast<const char*> (std::memchr (copy.data() + at, '\n', copy.size() - at));
        const size_t length = end != nullptr ? (size_t) (end - (copy.data() + at)) + 1 : copy.size() - at;
        FuzzSupport::require (OnlineTransfer::receiveHeader (copy.data() + at, 1, length, &transfer) == length,
                              "every header byte is taken");
        const bool blank = length <= 2 && (copy[at] == '\n' || copy[at] == '\r');
        at += length;
        if (blank)
            break;
    }
    while (at < copy.size())
    {
        const size_t piece = std::min<size_t> (97, copy.size() - at);
        if (OnlineTransfer::receiveBody (copy.data() + at, 1, piece, &transfer) != piece)
            break;
        at += piece;
    }
    FuzzSupport::require (transfer.body.getSize() <= transfer.maxBodyBytes, "the body stays within its limit");
    for (const auto& key : transfer.headers.getAllKeys())
        FuzzSupport::require (key.toStdString().find_first_not_of (" !\"#$%&'()*+,-./0123456789;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\t") == std::string::npos,
                              "header names hold printable ASCII only");
    return 0;
}
