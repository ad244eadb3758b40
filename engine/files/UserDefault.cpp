/*
 * Keeps settings in a map in memory, backed by one property-list file. Reads and changes first go
 * through load(), which reads the file once per instance; changes set dirty_, and flush() writes
 * the whole map when it is set. Nothing here takes a lock, so callers must not use the store from
 * several threads at once.
 */
#include "engine/files/UserDefault.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"

namespace engine {
namespace {
constexpr const char* kTag = "userdefault";
UserDefault* g_instance = nullptr;
}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

// Pointers obtained from getInstance dangle after this; the next getInstance starts with an
// unloaded store.
void UserDefault::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

std::string UserDefault::getFilePath() { return FileUtils::getInstance()->getWritablePath() + "UserDefault.xml"; }

void UserDefault::load() {
    if (loaded_) return;
    // Set before reading, so a missing or malformed file is tried and logged once, not on each
    // access.
    loaded_ = true;
    FileUtils* files = FileUtils::getInstance();
    std::string path = getFilePath();
    if (!files->isFileExist(path)) return;  // first run
    std::vector<uint8_t> data = files->getDataFromFile(path);
    // Empty data skips the parser, which would log a second line for the same file.
    std::optional<Value> root = data.empty() ? std::nullopt : Plist::parse(data);
    if (!root || root->getType() != Value::Type::Map) {
        logError(kTag, "settings file is unreadable, starting empty: " + path);
        return;
    }
    values_ = std::move(root->asValueMap());
}

// The pointer leads into values_ and is good only until that key is removed, so the getters
// convert it at once.
const Value* UserDefault::find(const std::string& key) {
    load();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefault::set(const std::string& key, Value value) {
    load();
    Value& slot = values_[key];
    // Storing an equal value leaves dirty_ alone: setting 5 twice costs one write at flush().
    if (slot == value) return;
    slot = std::move(value);
    dirty_ = true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    return v ? v->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const Value* v = find(key);
    return v ? v->asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const Value* v = find(key);
    return v ? v->asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key);
    return v ? v->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

void UserDefault::deleteValueForKey(const std::string& key) {
    load();
    if (values_.erase(key) > 0) dirty_ = true;
}

bool UserDefault::flush() {
    // dirty_ is set only after load() has run, so an unread file is never overwritten by an empty
    // map.
    if (!dirty_) return true;
    // On failure dirty_ stays set, and the next flush() tries again.
    if (!FileUtils::getInstance()->writeValueMapToFile(values_, getFilePath())) return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
