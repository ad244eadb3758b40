/*
 * Keeps the registered static and native methods in two tables keyed by class path, name and exact
 * signature text. Registration parses the signature once and stores the result beside the body. A
 * lookup works on a copy of the entry, and JniMethodInfo::call() checks the arguments before the
 * body and the result after it. One mutex guards both tables and the activity pointer, and it is
 * not held while a body runs.
 */
#include "host/activity/JniBridge.h"

#include "engine/base/Log.h"

#include <map>
#include <mutex>
#include <tuple>

namespace host {
namespace {
constexpr const char* kTag = "jni";

using MethodKey = std::tuple<std::string, std::string, std::string>;

// The activity pointer is only stored here, never dereferenced or freed.
struct Registry {
    std::mutex mutex;
    std::map<MethodKey, JniMethodInfo> staticMethods;
    std::map<MethodKey, JniMethodInfo> nativeMethods;
    const void* activity = nullptr;
};

// Built on first use, so a registration made during static initialisation already finds it.
Registry& registry() {
    static Registry r;
    return r;
}

// A String must hold a real string: monostate, the null value, passes only for Void and Bytes.
bool fits(const JniValue& value, JniKind kind) {
    switch (kind) {
        case JniKind::Void: return std::holds_alternative<std::monostate>(value);
        case JniKind::Boolean: return std::holds_alternative<bool>(value);
        case JniKind::Int: return std::holds_alternative<std::int32_t>(value);
        case JniKind::String: return std::holds_alternative<std::string>(value);
        // A byte array may be null.
        case JniKind::Bytes:
            return std::holds_alternative<JniBytes>(value) || std::holds_alternative<std::monostate>(value);
    }
    return false;
}

// Reads one type at `pos`; false when it is not one the host passes.
bool readKind(const std::string& s, std::size_t& pos, JniKind& out) {
    static const std::string kString = "Ljava/lang/String;";
    // compare() throws when pos is beyond the end, so callers must keep pos at or below s.size().
    // At exactly s.size() it compares an empty rest, fails to match, and the size check below
    // returns false.
    if (s.compare(pos, kString.size(), kString) == 0) {
        out = JniKind::String;
        pos += kString.size();
        return true;
    }
    if (s.compare(pos, 2, "[B") == 0) {
        out = JniKind::Bytes;
        pos += 2;
        return true;
    }
    if (pos >= s.size()) return false;
    switch (s[pos]) {
        case 'Z': out = JniKind::Boolean; break;
        case 'I': out = JniKind::Int; break;
        case 'V': out = JniKind::Void; break;
        default: return false;
    }
    ++pos;
    return true;
}

// The signature is parsed before the lock is taken, so a bad one or an empty body leaves the table
// untouched.
bool addMethod(std::map<MethodKey, JniMethodInfo>& table, const std::string& classPath, const std::string& name,
               const std::string& signature, JniMethodBody body) {
    std::optional<JniSignature> parsed = parseJniSignature(signature);
    if (!parsed || !body) {
        engine::logError(kTag, "cannot register " + classPath + "." + name + " with the signature " + signature);
        return false;
    }
    std::lock_guard lock(registry().mutex);
    // Assigning through operator[] replaces an entry with the same key. Methods that differ only
    // in signature get separate entries, as Java overloads do.
    table[{classPath, name, signature}] = JniMethodInfo{classPath, name, signature, *parsed, std::move(body)};
    return true;
}

}  // namespace

// For "(Ljava/lang/String;[BZ)V" pos goes from 1 to 19, 21 and 22, giving String, Bytes and
// Boolean; after the closing parenthesis V is read as the result and pos ends at 24, the full
// length.
std::optional<JniSignature> parseJniSignature(const std::string& signature) {
    if (signature.empty() || signature.front() != '(') return std::nullopt;
    JniSignature result;
    std::size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        JniKind kind;
        // Void is valid only as a result, so "(V)V" is malformed.
        if (!readKind(signature, pos, kind) || kind == JniKind::Void) return std::nullopt;
        result.arguments.push_back(kind);
    }
    if (pos >= signature.size()) return std::nullopt;
    ++pos;  // ')'
    // "()" fails because no result type follows, and "()VZ" fails because text is left after it.
    if (!readKind(signature, pos, result.result) || pos != signature.size()) return std::nullopt;
    return result;
}

// Each default passes fits() for its own kind, so call() can return it wherever a result of that
// kind is expected.
JniValue jniDefault(JniKind kind) {
    switch (kind) {
        case JniKind::Boolean: return false;
        case JniKind::Int: return std::int32_t{0};
        case JniKind::String: return std::string();
        case JniKind::Void:
        case JniKind::Bytes: return std::monostate{};
    }
    return std::monostate{};
}

JniValue JniMethodInfo::call(const std::vector<JniValue>& arguments) const {
    bool argumentsFit = arguments.size() == parsed.arguments.size();
    // argumentsFit starts false when the counts differ, which keeps the loop from indexing past
    // the shorter list; it also stops at the first misfit.
    for (std::size_t i = 0; argumentsFit && i < arguments.size(); ++i) argumentsFit = fits(arguments[i], parsed.arguments[i]);
    if (!argumentsFit) {
        engine::logError(kTag, classPath + "." + name + signature + ": called with arguments that do not fit");
        return jniDefault(parsed.result);
    }
    JniValue result = body(arguments);
    if (!fits(result, parsed.result)) {
        engine::logError(kTag, classPath + "." + name + signature + ": returned a value that does not fit");
        return jniDefault(parsed.result);
    }
    return result;
}

bool JniBridge::registerStaticMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, JniMethodBody body) {
    return addMethod(registry().staticMethods, classPath, name, signature, std::move(body));
}

bool JniBridge::registerNativeMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, JniMethodBody body) {
    return addMethod(registry().nativeMethods, classPath, name, signature, std::move(body));
}

void JniBridge::unregisterClass(const std::string& classPath) {
    std::lock_guard lock(registry().mutex);
    // Both tables are emptied of the class under one lock, so no other thread sees it half
    // removed.
    for (auto* table : {&registry().staticMethods, &registry().nativeMethods}) {
        std::erase_if(*table, [&](const auto& entry) { return std::get<0>(entry.first) == classPath; });
    }
}

std::optional<JniMethodInfo> JniBridge::getStaticMethodInfo(const std::string& classPath, const std::string& name,
                                                            const std::string& signature) {
    std::lock_guard lock(registry().mutex);
    auto found = registry().staticMethods.find({classPath, name, signature});
    if (found == registry().staticMethods.end()) return std::nullopt;
    // Returns a copy, so the method can still be called after unregisterClass() or a replacement.
    return found->second;
}

std::optional<JniValue> JniBridge::callNativeMethod(const std::string& classPath, const std::string& name,
                                                    const std::string& signature,
                                                    const std::vector<JniValue>& arguments) {
    // The entry is copied under the lock and called after its release. The mutex is not recursive,
    // so a body that registers or looks up a method would otherwise deadlock. An empty result
    // means not registered, as distinct from a default value returned by call().
    std::optional<JniMethodInfo> method;
    {
        std::lock_guard lock(registry().mutex);
        auto found = registry().nativeMethods.find({classPath, name, signature});
        if (found != registry().nativeMethods.end()) method = found->second;
    }
    if (!method) return std::nullopt;
    return method->call(arguments);
}

const void* JniBridge::activity() {
    std::lock_guard lock(registry().mutex);
    return registry().activity;
}

void JniBridge::setActivity(const void* activity) {
    std::lock_guard lock(registry().mutex);
    registry().activity = activity;
}

}  // namespace host
