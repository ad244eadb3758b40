// The data words: each enumeration's words in value order (the first word is 1).

#include <initializer_list>
#include <string_view>

#include "game/data/records/CmUtil.h"

namespace zr {

namespace {

// 1 + the position of word in words, or 0 when it is none of them. The match is exact: the data
// files are case-sensitive and a word with a trailing space is another word.
uint32_t wordValue(std::string_view word, std::initializer_list<std::string_view> words) {
    uint32_t value = 1;
    for (std::string_view candidate : words) {
        // Whole words are compared, so "cloud" does not match "raincloud".
        if (candidate == word) {
            return value;
        }
        ++value;
    }
    // Zero is None in each of these enumerations. The callers assign it like any other result, so
    // an unknown or empty word overwrites the old value instead of keeping it.
    return 0;
}

}  // namespace

// The type of the first argument picks the overload and with it the word list. The cast checks
// nothing, so the order here must match the numbers in DataWords.h: "ps" is third and becomes
// EImage::Ps, 3.
void CmUtil::chgDataStr(EImage& value, std::string_view word) {
    value = static_cast<EImage>(wordValue(word, {"spine", "sprite", "ps"}));
}

void CmUtil::chgDataStr(ESkillReaction& value, std::string_view word) {
    value = static_cast<ESkillReaction>(wordValue(word, {"blowoff", "sucked", "freeze", "flyaway"}));
}

void CmUtil::chgDataStr(ESkillKind& value, std::string_view word) {
    value = static_cast<ESkillKind>(wordValue(word, {"shot", "fight"}));
}

// The longest list, where a swapped pair is easily missed: "guard" is sixth and must stay 6, "sp"
// ninth and 9.
void CmUtil::chgDataStr(EEnemyAction& value, std::string_view word) {
    value = static_cast<EEnemyAction>(
        wordValue(word, {"attack", "idle", "walk", "run", "jump", "guard", "bodyblow", "floating", "sp"}));
}

// "kill" is 2 here but 1 for EQuestMode, EEnemyType and EQuestEnemyTrf, so numbers cannot be
// passed from one enumeration to another.
void CmUtil::chgDataStr(EEventType& value, std::string_view word) {
    value = static_cast<EEventType>(wordValue(word, {"pop", "kill"}));
}

void CmUtil::chgDataStr(EMove& value, std::string_view word) {
    value = static_cast<EMove>(wordValue(word, {"straight"}));
}

void CmUtil::chgDataStr(EMoneyKind& value, std::string_view word) {
    value = static_cast<EMoneyKind>(wordValue(word, {"gold", "charge"}));
}

void CmUtil::chgDataStr(EItemAssist& value, std::string_view word) {
    value = static_cast<EItemAssist>(wordValue(word, {"collect", "analysis", "element"}));
}

void CmUtil::chgDataStr(EDoubleFlick& value, std::string_view word) {
    value = static_cast<EDoubleFlick>(wordValue(word, {"up", "down", "inside", "outside"}));
}

void CmUtil::chgDataStr(EActing& value, std::string_view word) {
    value = static_cast<EActing>(wordValue(word, {"shot", "launch", "call"}));
}

// These words contain capitals, and the comparison respects them: "HaloBeam" gives 1, "halobeam"
// gives None.
void CmUtil::chgDataStr(ESpSkill& value, std::string_view word) {
    value = static_cast<ESpSkill>(wordValue(word, {"HaloBeam", "MeteoriteGravity", "BlackBomb", "WarpMissile"}));
}

// "walk" is 1 here and 3 as an EEnemyAction.
void CmUtil::chgDataStr(EEnemyCategory& value, std::string_view word) {
    value = static_cast<EEnemyCategory>(wordValue(word, {"walk", "fly"}));
}

void CmUtil::chgDataStr(EEnemyOrbit& value, std::string_view word) {
    value = static_cast<EEnemyOrbit>(wordValue(word, {"wave", "sharp", "circle"}));
}

void CmUtil::chgDataStr(EEnemyAttack& value, std::string_view word) {
    value = static_cast<EEnemyAttack>(wordValue(word, {"quick", "fight", "assault"}));
}

void CmUtil::chgDataStr(EQuestArea& value, std::string_view word) {
    value = static_cast<EQuestArea>(wordValue(word, {"main", "near", "middle", "far"}));
}

// "time" is 3 as a quest mode, but 2 as the condition of a boss in EEnemyType.
void CmUtil::chgDataStr(EQuestMode& value, std::string_view word) {
    value = static_cast<EQuestMode>(wordValue(word, {"kill", "survival", "time"}));
}

// With a single word, the result is either Clear or None.
void CmUtil::chgDataStr(EQuestUnlock& value, std::string_view word) {
    value = static_cast<EQuestUnlock>(wordValue(word, {"clear"}));
}

void CmUtil::chgDataStr(EQuestState& value, std::string_view word) {
    value = static_cast<EQuestState>(wordValue(word, {"enable", "disable", "destroy"}));
}

void CmUtil::chgDataStr(EQuestEnv& value, std::string_view word) {
    value = static_cast<EQuestEnv>(wordValue(word, {"cloud", "raincloud", "thunderstorm", "firerain"}));
}

void CmUtil::chgDataStr(EEnemyType& value, std::string_view word) {
    value = static_cast<EEnemyType>(wordValue(word, {"kill", "time", "last"}));
}

void CmUtil::chgDataStr(EQuestEnemyTrf& value, std::string_view word) {
    value = static_cast<EQuestEnemyTrf>(wordValue(word, {"kill"}));
}

// A new word belongs at the end of its list, together with a new enumerator; put in front of
// "figurine", it would turn "figurine" into 4, the value of Building.
void CmUtil::chgDataStr(EObjCategory& value, std::string_view word) {
    value = static_cast<EObjCategory>(wordValue(word, {"tree", "grass", "figurine", "building"}));
}

}  // namespace zr
