// contentbuild: turns the sources under content/ into the local cloud and the app's own folders
// (see --help). Each command makes one output, so the build reruns only what a change touches.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/files/Plist.h"
#include "engine/particles/EmitterConfig.h"
#include "tools/contentbuild/ContentCheck.h"
#include "tools/contentbuild/Files.h"
#include "tools/contentbuild/writers/Archive.h"
#include "tools/contentbuild/writers/CloudDatabase.h"
#include "tools/contentbuild/writers/MeshModel.h"
#include "tools/contentbuild/writers/Placeholders.h"
#include "tools/contentbuild/writers/Records.h"
#include "tools/contentbuild/writers/SoundList.h"
#include "tools/contentbuild/writers/StringsTable.h"

namespace fs = std::filesystem;
using contentbuild::contentHash;
using contentbuild::readWholeFile;
using contentbuild::writeFileAtomically;

namespace {

// Printed unchanged by --help. The commands listed here are picked by name in main, so a new
// command needs an entry in both places.
constexpr char kUsage[] =
    "usage: contentbuild COMMAND ARGUMENTS [--hash FILE]\n"
    "\n"
    "  record SRC.xml OUT.atc       checks a game-data record (KIND_noN.xml, root no=N) and packs it\n"
    "  strings SRC.strings OUT.atc  checks a localisation table (\"key\"=\"value\"; lines) and packs it\n"
    "      [--placeholders LIST --language ja|en]  adding the placeholder records' names\n"
    "  placeholder LIST KIND N OUT.atc  packs the generated placeholder record KIND N of the list\n"
    "  manifest SRC.xml OUT.xml     checks a download manifest (dl_setup_noN.xml, root no=N) and copies it\n"
    "  particle SRC.plist OUT       checks an emitter file as the engine reads it and copies it\n"
    "  sound LIST KIND N OUT.ogg    synthesises music (bgm) or effect (se) N of the sound list with sox\n"
    "                               and encodes it with oggenc\n"
    "  model SRC.txt OUT.obj        generates the OBJ model a one-line description names (a UV sphere)\n"
    "  copy SRC OUT                 copies a file (fonts, sheets for the app's own folders)\n"
    "  hash OUT INPUT...            writes the content hash of the inputs to OUT\n"
    "  database --template T --cloud DIR --state FILE --hashes DIR\n"
    "                               writes DIR/database.json from the template and the Package/ tree\n"
    "  check --required LIST --assets DIR --cloud DIR [--hashes DIR]\n"
    "                               lists every required name missing from the built content; exit 1 if any\n"
    "\n"
    "--hash FILE  also write the content hash of the command's sources to FILE; the database takes package\n"
    "             versions from these (archives and Ogg streams differ on every write)\n"
    "Archives are made with the pass phrase of TOLVARN_ARCHIVE_PASSPHRASE, else the sample default;\n"
    "it is never taken on the command line.\n";

// Exit code 2 marks a wrong call; fail and failAll return 1 for content or files that did not
// work, so a build script can tell the two apart.
int usageError(const std::string& message) {
    std::fprintf(stderr, "contentbuild: %s\n(see contentbuild --help)\n", message.c_str());
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "contentbuild: %s\n", message.c_str());
    return 1;
}

// Reports the collected errors together, so one run shows them all. It returns 1 even for an empty
// list, hence callers test the list first.
int failAll(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) std::fprintf(stderr, "contentbuild: %s\n", e.c_str());
    return 1;
}

// The parsed command line. args[0] is the command word, then come its arguments and own options as
// typed; --hash and its file are taken out, so they do not count in args.size().
struct Command {
    std::vector<std::string> args;
    std::string hashFile;
    std::string option(const std::string& name) const {
        // Comparing i + 1 avoids size() - 1, which would wrap for an empty list. A name that is
        // absent or stands last gives "", which callers treat as not given.
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == name) return args[i + 1];
        return {};
    }
};

// Writes the source hash sidecar when asked; false after reporting.
bool writeHash(const Command& c, const std::string& sourceBytes) {
    // No --hash counts as success. The commands that use this call it after their output is
    // written, so a failed one leaves an earlier hash file as it was.
    if (c.hashFile.empty()) return true;
    std::string error;
    if (writeFileAtomically(c.hashFile, contentHash(sourceBytes), error)) return true;
    fail(error);
    return false;
}

