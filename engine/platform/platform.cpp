/*
 * Answers which device the game runs on, reads, formats and shifts local time, and decides what
 * happens to a web link. Times are plain calendar fields: arithmetic turns them into a count of
 * seconds from 1970 and back, with no time zone involved. A link passes the address check first,
 * then goes to a test recorder if one is set, or is noted and, when launching is on, given to the
 * opener. The clock source, the launching flag, the recorder and the link lists are shared by the
 * whole process, and the swap functions exchange them for those of a second world.
 */
#include "engine/platform/platform.h"

#include <functional>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>
#include <set>

#include "engine/platform/link_opener.h"

#if defined(__EMSCRIPTEN__)
extern "C" int roofhop_platform_kind();  // web/roofhop_library.js: 0 Android, 1 other phone
#endif

namespace eng::platform {

Kind kind() {
#if defined(__ANDROID__)
    return Kind::Android;
#elif defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return Kind::OtherPhone;
#elif defined(__EMSCRIPTEN__)
    // In a browser the page says which device it is on: a phone's browser is that phone.
    static const int page = roofhop_platform_kind();
    // The page is asked once, on the first call, and the answer is kept for the run. A value other
    // than 0 and 1 counts as a desktop.
    return page == 0 ? Kind::Android : page == 1 ? Kind::OtherPhone : Kind::Desktop;
#else
    return Kind::Desktop;
#endif
}

namespace {
std::function<LocalTime()> gNowSource;
}  // namespace

void setNowSource(std::function<LocalTime()> source) { gNowSource = std::move(source); }
// A second call with the same variable puts the earlier source back.
void swapNowSource(std::function<LocalTime()>& source) { gNowSource.swap(source); }

LocalTime now() {
    if (gNowSource) return gNowSource();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // A failed conversion gives the default fields, midnight on 1 January 2010, rather than
    // half-filled ones.
    if (!localtime_r(&t, &tm)) return LocalTime{};
    // tm_sec may be 60 on a leap second; the stored form has no such second.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

std::string formatTime(const LocalTime& t) {
    // Hours 0 and 12 both leave 0 here and are shown as 12: hour 0 is 12 AM, 12 is 12 PM and 13 is
    // 1 PM.
    int h12 = t.hour % 12;
    if (h12 == 0) h12 = 12;
    char buf[96];
    int n = std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year,
                          h12, t.minute, t.second, t.hour < 12 ? "AM" : "PM");
    if (n <= 0) return {};
    // snprintf returns the length the whole text needs, which may exceed what was stored, so the
    // count is capped at the buffer without its final null.
    return std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

namespace {

bool isLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table, so it must already be known to lie in 1 to 12.
int daysInMonth(int64_t y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
// 64-bit throughout, so any int fields give a defined (if meaningless) result.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, which puts the leap day last. 1 January 1970 becomes year 1969
    // with era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 gives era -1 and yoe 399, keeping yoe in its
    // range.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;                                    // [0, 399]
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    return era * 146097 + doe - 719468;
}

int64_t secondsOf(const LocalTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + int64_t{t.hour} * 3600 +
           int64_t{t.minute} * 60 + t.second;
}

// A cursor over the text; every read checks the bounds.
struct Cursor {
    std::string_view s;
    // Never passes the end of s, since it moves only over characters that were matched; substr in
    // literal would throw otherwise.
    size_t i = 0;

    bool isDigit() const { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }
    // Between minDigits and maxDigits decimal digits.
    bool number(size_t minDigits, size_t maxDigits, int& out) {
        size_t n = 0;
        int v = 0;
        while (n < maxDigits && isDigit()) {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        out = v;
        // A digit left over is a failure: with at most two digits, "123/" stops after 12 and is
        // refused. The callers ask for four digits at most, so the sum fits an int.
        return n >= minDigits && !isDigit();
    }
    bool literal(std::string_view lit) {
        // Near the end substr returns a shorter piece, which simply differs. A mismatch leaves the
        // cursor in place, so "PM" can be tried after "AM".
        if (s.substr(i, lit.size()) != lit) return false;
        i += lit.size();
        return true;
    }
};

}  // namespace

std::optional<LocalTime> parseTime(std::string_view text) {
    Cursor c{text};
    int month, day, year, hour, minute, second;
    if (!c.number(1, 2, month) || !c.literal("/")) return std::nullopt;
    if (!c.number(1, 2, day) || !c.literal("/")) return std::nullopt;
    if (!c.number(4, 4, year) || !c.literal(" ")) return std::nullopt;
    if (!c.number(1, 2, hour) || !c.literal(":")) return std::nullopt;
    if (!c.number(2, 2, minute) || !c.literal(":")) return std::nullopt;
    if (!c.number(2, 2, second) || !c.literal(" ")) return std::nullopt;
    bool pm;
    if (c.literal("AM"))
        pm = false;
    else if (c.literal("PM"))
        pm = true;
    else
        return std::nullopt;
    if (c.i != text.size()) return std::nullopt;

    if (month < 1 || month > 12) return std::nullopt;
    // Must follow the month check, because daysInMonth looks the month up in its table.
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 1 || hour > 12 || minute > 59 || second > 59) return std::nullopt;
    // 12 AM becomes 0 and 12 PM becomes 12; 1 PM becomes 13.
    int hour24 = hour % 12 + (pm ? 12 : 0);
    return LocalTime{year, month, day, hour24, minute, second};
}

LocalTime addSeconds(const LocalTime& t, int64_t seconds) {
    int64_t s = secondsOf(t) + seconds;
    // Rounds down so that rest stays in 0 to 86399. One second before 1970 is s = -1, giving days
    // -1 and rest 86399, which is 23:59:59 on 31 December 1969.
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t rest = s - days * 86400;
    // Civil date from days since 1970-01-01 (the inverse of daysFromCivil).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing. On the last day of an era, doe 146096,
    // they give 145999 / 365 = 399; without the last term the result would be 400, outside the
    // era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. For doy 306, mp is 10, so m is 1 and d is 1: 1 January, which
    // belongs to the next calendar year, hence the 1 added to y below.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return LocalTime{int(y), int(m), int(d), int(rest / 3600), int(rest / 60 % 60), int(rest % 60)};
}

// Negative when b is the earlier one; 90 seconds give 1.5.
double minutesBetween(const LocalTime& a, const LocalTime& b) {
    return static_cast<double>(secondsOf(b) - secondsOf(a)) / 60.0;
}

double hoursBetween(const LocalTime& a, const LocalTime& b) {
    return static_cast<double>(secondsOf(b) - secondsOf(a)) / 3600.0;
}

namespace {

std::atomic<void (*)(const std::string&)> linkRecorder{nullptr};

}  // namespace

bool acceptableLink(const std::string& url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char ch = url[i];
            // Lowers ASCII letters only, whatever the locale, so the prefixes passed in must be
            // lower case.
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            if (ch != prefix[i]) return false;
        }
        return true;
    };
    size_t rest;
    if (startsWithNoCase("http://"))
        rest = 7;
    else if (startsWithNoCase("https://"))
        rest = 8;
    else
        return false;
    // The unsigned type matters: as negative chars, bytes from 0x80 up would fall under the first
    // test and be refused.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return false;  // control characters and spaces
    // A web page has a host: "https:///etc/passwd" names a file, "https://user@:80" nothing.
    const size_t authorityEnd = std::min(url.find_first_of("/?#", rest), url.size());
    const std::string_view authority = std::string_view(url).substr(rest, authorityEnd - rest);
    const size_t at = authority.rfind('@');
    const std::string_view host =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

namespace {

// The opener is started at most once a second for one link: a button pressed a hundred
// times opens one page, not a hundred.
constexpr double kLinkInterval = 1.0;
std::function<double()> gLinkClock;

double linkClockNow() {
    if (gLinkClock) return gLinkClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// True when the link may start the opener now (and notes that it did).
bool linkDue(const std::string& url) {
    static std::mutex mutex;
    static std::map<std::string, double> last;
    std::lock_guard lock(mutex);
    const double now = linkClockNow();
    auto it = last.find(url);
    // A repeat does not renew the stored time, so the second runs from the last accepted start. A
    // clock that has gone backwards lets the link through instead of blocking it until the old
    // time is reached.
    if (it != last.end() && now - it->second < kLinkInterval && now >= it->second) return false;
    if (last.size() > 1024) last.clear();  // a bounded memory of links opened
    last[url] = now;
    return true;
}

std::atomic<bool> linkLaunching{false};
constexpr size_t kLinkListLimit = 256;

struct LinkLog {
    std::mutex mutex;
    std::vector<std::string> recorded, refused;
    // Holds the full links, not the shortened text, so two long links with the same first 300
    // characters are each reported.
    std::set<std::string> warned;
};
LinkLog& linkLog() {
    static LinkLog log;
    return log;
}

std::string printableLink(const std::string& url) {
    std::string out;
    for (unsigned char ch : url.substr(0, 300))
        out += (ch < 0x20 || ch == 0x7f) ? '?' : static_cast<char>(ch);
    if (url.size() > 300) out += "...";
    return out;
}

void refuseLink(const std::string& url) {
    LinkLog& log = linkLog();
    std::lock_guard lock(log.mutex);
    const std::string shown = printableLink(url);
    // Repeats are listed here each time until the list is full; only the message below is limited
    // to once per link.
    if (log.refused.size() < kLinkListLimit) log.refused.push_back(shown);
    // Each refused link is said once; a document full of them is not remembered without end.
    if (log.warned.size() >= kLinkListLimit || !log.warned.insert(url).second) return;
    std::fprintf(stderr, "link refused (only http and https links are opened): '%s'\n",
                 shown.c_str());
}

}  // namespace

bool openLink(const std::string& url) {
    if (!acceptableLink(url)) {
        refuseLink(url);
        return false;
    }
    // A recorder takes over completely: the link is neither timed nor listed, and no opener
    // starts.
    if (auto recorder = linkRecorder.load()) {
        recorder(url);
        return true;
    }
    // linkDue also notes the time, so it is asked only when launching is on. With launching off,
    // repeats are recorded each time.
    if (linkLaunching.load() && !linkDue(url)) return false;
    {
        LinkLog& log = linkLog();
        std::lock_guard lock(log.mutex);
        if (log.recorded.size() < kLinkListLimit) log.recorded.push_back(url);
    }
    return linkLaunching.load() ? launchLinkOpener(url) : true;
}

void setLinkLaunching(bool launch) { linkLaunching.store(launch); }

// Calling it again with the same state puts everything back. The times of started links and the
// set of links already reported are not exchanged and stay common to both worlds.
void swapLinkState(LinkState& state) {
    state.launching = linkLaunching.exchange(state.launching);
    state.recorder = linkRecorder.exchange(state.recorder);
    LinkLog& log = linkLog();
    std::lock_guard lock(log.mutex);
    log.recorded.swap(state.recorded);
    log.refused.swap(state.refused);
}

void setLinkClock(std::function<double()> secondsNow) { gLinkClock = std::move(secondsNow); }

std::vector<std::string> recordedLinks() {
    std::lock_guard lock(linkLog().mutex);
    return linkLog().recorded;
}

std::vector<std::string> refusedLinks() {
    std::lock_guard lock(linkLog().mutex);
    return linkLog().refused;
}

void clearRecordedLinks() {
    LinkLog& log = linkLog();
    std::lock_guard lock(log.mutex);
    log.recorded.clear();
    log.refused.clear();
}

void setLinkRecorder(void (*recorder)(const std::string& url)) {
    linkRecorder.store(recorder);
}

}  // namespace eng::platform
