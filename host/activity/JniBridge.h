#pragma once
// The desktop's stand-in for the phone's JNI bridge: the game looks a static method of the host activity up
// by class path, name and JNI signature and calls it with Java-like values. The host activity registers its
// methods here; a method that is not registered is simply not found, and the caller uses its default.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

/// A Java byte array; a null array is an empty JniValue (std::monostate).
using JniBytes = std::vector<std::uint8_t>;

/// One argument or result: nothing (void or null), boolean (Z), int (I), String, byte[] ([B).
using JniValue = std::variant<std::monostate, bool, std::int32_t, std::string, JniBytes>;

/// The body of a static method: takes the arguments in signature order, returns the result.
using JniMethodBody = std::function<JniValue(const std::vector<JniValue>&)>;

/// The kinds a signature can name.
enum class JniKind { Void, Boolean, Int, String, Bytes };

/// A parsed JNI signature such as "(Ljava/lang/String;[BZ)V".
struct JniSignature {
    std::vector<JniKind> arguments;
    JniKind result = JniKind::Void;
};

/// Parses a signature; nothing for a malformed one or one naming a type the host does not pass.
std::optional<JniSignature> parseJniSignature(const std::string& signature);

/// A found static method, ready to call.
struct JniMethodInfo {
    std::string classPath;
    std::string name;
    std::string signature;
    JniSignature parsed;
    JniMethodBody body;

    /// Calls the method. Arguments that do not fit the signature (and a result that does not) are logged and
    /// give the result kind's default: false, 0, "" or a null array.
    JniValue call(const std::vector<JniValue>& arguments) const;
};

/// The registry of the host activity's static methods and of the game's native methods.
class JniBridge {
public:
    /// Registers (or replaces) a static method of `classPath`; false (logged) for a malformed signature.
    static bool registerStaticMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, JniMethodBody body);
    /// Removes every static and native method of `classPath`.
    static void unregisterClass(const std::string& classPath);
    /// Looks a static method up by class path, name and exact signature.
    static std::optional<JniMethodInfo> getStaticMethodInfo(const std::string& classPath, const std::string& name,
                                                            const std::string& signature);

    /// Registers (or replaces) a native method the host activity may call, such as executeCpp.
    static bool registerNativeMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, JniMethodBody body);
    /// Calls a registered native method; nothing when it is not registered.
    static std::optional<JniValue> callNativeMethod(const std::string& classPath, const std::string& name,
                                                    const std::string& signature,
                                                    const std::vector<JniValue>& arguments);

    /// The host activity object, handed to the ad SDK as the banner's parent; null before one is set.
    static const void* activity();
    /// Sets (or, with null, clears) the host activity object.
    static void setActivity(const void* activity);
};

/// The default result of a kind: monostate, false, 0, "" or a null array.
JniValue jniDefault(JniKind kind);

}  // namespace host
