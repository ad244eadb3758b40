/*
 * Checks built game content against a text list of required items and adds a line to the caller's
 * problem list for each gap. The Checker loads the English and Japanese text tables first, then
 * reads the list line by line and hands each line to the check for its kind, which looks files up
 * by bare name through a Finder. Records leave the text keys they name, and sounds their paths, in
 * shared containers that are examined after the last line. A failed check does not end the run; an
 * unreadable list does.
 */
#include "tools/contentbuild/ContentCheck.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/base/Value.h"
#include "engine/files/Plist.h"
#include "engine/particles/EmitterConfig.h"
#include "game/data/records/CmUtil.h"
#include "tools/contentbuild/Files.h"
#include "tools/contentbuild/writers/Archive.h"
#include "tools/contentbuild/writers/Records.h"
#include "tools/contentbuild/writers/StringsTable.h"

namespace fs = std::filesystem;

namespace contentbuild {

namespace {

// The game's lookup by bare name over its search paths, for one device language.
class Finder {
public:
    Finder(const CheckJob& job, bool japanese) {
        zr::SCmUtilPathEnv env;
        // Made absolute so that search folders built from it are kept as they are in the loop
        // below; relative ones are taken to lie under assetsDir.
        env.appStoragePath = fs::absolute(job.cloudDir).string() + "/";
        env.japanese = japanese;
        for (const std::string& p : zr::CmUtil::buildSearchPath(env))
            folders_.push_back(fs::path(p).is_absolute() ? fs::path(p) : fs::path(job.assetsDir) / p);
    }
    // The first folder holding name, or "" when none does.
    std::string find(const std::string& name) const {
        // With an error code, a folder that does not exist counts as "not here" instead of
        // throwing. The order of folders_ matters: a file in an earlier folder hides one of the
        // same name in a later folder.
        std::error_code ec;
        for (const fs::path& folder : folders_)
            if (fs::is_regular_file(folder / name, ec)) return (folder / name).string();
        return {};
    }

private:
    std::vector<fs::path> folders_;
};

// Expands "3" and "1-14" into numbers; false for anything else.
bool expandNumbers(const std::string& word, std::vector<unsigned>& out) {
    // For "1-14", strtoul stops at the dash and gives 1, the text after the dash gives 14, and
    // both ends belong to the range.
    const size_t dash = word.find('-');
    char* end = nullptr;
    const unsigned long first = std::strtoul(word.c_str(), &end, 10);
    // Tested before end is reused for the second number: end still at the start means that the
    // word does not begin with a number.
    if (word.empty() || end == word.c_str()) return false;
    unsigned long last = first;
    if (dash != std::string::npos) {
        const std::string tail = word.substr(dash + 1);
        last = std::strtoul(tail.c_str(), &end, 10);
        // Refuses "14-1" and "1-1000000"; the limit keeps a mistyped range from turning into a
        // flood of checks. last < first is tested before the subtraction, which would wrap round
        // on unsigned values.
        if (tail.empty() || *end != '\0' || last < first || last - first > 10000) return false;
    } else if (*end != '\0') {
        return false;
    }
    // out is touched only after all tests, so a refused word adds nothing to it.
    for (unsigned long n = first; n <= last; ++n) out.push_back(static_cast<unsigned>(n));
    return true;
}

// Meant for one run: the tables, caches and key sets it fills are not cleared between runs. It
// keeps references to the job and the problem list, so both must outlive it. English lookups serve
// every check except the Japanese text table.
class Checker {
public:
    Checker(const CheckJob& job, std::vector<std::string>& problems)
        : job_(job), problems_(problems), english_(job, false), japanese_(job, true) {}

    void run() {
        std::string text;
        if (!readWholeFile(job_.requiredPath, text)) return problem("cannot read the required list " + job_.requiredPath);
        // Must come before the list is read, because textKey looks into these tables and reports
        // nothing until one has been read.
        loadTables();
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::istringstream words(line);
            std::string kind;
            // Blank and comment lines are skipped after number has been raised, so the line
            // numbers in messages match the file.
            if (!(words >> kind) || kind[0] == '#') continue;
            std::vector<std::string> names;
            for (std::string w; words >> w;) names.push_back(w);
            where_ = job_.requiredPath + ":" + std::to_string(number);
            entry(kind, names);
        }
        // recordKeys_ is a set, so a key named by ten records is checked once and reported at most
        // once per language.
        for (const std::string& key : recordKeys_) textKey(key, "named by a record");
        compareTables();
        checkSoundsDistinct();
    }

private:
    // For things that are there but wrong, where missing is for things not found. Both return
    // void, which lets the checks report and leave in one statement.
    void problem(const std::string& what) { problems_.push_back(what); }
    void missing(const std::string& what) { problems_.push_back("missing: " + what); }

