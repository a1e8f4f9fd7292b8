#pragma once
// The device and application: which platform we run on, local date and time in the text
// form the game stores, opening links, quitting.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

enum class Kind { Android, OtherPhone, Desktop };
Kind kind();

// Local date and time, to the second.
struct LocalTime {
    int year = 2010, month = 1, day = 1, hour = 0, minute = 0, second = 0;  // hour 0-23
    bool operator==(const LocalTime&) const = default;
};

LocalTime now();
// Replaces the system clock (headless runs use a fixed start advanced by frame time, so
// the same script gives the same run); an empty source restores the system clock.
void setNowSource(std::function<LocalTime()> source);
// Exchanges the clock source with `source` (a second world has a clock of its own).
void swapNowSource(std::function<LocalTime()>& source);
LocalTime addSeconds(const LocalTime& t, int64_t seconds);
// "M/D/YYYY h:mm:ss AM|PM" (12-hour clock, no leading zero on month, day and hour).
std::string formatTime(const LocalTime& t);
// Parses the form above; nullopt when the text does not have that form or names no real
// moment (month 13, 31 February, hour 0 or 13 on the 12-hour clock...).
std::optional<LocalTime> parseTime(std::string_view text);
// b - a, in total minutes and total hours (fractional).
double minutesBetween(const LocalTime& a, const LocalTime& b);
double hoursBetween(const LocalTime& a, const LocalTime& b);

// Opens a web link in the system's browser: only http and https links are passed on,
// as one argument to the opener, never through a shell. A refused link is logged once (per
// distinct link and program run) and does nothing else. Returns false when refused or when
// no opener could be started. Does not wait for the browser.
//
// Nothing is launched unless the program asked for it with setLinkLaunching(true) (the
// windowed game does): tests and headless runs only record the links asked for. When
// launching, one link starts the opener at most once a second (a button pressed many times
// opens its page once); the repeats return false and are not recorded.
bool openLink(const std::string& url);
// Whether openLink would pass the link on: an http or https link with a host and no spaces
// or control characters.
bool acceptableLink(const std::string& url);
void setLinkLaunching(bool launch);
// The seconds the once-a-second rule counts in (tests; empty: the system's steady clock).
void setLinkClock(std::function<double()> secondsNow);
// The accepted links asked for (handed to the opener, or only recorded when launching is
// off), oldest first (at most 256 kept), and the refused ones (made printable: control
// characters shown as '?').
std::vector<std::string> recordedLinks();
std::vector<std::string> refusedLinks();
void clearRecordedLinks();
// Tests: a recorder, when set, receives each accepted link instead of the above.
void setLinkRecorder(void (*recorder)(const std::string& url));

// What the links of one world are: whether they start the opener, the test recorder, and
// the links asked for and refused so far. A second world simulated beside the game's (a
// ghost) has its own, launching nothing, in place only while it steps.
struct LinkState {
    bool launching = false;
    void (*recorder)(const std::string& url) = nullptr;
    std::vector<std::string> recorded, refused;
};
void swapLinkState(LinkState& state);

}  // namespace eng::platform