bool readSource(const std::string& path, std::string& out) {
    if (readWholeFile(path, out)) return true;
    fail("cannot read " + path);
    return false;
}

// Takes kind and number from the source's file name, checks the output path and then the text
// against them, and writes the archive only when both hold.
int packRecord(const Command& c) {
    if (c.args.size() != 3) return usageError("record SRC.xml OUT.atc");
    const std::string& src = c.args[1];
    const std::string fileName = fs::path(src).filename().string();
    auto name = contentbuild::parseRecordFileName(fileName);
    if (!name || !contentbuild::findRecordKind(name->kind))
        return fail(src + ": a record file is named KIND_noN.xml with a known kind and N without leading zeros");
    // The build names the output; it must be the folder the game's download lists use for the kind.
    const std::string folder = contentbuild::findRecordKind(name->kind)->folder;
    // For a kind K in folder F, number 3 gives F/K_no3.atc; a kind with an empty folder gives
    // K_no3.atc directly below Package/.
    const std::string wanted = (folder.empty() ? "" : folder + "/") + name->kind + "_no" + std::to_string(name->number) + ".atc";
    const std::string out = fs::path(c.args[2]).generic_string();
    // The 8 is the length of "Package/". The size test must come first: for a shorter path the
    // subtractions would wrap and compare would throw. So build/Package/F/K_no3.atc passes, while
    // build/F/K_no3.atc is refused.
    if (out.size() < wanted.size() + 8 || out.compare(out.size() - wanted.size() - 8, 8, "Package/") != 0 ||
        out.compare(out.size() - wanted.size(), wanted.size(), wanted) != 0)
        return fail(src + ": belongs at Package/" + wanted + ", not " + out);
    std::string text;
    if (!readSource(src, text)) return 1;
    std::vector<std::string> errors;
    contentbuild::checkRecordText(text, src, name->kind, name->number, errors, nullptr);
    if (!errors.empty()) return failAll(errors);
    std::string error;
    if (!contentbuild::writeArchiveFile(fileName, text, c.args[2], error)) return fail(error);
    return writeHash(c, text) ? 0 : 1;
}

int packStrings(const Command& c) {
    const std::string list = c.option("--placeholders"), language = c.option("--language");
    // Three arguments pack the table alone. The two options with their values add four, so seven
    // is the other accepted count; --placeholders without --language is a usage error.
    if (c.args.size() != 3 && !(c.args.size() == 7 && !list.empty() && (language == "ja" || language == "en")))
        return usageError("strings SRC.strings OUT.atc [--placeholders LIST --language ja|en]");
    std::string text;
    if (!readSource(c.args[1], text)) return 1;
    std::vector<std::string> errors;
    const contentbuild::StringsTable table = contentbuild::parseStringsTable(text, c.args[1], errors);
    if (!errors.empty()) return failAll(errors);
    if (!list.empty()) {
        // The placeholders' names join the table; a key the table already has keeps the table's text.
        std::string listText;
        if (!readSource(list, listText)) return 1;
        const auto lines = contentbuild::parsePlaceholders(listText, list, errors);
        if (!errors.empty()) return failAll(errors);
        // The generated lines are appended to the source text, so an unfinished last line must be
        // closed first, or the first generated entry would run into it.
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += contentbuild::placeholderStrings(lines, language,
                                                 std::set<std::string>(table.keys.begin(), table.keys.end()));
        // The joined text is parsed once more so that what gets packed has been checked as a
        // whole. The parsed result is not needed, just the errors.
        contentbuild::parseStringsTable(text, c.args[1] + " with " + list, errors);
        if (!errors.empty()) return failAll(errors);
    }
    std::string error;
    // The entry has this fixed name for either language; the output path alone tells the tables
    // apart. The hash below covers the joined text, so added placeholder lines count in it too.
    if (!contentbuild::writeArchiveFile("Localizable.strings", text, c.args[2], error)) return fail(error);
    return writeHash(c, text) ? 0 : 1;
}

