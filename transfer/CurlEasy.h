#pragma once
// What the transfers on libcurl share: owning handles, the one-time library
// start, the percent-encoding of URL parts and the text of a failure.
#include <memory>
#include <string>

#include <curl/curl.h>

namespace curleasy {

struct CurlFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlFree>;

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, SlistFree>;

// Starts the library once for the process; false when it cannot start.
bool GlobalReady();

// RFC 3986's unreserved characters stay; every other byte is %XX.
std::string PercentEncoded(const std::string& text);

// A path with each part between slashes percent-encoded and the slashes kept.
std::string PercentEncodedPath(const std::string& path);

// The library's text of the code, with the error buffer's detail when it has one.
std::string CurlFailure(CURLcode code, const char* errorBuffer);

} // namespace curleasy
