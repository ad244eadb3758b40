/*
 * Keeps sprite frames in a table by name and tracks which sheet supplied them. The three
 * addSpriteFramesWithFile overloads meet in loadSheet, which resolves and parses the property
 * list, settles on a texture and passes both to addSpriteFramesWithDescription, which fills the
 * tables. Four tables must agree: frames_, aliases_, ownerOf_ (name to sheet key) and sheets_ (key
 * to names and a complete flag). forgetName is the step that frees a name before it is reused, and
 * it clears the flag of a sheet that loses a name, which is how a later load knows to read that
 * sheet again.
 */
#include "engine/media/SpriteFrameCache.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "engine/media/TextureContainer.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr char kTag[] = "sheet";
SpriteFrameCache* g_cache = nullptr;


// The texture file a sheet names: beside the property list first, then through the search paths.
std::string findSheetTexture(const std::string& plistFull, const std::string& name) {
    return FileUtils::getInstance()->resolveDownloadedNameBeside(plistFull, name);
}

// The shared texture of a file, decoding containers ourselves until the texture cache knows them.
Texture2D* loadTexture(const std::string& full) {
    // The cache is asked first, and a decoded container is registered under the same full path, so
    // the next sheet naming that file gets the shared texture without decoding it again.
    TextureCache* tc = TextureCache::getInstance();
    if (Texture2D* t = tc->getTextureForKey(full)) return t;
    if (!TextureContainer::isContainerName(full)) return tc->addImage(full);
    Texture2D* t = TextureContainer::createTextureWithFile(full);
    if (t) tc->addTexture(full, t);
    return t;
}

// The plist name with ".png" in place of its extension: the texture of a sheet that names none.
std::string defaultTextureName(const std::string& plistFull) {
    // A dot counts as an extension only when it comes after the last slash. "/a/ui.plist" gives
    // "ui.png", while "/a.b/sheet" has its dot in a folder name, stays whole and gives
    // "sheet.png". The result is a bare file name, because findSheetTexture looks beside the
    // property list itself.
    const size_t dot = plistFull.rfind('.');
    const size_t slash = plistFull.rfind('/');
    const std::string stem = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                                 ? plistFull
                                 : plistFull.substr(0, dot);
    return stem.substr(slash == std::string::npos ? 0 : slash + 1) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_cache) g_cache = new SpriteFrameCache();
    return g_cache;
}

SpriteFrameCache* SpriteFrameCache::peekInstance() { return g_cache; }

void SpriteFrameCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    return FileUtils::getInstance()->fullPathForFilename(plist);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return loadSheet(plist, "", nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return loadSheet(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        logError(kTag, "no texture for sheet " + plist);
        return false;
    }
    return loadSheet(plist, "", texture);
}

bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture) {
    const std::string key = sheetKey(plist);
    if (key.empty()) {
        logError(kTag, "cannot find sheet " + plist);
        return false;
    }
    // This comes before any reading or parsing, so a complete sheet costs one lookup and a texture
    // passed for it is ignored. An incomplete sheet falls through and is loaded in full again.
    if (isSpriteFramesWithFileLoaded(key)) return true;

    FileUtils* fu = FileUtils::getInstance();
    const std::optional<Value> root = Plist::parse(fu->getDataFromFile(key));
    if (!root) {
        logError(kTag, "cannot read sheet " + key);
        return false;
    }
    const std::optional<SheetDescription> sheet = SheetPlist::parse(*root, key);
    if (!sheet) return false;

    // Holding a reference here keeps the texture alive until the frames made from it hold their
    // own.
    RefPtr<Texture2D> tex = texture;
    if (!tex && !textureFile.empty()) {
        // Named by the game's code, not by the file: the ordinary lookup applies.
        const std::string full = fu->fullPathForFilename(textureFile);
        if (!full.empty()) tex = loadTexture(full);
        else logError(kTag, "cannot find texture " + textureFile + " of sheet " + key);
    } else if (!tex) {
        // At most two candidates, in order of preference, with equal names tried once. The default
        // name is used only when the metadata names neither.
        std::vector<std::string> names;
        if (!sheet->textureFileName.empty()) names.push_back(sheet->textureFileName);
        if (!sheet->realTextureFileName.empty() && sheet->realTextureFileName != sheet->textureFileName)
            names.push_back(sheet->realTextureFileName);
        if (names.empty()) names.push_back(defaultTextureName(key));
        for (const std::string& name : names) {
            const std::string full = findSheetTexture(key, name);
            // A name that resolves but fails to load does not end the search; the next candidate
            // still gets its turn.
            if (!full.empty() && (tex = loadTexture(full))) break;
        }
        if (!tex) logError(kTag, "cannot load the texture of sheet " + key);
    }
    if (!tex) return false;
    return addSpriteFramesWithDescription(*sheet, tex, key);
}

