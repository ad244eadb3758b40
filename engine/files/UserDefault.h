#pragma once
// A small persistent key-value store (settings, flags, counters) kept as one XML property list,
// "UserDefault.xml", in the writable folder. The file is read on first use; changes stay in memory
// until flush(), which writes (atomically) only when something changed. A corrupt or unreadable
// file is logged and the store starts empty; the next flush replaces it.
// Floats are stored as reals, so a float reads back as a double of the same value.

#include <string>

#include "engine/base/Value.h"

namespace engine {

/// The game's settings store; one instance.
class UserDefault {
public:
    /// The instance, created on first use.
    static UserDefault* getInstance();
    /// Drops the instance without flushing; tests use it to read the file again.
    static void destroyInstance();

    /// The stored value converted to the asked type, or defaultValue when the key is absent.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    /// Stores a value in memory; flush() writes it.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    /// Removes a key; flush() writes the removal.
    void deleteValueForKey(const std::string& key);
    /// Writes the file when something changed since the last write; false when writing failed.
    bool flush();
    /// Where the store is kept.
    std::string getFilePath();

private:
    UserDefault() = default;
    void load();
    const Value* find(const std::string& key);
    void set(const std::string& key, Value value);

    bool loaded_ = false;
    bool dirty_ = false;
    ValueMap values_;
};

}  // namespace engine