    void entry(const std::string& kind, const std::vector<std::string>& names) {
        // Reads the words from position `from` on as numbers. A bad word is reported and left out
        // while the rest still count: "bgm 1-3 x 5" checks 1, 2, 3 and 5.
        auto numbers = [&](size_t from) {
            std::vector<unsigned> out;
            for (size_t i = from; i < names.size(); ++i)
                if (!expandNumbers(names[i], out)) problem(where_ + ": \"" + names[i] + "\" is not a number or range");
            return out;
        };
        if (kind == "frame") {
            if (names.size() < 2) return problem(where_ + ": frame SHEET FRAME...");
            for (size_t i = 1; i < names.size(); ++i) frame(names[0], names[i]);
        } else if (kind == "record") {
            // The kind is checked here because record builds file names from it without a further
            // test.
            if (names.size() < 2 || !findRecordKind(names[0])) return problem(where_ + ": record KIND N... with a known kind");
            for (unsigned n : numbers(1)) record(names[0], n);
        } else if (kind == "text") {
            for (const std::string& key : names) textKey(key, "");
        } else if (kind == "bgm" || kind == "se") {
            for (unsigned n : numbers(0)) sound(kind, n);
        } else if (kind == "particle") {
            for (const std::string& name : names) particle(name);
        } else if (kind == "font") {
            for (const std::string& name : names) font(name);
        } else if (kind == "manifest") {
            for (unsigned n : numbers(0)) manifest(n);
        } else if (kind == "file") {
            for (const std::string& name : names)
                if (english_.find(name).empty()) missing("file " + name);
        } else {
            problem(where_ + ": unknown kind \"" + kind + "\"");
        }
    }

    // Reads a sheet's frame names once; false when the sheet cannot be used at all.
    const std::set<std::string>* sheetFrames(const std::string& sheet) {
        // An empty set marks a sheet that was tried and found unusable, so its problem is reported
        // once and later frame lines for it get null without a message.
        if (auto it = sheets_.find(sheet); it != sheets_.end()) return it->second.empty() ? nullptr : &it->second;
        // The empty set is stored before anything can fail, which is what makes the early returns
        // below remembered. Pointers into the map stay valid when more sheets are added, as
        // std::map does not move its elements.
        std::set<std::string>& frames = sheets_[sheet];
        const std::string path = english_.find(sheet + ".plist");
        if (path.empty()) return missing("sheet " + sheet + ".plist"), nullptr;
        std::string bytes;
        readWholeFile(path, bytes);
        auto root = engine::Plist::parse(bytes);
        if (!root || root->getType() != engine::Value::Type::Map) return problem(path + ": not a sheet property list"), nullptr;
        const engine::ValueMap& map = root->asValueMap();
        if (auto f = map.find("frames"); f != map.end() && f->second.getType() == engine::Value::Type::Map)
            for (const auto& [name, value] : f->second.asValueMap()) frames.insert(name);
        std::string texture;
        if (auto m = map.find("metadata"); m != map.end() && m->second.getType() == engine::Value::Type::Map) {
            const engine::ValueMap& meta = m->second.asValueMap();
            if (auto t = meta.find("textureFileName"); t != meta.end()) texture = t->second.asString();
        }
        // A missing texture is reported but does not make the sheet unusable; its frame names are
        // still checked. When the sheet names no texture, the message uses the sheet's own name.
        if (texture.empty() || english_.find(texture).empty()) missing("texture " + (texture.empty() ? sheet : texture) + " of " + path);
        if (frames.empty()) problem(path + ": the sheet has no frames");
        return frames.empty() ? nullptr : &frames;
    }

    void frame(const std::string& sheet, const std::string& name) {
        const std::set<std::string>* frames = sheetFrames(sheet);
        // Null means that sheetFrames has already reported the sheet, so its frames are not
        // reported one by one.
        if (frames && !frames->count(name)) missing("frame " + name + " in sheet " + sheet);
    }

