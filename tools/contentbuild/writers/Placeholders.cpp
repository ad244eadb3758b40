/*
 * Turns a short text list into placeholder item records and the localisation lines those records
 * refer to. parsePlaceholders reads the list into entries with their number ranges expanded; the
 * other functions work on those entries and keep no state. findPlaceholder picks the entry for a
 * kind and number, from which placeholderRecord writes the XML document. placeholderRecord and
 * placeholderStrings each build the "word_KIND_noN" and "text_KIND_noN" keys for themselves, so a
 * change to the key pattern has to be made in both. Stats follow from the item number alone, which
 * keeps the output the same from run to run.
 */
#include "tools/contentbuild/writers/Placeholders.h"

#include <sstream>

namespace contentbuild {

namespace {

// Strips spaces and tabs only. A string made of nothing else comes back empty, which is how the
// parser recognises a blank line or a missing name.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Accepts 1 to 999999 in plain decimal. The six-character cap keeps std::stoul from ever going out
// of range, and refusing a leading zero rejects both "0" and "007", so a number has just one
// spelling. out is left alone on failure.
bool parseNumber(const std::string& word, unsigned& out) {
    if (word.empty() || word.size() > 6 || word[0] == '0') return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    out = static_cast<unsigned>(std::stoul(word));
    return true;
}

// The item block every placeholder shares: a little of everything, so any screen has something to show.
std::string itemBlock(unsigned number, int hp, int atk, int def, int en) {
    // Cycles through 1 to 5: number 4 gives 5 and number 5 starts again at 1.
    const unsigned rare = 1 + number % 5;
    return "  <item rare=\"" + std::to_string(rare) + "\">\n    <status hp=\"" + std::to_string(hp) + "\" atk=\"" +
           std::to_string(atk) + "\" def=\"" + std::to_string(def) + "\" en=\"" + std::to_string(en) +
           "\" sta=\"0\"/>\n    <rate hp=\"1.0\" atk=\"1.0\" def=\"1.0\" en=\"1.0\" sta=\"1.0\"/>\n"
           "    <hitbox width=\"48\" height=\"48\" rate=\"1.0\" offsetX=\"0\" offsetY=\"0\"/>\n  </item>\n";
}

// Spliced as raw attribute text into the status element of weapon, armor and parts records, so it
// must stay a plain run of attributes.
const char* kNoAssist =
    "reticle=\"0\" rapid=\"0\" charge=\"0\" accuracy=\"0\" heal=\"0\" collect=\"0\" barier=\"0\" dash=\"0\" "
    "uSpeed=\"0\" dSpeed=\"0\"";

}  // namespace

// A bad line adds one message and is dropped while parsing goes on, so the result can hold good
// lines although errors is not empty. Messages are appended; errors is not cleared first.
std::vector<PlaceholderLine> parsePlaceholders(const std::string& text, const std::string& origin,
                                               std::vector<std::string>& errors) {
    std::vector<PlaceholderLine> lines;
    std::istringstream in(text);
    std::string raw;
    // The count advances in the loop header, so lines skipped with continue are still counted and
    // messages point at the right line.
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = origin + ":" + std::to_string(lineNo) + ": ";
        // The first colon and the first bar do the splitting, so later ones stay part of the
        // names. In "weapon 1-3 : Sword | X" the words before the colon are the kind and its
        // numbers.
        const size_t colon = line.find(':'), bar = line.find('|');
        if (colon == std::string::npos || bar == std::string::npos || bar < colon) {
            errors.push_back(where + "expected \"KIND NUMBERS... : English | Japanese\"");
            continue;
        }
        PlaceholderLine entry;
        entry.english = trim(line.substr(colon + 1, bar - colon - 1));
        entry.japanese = trim(line.substr(bar + 1));
        std::istringstream words(line.substr(0, colon));
        words >> entry.kind;
        // placeholderRecord treats whatever is not weapon, armor or parts as a tool, so an unknown
        // kind has to be stopped here.
        if (entry.kind != "weapon" && entry.kind != "armor" && entry.kind != "parts" && entry.kind != "tool") {
            errors.push_back(where + "unknown kind \"" + entry.kind + "\"");
            continue;
        }
        // Both names are required. A quote in one would end the value early in the "key"="value";
        // lines that placeholderStrings writes.
        bool ok = !entry.english.empty() && !entry.japanese.empty() &&
                  entry.english.find('"') == std::string::npos && entry.japanese.find('"') == std::string::npos;
        for (std::string word; ok && words >> word;) {
            // "3-5" gives a = 3 and b = 5 and adds 3, 4 and 5; "7" sets both ends to 7. "5-3"
            // fails on a <= b, and "1-2-3" fails because its second half, "2-3", is not all
            // digits.
            const size_t dash = word.find('-');
            unsigned a = 0, b = 0;
            if (dash == std::string::npos) {
                ok = parseNumber(word, a);
                b = a;
            } else {
                ok = parseNumber(word.substr(0, dash), a) && parseNumber(word.substr(dash + 1), b) && a <= b;
            }
            for (unsigned n = a; ok && n <= b; ++n) entry.numbers.push_back(n);
        }
        // One message covers a bad number, a bad name and a line that lists no numbers at all.
        if (!ok || entry.numbers.empty()) {
            errors.push_back(where + "bad numbers or names (numbers: N or N-M, names without quotes)");
            continue;
        }
        lines.push_back(std::move(entry));
    }
    return lines;
}

