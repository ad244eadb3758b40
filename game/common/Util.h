#pragma once
// The utility singleton every part of the game calls: random numbers and the weighted lottery, times and
// clock texts, UTF-8 counting, full-width digits, number maps, file-name helpers, the version comparison and a
// few node operations.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {
class Node;
class Ref;
class Sprite;
namespace ui {
class Menu;
}  // namespace ui
}  // namespace engine

namespace zrutil {

/// Counts by number (for example item number to items picked up).
using NumberMap = std::map<std::uint32_t, std::uint32_t>;
/// A list of numbers.
using NumberList = std::vector<std::uint32_t>;
/// Shares in percent, one per entry, for getLot.
using LotTable = std::vector<float>;

/// Utility singleton; its only state is the localisation table.
class Util {
public:
    /// The singleton, created on first use.
    static Util* getIns();
    /// Deletes the singleton.
    static void destroyIns();

    /// An int from the lower to the upper bound, both included; the bounds may come in either order.
    int getRandInt(int a, int b);
    /// A float from the lower to the upper bound (the upper one can come out exactly).
    float getRandFloat(float a, float b);
    /// Draws an index with the probability of its share in percent; -1 for the share left below 100.
    int getLot(const LotTable& table);

    /// Milliseconds of the engine's monotonic clock: the battle subtracts two readings, and a change of the
    /// wall clock must never make such a difference wrap.
    std::uint64_t getTimeMs();
    /// Minutes and seconds as "MM:SS" (more minute digits when needed).
    std::string getTimeFmt(std::uint64_t ms);
    /// Seconds and hundredths as "SS:HH"; 0 gives "00:00".
    std::string getTimeFmtSM(std::uint64_t ms);

    /// The game text for a key, "" when the table lacks it. Defined with the localisation table's loader
    /// (its own source file), which fills `localized` on the first call that finds it empty.
    std::string getLocalized(const std::string& key);
    /// Characters of a UTF-8 text (lengths from the lead bytes alone).
    std::uint32_t getCharNum(const std::string& text);
    /// One-byte characters of a UTF-8 text.
    std::uint32_t getAlphaCharNum(const std::string& text);
    /// The character at position n (from 1) as text; empty for 0 or past the end.
    std::string getChar(const std::string& text, std::uint32_t n);
    /// Full-width digits and signs (other bytes dropped) on a Japanese device or when `onlyJapanese` is
    /// false; otherwise the text unchanged.
    std::string getWNum(std::string text, bool onlyJapanese);
    /// Decimal text of an int.
    std::string toString(int value);
    /// Optional sign, then decimal digits up to the first other character; 0 without digits.
    int stoi(const char* text);
    /// As above, over a text.
    int stoi(const std::string& text);
    /// Occurrences of `sub` in `text`, overlapping ones included; an empty `sub` counts each character.
    std::uint32_t countSubStr(const std::string& text, const std::string& sub);
    /// Compares versions "major.minor.patch": 0 malformed, 1 equal, 2 a is older, 3 a is newer.
    int checkAppVersion(const std::string& a, const std::string& b);

    /// Adds `amount` to the count of `key`, inserting it when missing.
    void insertMapValue(NumberMap& map, std::uint32_t key, std::uint32_t amount);
    /// The count of `key`, 0 when missing (nothing is inserted).
    std::uint32_t getMapValue(const NumberMap& map, std::uint32_t key);
    /// The sum of all counts.
    std::uint32_t getMapSum(const NumberMap& map);
    /// Whether `no` occurs in the list.
    bool isDuplexNo(const NumberList& list, std::uint32_t no);
    /// The part after the last "/"; the whole path without one.
    std::string getFileName(const std::string& path);
    /// The part before the last "/"; the whole path without one.
    std::string getFolderPath(const std::string& path);

    /// A sprite of the image file, else of the loaded sprite frame of that name; null when neither exists.
    engine::Sprite* getSprite(const std::string& name);
    /// Fades the node out over `seconds` and removes it; at once for 0 or less. Nothing for null.
    void runFadeoutRemove(engine::Node* node, float seconds);
    /// Shakes the node `times` times by one random offset within `amplitude`. Nothing for null.
    void runShake(engine::Node* node, std::uint32_t times, int amplitude);
    /// Sets the global z-order of the node and of all its descendants. Nothing for null.
    void setGlobalZOrder(engine::Node* node, float z);
    /// Swallows every touch that reaches the node, so nothing below it is touched while it runs.
    void disableTouch(engine::Node* node);
    /// Whether a world point lies in the sprite's content rectangle (in the sprite's own space, so a
    /// mirrored or rotated sprite answers the same).
    bool isHitSprite(engine::Sprite* sprite, const engine::Vec2& worldPoint);
    /// A menu of one button. A name with ".png" is one image for both looks and takes no callback; any other
    /// name is a base for "_off.png", "_on.png" and "_dis.png" ("_on.png" when no "_dis.png" file exists).
    /// Unless `keepEnabled`, a press disables the button for 0.5 s before the callback runs, so a double tap
    /// answers once. Null (logged) when the normal image is nowhere to be found.
    engine::ui::Menu* makeBtn(const std::string& name, const std::function<void(engine::Ref*)>& callback,
                              bool keepEnabled);

    /// Whether the device language is Japanese; the launch sets it from the host.
    static bool isDeviceJapanese();
    /// Sets the device language the text helpers and the localisation table follow.
    static void setDeviceJapanese(bool japanese);

    /// The localisation table: key to game text (filled by the localisation table's loader).
    std::map<std::string, std::string> localized;

private:
    Util() = default;
};

}  // namespace zrutil
