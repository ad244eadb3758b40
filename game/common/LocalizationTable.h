#pragma once
// The game's own texts by key, in the device's language: "Localizable.atc" (entry 0 is the table) or else
// "Localizable.strings", found through the search paths, whose language folder picks the language. One
// entry a line, "key"="value"; with "\n" as the only escape; the first line with a key wins.
// The table lives in zrutil::Util::localized and is loaded by the first getLocalized that finds it empty.

#include <map>
#include <string>
#include <string_view>

namespace zrutil {

/// The archive form of the table, preferred.
inline constexpr const char* kLocalizedArchive = "Localizable.atc";
/// The plain form, used when the archive is missing or cannot be opened.
inline constexpr const char* kLocalizedStrings = "Localizable.strings";

/// Adds the entries of a table text (up to its first zero byte) to `table`; keys already there stay.
void parseLocalizedTable(std::string_view text, std::map<std::string, std::string>& table);
/// The table text from the archive, else the plain file; empty when neither gives one.
std::string loadLocalizedText();

}  // namespace zrutil
