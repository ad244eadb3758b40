#pragma once
// The texts the host itself supplies (the "system_" messages and the button words), in Japanese and English.

#include <string>
#include <string_view>

namespace host {

/// The device languages the game tells apart.
enum class DeviceLanguage { Japanese, Other };

/// The host's text for `key` in `language`; empty (and logged) for a key the host does not know.
std::string hostText(std::string_view key, DeviceLanguage language);

/// The language to use: the settings' override ("ja" or any other code) when set, else the locale of the
/// environment (LC_ALL, LC_MESSAGES, LANG); Japanese when it starts with "ja".
DeviceLanguage deviceLanguage(const std::string& languageSetting);

}  // namespace host
