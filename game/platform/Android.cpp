/*
 * Passes the game's requests for files, texts, web pages and banners to static Java methods of the
 * host activity. Each wrapper gives a method name and a JNI signature to callStatic, and small
 * helpers turn the optional result into a plain value, with a default when the method is absent or
 * returns another type. registerNativeMethods sets up the opposite direction, from Java into C++.
 */
#include "game/platform/Android.h"

#include "engine/base/Log.h"
#include "game/app/LaunchConfig.h"
#include "host/activity/JniBridge.h"

#include <optional>
#include <utility>

namespace zr_pif {
namespace {

using host::JniValue;

// Looks the method up on the activity class and calls it; nothing when the activity lacks it.
std::optional<JniValue> callStatic(const char* name, const char* signature, std::vector<JniValue> arguments = {}) {
    // Name and signature must both match the Java method exactly; a changed parameter on either
    // side makes the lookup fail.
    auto method = host::JniBridge::getStaticMethodInfo(zr::LaunchConfig::get().hostClassPath, name, signature);
    // Wrappers that return nothing ignore this result, so a call to an absent method passes
    // silently.
    if (!method) return std::nullopt;
    return method->call(arguments);
}

std::string stringResult(const std::optional<JniValue>& result) {
    if (!result) return {};
    // get_if gives null instead of throwing when the value holds another type, so a mismatch ends
    // as an empty string.
    const auto* text = std::get_if<std::string>(&*result);
    return text ? *text : std::string();
}

bool boolResult(const std::optional<JniValue>& result) {
    if (!result) return false;
    const auto* value = std::get_if<bool>(&*result);
    // False stands both for a Java false and for no usable answer, so isNetworkOnline reports
    // offline in either case.
    return value && *value;
}

// A missing or empty array leaves `out` alone, so a caller can tell "nothing read" by passing it empty.
void bytesResult(const std::optional<JniValue>& result, Bytes& out) {
    if (!result) return;
    const auto* bytes = std::get_if<host::JniBytes>(&*result);
    if (bytes && !bytes->empty()) out = *bytes;
}

constexpr const char* kStringOfNothing = "()Ljava/lang/String;";
constexpr const char* kStringOfString = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* kVoidOfString = "(Ljava/lang/String;)V";
constexpr const char* kBytesOfString = "(Ljava/lang/String;)[B";

}  // namespace

std::string Android::getAppVersion() { return stringResult(callStatic("getAppVersion", kStringOfNothing)); }

std::string Android::getLocalized(const std::string& key) {
    return stringResult(callStatic("getLocalized", kStringOfString, {key}));
}

void Android::writeFile(const std::string& path, const Bytes& bytes, bool flag) {
    // The arguments must follow the signature's order: path for String, bytes for [B, flag for Z.
    callStatic("writeFile", "(Ljava/lang/String;[BZ)V", {path, host::JniBytes(bytes), getJbool(flag)});
}

void Android::readFile(const std::string& path, Bytes& out, bool flag) {
    bytesResult(callStatic("readFile", "(Ljava/lang/String;Z)[B", {path, getJbool(flag)}), out);
}

FileState Android::getFileState(const std::string& path, bool flag) {
    const std::optional<JniValue> result = callStatic("getFileState", "(Ljava/lang/String;Z)I", {path, getJbool(flag)});
    const auto* value = result ? std::get_if<std::int32_t>(&*result) : nullptr;
    // No integer result counts as Missing, as does any number other than 1 or 2 below, so callers
    // always get one of the three states.
    if (!value) return FileState::Missing;
    switch (*value) {
        case 1: return FileState::Readable;
        case 2: return FileState::Unreadable;
        default: return FileState::Missing;
    }
}

// The Java method's name differs from the C++ one here; the string is what the lookup uses.
void Android::deleteFile(const std::string& path) { callStatic("deleteFileJni", kVoidOfString, {path}); }

void Android::deleteFolder(const std::string& path) { callStatic("deleteFolder", kVoidOfString, {path}); }

void Android::readFileFromAssets(const std::string& path, Bytes& out) {
    std::string name = path;
    if (name.find("assets/") != std::string::npos) name = name.substr(7);
    bytesResult(callStatic("readFileFromAssets", kBytesOfString, {name}), out);
}

void Android::readFileFullpath(const std::string& path, Bytes& out) {
    bytesResult(callStatic("readFileFullpath", kBytesOfString, {path}), out);
}

std::string Android::getCachePath() { return stringResult(callStatic("getCachePath", kStringOfNothing)); }

std::string Android::getCachePathUrl(const std::string& name) {
    return stringResult(callStatic("getCachePathUrl", kStringOfString, {name}));
}

std::string Android::getASPath() { return stringResult(callStatic("getASPath", kStringOfNothing)); }

std::string Android::getASPathUrl(const std::string& name) {
    return stringResult(callStatic("getASPathUrl", kStringOfString, {name}));
}

void Android::makeFolder(const std::string& path) { callStatic("makeFolder", kVoidOfString, {path}); }

bool Android::isNetworkOnline() { return boolResult(callStatic("isNetworkOnline", "()Z")); }

void Android::openWebsite(const std::string& url) { callStatic("openWebsite", kVoidOfString, {url}); }

void Android::showAdMobBanner(int position) {
    callStatic("showAdMobBanner", "(I)V", {static_cast<std::int32_t>(position)});
}

void Android::hideAdMobBanner() { callStatic("hideAdMobBanner", "()V"); }

bool Android::isAdMobBanner() { return boolResult(callStatic("isAdMobBanner", "()Z")); }

void Android::deleteAdMobBanner() { callStatic("deleteAdMobBanner", "()V"); }

int Android::getTouchAdMobBanner() {
    auto result = callStatic("getTouchAdMobBanner", "()I");
    if (!result) return 0;
    const auto* value = std::get_if<std::int32_t>(&*result);
    return value ? *value : 0;
}

// Ties the Java method executeCpp of the activity class to the lambda below, which only logs the
// text it receives.
void Android::registerNativeMethods() {
    host::JniBridge::registerNativeMethod(
        zr::LaunchConfig::get().hostClassPath, "executeCpp", kVoidOfString,
        [](const std::vector<JniValue>& arguments) -> JniValue {
            // A call with no argument, or with one that isn't a string, is logged as empty text.
            const auto* text = arguments.empty() ? nullptr : std::get_if<std::string>(&arguments[0]);
            engine::logDebug("executeCpp", text ? *text : std::string());
            // monostate is the empty value, fitting the V return type of the signature.
            return std::monostate{};
        });
}

bool getJbool(bool value) { return value; }

}  // namespace zr_pif
