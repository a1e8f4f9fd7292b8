/*
 * Checks a content folder by using it: scratch engines load the scenes, templates and sounds,
 * animation controllers are parsed, and stage chunks are flown by the flight search. Problems are
 * written to one stream and counted rather than ending the check, so one call can report many. The
 * order of the steps matters: the scene index gives the files to load, the loaded scenes and then
 * the templates fill the set of stage names, and the flights at the end run over that set. The
 * result is 0 when nothing was counted and 1 otherwise.
 */
#include "game/world/content_validator.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

#include "engine/anim/anim_controller.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip_table.h"
#include "engine/core/content.h"
#include "engine/platform/settings.h"
#include "game/core/binding_check.h"
#include "game/fx/fx_manager.h"
#include "game/store/store_system.h"
#include "game/world/map_generator.h"

namespace game {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using flight::StaticsGuard;

namespace {

// Searches depth first: the entry's own tag, then the tree of the template it names, then its
// children. The depth limit ends the search when templates name each other in a circle; a tag
// nested more than 16 levels below the start counts as absent.
bool jsonHasTag(const Json& entry, const std::string& tag, eng::Content& content, int depth = 0) {
    if (!entry.is_object() || depth > 16) return false;
    if (auto it = entry.find("tag"); it != entry.end() && it->is_string() && *it == tag)
        return true;
    // The key is tested before it is read because operator[] on a const json object must not be
    // given a missing key. A template that comes back as null is passed over, and the children are
    // still searched.
    if (entry.contains("template") && entry["template"].is_string()) {
        if (eng::TemplateRef t = content.findTemplate(entry["template"].get<std::string>()))
            if (jsonHasTag(t->root, tag, content, depth + 1)) return true;
    }
    if (entry.contains("children") && entry["children"].is_array())
        for (const Json& c : entry["children"])
            if (jsonHasTag(c, tag, content, depth + 1)) return true;
    return false;
}


// Puts the file in front of a message unless the message already holds that text, so a path is not
// printed twice. With file "a.json", "bad key" becomes "a.json: bad key", while "a.json: bad key"
// stays as it is.
std::string naming(const std::string& file, const std::string& message) {
    if (message.find(file) != std::string::npos) return message;
    return file + ": " + message;
}

// Reports a list that is too short as one error, however many entries are lacking. One entry where
// 6 are needed prints "1 entry, at least 6 needed"; 6 or more print nothing. It looks at the size
// alone, so null entries count too.
template <class T>
void atLeast(const std::vector<T>& list, size_t n, const std::string& what, std::ostream& out,
             int& errors) {
    if (list.size() >= n) return;
    out << what << ": " << list.size() << (list.size() == 1 ? " entry" : " entries")
        << ", at least " << n << " needed\n";
    ++errors;
}

}  // namespace

int validateContent(const std::string& contentDir, std::ostream& out) {
    return validateContent(contentDir, out, ValidateOptions{});
}

int validateContent(const std::string& contentDir, std::ostream& out,
                    const ValidateOptions& validate) {
    // Declared first, so it is destroyed last and spans the scratch engines and flight searches
    // below.
    StaticsGuard guard;
    int errors = 0, scenes = 0, templates = 0, chunks = 0, sounds = 0, animations = 0;
    // Builds fresh options on each call, so the scratch engines below are set up alike on the same
    // folder.
    auto options = [&] {
        eng::EngineOptions eo;
        eo.contentDir = contentDir;
        return eo;
    };

    // Every file loads.
    std::vector<std::string> sceneFiles;
    std::string dir;
    {
        eng::Engine scratch(options());
        // Taken before the index is read, so the paths below can still be built when the index
        // fails. The scene list then stays empty: no scene is loaded, and the walk below warns
        // about each scene file it finds.
        dir = scratch.content().dir();
        try {
            sceneFiles = scratch.content().sceneFiles();
        } catch (const std::exception& e) {
            out << naming((fs::path(dir) / "scenes" / "index.json").string(), e.what()) << "\n";
            ++errors;
        }
    }
    // A scene file the index does not list can never be loaded: most likely a mistake.
    {
        // Warnings are not added to the error count, so they leave the result at 0. Without a
        // stream of their own they are mixed into the report.
        std::ostream& warn = validate.warnings ? *validate.warnings : out;
        // Both sides are normalised before they are compared, so an index entry such as
        // "./menu.json" still matches the "menu.json" found on disk.
        std::set<fs::path> listed;
        for (const auto& f : sceneFiles)
            listed.insert((fs::path(dir) / "scenes" / f).lexically_normal());
        // With an error code the walk ends quietly when the folder is missing or cannot be read,
        // where the plain form would throw.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(fs::path(dir) / "scenes", ec), end;
             !ec && it != end; it.increment(ec)) {
            const fs::path p = it->path().lexically_normal();
            if (it->is_regular_file() && p.extension() == ".json" && p.filename() != "index.json" &&
                !listed.count(p))
                warn << "warning: " << p.string() << " is not listed in scenes/index.json\n";
        }
    }
    // The settings (links, addresses) are content too.
    {
        const std::string settingsFile = (fs::path(dir) / "settings.json").string();
        std::error_code ec;
        // The settings file is optional: its absence is no error. A problem found in it counts
        // once.
        if (fs::exists(settingsFile, ec)) {
            if (const std::string problem = eng::Settings::check(settingsFile); !problem.empty()) {
                out << problem << "\n";
                ++errors;
            }
        }
    }
    // A set, so a chunk named by several lists or scenes is flown once, and the chunks are flown
    // in name order.
    std::set<std::string> stageNames;
    // These names make the last argument of searchStage 2 instead of 1. Being listed here does not
    // get a chunk flown; it must be in stageNames as well.
    std::set<std::string> twoBlocks;  // the tractor and turbo chunks
    for (size_t i = 0; i < sceneFiles.size(); ++i) {
        const std::string file = (fs::path(dir) / "scenes" / sceneFiles[i]).string();
        // A new engine for each scene, destroyed at the end of the pass, so the objects of one
        // scene are not there when the next is examined.
        eng::Engine scratch(options());
        try {
            scratch.loadSceneNow(int(i));
            ++scenes;
            errors += checkBindings(scratch, file, out);
        } catch (const std::exception& e) {
            out << naming(file, e.what()) << "\n";
            ++errors;
            // After a failed load there may be no complete set of objects to look at, so the list
            // checks are left out for this scene and the next one is tried.
            continue;
        }
        // The lists the behaviours index by fixed numbers.
        const std::string at = file + ": ";
        // The minimums hold for the components a scene has; a scene without a MapGenerator, for
        // example, is not faulted for lacking one.
        scratch.forEachObject([&](eng::SceneObject& o) {
            const std::string where = at + o.path() + ": ";
            if (auto* m = o.get<MapGenerator>()) {
                atLeast(m->Stages, 6, where + "MapGenerator.Stages", out, errors);
                atLeast(m->FirstStage, 1, where + "MapGenerator.FirstStage", out, errors);
                atLeast(m->StageEmpty, 1, where + "MapGenerator.StageEmpty", out, errors);
                atLeast(m->TurboStage, 1, where + "MapGenerator.TurboStage", out, errors);
                atLeast(m->CloudBackUp, 4, where + "MapGenerator.CloudBackUp", out, errors);
                atLeast(m->CloudBackDown, 5, where + "MapGenerator.CloudBackDown", out, errors);
                atLeast(m->Lights, 5, where + "MapGenerator.Lights", out, errors);
                atLeast(m->LightsDisco, 4, where + "MapGenerator.LightsDisco", out, errors);
                atLeast(m->Sky, 3, where + "MapGenerator.Sky", out, errors);
                // Checks the inner list of each set and gathers its chunks for the flights. A
                // short one is named with its index, as in "MapGenerator.Stages[2].StagePrefabs".
                auto sets = [&](const std::vector<StageObjects>& list, const std::string& name) {
                    for (size_t k = 0; k < list.size(); ++k) {
                        atLeast(list[k].StagePrefabs, 1,
                                where + "MapGenerator." + name + "[" + std::to_string(k) +
                                    "].StagePrefabs",
                                out, errors);
                        for (eng::TemplateRef t : list[k].StagePrefabs)
                            if (t) stageNames.insert(t->name);
                    }
                };
                sets(m->FirstStage, "FirstStage");
                sets(m->Stages, "Stages");
                for (eng::TemplateRef t : m->StageEmpty)
                    if (t) stageNames.insert(t->name);
                for (eng::TemplateRef t : m->TurboStage)
                    if (t) {
                        stageNames.insert(t->name);
                        twoBlocks.insert(t->name);
                    }
                // The tractor chunk enters twoBlocks here and stageNames in the loop that follows;
                // it needs both to be flown with the right argument.
                if (m->TractorStage) twoBlocks.insert(m->TractorStage->name);
                for (eng::TemplateRef t : {m->TractorStage, m->PreTurboStage, m->SkyChangeStage}) {
                    if (t) stageNames.insert(t->name);
                }
                // One error covers the three templates, whether one or all of them are missing.
                if (!m->TractorStage || !m->PreTurboStage || !m->SkyChangeStage) {
                    out << where
                        << "MapGenerator: TractorStage, PreTurboStage and SkyChangeStage are "
                           "all needed\n";
                    ++errors;
                }
                // The size check above accepts null entries, so each slot is looked at as well.
                for (size_t k = 0; k < m->Sky.size(); ++k)
                    if (!m->Sky[k]) {
                        out << where << "MapGenerator.Sky[" << k << "] names no sprite renderer\n";
                        ++errors;
                    }
            }
            if (auto* mm = o.get<ModeManager>()) {
                atLeast(mm->Filters, 4, where + "ModeManager.Filters", out, errors);
                atLeast(mm->Particles, 3, where + "ModeManager.Particles", out, errors);
                atLeast(mm->SkyTextures, 5, where + "ModeManager.SkyTextures", out, errors);
                atLeast(mm->HouseMaterial, 4, where + "ModeManager.HouseMaterial", out, errors);
                atLeast(mm->HouseTextures1, 6, where + "ModeManager.HouseTextures1", out, errors);
                atLeast(mm->HouseTextures2, 6, where + "ModeManager.HouseTextures2", out, errors);
                atLeast(mm->HouseTextures3, 6, where + "ModeManager.HouseTextures3", out, errors);
                atLeast(mm->HouseTextures4, 6, where + "ModeManager.HouseTextures4", out, errors);
                atLeast(mm->HouseBackTextures, 9, where + "ModeManager.HouseBackTextures", out,
                        errors);
            }
            if (auto* p = o.get<MyPlayer>())
                atLeast(p->CharactersTexture, 38, where + "MyPlayer.CharactersTexture", out,
                        errors);
            if (auto* st = o.get<StoreSystem>()) {
                const std::string s = where + "StoreSystem.";
                atLeast(st->StoreItems, 3, s + "StoreItems", out, errors);
                // The 38 here and for MyPlayer.CharactersTexture equals StoreSystem::kCharacters
                // but is written out, so a change to that constant has to be repeated in these
                // checks.
                atLeast(st->Players, 38, s + "Players", out, errors);
                atLeast(st->PlayersNames, 38, s + "PlayersNames", out, errors);
                atLeast(st->PlayersBuyPrice, 38, s + "PlayersBuyPrice", out, errors);
                atLeast(st->CharacterTexture, 40, s + "CharacterTexture", out, errors);
                atLeast(st->ShieldLine, 4, s + "ShieldLine", out, errors);
                atLeast(st->TurboLine, 4, s + "TurboLine", out, errors);
                atLeast(st->MagnetLine, 4, s + "MagnetLine", out, errors);
                atLeast(st->UpgradePrices, 3, s + "UpgradePrices", out, errors);
                atLeast(st->UpgradePricesAmount, 5, s + "UpgradePricesAmount", out, errors);
                atLeast(st->RandomCharacterBtnTexture, 2, s + "RandomCharacterBtnTexture", out,
                        errors);
            }
            if (auto* fx = o.get<FxManager>()) {
                if (!fx->BurgarFx || !fx->BirdFx || !fx->BlimboDieFx || !fx->CircleEffect ||
                    !fx->TntFx || !fx->BoxFx) {
                    out << where << "FxManager: all six effect templates are needed\n";
                    ++errors;
                }
            }
        });
    }
    {
        // One engine serves all the templates, and each object made is handed to destroy before
        // the next template is tried.
        eng::Engine scratch(options());
        for (const std::string& name : scratch.content().templateNames()) {
            try {
                eng::TemplateRef t = scratch.content().findTemplate(name);
                // Turns a null result into an exception, so it is reported and counted by the same
                // handler as a template that fails to load.
                if (!t) throw eng::ContentError("no template " + name);
                eng::SceneObject* o = scratch.instantiate(t, {0, 0, 0});
                if (o) scratch.destroy(o);
                // Counted once instantiate has returned without throwing. The rfind test that
                // follows is a prefix test: "stages/a" passes and "old/stages/a" does not.
                ++templates;
                // Chunks of the stages folder count as stages even when no list names them.
                if (name.rfind("stages/", 0) == 0 && jsonHasTag(t->root, "Pass", scratch.content()))
                    stageNames.insert(name);
            } catch (const std::exception& e) {
                out << naming("template " + name, e.what()) << "\n";
                ++errors;
            }
        }
    }

