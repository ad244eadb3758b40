/*
 * Splits a localisation table into keys and values and refuses lines outside one strict form. Each
 * line passes a chain of checks, and the first that fails adds a message and drops the line, so
 * the table holds only accepted entries even when errors were found.
 */
#include "tools/contentbuild/writers/StringsTable.h"

namespace contentbuild {

StringsTable parseStringsTable(const std::string& text, const std::string& origin, std::vector<std::string>& errors) {
    StringsTable table;
    size_t start = 0;
    int number = 0;
    // With <=, a last line without a line feed is still read. A text that ends in one gives a
    // final empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        auto fail = [&](const std::string& why) { errors.push_back(origin + ":" + std::to_string(number) + ": " + why); };
        if (line.find('\r') != std::string::npos) {
            fail("carriage return (save the file with line feeds only)");
            continue;
        }
        if (line.find('\0') != std::string::npos) {
            fail("zero byte (the reader stops there)");
            continue;
        }
        if (line.empty()) continue;
        if (line.rfind("//", 0) == 0) {
            if (line.find('=') != std::string::npos) fail("a comment must not hold \"=\" (the reader takes it as a text)");
            continue;
        }
        // "key"="value";
        const size_t sep = line.find("\"=\"");
        // Seven characters is the shortest entry, a one-letter key with an empty value: "k"="";.
        if (line.size() < 7 || line.front() != '"' || sep == std::string::npos || line.compare(line.size() - 2, 2, "\";") != 0) {
            fail("not of the form \"key\"=\"value\";");
            continue;
        }
        // In "hp"="10"; sep is 3, so the key is the 2 characters from 1 and the value the 10 - 2 -
        // 6 = 2 characters from 6.
        const std::string key = line.substr(1, sep - 1);
        const std::string value = line.substr(sep + 3, line.size() - 2 - (sep + 3));
        // A line that begins with "=" between quotes has sep 0; the key length then wraps, the key
        // takes in the rest of the line, and the quote inside it is refused here.
        if (key.empty() || key.find_first_of("\"= ") != std::string::npos) {
            fail("a key is one word without quotes, \"=\" or blanks");
            continue;
        }
        if (!value.empty() && (value.front() == '"' || value.back() == '"' || value.back() == ';')) {
            fail("a value must not start with a quote or end with a quote or \";\" (the reader strips them)");
            continue;
        }
        if (table.values.count(key)) {
            fail("key \"" + key + "\" repeats (the reader keeps the first)");
            continue;
        }
        // Both containers are filled together and only for new keys, so each entry in keys has
        // exactly one value.
        table.keys.push_back(key);
        table.values[key] = value;
    }
    return table;
}

}  // namespace contentbuild