    void record(const std::string& kind, unsigned n) {
        const std::string name = kind + "_no" + std::to_string(n) + ".atc";
        const std::string path = english_.find(name);
        if (path.empty()) return missing("record " + name);
        std::string xml, error;
        if (!readArchiveFile(path, xml, error)) return problem(error);
        std::vector<std::string> errors;
        checkRecordText(xml, path, kind, n, errors, &recordKeyList_);
        for (const std::string& e : errors) problem(e);
        // The keys are only collected here and checked at the end of run. The list is emptied
        // afterwards so that the next record starts with none.
        recordKeys_.insert(recordKeyList_.begin(), recordKeyList_.end());
        recordKeyList_.clear();
    }

    void loadTables() {
        // Both finders look for the same file name; the japanese flag given to their search paths
        // is what leads them to different tables.
        for (auto* finder : {&english_, &japanese_}) {
            const bool ja = finder == &japanese_;
            const std::string path = finder->find("Localizable.atc");
            StringsTable& table = ja ? ja_ : en_;
            if (path.empty()) {
                missing(std::string("Localizable.atc in ") + (ja ? "Language/ja.lproj" : "Language/en.lproj"));
                continue;
            }
            std::string text, error;
            if (!readArchiveFile(path, text, error)) {
                problem(error);
                continue;
            }
            std::vector<std::string> errors;
            table = parseStringsTable(text, path, errors);
            for (const std::string& e : errors) problem(e);
            // One table is enough to set this. If the other could not be read it stays empty, and
            // textKey reports each key it is given as missing there. With neither read, the key
            // checks stay silent, since both failures are already in the list.
            tablesRead_ = true;
        }
    }

    void textKey(const std::string& key, const std::string& note) {
        if (!tablesRead_) return;
        const std::string suffix = note.empty() ? "" : " (" + note + ")";
        if (!en_.values.count(key)) missing("text " + key + " in English" + suffix);
        if (!ja_.values.count(key)) missing("text " + key + " in Japanese" + suffix);
    }

    void compareTables() {
        if (!tablesRead_) return;
        // Looks both ways, so a key that only one language has is found even if no list line or
        // record names it.
        for (const std::string& k : en_.keys)
            if (!ja_.values.count(k)) missing("text " + k + " in Japanese (the English table has it)");
        for (const std::string& k : ja_.keys)
            if (!en_.values.count(k)) missing("text " + k + " in English (the Japanese table has it)");
    }

    void sound(const std::string& kind, unsigned n) {
        // The list's kind is also the file's prefix: "se 7" looks for se_no7.ogg.
        const std::string name = kind + "_no" + std::to_string(n) + ".ogg";
        const std::string path = english_.find(name);
        if (path.empty()) return missing("sound " + name);
        std::string bytes;
        // Looks only at the four bytes that open every Ogg page; a shorter file compares unequal
        // and is reported too.
        if (!readWholeFile(path, bytes) || bytes.compare(0, 4, "OggS") != 0) return problem(path + ": not an Ogg file");
        // Keyed by path, so a sound listed twice is held once and is not later compared with
        // itself.
        soundPaths_[path] = name;
    }

    // Every number must sound different; identical synthesis lines are the usual slip.
    void checkSoundsDistinct() {
        std::map<std::string, std::string> bySource;
        for (const auto& [path, name] : soundPaths_) {
            std::string hash;
            const fs::path sidecar = job_.hashDir;
            // The hash file mirrors the sound's place under Package: Sound/SE/se_no3.ogg has its
            // hash in Sound/SE/se_no3.ogg.hash below hashDir. Without a hash directory or a
            // readable hash file, the sound is left out of the comparison.
            const std::string rel = fs::relative(path, fs::path(job_.cloudDir) / "Package").generic_string();
            if (job_.hashDir.empty() || !readWholeFile((sidecar / (rel + ".hash")).string(), hash)) continue;
            // emplace keeps the first sound for each hash, so three sounds made alike give two
            // problems, both naming the first.
            auto [it, fresh] = bySource.emplace(hash, name);
            if (!fresh) problem("sound " + name + " is made exactly like " + it->second);
        }
    }

