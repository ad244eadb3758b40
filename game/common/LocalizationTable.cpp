#include "game/common/LocalizationTable.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Util.h"
#include "game/data/archive/ATCUnlocker.h"

namespace zrutil {
namespace {

constexpr const char* kLogTag = "localize";

enum class ArchiveText { Read, Empty, NotOpened };

// Entry 0 of the table archive. An archive that opens but holds an empty entry means "no table": the plain
// file is then not tried. Log lines name the file only; the pass phrase is a secret.
ArchiveText readArchive(const std::string& fullPath, std::string& text) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return ArchiveText::NotOpened;
    ATCUnlocker reader;
    const int opened = reader.open(&in, zr::LaunchConfig::get().archivePassPhrase.c_str());
    if (opened != ATCUnlocker::kOk) {
        reader.close();
        engine::logWarn(kLogTag, "cannot open " + fullPath + " (code " + std::to_string(opened) + "); trying the plain table");
        return ArchiveText::NotOpened;
    }
    ATCFileEntry entry;
    ArchiveText result = ArchiveText::Empty;
    if (reader.getEntry(&entry, 0) == ATCUnlocker::kOk && entry.size >= 1) {
        const auto limit = static_cast<unsigned>(
            std::min<int64_t>(entry.size, std::numeric_limits<unsigned>::max()));
        std::string out;
        if (reader.extractFileData(&out, &in, limit) == ATCUnlocker::kOk) {
            text = std::move(out);
            result = ArchiveText::Read;
        } else {
            engine::logWarn(kLogTag, "damaged table in " + fullPath);
        }
    } else {
        engine::logWarn(kLogTag, "no table in entry 0 of " + fullPath);
    }
    reader.close();
    return result;
}

std::string_view untilZero(std::string_view text) {
    const size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

}  // namespace

void parseLocalizedTable(std::string_view text, std::map<std::string, std::string>& table) {
    text = untilZero(text);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;

        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // The one character before "=" is the key's closing quote as the table is written.
        std::string_view key = line.substr(0, equals == 0 ? 0 : equals - 1);
        while (!key.empty() && key.front() == '"') key.remove_prefix(1);
        while (!key.empty() && key.back() == '"') key.remove_suffix(1);
        std::string_view rawValue = line.substr(equals + 1);
        while (!rawValue.empty() && rawValue.front() == '"') rawValue.remove_prefix(1);
        while (!rawValue.empty() && (rawValue.back() == '"' || rawValue.back() == ';')) rawValue.remove_suffix(1);

        // Built by appending: a replace in place draws a false overlap warning from GCC 12 at -O2.
        std::string value;
        value.reserve(rawValue.size());
        for (size_t i = 0; i < rawValue.size(); ++i) {
            if (rawValue[i] == '\\' && i + 1 < rawValue.size() && rawValue[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += rawValue[i];
            }
        }
        table.emplace(std::string(key), std::move(value));  // the first line with a key wins
    }
}

std::string loadLocalizedText() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->isFileExist(kLocalizedArchive)) {
        std::string text;
        switch (readArchive(files->fullPathForFilename(kLocalizedArchive), text)) {
            case ArchiveText::Read: return std::string(untilZero(text));
            case ArchiveText::Empty: return {};
            case ArchiveText::NotOpened: break;
        }
    }
    if (!files->isFileExist(kLocalizedStrings)) return {};
    const std::vector<uint8_t> bytes = files->getDataFromFile(kLocalizedStrings);
    std::string text(bytes.begin(), bytes.end());
    return std::string(untilZero(text));
}

std::string Util::getLocalized(const std::string& key) {
    // An empty table is loaded again on every call: the files may arrive with a download later in the run.
    if (localized.empty()) parseLocalizedTable(loadLocalizedText(), localized);
    auto found = localized.find(key);
    return found == localized.end() ? std::string() : found->second;
}

}  // namespace zrutil
