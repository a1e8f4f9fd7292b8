// Shared-run links: a replay packed into a link's fragment reads back exactly, and every
// hostile link (changed, cut short, oversized, of another version, not base64url, a deflate
// bomb) is refused with one line before any of its run is simulated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/replay.h"
#include "game/share/base64url.h"
#include "game/share/packed_text.h"
#include "game/share/share_link.h"

namespace {

using game::share::LinkError;

// A replay's text is packed, written as base64url and put behind "#run=1." in a link; the tests
// follow that path and its way back, layer by layer and then as a whole. The helper outcome runs
// the full reading side, replayTextOf and then parseReplay, and turns either result into one
// string to compare. Broken links are made by changing a good one from makeLink, or by building
// one from a changed layer. The last two tests cover choosing the base address and telling a link
// from a file name.
constexpr const char* kVersion = "4.5.6";
// Its 32 characters count in two expected messages below: a length of 10,485,799 and a position of
// 50. Another base means other numbers there.
constexpr const char* kBase = "https://friends.example/roofhop/";

// The text of a small but real replay: a run of taps with its score.
std::string replayText() {
    game::Replay r;
    r.version = kVersion;
    r.seed = 9876543210ull;
    r.date = 20260601;
    // Forty taps, each a Down and an Up in the same frame, 23 frames apart. The last falls in
    // frame 90 + 39 * 23 = 987, before the end at 1200, so parseReplay accepts the text. The
    // steady pattern also packs well, which the size check in the PackedText test needs.
    for (int i = 0; i < 40; ++i) {
        game::ReplayEvent e;
        e.frame = 90 + i * 23;
        e.input = {eng::InputEvent::Kind::Down, {640, 360}, false};
        r.events.push_back(e);
        e.input = {eng::InputEvent::Kind::Up, {640, 360}};
        r.events.push_back(e);
    }
    r.end = 1200;
    r.score = 57;
    return game::formatReplay(r);
}

// What reading the link gives: the replay, or the one line that refuses it.
std::string outcome(const std::string& link) {
    // Unpacking throws LinkError and parsing throws ReplayError. parseReplay is given the name
    // "shared link", so refusals from both stages start with the same words and callers need not
    // know which stage refused.
    try {
        const std::string text = game::share::replayTextOf(link);
        const game::Replay r = game::parseReplay(text, "shared link", kVersion);
        return "score " + std::to_string(r.score);
    } catch (const LinkError& e) {
        return e.what();
    } catch (const game::ReplayError& e) {
        return e.what();
    }
}

std::string payloadOf(const std::string& link) {
    // The 7 is the length of "#run=1.". The link must hold that marker, as the links from makeLink
    // do.
    return link.substr(link.find("#run=1.") + 7);
}

TEST(Base64Url, EncodesAndDecodesTheStandardVectorsWithTheUrlAlphabet) {
    // The codes carry no padding, so "f" is "Zg" and not "Zg==". The bytes fb ff bf split into the
    // six-bit values 62, 63, 62 and 63, written here as - and _ where plain base64 has + and /.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"", ""},          {"f", "Zg"},         {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "-_-_"},  // the two characters that differ from plain base64
    };
    for (const auto& [plain, coded] : table) {
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(game::base64url::encode(bytes), coded) << plain;
        const auto d = game::base64url::decode(coded);
        EXPECT_FALSE(d.error) << coded;
        EXPECT_EQ(d.bytes, bytes) << coded;
    }
}

// Accepting only the exact form that encode writes gives each byte string a single spelling.
// Position is the index, from 0, of the character at fault. In "Zm9vY" the fifth character is left
// over with just 6 bits. "Zg" and "Zh" hold the same first 8 bits, but the last bit of h is set
// where encode leaves zeros.
TEST(Base64Url, RefusesWhatEncodeNeverWrites) {
    using K = game::base64url::DecodeError::Kind;
    const struct {
        const char* text;
        K kind;
        size_t position;
    } table[] = {
        {"Zg==", K::BadCharacter, 2},   // padding
        {"Zm+v", K::BadCharacter, 2},   // plain base64's alphabet
        {"Zm 9", K::BadCharacter, 2},   // a space
        {"Zm9vY", K::CutShort, 4},      // one character cannot hold a byte
        {"Zh", K::NotCanonical, 1},     // "f" with its unused bits set
        {"Zm9", K::NotCanonical, 2},    // "fo" is Zm8
    };
    for (const auto& c : table) {
        const auto d = game::base64url::decode(c.text);
        ASSERT_TRUE(d.error) << c.text;
        EXPECT_EQ(d.error->kind, c.kind) << c.text;
        EXPECT_EQ(d.error->position, c.position) << c.text;
        // An error must come with no bytes at all, not with the part decoded before it.
        EXPECT_TRUE(d.bytes.empty()) << c.text;
    }
}

