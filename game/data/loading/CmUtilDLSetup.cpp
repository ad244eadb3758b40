// Download manifests: plain XML files that list what a set of resource packages holds.

#include <string>

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/data/records/CmUtil.h"
#include "game/data/records/DataXml.h"

namespace zr {

using namespace dataxml;

namespace {

constexpr const char* kLogTag = "CmUtil";

// Every child called name of section adds its "no"; a missing or malformed number adds 0 all the same.
void readNumbers(const Element* section, const char* name, std::vector<uint32_t>& list) {
    eachNamed(section, name, [&](const Element* e) { list.push_back(u32(e, "no")); });
}

// Every child called name of section adds its text attribute; one without it adds nothing.
void readTexts(const Element* section, const char* name, const char* attribute, std::vector<std::string>& list) {
    eachNamed(section, name, [&](const Element* e) {
        if (const char* value = text(e, attribute)) {
            list.emplace_back(value);
        }
    });
}

}  // namespace

// Number 0 means no manifest. A record is cached even when its file is missing or malformed, so
// the caller then gets an empty record, not null, until clearDownload.
const SCmUtilDLSetup* CmUtil::getDLSetup(uint32_t no) {
    if (no == 0) {
        return nullptr;
    }
    if (auto it = manifestCache_.find(no); it != manifestCache_.end()) {
        return it->second.get();
    }
    auto record = std::make_unique<SCmUtilDLSetup>();
    getDLSetup(no, *record);
    // The record lives on the heap, so the returned pointer survives later insertions;
    // clearDownload ends its life.
    return manifestCache_.emplace(no, std::move(record)).first->second.get();
}

// Number 12 is looked up as "dl_setup_no12", read from dl_setup_no12.xml. Without a usable root,
// rec stays as it was passed in.
void CmUtil::getDLSetup(uint32_t no, SCmUtilDLSetup& rec) {
    if (const Element* root = getDLRoot("dl_setup_no" + std::to_string(no), no)) {
        fillDLSetup(root, rec);
    }
}

// Each section is optional, and its values are appended to rec in file order without clearing what
// is there or dropping duplicates.
void CmUtil::fillDLSetup(const Element* root, SCmUtilDLSetup& rec) {
    if (const Element* files = child(root, "files")) {
        readTexts(files, "file", "path", rec.files);
    }
    if (const Element* character = child(root, "character")) {
        readNumbers(character, "hero", rec.heroes);
        readNumbers(character, "enemy", rec.enemies);
        readNumbers(character, "obj", rec.objs);
    }
    if (const Element* item = child(root, "item")) {
        readNumbers(item, "weapon", rec.weapons);
        readNumbers(item, "armor", rec.armors);
        readNumbers(item, "option", rec.options);
    }
    if (const Element* skill = child(root, "skill")) {
        readNumbers(skill, "skill", rec.skills);
    }
    if (const Element* ui = child(root, "ui")) {
        readTexts(ui, "tag", "name", rec.uiTags);
    }
    if (const Element* sound = child(root, "sound")) {
        readNumbers(sound, "bgm", rec.bgms);
        readNumbers(sound, "se", rec.ses);
    }
}

// Keeps the last parsed manifest, so asking again for the same name costs no read. The returned
// element belongs to manifestDocument_ and dies when another name is requested.
const CmUtil::Element* CmUtil::getDLRoot(const std::string& name, uint32_t wanted) {
    if (manifestDocument_ && !manifestDocumentName_.empty() && name == manifestDocumentName_) {
        return manifestDocument_->FirstChildElement("root");
    }
    // Dropped before the new file is tried: after a failure nothing is held, and the next call
    // reads the file again.
    manifestDocument_.reset();
    manifestDocumentName_.clear();

    const std::string fileName = name + ".xml";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        return nullptr;  // the manifest ships with a package that is not there yet
    }
    const std::string text = files->getStringFromFile(fileName);
    if (text.empty()) {
        return nullptr;
    }
    auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document->Parse(text.c_str()) != tinyxml2::XML_SUCCESS) {
        engine::logWarn(kLogTag, "malformed manifest " + fileName + ": " + document->ErrorStr());
        return nullptr;
    }
    const Element* root = document->FirstChildElement("root");
    if (!root) {
        engine::logWarn(kLogTag, "manifest without root: " + fileName);
        return nullptr;
    }
    // A root without "no" counts as 0 and so fails every non-zero `wanted`; passing 0 skips the
    // comparison.
    if (wanted != 0 && root->UnsignedAttribute("no", 0) != wanted) {
        engine::logWarn(kLogTag, "manifest " + fileName + " holds another number");
        return nullptr;
    }
    // Stored only after all checks have passed, so the shortcut at the top finds only accepted
    // documents. Moving the pointer leaves the document in place, and root stays valid.
    manifestDocument_ = std::move(document);
    manifestDocumentName_ = name;
    return root;
}

// Destroys the records, so pointers handed out by getDLSetup must not be used after this.
void CmUtil::clearDownload() { manifestCache_.clear(); }

}  // namespace zr
