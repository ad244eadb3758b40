#pragma once
// Sprite frames by name, added and removed one sheet at a time.
//
// A sheet is keyed by the full path of its property list. Its texture is the one the metadata names
// ("textureFileName", then "realTextureFileName"; the plist's own name with ".png" when it names none),
// looked up beside the property list first, then through the search paths. Such names come from
// downloaded files: an absolute name or one with ".." is refused, so they never leave the folders they
// are looked up in. The texture may be a PNG or a ".pvr.ccz" container; either way it is shared
// through the texture cache.
//
// The cache holds one reference per frame; frames hold their textures. Removing frames (one sheet,
// all, or the unused ones) drops only the cache's references, so a sprite still showing a frame keeps
// it and its texture alive. A sheet that has lost any of its frames (removed, purged, or taken over by
// another sheet of the same frame name, where the later one wins) reads as not loaded, so that adding
// it again brings them back. Removing a sheet leaves alone the names another sheet took over.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Map.h"
#include "engine/media/SheetPlist.h"
#include "engine/scene/sprites/SpriteFrame.h"

namespace engine {

/// The process's sprite frames.
class SpriteFrameCache {
public:
    /// The cache, created on first use.
    static SpriteFrameCache* getInstance();
    /// The cache if it exists.
    static SpriteFrameCache* peekInstance();
    /// Drops the cache and its references.
    static void destroyInstance();

    /// Adds the frames of a sheet property list (through the search paths) with the texture its metadata
    /// names; false (logged) when the list or its texture cannot be loaded. Loading a loaded sheet again is a no-op.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// As above with a texture file named by the caller (found through the search paths).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    /// As above with a texture already loaded.
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// Adds the frames of a parsed sheet on texture, recorded under sheetKey (any unique name).
    bool addSpriteFramesWithDescription(const SheetDescription& sheet, Texture2D* texture, const std::string& sheetKey);
    /// Whether every frame of the sheet is in the cache.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    /// Drops the frames (and aliases) the sheet added, unless a later sheet or call replaced them.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Drops every frame and forgets every sheet.
    void removeSpriteFrames();
    /// Drops the frames that only the cache holds (the director's purge; run it before the texture cache's).
    void removeUnusedSpriteFrames();

    /// Stores frame under name (replacing a frame of that name); not part of any sheet.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Drops the frame under name (or the alias name).
    void removeSpriteFrameByName(const std::string& name);
    /// The frame under name or under one of its aliases; null (logged once per call) when there is none.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// The number of frames held (aliases not counted).
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    struct Sheet {
        std::vector<std::string> names;  // frames and aliases it added
        bool complete = true;
    };

    SpriteFrameCache() = default;
    std::string sheetKey(const std::string& plist) const;
    bool loadSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    // Drops name from the cache; the sheet that owned it (unless newOwner) no longer reads as loaded.
    void forgetName(const std::string& name, const std::string& newOwner = "");

    Map<std::string, SpriteFrame> frames_;
    std::unordered_map<std::string, std::string> aliases_;  // alias -> frame name
    std::unordered_map<std::string, std::string> ownerOf_;  // frame or alias name -> sheet key ("" for none)
    std::map<std::string, Sheet> sheets_;
};

}  // namespace engine
