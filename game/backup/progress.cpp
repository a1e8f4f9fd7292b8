/*
 * Turns the store's progress into a list of key and value pairs and back. capture() and restore()
 * walk the same table, progressKeys(), so a key added there is both saved and put back. What
 * capture() leaves out as a new player's value, restore() writes again as that default, and
 * number() and text() read as 0 or empty.
 */
#include "game/backup/progress.h"

#include <algorithm>
#include <variant>

#include "engine/platform/number_text.h"
#include "game/backup/progress_keys.h"
#include "game/core/stored_keys.h"

namespace game::backup {

namespace {

// The pointer leads into p.values and holds only while that list is alive and unchanged.
const eng::PrefStore::Value* find(const Progress& p, std::string_view key) {
    const auto it = std::find_if(p.values.begin(), p.values.end(),
                                 [&](const auto& kv) { return kv.first == key; });
    return it == p.values.end() ? nullptr : &it->second;
}

}  // namespace

int32_t Progress::number(std::string_view key) const {
    const eng::PrefStore::Value* v = find(*this, key);
    // A value of the other type reads as not listed, giving 0 instead of an exception.
    const int32_t* n = v ? std::get_if<int32_t>(v) : nullptr;
    return n ? *n : 0;
}

std::string Progress::text(std::string_view key) const {
    const eng::PrefStore::Value* v = find(*this, key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

Progress capture(const eng::PrefStore& prefs, std::string made) {
    Progress p;
    p.made = std::move(made);
    for (const ProgressKey& k : progressKeys()) {
        eng::PrefStore::Value v;
        if (k.kind == Kind::Time)
            v = prefs.getString(k.key);
        else
            v = prefs.getInt(k.key);
        // Pairs go in by table order, which operator== depends on: it compares the lists position
        // by position.
        if (!newPlayers(k, v) && makes(k, v)) p.values.emplace_back(k.key, std::move(v));
    }
    return p;
}

void restore(const Progress& progress, eng::PrefStore& prefs) {
    eng::PrefStore::Batch batch(prefs);
    for (const ProgressKey& k : progressKeys()) {
        const eng::PrefStore::Value* v = find(progress, k.key);
        // A key the progress does not list gets a new player's value; one never written stays
        // unwritten.
        if (!v && !prefs.has(k.key)) continue;
        // std::get throws when the value's type does not fit the key's kind, so a Progress built
        // elsewhere must respect the table. A missing time becomes newPlayersTime, which is empty
        // for keys that set none.
        if (k.kind == Kind::Time)
            prefs.setString(k.key, v ? std::get<std::string>(*v) : k.newPlayersTime);
        else
            prefs.setInt(k.key, v ? std::get<int32_t>(*v) : 0);
    }
}

std::string summary(const Progress& progress) {
    int characters = 1;  // the first one is everyone's
    for (const auto& [key, value] : progress.values)
        if (key.rfind(keys::kCharacterPrefix, 0) == 0) characters += std::get<int32_t>(value) > 0;
    const int32_t burgers = progress.number(keys::kBalance);
    return eng::groupedDigits(burgers) + (burgers == 1 ? " burger, " : " burgers, ") +
           std::to_string(characters) + (characters == 1 ? " character, " : " characters, ") +
           "best " + eng::groupedDigits(progress.number(keys::kBestScore));
}

}  // namespace game::backup
