/*
 * Turns progress into one line of text and back. encode writes the lines, adds their checksum,
 * packs them and puts the word and version in front; decode undoes this from the outside in:
 * length, word, version, base64url, unpacking, checksum, and only then each value. A step that
 * fails throws a Refusal, which decode turns into its one-line error, so callers get either
 * complete progress or a reason, never part of a backup. The values are checked against the table
 * of progress keys, so a text with a correct checksum can still be refused.
 */
#include "game/backup/backup_code.h"

#include <zlib.h>

#include <cstdio>
#include <set>
#include <variant>

#include "engine/platform/number_text.h"
#include "engine/platform/platform.h"
#include "game/backup/progress_keys.h"
#include "game/share/base64url.h"
#include "game/share/packed_text.h"

namespace game::backup {

namespace {

constexpr std::string_view kWord = "roofhop-backup-";
constexpr std::string_view kHeader = "roofhop backup";
constexpr std::string_view kMade = "made ";
constexpr std::string_view kCheck = "check ";

uint32_t crcOf(std::string_view text) {
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}

// Lower case and padded to eight digits. The check is compared as text, so encode and parsed must
// both use this form; "6F1C0A3E" would not match "6f1c0a3e".
std::string hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// A short, printable piece of untrusted text for a message.
std::string shown(std::string_view text) {
    std::string out;
    // Bytes outside printable ASCII become '?' and the length is capped at 32, so a damaged text
    // cannot break up or flood the message.
    for (char c : text.substr(0, 32)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 32) out += "...";
    return out;
}

struct Refusal {
    std::string line;
};
// Never returns, which lets callers use a checked value on the next line and keeps the switch
// cases below from running into each other.
[[noreturn]] void refuse(const std::string& why) { throw Refusal{"backup: " + why}; }

// A whole decimal integer within 32 bits, as encode writes it: digits, a '-' only before a
// non-zero number, no leading zero.
std::optional<int32_t> integer(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // At most ten digits keeps stoll within 64 bits, and the range test below does the rest:
    // 2147483648 passes here and fails there. "007", "-0", "+5" and an empty text are all refused
    // here.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits.size() > 1 && digits.front() == '0') || (negative && digits == "0"))
        return std::nullopt;
    const int64_t v = std::stoll(std::string(text));
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

// `offset`: where the payload starts in the code, for the position of a bad character.
std::string unpacked(std::string_view payload, size_t offset) {
    const base64url::Decoded d = base64url::decode(payload);
    if (d.error) {
        using K = base64url::DecodeError::Kind;
        switch (d.error->kind) {
            case K::BadCharacter:
                // Counted from 1 over the trimmed code. After "roofhop-backup-1." the payload's
                // offset is 17, so a fault at its position 0 is reported as 18.
                refuse("damaged (a character no backup holds, at position " +
                       eng::groupedDigits(int64_t(offset + d.error->position + 1)) + ")");
            case K::CutShort: refuse("cut short (it ends in the middle)");
            case K::NotCanonical: refuse("cut short or damaged (its last character)");
        }
    }
    // Caught before unpacking, so a code that stops after its dot is called empty and not damaged.
    if (d.bytes.empty()) refuse("empty (nothing after its version)");
    packed_text::Unpacked u = packed_text::unpack(d.bytes, kMaxUnpackedBytes);
    if (u.fault) {
        using F = packed_text::Unpacked::Fault;
        switch (*u.fault) {
            case F::TooLarge:
                refuse("it unpacks to more than " + std::to_string(kMaxUnpackedBytes >> 10) +
                       " KB, more than any progress takes; refused unread");
            case F::Trailing: refuse("changed or damaged (something after its packed text)");
            case F::Damaged: refuse("changed, damaged or cut short (it does not unpack)");
        }
    }
    return std::move(u.text);
}

Progress parsed(const std::string& text) {
    // The last line is the check of everything before it.
    if (text.empty() || text.back() != '\n') refuse("damaged (its text does not end as a backup's)");
    const size_t lastStart = text.rfind('\n', text.size() - 2);
    const size_t checkAt = lastStart == std::string::npos ? 0 : lastStart + 1;
    const std::string_view body(text.data(), checkAt);
    const std::string_view checkLine(text.data() + checkAt, text.size() - checkAt - 1);
    if (checkLine.substr(0, kCheck.size()) != kCheck) refuse("damaged (its check is missing)");
    // Checked before any line is read, so a text changed by accident is reported as such and not
    // as a strange key or value.
    if (checkLine.substr(kCheck.size()) != hex8(crcOf(body)))
        refuse("changed or damaged (its check does not match its values)");

    Progress p;
    std::set<std::string> seen;
    size_t at = 0;
    int lineNumber = 0;
    bool haveMade = false;
    while (at < body.size()) {
        // The body is either empty or ends in a line end, so this search always finds one.
        const size_t end = body.find('\n', at);
        const std::string_view line = body.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader) refuse("not a backup of this game (its first line)");
            continue;
        }
        if (line.substr(0, kMade.size()) == kMade && !haveMade && lineNumber == 2) {
            const std::string_view when = line.substr(kMade.size());
            if (!eng::platform::parseTime(when)) refuse("damaged (its date \"" + shown(when) + "\")");
            p.made = std::string(when);
            haveMade = true;
            continue;
        }
        // Only the first space separates, because a time has spaces of its own: "LastTimePlayed
        // 1/2/2027 9:00:00 PM" keeps all three parts in the value. A line without a space is a key
        // with an empty value.
        const size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        const ProgressKey* k = progressKey(key);
        if (!k) refuse("it holds \"" + shown(key) + "\", which is no progress of this game");
        // Recorded before a new player's value is dropped below, so a repeated key is refused even
        // when its first value would not have been kept.
        if (!seen.insert(k->key).second) refuse("it holds " + k->key + " twice");
        eng::PrefStore::Value v;
        if (k->kind == Kind::Time) {
            v = std::string(value);
        } else {
            const std::optional<int32_t> n = integer(value);
            if (!n) refuse(k->key + " is \"" + shown(value) + "\", not a whole number");
            v = *n;
        }
        // Covers both kinds: a time that does not read as one, and a number outside the key's lo
        // to hi.
        if (!makes(*k, v)) {
            if (k->kind == Kind::Time) refuse(k->key + " is \"" + shown(value) + "\", not a time");
            refuse(k->key + " is " + std::string(value) + ", outside the " +
                   eng::groupedDigits(k->lo) + " to " + eng::groupedDigits(k->hi) +
                   " the game makes");
        }
        // Written by hand perhaps: a new player's value is no progress to list.
        if (!newPlayers(*k, v)) p.values.emplace_back(k->key, std::move(v));
    }
    if (lineNumber == 0) refuse("not a backup of this game (it is empty)");
    // In the table's order, whatever the text's, so that equal progress compares equal.
    std::vector<std::pair<std::string, eng::PrefStore::Value>> ordered;
    // Keys are unique by now, so each value is moved out just once.
    for (const ProgressKey& k : progressKeys())
        for (auto& kv : p.values)
            if (kv.first == k.key) ordered.push_back(std::move(kv));
    p.values = std::move(ordered);
    return p;
}

}  // namespace

