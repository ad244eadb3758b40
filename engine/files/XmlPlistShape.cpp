#include "engine/files/XmlPlistShape.h"

#include <string_view>
#include <vector>

namespace engine {
namespace {

// The reader's position and the moves it makes through text.
struct Walk {
    std::string_view text;
    size_t at = 0;

    bool atEnd() const { return at >= text.size(); }
    bool startsWith(std::string_view s) const { return text.substr(at).starts_with(s); }
    void skipSpace() {
        while (!atEnd() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    }
    // Steps from a double quote to its partner; false (at the end) when there is none.
    bool overQuoted() {
        const size_t close = text.find('"', at + 1);
        if (close == std::string_view::npos) {
            at = text.size();
            return false;
        }
        at = close;
        return true;
    }
    // Moves to the next of `stops`, over double-quoted spans when `quotes`; false at the end.
    bool toNext(std::string_view stops, bool quotes) {
        for (; !atEnd(); ++at) {
            if (quotes && text[at] == '"' && !overQuoted()) return false;
            if (stops.find(text[at]) != std::string_view::npos) return true;
        }
        return false;
    }
    // Moves past the next `end`, over double-quoted spans when `quotes`; false when there is none.
    bool past(std::string_view end, bool quotes) {
        for (; !atEnd(); ++at) {
            if (startsWith(end)) {
                at += end.size();
                return true;
            }
            if (quotes && text[at] == '"' && !overQuoted()) return false;
        }
        return false;
    }
    // The text of a scalar element up to and past its closing tag: comments and CDATA are stepped over,
    // any other markup is an error to the reader.
    bool pastText(std::string_view tag) {
        while (true) {
            const size_t open = text.find('<', at);
            if (open == std::string_view::npos) return false;
            at = open + 1;
            if (atEnd()) return false;
            if (text[at] == '/') break;
            if (text[at] != '!') return false;
            ++at;
            if (at + 1 >= text.size()) return false;
            if (startsWith("--")) {
                at += 2;
                if (!past("-->", false)) return false;
            } else if (text[at] == '[') {
                ++at;
                if (at + 8 >= text.size() || !startsWith("CDATA[")) return false;
                at += 6;
                if (!past("]]>", false)) return false;
            } else {
                return false;
            }
        }
        ++at;
        if (at + tag.size() >= text.size() || !startsWith(tag)) return false;
        at += tag.size();
        skipSpace();
        if (atEnd() || text[at] != '>') return false;
        ++at;
        return true;
    }
};

bool isScalarTag(std::string_view tag) {
    for (std::string_view scalar : {"integer", "real", "true", "false", "string", "key", "data", "date"}) {
        if (tag == scalar) return true;
    }
    return false;
}

}  // namespace

XmlPlistShape xmlPlistShape(const char* data, size_t size, int maxDepth) {
    // The open elements, innermost last: 'p' a <plist>, 'a'/'d' an array/dictionary, 'A'/'D' the root one.
    std::vector<char> open;
    bool haveRoot = false, hasContent = false;
    // An empty root container (<array/>) stays the parent of whatever follows, though no tag closes it.
    bool rootLeftOpen = false;
    Walk w{std::string_view(data, size)};
    while (!w.atEnd()) {
        w.skipSpace();
        if (w.atEnd()) break;
        if (w.text[w.at] != '<') return XmlPlistShape::Malformed;
        ++w.at;
        if (w.atEnd()) return XmlPlistShape::Malformed;
        if (w.text[w.at] == '?') {
            if (!w.past("?>", true)) return XmlPlistShape::Malformed;  // "<?>" is a whole instruction
            continue;
        }
        if (w.text[w.at] == '!') {
            if (size - w.at > 3 && w.startsWith("!--")) {
                w.at += 3;
                if (!w.past("-->", false)) return XmlPlistShape::Malformed;
            } else if (size - w.at > 8 && w.startsWith("!DOCTYPE")) {
                w.at += 8;
                if (!w.toNext("[>", true)) return XmlPlistShape::Malformed;
                if (w.text[w.at] == '>') ++w.at;
                else if (!w.past("]>", true)) return XmlPlistShape::Malformed;
            } else {
                return XmlPlistShape::Malformed;
            }
            continue;
        }
        const size_t nameStart = w.at;
        if (!w.toNext(" \r\n\t<>", false)) return XmlPlistShape::Malformed;
        std::string_view tag = w.text.substr(nameStart, w.at - nameStart);
        if (w.text[w.at] != '>' && !w.toNext("<>", true)) return XmlPlistShape::Malformed;
        if (w.text[w.at] != '>') return XmlPlistShape::Malformed;
        const bool empty = w.text[w.at - 1] == '/';
        if (empty && w.at - nameStart - 1 < tag.size()) tag = tag.substr(0, w.at - nameStart - 1);
        ++w.at;

        if (tag == "plist") {
            if (open.empty() && haveRoot) return XmlPlistShape::Readable;  // the reader ends at a second one
            if (empty) return XmlPlistShape::Malformed;
            hasContent = false;
            open.push_back('p');
        } else if (tag == "/plist") {
            if (!hasContent || open.empty() || open.back() != 'p') return XmlPlistShape::Malformed;
            open.pop_back();
        } else if (!tag.empty() && tag[0] == '/') {
            hasContent = true;
            const char kind = open.empty() ? 0 : open.back();
            const std::string_view expected = kind == 'a' || kind == 'A' ? "/array"
                                              : kind == 'd' || kind == 'D' ? "/dict"
                                                                           : "/plist";
            if (open.empty() || tag != expected) return XmlPlistShape::Malformed;
            open.pop_back();
            if (kind == 'A' || kind == 'D') return XmlPlistShape::Readable;  // the reader ends with its root
        } else if (tag == "array" || tag == "dict") {
            hasContent = true;
            const bool root = !haveRoot;
            haveRoot = true;
            if (!empty) open.push_back(tag == "array" ? (root ? 'A' : 'a') : (root ? 'D' : 'd'));
            else if (root) rootLeftOpen = true;
        } else if (isScalarTag(tag)) {
            hasContent = true;
            if (!empty && !w.pastText(tag)) return XmlPlistShape::Malformed;
            if (!haveRoot) return XmlPlistShape::Readable;  // a lone value is the whole list
        } else {
            return XmlPlistShape::Malformed;
        }
        if (open.size() + (rootLeftOpen ? 1 : 0) > size_t(maxDepth)) return XmlPlistShape::TooDeep;
    }
    return XmlPlistShape::Readable;
}

}  // namespace engine