TEST(PackedText, UnpacksToTheTextAndStopsAtItsBound) {
    const std::string text = replayText();
    const auto packed = game::packed_text::pack(text);
    EXPECT_LT(packed.size(), text.size() / 3);
    // A bound equal to the text's size is still enough; the limit is the largest size allowed, not
    // the first one refused.
    const auto u = game::packed_text::unpack(packed, text.size());
    EXPECT_FALSE(u.fault);
    EXPECT_EQ(u.text, text);
    // One byte under its size is over the bound.
    const auto over = game::packed_text::unpack(packed, text.size() - 1);
    ASSERT_TRUE(over.fault);
    EXPECT_EQ(*over.fault, game::packed_text::Unpacked::Fault::TooLarge);
    EXPECT_TRUE(over.text.empty());
}

TEST(ShareLink, ReadsBackTheReplayItWasMadeFrom) {
    const std::string text = replayText();
    const std::string link = game::share::makeLink(kBase, text);
    EXPECT_EQ(link.rfind(std::string(kBase) + "#run=1.", 0), 0u) << link;
    EXPECT_EQ(game::share::replayTextOf(link), text);
    // Only the fragment matters: the bare fragment, another base and a base that had a
    // fragment of its own give the same run.
    const std::string fragment = link.substr(link.find('#'));
    EXPECT_EQ(game::share::replayTextOf(fragment), text);
    // substr(1) also drops the '#', leaving "run=1." and the payload.
    EXPECT_EQ(game::share::replayTextOf(fragment.substr(1)), text);
    EXPECT_EQ(game::share::makeLink("https://a.example/x#old", text),
              "https://a.example/x" + fragment);
    EXPECT_EQ(outcome(link), "score 57");
}

// Tries each payload character in turn. The characters before the payload are left out, as the
// marker and the version have cases of their own below.
TEST(ShareLink, EveryChangedCharacterIsRefused) {
    const std::string link = game::share::makeLink(kBase, replayText());
    // The unchanged link must read well first; otherwise the refusals below would prove nothing
    // about the change.
    ASSERT_EQ(outcome(link), "score 57");
    const size_t start = link.find("#run=1.") + 7;
    int refused = 0;
    for (size_t i = start; i < link.size(); ++i) {
        std::string changed = link;
        // A character that is already 'A' becomes 'B', so the changed link always differs from the
        // good one.
        changed[i] = changed[i] == 'A' ? 'B' : 'A';
        const std::string got = outcome(changed);
        EXPECT_EQ(got.rfind("shared link: ", 0), 0u) << "position " << i << ": " << got;
        refused += got.rfind("shared link: ", 0) == 0;
    }
    // The count must equal the payload's length, so each position was both tried and refused.
    EXPECT_EQ(refused, int(link.size() - start));
}

TEST(ShareLink, EveryCutIsRefused) {
    const std::string link = game::share::makeLink(kBase, replayText());
    ASSERT_EQ(outcome(link), "score 57");
    const size_t start = link.find("#run=1.") + 7;
    // The first cut leaves an empty payload and the last one removes a single character.
    for (size_t n = start; n < link.size(); ++n) {
        const std::string got = outcome(link.substr(0, n));
        EXPECT_EQ(got.rfind("shared link: ", 0), 0u) << "cut at " << n << ": " << got;
    }
}