int packPlaceholder(const Command& c) {
    if (c.args.size() != 5) return usageError("placeholder LIST KIND N OUT.atc");
    std::string listText;
    if (!readSource(c.args[1], listText)) return 1;
    std::vector<std::string> errors;
    const auto lines = contentbuild::parsePlaceholders(listText, c.args[1], errors);
    if (!errors.empty()) return failAll(errors);
    const std::string& kind = c.args[2];
    // Text without a number becomes 0 here, and the lookup below decides whether that is listed.
    const unsigned number = static_cast<unsigned>(std::strtoul(c.args[3].c_str(), nullptr, 10));
    const auto line = contentbuild::findPlaceholder(lines, kind, number);
    if (!line) return fail(c.args[1] + ": lists no " + kind + " " + c.args[3]);
    const std::string fileName = kind + "_no" + std::to_string(number) + ".xml";
    const std::string text = contentbuild::placeholderRecord(*line, number);
    contentbuild::checkRecordText(text, fileName, kind, number, errors, nullptr);
    if (!errors.empty()) return failAll(errors);
    std::string error;
    if (!contentbuild::writeArchiveFile(fileName, text, c.args[4], error)) return fail(error);
    // The whole list is hashed, not the one record, so an edit to any line changes the hash of
    // each placeholder that is then packed from it.
    return writeHash(c, listText) ? 0 : 1;
}

int copyManifest(const Command& c) {
    if (c.args.size() != 3) return usageError("manifest SRC.xml OUT.xml");
    const std::string& src = c.args[1];
    auto name = contentbuild::parseRecordFileName(fs::path(src).filename().string());
    if (!name || name->kind != "dl_setup") return fail(src + ": a manifest is named dl_setup_noN.xml");
    std::string text, error;
    if (!readSource(src, text)) return 1;
    std::vector<std::string> errors;
    contentbuild::checkRecordText(text, src, "", name->number, errors, nullptr);
    // Both checks run before anything is reported, so one run lists what either finds. The text is
    // then copied as read, not packed into an archive.
    if (!contentbuild::readManifest(text, error)) errors.push_back(src + ": " + error);
    if (!errors.empty()) return failAll(errors);
    if (!contentbuild::writeFileAtomically(c.args[2], text, error)) return fail(error);
    return writeHash(c, text) ? 0 : 1;
}

int copyParticle(const Command& c) {
    if (c.args.size() != 3) return usageError("particle SRC.plist OUT");
    std::string bytes, error;
    if (!readSource(c.args[1], bytes)) return 1;
    auto root = engine::Plist::parse(bytes);
    // The null test must come first, as root is dereferenced for the emitter reader. Both results
    // serve just as a check: the bytes written are those read.
    if (!root || !engine::EmitterConfig::fromValue(*root, c.args[1]))
        return fail(c.args[1] + ": not an emitter property list the engine reads (see the log line above)");
    if (!contentbuild::writeFileAtomically(c.args[2], bytes, error)) return fail(error);
    return writeHash(c, bytes) ? 0 : 1;
}

int makeSound(const Command& c) {
    if (c.args.size() != 5) return usageError("sound LIST KIND N OUT.ogg");
    std::string text;
    if (!readSource(c.args[1], text)) return 1;
    std::vector<std::string> errors;
    auto sounds = contentbuild::parseSoundList(text, c.args[1], errors);
    if (!errors.empty()) return failAll(errors);
    for (const contentbuild::SoundSpec& s : sounds) {
        // Numbers are compared as text, so an argument of 03 does not find number 3. The first
        // matching line is rendered and ends the loop.
        if (s.kind != c.args[2] || std::to_string(s.number) != c.args[3]) continue;
        // The hash is taken over this rebuilt line, such as "bgm 3" and its effects, instead of
        // the whole list. Edits to other sounds thus leave this one's hash, and with it its
        // package version, alone.
        std::string error, line = s.kind + " " + std::to_string(s.number);
        for (const std::string& e : s.effects) line += " " + e;
        fs::create_directories(fs::path(c.args[4]).parent_path());
        if (!contentbuild::renderSound(s, c.args[4], error)) return fail(c.args[1] + ":" + std::to_string(s.line) + ": " + error);
        return writeHash(c, line) ? 0 : 1;
    }
    return fail(c.args[1] + " has no line for " + c.args[2] + " " + c.args[3]);
}

