/*
 * Gives the files below Package/ lasting numbers and growing versions and writes them into the
 * cloud's database document. The tree is first grouped into packages by file name and each group
 * is hashed. The hashes are then compared with the state saved by the last run, and a difference
 * raises the package's version. The document is written before the state.
 */
#include "tools/contentbuild/writers/CloudDatabase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "tools/contentbuild/Files.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace contentbuild {

namespace {

constexpr const char* kSharedName = "Localizable.atc";  // one package, one file per language folder

struct Package {
    std::vector<std::string> paths;  // package-relative
    std::string hash;
};

// Every file below Package/, grouped into packages by file name.
bool collectPackages(const DatabaseJob& job, std::map<std::string, Package>& packages, std::string& error) {
    const fs::path root = fs::path(job.cloudDir) / "Package";
    std::error_code ec;
    std::vector<std::string> files;
    // A listing error ends the loop and is reported after it. Files ending in .part are writes not
    // yet renamed into place, so they are no packages.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() != ".part")
            files.push_back(fs::relative(it->path(), root).generic_string());
    if (ec) {
        error = "cannot list " + root.string() + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting keeps the hash of a package with two files the same
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        const std::string name = fs::path(path).filename().string();
        Package& p = packages[name];
        if (!p.paths.empty() && name != kSharedName) {
            // The game opens files by bare name, so a second one could never be told apart.
            error = "\"" + name + "\" is in the package tree twice: " + p.paths.front() + " and " + path;
            return false;
        }
        p.paths.push_back(path);
    }
    for (auto& [name, p] : packages) {
        std::string all;
        for (const std::string& path : p.paths) {
            std::string bytes;
            const fs::path sidecar = fs::path(job.hashDir) / (path + ".hash");
            if (!readWholeFile(sidecar.string(), bytes) && !readWholeFile((root / path).string(), bytes)) {
                error = "cannot read " + (root / path).string();
                return false;
            }
            // The path counts too, so moving a file to another folder gives its package a new hash
            // and version.
            all += path + '\n' + bytes + '\n';
        }
        p.hash = contentHash(all);
    }
    return true;
}

}  // namespace

bool writeCloudDatabase(const DatabaseJob& job, std::string& error) {
    std::string text;
    if (!readWholeFile(job.templatePath, text)) {
        error = "cannot read " + job.templatePath;
        return false;
    }
    Json document = Json::parse(text, nullptr, false, true);
    if (document.is_discarded() || !document.is_object()) {
        error = job.templatePath + " is not a JSON object";
        return false;
    }
    Json state = Json::object();
    if (std::string saved; readWholeFile(job.statePath, saved)) {
        state = Json::parse(saved, nullptr, false);
        if (state.is_discarded() || !state.is_object()) state = Json::object();  // rebuilt from scratch
    }
    // A reference into state, so entries changed through it are saved with the state. A missing
    // key starts as null and becomes an empty object.
    Json& known = state["packages"];
    if (!known.is_object()) known = Json::object();

    std::map<std::string, Package> packages;
    if (!collectPackages(job, packages, error)) return false;

    // New numbers go on from the highest one saved: after 1, 2 and 5 comes 6, and the gap is not
    // filled.
    long long nextNumber = 1;
    for (const auto& [name, entry] : known.items())
        if (entry.is_object() && entry.value("no", 0LL) >= nextNumber) nextNumber = entry.value("no", 0LL) + 1;

    Json versions = Json::object();
    for (const auto& [name, p] : packages) {
        Json& entry = known[name];
        if (!entry.is_object() || entry.value("no", 0LL) < 1) entry = Json{{"no", nextNumber++}};
        const long long before = entry.value("version", 0LL);
        if (entry.value("hash", std::string()) != p.hash || before < 1) {
            entry["hash"] = p.hash;
            // With now at 1000, a new package gets 1000 and a changed one last at 1000 gets 1001,
            // so a clock set back cannot lower a version.
            entry["version"] = std::max<long long>(static_cast<long long>(job.now), before + 1);
        }
        // Just the packages found in this run are listed, while the state keeps absent ones, so a
        // file that returns gets its old number back.
        versions[std::to_string(entry["no"].get<long long>())] = {{"name", name}, {"version", entry["version"]}};
    }
    document["packageversion"] = versions;
    if (!document.contains("appstate_and")) {
        error = job.templatePath + " has no \"appstate_and\"";
        return false;
    }
    if (!document.contains("testfiles")) document["testfiles"] = Json::object();

    // If the document cannot be written, the state is left as it was and the next run finds the
    // same changes again.
    return writeFileAtomically((fs::path(job.cloudDir) / "database.json").string(), document.dump(2) + "\n", error) &&
           writeFileAtomically(job.statePath, state.dump(2) + "\n", error);
}

}  // namespace contentbuild
