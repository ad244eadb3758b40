#pragma once
// Placeholder item records from a short list: each line names a kind, its numbers and a name in English and
// Japanese; every number gets a plain record of that kind and the two texts its record names. Numbers with a
// hand-written record are left to that record.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace contentbuild {

/// One list line: "KIND N N-M ... : English name | Japanese name".
struct PlaceholderLine {
    std::string kind;              ///< weapon, armor, parts or tool
    std::vector<unsigned> numbers; ///< in list order, ranges expanded
    std::string english, japanese; ///< the name; each record shows it followed by its number
};

/// Parses the list ("#" comments and blank lines skipped); one message ("origin:line: why") per bad line.
std::vector<PlaceholderLine> parsePlaceholders(const std::string& text, const std::string& origin,
                                               std::vector<std::string>& errors);
/// The line that lists kind and number, if any.
std::optional<PlaceholderLine> findPlaceholder(const std::vector<PlaceholderLine>& lines, const std::string& kind,
                                               unsigned number);
/// The record document of one placeholder.
std::string placeholderRecord(const PlaceholderLine& line, unsigned number);
/// The table lines ("key"="value";) of every placeholder's name and summary in "ja" or "en", leaving out
/// keys in `existing`.
std::string placeholderStrings(const std::vector<PlaceholderLine>& lines, const std::string& language,
                               const std::set<std::string>& existing);

}  // namespace contentbuild
