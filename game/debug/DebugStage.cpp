/*
 * Each button row rewrites part of the quest records, or the forced-start quest, in the save data.
 * A typed number reaches inputNo when the box returns, and the row callbacks read it from there,
 * so the box has to be confirmed before a row is pressed. Most rows walk the quests from 1 to the
 * count in the game data, and some take in each quest's sub-quests. No row touches a label: while
 * seq and step are 0, update reads the save data back into it.
 */
#include "game/debug/DebugStage.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/debug/DebugEditorKit.h"

namespace zr {

namespace {

// The highest quest number the game data can hold.
constexpr uint32_t kHighestQuestNo = 2000;

// Without a setting record the count is 0, so the loops from 1 to the count do nothing.
uint32_t questCount() {
    const SDataSetting* setting = CmUtil::getIns()->getDataSetting(1);
    return setting ? setting->quest : 0;
}

// A quest's number followed by its sub-quests' numbers.
std::vector<uint32_t> questAndSubs(uint32_t q) {
    // The quest's own number comes first and stays even when the quest has no record, so the
    // result is never empty.
    std::vector<uint32_t> numbers{q};
    if (const SDataQuest* quest = CmUtil::getIns()->getDataQuest(q))
        numbers.insert(numbers.end(), quest->sub.begin(), quest->sub.end());
    return numbers;
}

// The counts are added to, not set: a second run adds another clear and start. clearUpTo zeroes
// them first for that reason.
void openWithOneMore(Playdata* playdata, uint32_t last) {
    for (uint32_t q = 1; q <= last; ++q) {
        for (uint32_t n : questAndSubs(q)) {
            playdata->setQuestState(n, EQuestState::Enable);
            playdata->addQuestClear(n);
            playdata->addQuestEntry(n);
        }
    }
}

}  // namespace

DebugStage* DebugStage::createLayer() { return engine::makeAutoreleased<DebugStage>(); }

void DebugStage::onEnter() { LayerBase::onEnter(); }

void DebugStage::onExit() { LayerBase::onExit(); }

void DebugStage::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

void DebugStage::editBoxEditingDidBegin(engine::ui::EditBox* box) { debugkit::logEvent(box, "DidBegin !"); }

void DebugStage::editBoxEditingDidEnd(engine::ui::EditBox* box) { debugkit::logEvent(box, "DidEnd !"); }

void DebugStage::editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) {
    debugkit::logEvent(box, "TextChanged, text: " + text + " ");
}

void DebugStage::editBoxReturn(engine::ui::EditBox* box) {
    debugkit::logEvent(box, "was returned !");
    inputNo = debugkit::parseNumber(box->getText());
}

bool DebugStage::init() {
    if (!debugkit::initEditor(this, kTagLayer, this)) return false;
    using namespace debugkit;
    // This caption is empty because seqInit writes it through the tag; the rows with tag 0 keep
    // the text given here.
    addRow(this, kColumnLeft, kRowY[0], "", kTagForcedQuest, [this] { applyForcedQuest(); });
    addRow(this, kColumnLeft, kRowY[1], "全てのクエストクリア", 0, [this] { clearAll(); });
    addRow(this, kColumnLeft, kRowY[2], "指定クエストまでクリア", 0, [this] { clearUpTo(); });
    addRow(this, kColumnLeft, kRowY[3], "全ての惑星破壊", 0, [this] { destroyAll(); });
    addRow(this, kColumnLeft, kRowY[4], "全てのスタミナ値の指定", 0, [this] { applyStamina(); });
    return true;
}

void DebugStage::seqInit(float) {
    if (step != 0) return;
    const int32_t quest = Playdata::getIns()->getPdata().debugValues[EDebugValueForcedStartQuest];
    debugkit::setLabel(this, kTagForcedQuest, "強制遷移クエストNo:" + std::to_string(quest));
}

void DebugStage::applyForcedQuest() {
    // A number below 1 leaves the stored value as it is.
    if (inputNo >= 1) Playdata::getIns()->setDebugValue(EDebugValueForcedStartQuest, inputNo);
}

void DebugStage::clearAll() { openWithOneMore(Playdata::getIns(), questCount()); }

// The closing pass must come first, or it would wipe the quests just opened. With 100 quests and 3
// in the box, quests 1 to 100 and their sub-quests are closed at zero, then 1 to 3 and theirs are
// opened.
void DebugStage::clearUpTo() {
    Playdata* playdata = Playdata::getIns();
    const uint32_t count = questCount();
    for (uint32_t q = 1; q <= count; ++q) {
        for (uint32_t n : questAndSubs(q)) {
            playdata->setQuestState(n, EQuestState::Disable);
            playdata->setQuestClear(n, 0);
            playdata->setQuestEntry(n, 0);
        }
    }
    // Before any number is confirmed inputNo is 0, so the work ends here with the quests closed.
    // The check also keeps negative numbers away from the cast below.
    if (inputNo < 1) return;
    uint32_t last = static_cast<uint32_t>(inputNo);
    if (last > kHighestQuestNo) {
        // Every number up to a typed 2147483647 would get a record: the save data would outgrow memory.
        engine::logWarn("DebugStage", "quest " + std::to_string(last) + " is beyond the highest quest number; clearing up to " +
                                          std::to_string(kHighestQuestNo));
        last = kHighestQuestNo;
    }
    openWithOneMore(playdata, last);
}

void DebugStage::destroyAll() {
    const uint32_t count = questCount();
    for (uint32_t q = 1; q <= count; ++q) Playdata::getIns()->setQuestState(q, EQuestState::Destroy);
}

void DebugStage::applyStamina() {
    // Without this check the unsigned cast would turn -1 into 4294967295.
    if (inputNo < 1) return;
    const uint32_t count = questCount();
    for (uint32_t q = 1; q <= count; ++q) Playdata::getIns()->setQuestStamina(q, static_cast<uint32_t>(inputNo));
}

}  // namespace zr