    void particle(const std::string& name) {
        const std::string path = english_.find(name);
        if (path.empty()) return missing("particle " + name);
        std::string bytes;
        readWholeFile(path, bytes);
        auto root = engine::Plist::parse(bytes);
        auto config = root ? engine::EmitterConfig::fromValue(*root, path) : std::nullopt;
        if (!config) return problem(path + ": not an emitter file the engine reads");
        // The image may be embedded in the emitter file; a separate texture file is required only
        // when it is not.
        if (config->textureImageData.empty() &&
            (config->textureFileName.empty() || english_.find(config->textureFileName).empty()))
            missing("texture " + (config->textureFileName.empty() ? std::string("(none named)") : config->textureFileName) +
                    " of particle " + name);
    }

    void font(const std::string& name) {
        const std::string path = english_.find(name);
        if (path.empty()) return missing("font " + name);
        // Other font files need only exist; a .fnt also names an image file that must be there.
        if (fs::path(name).extension() != ".fnt") return;
        std::string text;
        readWholeFile(path, text);
        const size_t at = text.find("file=\"");
        // A missing attribute is passed on as npos, so the one test below covers both a missing
        // name and a missing closing quote. The 6 is the length of file=", so file="main.png"
        // gives main.png.
        const size_t end = at == std::string::npos ? at : text.find('"', at + 6);
        if (end == std::string::npos) return problem(path + ": no page file");
        const std::string page = text.substr(at + 6, end - at - 6);
        // The page is looked for beside the font file, not over the search paths.
        if (!fs::is_regular_file(fs::path(path).parent_path() / page)) missing("page " + page + " of font " + name);
    }

    void manifest(unsigned n) {
        const std::string name = "dl_setup_no" + std::to_string(n) + ".xml";
        const std::string path = english_.find(name);
        if (path.empty()) return missing("manifest " + name);
        std::string text, error;
        readWholeFile(path, text);
        std::vector<std::string> errors;
        // The empty kind and null key list mark this as no ordinary record; text keys are not
        // collected from manifests.
        checkRecordText(text, path, "", n, errors, nullptr);
        for (const std::string& e : errors) problem(e);
        auto lists = readManifest(text, error);
        if (!lists) return problem(path + ": " + error);
        const fs::path package = fs::path(job_.cloudDir) / "Package";
        // Tests the path directly under Package instead of asking a Finder, so a file of the same
        // name elsewhere on the search paths does not count.
        auto cloudFile = [&](const std::string& rel) {
            if (!fs::is_regular_file(package / rel)) missing("Package/" + rel + " (listed by " + name + ")");
        };
        for (const std::string& f : lists->files) cloudFile(f);
        // Skeleton files of the heroes come with the battle's content; the records are needed now.
        for (unsigned h : lists->heroes) cloudFile("Character/Hero/hero_no" + std::to_string(h) + ".atc");
        // Numbers become fixed paths, weapon 12 being Item/Weapon/weapon_no12.atc. Only their
        // presence is checked here; contents are read only for items the required list names.
        for (unsigned w : lists->weapons) cloudFile("Item/Weapon/weapon_no" + std::to_string(w) + ".atc");
        for (unsigned a : lists->armors) cloudFile("Item/Armor/armor_no" + std::to_string(a) + ".atc");
        for (unsigned s : lists->skills) cloudFile("Skill/skill_no" + std::to_string(s) + ".atc");
        for (unsigned b : lists->bgms) cloudFile("Sound/BGM/bgm_no" + std::to_string(b) + ".ogg");
        for (unsigned s : lists->ses) cloudFile("Sound/SE/se_no" + std::to_string(s) + ".ogg");
    }

    const CheckJob& job_;
    std::vector<std::string>& problems_;
    Finder english_, japanese_;
    std::string where_;
    std::map<std::string, std::set<std::string>> sheets_;
    StringsTable en_, ja_;
    bool tablesRead_ = false;
    std::set<std::string> recordKeys_;
    std::vector<std::string> recordKeyList_;
    std::map<std::string, std::string> soundPaths_;
};

}  // namespace

// Adds to problems without clearing it, so a caller tells success by the list not having grown.
void runContentCheck(const CheckJob& job, std::vector<std::string>& problems) {
    Checker(job, problems).run();
}

}  // namespace contentbuild
