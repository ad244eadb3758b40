#pragma once
// The localisation table sources ("key"="value"; lines). The game's reader is forgiving and silently
// mangles what it cannot read (a blank before "=", a carriage return, a comment holding "="), so the
// builder holds every line to the one form the reader takes apart cleanly, and reports the rest.

#include <map>
#include <string>
#include <vector>

namespace contentbuild {

/// A parsed table: keys in file order with their values (escapes left as written).
struct StringsTable {
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
};

/// Parses a table source. Accepted lines: empty, comments starting with "//" that hold no "=", and
/// "key"="value"; exactly. Every other line, a repeated key and a carriage return give one message
/// ("origin:line: why") in errors.
StringsTable parseStringsTable(const std::string& text, const std::string& origin, std::vector<std::string>& errors);

}  // namespace contentbuild