std::string encode(const Progress& progress) {
    std::string body = std::string(kHeader) + "\n";
    // Left out when empty, since parsed refuses a date it cannot read but accepts none at all.
    if (!progress.made.empty()) body += std::string(kMade) + progress.made + "\n";
    for (const auto& [key, value] : progress.values) {
        body += key + " ";
        // A value is written as a number or as its stored string, the two forms parsed reads back.
        if (const auto* n = std::get_if<int32_t>(&value))
            body += std::to_string(*n);
        else
            body += std::get<std::string>(value);
        body += "\n";
    }
    // The checksum covers the header, the date and the line end of the last value, the same bytes
    // parsed takes it over.
    body += std::string(kCheck) + hex8(crcOf(body)) + "\n";
    return std::string(kWord) + std::to_string(kFormatVersion) + "." +
           base64url::encode(packed_text::pack(body));
}

Decoded decode(std::string_view code) {
    // Bounded before anything else is looked at.
    if (code.size() > kMaxCodeChars + 64)
        return {std::nullopt, "backup: too large (" + eng::groupedDigits(int64_t(code.size())) +
                                  " characters; a backup is at most " +
                                  eng::groupedDigits(int64_t(kMaxCodeChars)) + ")"};
    // The blanks have to go first, because the word must stand at the very start and base64url has
    // no place for a line end. backUpNow's download ends in one.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!code.empty() && blank(code.front())) code.remove_prefix(1);
    while (!code.empty() && blank(code.back())) code.remove_suffix(1);
    try {
        if (code.empty()) refuse("empty");
        if (code.size() > kMaxCodeChars)
            refuse("too large (" + eng::groupedDigits(int64_t(code.size())) +
                   " characters; a backup is at most " + eng::groupedDigits(int64_t(kMaxCodeChars)) +
                   ")");
        if (code.substr(0, kWord.size()) != kWord) refuse("not a backup of this game");
        const std::string_view rest = code.substr(kWord.size());
        const size_t dot = rest.find('.');
        const std::string_view version = rest.substr(0, dot);
        // At most nine digits always fit an int, so stoi below cannot overflow. The test for a
        // missing dot comes here because version is then all of the rest.
        if (dot == std::string_view::npos || version.empty() || version.size() > 9 ||
            version.find_first_not_of("0123456789") != std::string_view::npos)
            refuse("damaged (no version after its name)");
        // Compared before the payload is touched, so a code from a different format is named as
        // that and not as damaged.
        if (std::stoi(std::string(version)) != kFormatVersion)
            refuse("made by another version of the game (backup version " + std::string(version) +
                   "; this one reads version " + std::to_string(kFormatVersion) + ")");
        const std::string_view payload = rest.substr(dot + 1);
        return {parsed(unpacked(payload, size_t(payload.data() - code.data()))), {}};
    } catch (const Refusal& r) {
        return {std::nullopt, r.line};
    }
}

}  // namespace game::backup