bool SpriteFrameCache::addSpriteFramesWithDescription(const SheetDescription& sheet, Texture2D* texture,
                                                      const std::string& key) {
    if (!texture) return false;
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    // The reference stays valid through the loop, because forgetName only changes flags in sheets_
    // and never adds or erases an entry.
    Sheet& entry = sheets_[key];
    entry.complete = true;
    entry.names.clear();  // a reload lists again what it still owns
    for (const SheetFrame& f : sheet.frames) {
        // A rotated frame covers its height across and its width down.
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        // A skipped frame does not clear the complete flag, so the sheet still reads as loaded and
        // is not parsed again on each request.
        if (f.rect.origin.x + w > texW || f.rect.origin.y + h > texH) {
            logWarn(kTag, "sheet " + key + ": frame \"" + f.name + "\" lies outside its texture; skipped");
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.sourceSize);
        if (!frame) continue;
        // This must run before the insert, since it erases whatever is stored under the name. If
        // sheet A owns "coin" and B now adds it, A becomes incomplete and B the owner; adding A
        // again takes the name back and marks B instead.
        forgetName(f.name, key);
        frames_.insert(f.name, frame);
        ownerOf_[f.name] = key;
        entry.names.push_back(f.name);
        for (const std::string& alias : f.aliases) {
            if (frames_.contains(alias)) continue;  // a real frame outranks an alias
            forgetName(alias, key);
            aliases_[alias] = f.name;
            ownerOf_[alias] = key;
            entry.names.push_back(alias);
        }
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // The text is tried as a key first, which serves loadSheet's resolved paths and the free names
    // given to addSpriteFramesWithDescription. Only a miss pays for a path search.
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) it = sheets_.find(sheetKey(plist));
    return it != sheets_.end() && it->second.complete;
}

void SpriteFrameCache::forgetName(const std::string& name, const std::string& newOwner) {
    auto owner = ownerOf_.find(name);
    if (owner != ownerOf_.end()) {
        // A sheet replacing its own name must stay complete, so that case is mapped to end() and
        // skips the flag. Names stored by addSpriteFrame have no owner entry and are simply erased
        // below.
        auto sheet = owner->second == newOwner ? sheets_.end() : sheets_.find(owner->second);
        if (sheet != sheets_.end()) sheet->second.complete = false;
        ownerOf_.erase(owner);
    }
    frames_.erase(name);
    aliases_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) it = sheets_.find(sheetKey(plist));
    if (it == sheets_.end()) return;
    // The key and the names are taken out before the erase, which destroys the entry they live in.
    const std::string key = it->first;
    const std::vector<std::string> names = std::move(it->second.names);
    sheets_.erase(it);
    for (const std::string& name : names) {
        auto owner = ownerOf_.find(name);
        // A name listed twice by one sheet also stops here the second time, as its owner entry is
        // already gone.
        if (owner == ownerOf_.end() || owner->second != key) continue;  // taken over since
        ownerOf_.erase(owner);
        frames_.erase(name);
        aliases_.erase(name);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    ownerOf_.clear();
    sheets_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    for (const auto& [name, frame] : frames_)
        if (frame->getReferenceCount() == 1) unused.push_back(name);
    for (const std::string& name : unused) {
        forgetName(name);
        for (auto it = aliases_.begin(); it != aliases_.end();) {
            if (it->second != name) {
                ++it;
                continue;
            }
            // The owner entry goes first, as it->first is no longer readable once the alias is
            // erased.
            ownerOf_.erase(it->first);
            it = aliases_.erase(it);
        }
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    forgetName(name);
    frames_.insert(name, frame);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { forgetName(name); }

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    if (SpriteFrame* f = frames_.at(name)) return f;
    // An alias is resolved by name at each call, so it follows whichever frame now holds that
    // name. An alias whose frame has been removed ends in the warning below.
    auto alias = aliases_.find(name);
    if (alias != aliases_.end())
        if (SpriteFrame* f = frames_.at(alias->second)) return f;
    logWarn(kTag, "no sprite frame named \"" + name + "\"");
    return nullptr;
}

}  // namespace engine