int makeModel(const Command& c) {
    if (c.args.size() != 3) return usageError("model SRC.txt OUT.obj");
    std::string text, error;
    if (!readSource(c.args[1], text)) return 1;
    const std::string obj = contentbuild::generateModel(text, c.args[1], error);
    // An empty string is the generator's failure sign; a real model has at least its heading line.
    if (obj.empty()) return fail(error);
    if (!contentbuild::writeFileAtomically(c.args[2], obj, error)) return fail(error);
    return writeHash(c, text) ? 0 : 1;
}

int copyFile(const Command& c) {
    if (c.args.size() != 3) return usageError("copy SRC OUT");
    std::string bytes, error;
    if (!readSource(c.args[1], bytes)) return 1;
    if (!contentbuild::writeFileAtomically(c.args[2], bytes, error)) return fail(error);
    return writeHash(c, bytes) ? 0 : 1;
}

// The hash is this command's own output, so --hash has no effect here.
int hashFiles(const Command& c) {
    if (c.args.size() < 3) return usageError("hash OUT INPUT...");
    std::string all, error;
    for (size_t i = 2; i < c.args.size(); ++i) {
        std::string bytes;
        if (!readSource(c.args[i], bytes)) return 1;
        // Name and contents both count, in argument order: a.txt holding x adds "a.txt", a
        // newline, "x" and a newline. Renaming an input changes the hash; moving it to another
        // folder does not.
        all += fs::path(c.args[i]).filename().string() + '\n' + bytes + '\n';
    }
    if (!contentbuild::writeFileAtomically(c.args[1], contentbuild::contentHash(all), error)) return fail(error);
    return 0;
}

int writeDatabase(const Command& c) {
    contentbuild::DatabaseJob job;
    job.templatePath = c.option("--template");
    job.cloudDir = c.option("--cloud");
    job.statePath = c.option("--state");
    job.hashDir = c.option("--hashes");
    // Read once per run, so packages that change in one build get this same time as version,
    // unless their last version is already as new.
    job.now = std::time(nullptr);
    if (job.templatePath.empty() || job.cloudDir.empty() || job.statePath.empty())
        return usageError("database --template T --cloud DIR --state FILE --hashes DIR");
    std::string error;
    return contentbuild::writeCloudDatabase(job, error) ? 0 : fail(error);
}

// The problems are this command's result, so they go to standard output, while usage errors go to
// standard error. It returns 0 for no problems and 1 for some.
int check(const Command& c) {
    contentbuild::CheckJob job;
    job.requiredPath = c.option("--required");
    job.assetsDir = c.option("--assets");
    job.cloudDir = c.option("--cloud");
    job.hashDir = c.option("--hashes");
    if (job.requiredPath.empty() || job.assetsDir.empty() || job.cloudDir.empty())
        return usageError("check --required LIST --assets DIR --cloud DIR [--hashes DIR]");
    std::vector<std::string> problems;
    contentbuild::runContentCheck(job, problems);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) {
        std::printf("content check: every required name is in the built content\n");
        return 0;
    }
    std::printf("content check: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Command c;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // May stand anywhere, even before the command. The word after it is taken as the file
        // whatever it looks like, and a repeated --hash replaces the earlier file.
        if (arg == "--hash") {
            if (i + 1 >= argc) return usageError("--hash needs a file");
            c.hashFile = argv[++i];
            continue;
        }
        c.args.push_back(arg);
    }
    if (c.args.empty()) return usageError("no command");
    const std::string& command = c.args[0];
    if (command == "record") return packRecord(c);
    if (command == "strings") return packStrings(c);
    if (command == "placeholder") return packPlaceholder(c);
    if (command == "manifest") return copyManifest(c);
    if (command == "particle") return copyParticle(c);
    if (command == "sound") return makeSound(c);
    if (command == "model") return makeModel(c);
    if (command == "copy") return copyFile(c);
    if (command == "hash") return hashFiles(c);
    if (command == "database") return writeDatabase(c);
    if (command == "check") return check(c);
    return usageError("unknown command " + command);
}