    // Every sound recipe makes its clip and every animation controller loads, so that a
    // broken one is named here rather than when it is first played.
    {
        eng::Engine scratch(options());
        std::vector<std::string> clips;
        try {
            // If the listing throws, that is one error and the list stays empty, so the loop below
            // does nothing.
            clips = eng::listClips(dir);
        } catch (const std::exception& e) {
            out << e.what() << "\n";
            ++errors;
        }
        for (const std::string& name : clips) {
            try {
                // A null clip is made into an exception to share the handler below; the message
                // already names the clip.
                if (!scratch.audio().clip(name))
                    throw eng::ContentError("sound clip '" + name + "' could not be made");
                ++sounds;
            } catch (const std::exception& e) {
                out << e.what() << "\n";
                ++errors;
            }
        }
        // Looks at the top level of the anim folder, not its subfolders. A missing folder gives no
        // files and no error.
        std::error_code ec;
        std::vector<fs::path> anims;
        for (fs::directory_iterator it(fs::path(dir) / "anim", ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".json") anims.push_back(it->path());
        // Directory order is unspecified; sorting keeps the report in the same order from run to
        // run.
        std::sort(anims.begin(), anims.end());
        for (const fs::path& p : anims) {
            // The loaded controller is thrown away: what counts is whether load throws.
            try {
                (void)eng::AnimController::load(p.string());
                ++animations;
            } catch (const std::exception& e) {
                out << naming(p.string(), e.what()) << "\n";
                ++errors;
            }
        }
    }

    // Every chunk can be flown through.
    if (validate.flights && !stageNames.empty()) {
        // One recipe is loaded for all the flights. Without it no chunk can be tried, so this is
        // one error and the loop below stops at its first name, instead of one error for each
        // chunk.
        HeroRecipe hero;
        bool haveHero = true;
        try {
            hero = loadHeroRecipe(contentDir);
        } catch (const std::exception& e) {
            out << e.what() << "\n";
            ++errors;
            haveHero = false;
        }
        for (const std::string& name : stageNames) {
            if (!haveHero) break;
            FlightResult r;
            try {
                // An exception means the chunk could not be tried, and the loop moves on without
                // counting it. A search that ends without a way through returns normally and is
                // reported below with its reason.
                r = searchStage(contentDir, hero, name, validate.search,
                                twoBlocks.count(name) ? 2 : 1);
            } catch (const std::exception& e) {
                out << "stage chunk " << name << ": " << e.what() << "\n";
                ++errors;
                continue;
            }
            // Counts chunks tried, passed or not. The closing line that calls them flyable is
            // printed only when there are no errors, and then each of them has passed.
            ++chunks;
            if (r.passed)
                out << "stage chunk " << name << ": flown through in " << r.frames << " frames, "
                    << r.taps.size() << " taps, entry height " << r.entryHeight << " ("
                    << r.simulatedFrames << " frames searched)\n";
            if (!r.passed) {
                out << "stage chunk " << name << " cannot be flown through: " << r.reason
                    << " (furthest " << int(r.furthestX) << " units from its left edge)\n";
                ++errors;
            }
        }
    }
    // The result is 1 however many errors there were. With flights turned off the closing line
    // reports 0 stage chunks.
    if (errors) {
        out << errors << (errors == 1 ? " content error\n" : " content errors\n");
        return 1;
    }
    out << "content OK: " << scenes << " scenes, " << templates << " templates, " << sounds
        << " sounds, " << animations << " animations, " << chunks << " stage chunks flyable\n";
    return 0;
}

}  // namespace game