TEST(ShareLink, HostileLinksAreRefusedWithOneLine) {
    const std::string good = game::share::makeLink(kBase, replayText());
    const std::string payload = payloadOf(good);
    // A deflate bomb: a few kilobytes that unpack to far more than any run.
    const std::string bomb = game::share::makeLink(
        kBase, std::string(game::share::kMaxUnpackedBytes + 1, 'x'));
    // Under 65,536 characters the link is far below the length limit of 1,048,576, so it is the
    // bound on unpacked size that has to refuse it.
    ASSERT_LT(bomb.size(), size_t(64) << 10);
    // The expected text is only the beginning of the message, so a row may stop before a detail
    // that varies. The base and marker take 32 + 7 = 39 characters: with 10 << 20 = 10,485,760
    // more the length is 10,485,799, and a bad character after 10 good ones is the 50th, counted
    // from 1.
    const struct {
        const char* what;
        std::string link;
        const char* says;
    } table[] = {
        {"10 MB of fragment", std::string(kBase) + "#run=1." + std::string(10 << 20, 'A'),
         "shared link: too long to be a run (10,485,799 characters; a shared run takes at most "
         "1,048,576)"},
        {"another link version", std::string(kBase) + "#run=2." + payload,
         "shared link: a link of another kind (version 2); this game reads version 1 links"},
        {"no version", std::string(kBase) + "#run=" + payload, "shared link: damaged (no link "
                                                                "version before its run)"},
        {"not base64url", std::string(kBase) + "#run=1." + payload.substr(0, 10) + "+/" +
                              payload.substr(12),
         "shared link: damaged (a character no link of a run holds, at position 50)"},
        {"padding", std::string(kBase) + "#run=1." + payload + "==",
         "shared link: damaged (a character no link of a run holds, at position"},
        {"no run at all", kBase, "shared link: it holds no run (no #run= in it)"},
        {"an empty run", std::string(kBase) + "#run=1.", "shared link: it holds no run"},
        {"a deflate bomb", bomb, "shared link: it unpacks to more than 8 MB"},
        {"bytes after the run",
         std::string(kBase) + "#run=1." +
             game::base64url::encode([&] {
                 // The extra byte is added before encoding, so the base64url layer is in order and
                 // only the unpacking step can find something left over.
                 auto b = game::packed_text::pack(replayText());
                 b.push_back(0);
                 return b;
             }()),
         "shared link: changed or damaged (something after its packed run)"},
        {"packed text of another kind",
         std::string(kBase) + "#run=1." +
             game::base64url::encode(std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}),
         "shared link: changed, damaged or cut short (its packed run does not unpack)"},
        {"a run of another game version",
         game::share::makeLink(kBase, [] {
             // Reading the replay, changing its version and formatting it again gives a text with
             // a fitting checksum, so the version is the only reason to refuse.
             std::string t = replayText();
             game::Replay r = game::parseReplay(t, "x", kVersion);
             r.version = "9.9.9";
             return game::formatReplay(r);
         }()),
         "shared link: a replay of roofhop 9.9.9 cannot be played by roofhop 4.5.6"},
    };
    for (const auto& c : table) {
        const std::string got = outcome(c.link);
        EXPECT_EQ(got.rfind(c.says, 0), 0u) << c.what << ": " << got;
        EXPECT_EQ(got.find('\n'), std::string::npos) << c.what;
    }
}

// The rows show the order of choice: a usable setting wins, then the page's own address without
// its fragment, then the placeholder. A problem is reported only for a setting that was given and
// can't be used, such as one without a host or with a space. A page opened from a file is passed
// over without one.
TEST(ShareLink, BaseAddressIsTheSettingThePageOrThePlaceholder) {
    const struct {
        const char* setting;
        const char* page;
        const char* base;
        bool problem;
    } table[] = {
        {"https://mine.example/game/", "", "https://mine.example/game/", false},
        {"http://127.0.0.1:8180/", "https://page.example/", "http://127.0.0.1:8180/", false},
        {"", "https://page.example/play/index.html#run=1.abc",
         "https://page.example/play/index.html", false},
        {"", "", "https://roofhop.example/play/", false},
        {"javascript:alert(1)", "", "https://roofhop.example/play/", true},
        {"https:///etc/passwd", "https://page.example/", "https://page.example/", true},
        {"https://a b.example/", "", "https://roofhop.example/play/", true},
        {"", "file:///home/me/index.html", "https://roofhop.example/play/", false},
    };
    for (const auto& c : table) {
        std::string problem;
        EXPECT_EQ(game::share::baseAddress(c.setting, c.page, &problem), c.base) << c.setting;
        EXPECT_EQ(!problem.empty(), c.problem) << c.setting;
    }
}

// The file names come close on purpose: "https.replay" has no "://" after its first letters, and
// "runs/#1.replay" has a '#' but no "run=" behind it.
TEST(ShareLink, TellsLinksFromFileNames) {
    for (const char* link : {"https://x.example/#run=1.abc", "#run=1.abc", "run=1.abc",
                             "http://127.0.0.1:8180/index.html"})
        EXPECT_TRUE(game::share::looksLikeLink(link)) << link;
    for (const char* file : {"best.replay", "/tmp/run.replay", "runs/#1.replay", "https.replay"})
        EXPECT_FALSE(game::share::looksLikeLink(file)) << file;
}

}  // namespace
