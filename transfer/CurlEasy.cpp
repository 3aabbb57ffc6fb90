#include "transfer/CurlEasy.h"

namespace curleasy {

bool GlobalReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

std::string PercentEncoded(const std::string& text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kDigits[u >> 4];
            encoded += kDigits[u & 0x0F];
        }
    }
    return encoded;
}

std::string PercentEncodedPath(const std::string& path)
{
    std::string encoded;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        encoded += PercentEncoded(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return encoded;
        encoded += '/';
        start = slash + 1;
    }
}

std::string CurlFailure(CURLcode code, const char* errorBuffer)
{
    std::string text = curl_easy_strerror(code);
    if (errorBuffer != nullptr && errorBuffer[0] != '\0')
        text += std::string(": ") + errorBuffer;
    return text;
}

} // namespace curleasy
