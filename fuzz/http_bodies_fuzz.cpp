// Fuzzes what the game reads from the network: the store-data document (its two links) and
// the country lookup's answer. Any body either fills the record or leaves the defaults; a
// link from it reaches the opener only when it is a web page's (http or https, a host, no
// spaces or control characters), and the country is one of the table's codes or 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/platform.h"
#include "game/menus/menu_manager.h"
#include "game/services/ip_check.h"

namespace {

std::string lastOpened;
void record(const std::string& url) { lastOpened = url; }

bool looksLikeAWebPage(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const size_t rest = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host: what follows the scheme up to the path, past any "user@".
    std::string authority = url.substr(rest);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const std::string host = authority.substr(authority.rfind('@') == std::string::npos
                                                  ? 0
                                                  : authority.rfind('@') + 1);
    return !host.empty() && host[0] != ':';
}

void open(const std::string& link) {
    lastOpened.clear();
    const bool opened = eng::platform::openLink(link);
    if (opened != !lastOpened.empty()) std::abort();
    if (opened && (lastOpened != link || !looksLikeAWebPage(link))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    static const bool quiet = [] {
        eng::platform::setLinkRecorder(&record);
        return true;
    }();
    (void)quiet;
    if (const auto doc = game::MenuManager::parseStoreData(body)) {
        open(doc->android);
        open(doc->ios);
    }
    const int32_t country = game::IPCheck::CountryCode(body);
    if (country < 0 || country > 15) std::abort();
    // The body taken as a link itself, as a document could hand it over.
    open(std::string(body.substr(0, 2048)));
    return 0;
}