// Searches in list order, so the first line wins when two list the same kind and number. The
// result is a copy and does not depend on lines staying alive.
std::optional<PlaceholderLine> findPlaceholder(const std::vector<PlaceholderLine>& lines, const std::string& kind,
                                               unsigned number) {
    for (const PlaceholderLine& line : lines)
        if (line.kind == kind)
            for (unsigned n : line.numbers)
                if (n == number) return line;
    return std::nullopt;
}

// Only the kind is taken from line: the names stay out of the record, which refers to them by key.
// number is not checked against line.numbers, so pass a line that findPlaceholder returned for it.
std::string placeholderRecord(const PlaceholderLine& line, unsigned number) {
    const std::string no = std::to_string(number);
    const std::string& kind = line.kind;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- A generated placeholder " + kind +
                      ". -->\n<root no=\"" + no + "\">\n  <cm name=\"word_" + kind + "_no" + no + "\" summary=\"text_" +
                      kind + "_no" + no + "\"/>\n";
    // Stats climb over 20 steps and then start again. Weapon 25 has step 5, so its atk is 12 + 2 *
    // 5 = 22, its element is 25 % 13 = 12 and its parts value is 1 + 25 % 4 = 2.
    const int step = static_cast<int>(number % 20);
    const std::string element = std::to_string(number % 13);
    if (kind == "weapon") {
        xml += itemBlock(number, 0, 12 + 2 * step, 0, 0);
        // The starting weapon's shot and strike, so a placeholder can be fought with.
        xml += "  <weapon element=\"" + element + "\" parts=\"" + std::to_string(1 + number % 4) +
               "\">\n    <status " + kNoAssist +
               "/>\n    <shot reload=\"0.6\" rapid=\"3\" interval=\"0.12\" charge1=\"60\" charge2=\"120\">\n"
               "      <attack fixSkill=\"1\" skill=\"1\" start=\"0.0\" wait=\"0.12\" addSelf=\"false\" element=\"0\" "
               "jumpX=\"0\" jumpY=\"0\">\n        <motions duration=\"0.0\" offsetX=\"40\" offsetY=\"90\" "
               "vectorX=\"18.0\" vectorY=\"0.0\" angle=\"0.0\"/>\n      </attack>\n    </shot>\n    <fight>\n"
               "      <attack fixSkill=\"0\" skill=\"2\" start=\"0.05\" wait=\"0.3\" addSelf=\"true\" element=\"0\" "
               "jumpX=\"0\" jumpY=\"0\">\n        <motions duration=\"0.2\" offsetX=\"60\" offsetY=\"80\" "
               "vectorX=\"0.0\" vectorY=\"0.0\" angle=\"0.0\"/>\n      </attack>\n    </fight>\n  </weapon>\n";
    } else if (kind == "armor") {
        xml += itemBlock(number, 30 + 5 * step, 0, 8 + step, 10);
        xml += "  <armor element=\"" + element + "\" parts=\"" + std::to_string(1 + number % 4) + "\">\n    <status " +
               kNoAssist + "/>\n  </armor>\n";
    } else if (kind == "parts") {
        // Odd numbers raise hp by 10, even ones atk by 3.
        xml += itemBlock(number, number % 2 ? 10 : 0, number % 2 ? 0 : 3, 0, 0);
        xml += "  <parts element=\"" + element + "\">\n    <status " + kNoAssist + "/>\n  </parts>\n";
    } else {
        xml += itemBlock(number, 0, 0, 0, 0);
        // The duration grows with the number and is written with a fixed ".0": tool 3 gets "8.0".
        xml += "  <tool duration=\"" + std::to_string(5 + number) + ".0\"/>\n";
    }
    return xml + "</root>\n";
}

// Name and summary are looked up in existing separately, so a hand-written name can stand beside a
// generated summary. Any language other than "ja" gives the English texts.
std::string placeholderStrings(const std::vector<PlaceholderLine>& lines, const std::string& language,
                               const std::set<std::string>& existing) {
    const bool japanese = language == "ja";
    std::string out;
    for (const PlaceholderLine& line : lines) {
        for (unsigned n : line.numbers) {
            const std::string no = std::to_string(n);
            const std::string name = "word_" + line.kind + "_no" + no, summary = "text_" + line.kind + "_no" + no;
            // The number after the name tells the items of one range apart: weapon 3 of a line
            // named Sword gives "word_weapon_no3"="Sword 3";.
            if (!existing.count(name))
                out += "\"" + name + "\"=\"" + (japanese ? line.japanese : line.english) + " " + no + "\";\n";
            if (!existing.count(summary))
                out += "\"" + summary + "\"=\"" +
                       (japanese ? "開発用の仮のアイテム。" : "A stand-in item for development.") + "\";\n";
        }
    }
    return out;
}

}  // namespace contentbuild
