/*
 * Looks up the host's own messages in a fixed table and chooses the language they appear in.
 * deviceLanguage() turns a setting or the environment into a DeviceLanguage, which hostText()
 * takes together with a key. Neither keeps any state between calls, so they can run in any order.
 */
#include "host/activity/HostTexts.h"

#include "engine/base/Log.h"

#include <cstdlib>

namespace host {
namespace {

// The views point at string literals, which live as long as the program, so the table owns no
// memory.
struct HostTextEntry {
    std::string_view key;
    std::string_view japanese;
    std::string_view english;
};

constexpr HostTextEntry kTexts[] = {
    {"system_network_error", "ネットワークに接続できませんでした。\n通信環境をご確認のうえ、もう一度お試しください。",
     "Could not reach the network.\nPlease check your connection and try again."},
    {"system_error", "エラーが発生しました。\nもう一度お試しください。", "Something went wrong.\nPlease try again."},
    {"system_dl_error", "データのダウンロードに失敗しました。", "The data could not be downloaded."},
    {"system_dl_stop", "ダウンロードを中止しました。", "The download was stopped."},
    {"system_maintenance", "ただいまメンテナンス中です。\nしばらくお待ちください。",
     "The game is under maintenance.\nPlease come back a little later."},
    {"system_app_update", "新しいバージョンが公開されています。\nアップデートをお願いします。",
     "A new version of the game is out.\nPlease update to keep playing."},
    {"system_save_unreadable",
     "セーブデータを読み込めませんでした。\nこのままでは進行状況は保存されません。",
     "Your saved game could not be read.\nProgress will not be saved until it can be."},
    {"system_app_store", "ストアへ", "To the store"},
    {"system_return_title", "タイトル画面に戻りますか？", "Return to the title screen?"},
    {"system_dl_main_download", "データをダウンロードしています", "Downloading game data"},
    {"system_dl_sub_download", "追加データをダウンロードしています", "Downloading extra data"},
    {"system_dl_sub_download_step2", "追加データをダウンロードしています（2）", "Downloading extra data (2)"},
    {"system_dl_check_files", "ファイルを確認しています", "Checking files"},
    {"word_ok", "OK", "OK"},
    {"word_yes", "はい", "Yes"},
    {"word_no", "いいえ", "No"},
    {"word_reconnect", "再接続", "Retry"},
    {"word_stop", "中止", "Stop"},
    {"word_cancel", "キャンセル", "Cancel"},
    {"word_back", "戻る", "Back"},
};

}  // namespace

// Scans from the top, so the first of two equal keys would win. Any language but Japanese gets the
// English text.
std::string hostText(std::string_view key, DeviceLanguage language) {
    for (const auto& entry : kTexts) {
        if (entry.key == key) return std::string(language == DeviceLanguage::Japanese ? entry.japanese : entry.english);
    }
    engine::logWarn("host", "no host text for \"" + std::string(key) + "\"");
    return {};
}

DeviceLanguage deviceLanguage(const std::string& languageSetting) {
    std::string code = languageSetting;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!code.empty()) break;
        // getenv() gives null for an unset variable, which must not be assigned to a string. A
        // variable that is set but empty leaves code empty, so the next one is tried.
        if (const char* value = std::getenv(variable)) code = value;
    }
    // Tests only the start: "ja_JP.UTF-8" gives Japanese, while "en_US.UTF-8" and an empty code
    // give Other.
    return code.rfind("ja", 0) == 0 ? DeviceLanguage::Japanese : DeviceLanguage::Other;
}

}  // namespace host
