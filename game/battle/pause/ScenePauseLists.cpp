// The pause scene's two lists: the boosts, one of which a battle may switch on for good, and the owned
// tools, each use of which costs one copy and calls the bonus or the support character.

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/items/Tool.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/pause/SScenePauseStore.h"
#include "game/battle/pause/ScenePause.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerListSelect.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerSummary.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

namespace {
using engine::Vec2;

constexpr const char* kRowFont = "rounded-mplus-1m-medium.ttf";
constexpr const char* kToolRowPrefix = "tool_";
const Vec2 kListAt(370, 370);
const Vec2 kWindowAt(600, 360);
// The two whistle values onToolRow can act on. A tool with another value, or without a record
// (taken as 0), is refused there with text_no_use.
constexpr uint32_t kWhistleBonus = 1, kWhistleSupport = 5;

std::string localized(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }
void playSe(int n) { Sound::getIns()->play(static_cast<ESoundSe>(n), false); }

engine::Label* rowLabel(engine::Node* row, const std::string& text, float size, const engine::Color4B& colour,
                        Vec2 anchor, Vec2 at, int tag) {
    engine::Label* label = engine::Label::createWithTTF(text, kRowFont, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    row->addChild(label, 0, tag);
    return label;
}

std::string stockText(uint32_t count) { return std::to_string(count) + localized("text_item_stock"); }

// The tool row node behind row button index of the tool list, or null.
engine::Node* toolRow(LayerListSelect* list, int index) {
    if (!list || index < 0 || static_cast<size_t>(index) >= list->getButtons().size()) return nullptr;
    // The row node is told apart from the button's other children by its name. rfind from position
    // 0 can match at the start alone, so this is a prefix test: tool_12 passes, old_tool_12
    // doesn't.
    for (engine::Node* child : list->getButtons().at(static_cast<size_t>(index))->getChildren())
        if (child->getName().rfind(kToolRowPrefix, 0) == 0) return child;
    return nullptr;
}

const std::string& boostLine(EPauseBoost boost) {
    // Static, because the function returns a reference: plain locals would be gone by the time the
    // caller reads the string.
    static const std::string atk = "text_use_free_atk_boost", def = "text_use_free_def_boost",
                             all = "text_use_free_all_boost";
    return boost == EPauseBoost::Atk ? atk : boost == EPauseBoost::Def ? def : all;
}
}  // namespace

std::vector<SScenePauseStore> SScenePauseStore::rows(const MngGame& mng) {
    // Built anew at each call, so active reflects the manager's flags at that moment. The order
    // fixes the row indexes: onBoostRow uses the tapped index straight into this table, so 0 is
    // attack, 1 defence and 2 the combined boost.
    return {
        {EPauseBoost::Atk, "ui_pause_atk_boost.png", "text_atk_boost", "text_atk_boost_summary", mng.getAtkBoost()},
        {EPauseBoost::Def, "ui_pause_def_boost.png", "text_def_boost", "text_def_boost_summary", mng.getDefBoost()},
        {EPauseBoost::All, "ui_pause_all_boost.png", "text_all_boost", "text_all_boost_summary", mng.getAllBoost()},
    };
}

void ScenePause::showBoostList() {
    if (getChildByTag(kTagBoostList)) return;
    // No row is selected in a new list, so the first tap on a row shows its summary and the second
    // asks to use it. Both lists share this field.
    selectIndex = -1;
    engine::Vector<engine::Node> rows;
    for (const SScenePauseStore& store : SScenePauseStore::rows(*MngGame::getIns())) {
        engine::Node* row = engine::Node::create();
        float imageWidth = 0;
        if (engine::Sprite* image = zrutil::Util::getIns()->getSprite(store.image)) {
            imageWidth = image->getContentSize().width;
            image->setPosition(Vec2(imageWidth * 0.5f + 20, 0));
            row->addChild(image);
        }
        // The selected row's button blinks down to the list's light ground: a dark outline keeps the white
        // title legible through the blink.
        if (engine::Label* title = rowLabel(row, localized(store.title), 26, engine::Color4B::WHITE, Vec2(0, 0.5f),
                                            Vec2(imageWidth + 30, 20), engine::Node::INVALID_TAG))
            title->enableOutline(engine::Color4B(20, 24, 48, 255), 2);
        if (store.active) {
            if (engine::Label* use = rowLabel(row, localized("text_use"), 20, engine::Color4B(255, 0, 0, 255),
                                              Vec2(1, 0.5f), Vec2(390, -10), engine::Node::INVALID_TAG))
                use->runAction(engine::RepeatForever::create(
                    engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f))));
        }
        rows.pushBack(row);
    }
    if (LayerListSelect* list =
            LayerListSelect::createLayer(rows, [this](int index) { onBoostRow(index); }, "ui_cm_list_2", kListAt, true))
        addChild(list, 3, kTagBoostList);
}

void ScenePause::onBoostRow(int index) {
    playSe(1);
    const std::vector<SScenePauseStore> rows = SScenePauseStore::rows(*MngGame::getIns());
    // A tap on a row other than the selected one selects it and stops here. From -1, taps 0, 0
    // select row 0 and then go on to the question; taps 0, 2 just move the selection.
    if (index != selectIndex) {
        selectIndex = index;
        if (index >= 0 && static_cast<size_t>(index) < rows.size())
            showSummary(localized(rows[static_cast<size_t>(index)].summary));
        return;
    }
    // An index of -1 equals the reset selectIndex and gets past the branch above, so the range is
    // tested again before rows is indexed.
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return;
    // The whole table is searched, not just the tapped row: with the attack boost on, asking for
    // the combined one is refused too.
    for (const SScenePauseStore& row : rows) {
        if (row.active) {  // one boost per battle
            refuse("text_use_boost");
            return;
        }
    }
    const EPauseBoost boost = rows[static_cast<size_t>(index)].boost;
    CmUtil::getIns()->hideAdBanner();
    if (LayerMsgWindow* window = LayerMsgWindow::createLayer(
            localized("text_use_free_boost") + "\n\n" + localized(boostLine(boost)),
            [this, boost](bool yes) {
                // Comes ahead of the early return, so the banner hidden before the question is
                // shown again after No as well as Yes.
                CmUtil::getIns()->showAdBanner();
                if (!yes) return;
                MngGame* mng = MngGame::getIns();
                if (boost == EPauseBoost::Atk) mng->setAtkBoost(true);
                else if (boost == EPauseBoost::Def) mng->setDefBoost(true);
                else mng->setAllBoost(true);
                if (auto* list = dynamic_cast<LayerListSelect*>(getChildByTag(kTagBoostList))) {
                    // showBoostList looks for this tag and does nothing if it finds it. Clearing
                    // it first lets a new list open even while this one is still attached; the new
                    // one is built with the current active flags.
                    list->setTag(engine::Node::INVALID_TAG);
                    list->removeLayer({});
                }
                closeSummary();
                playSe(49);
            },
            ELayerMsgWindow::YesNo, true, engine::TextHAlignment::CENTER, kWindowAt))
        addChild(window, 4);
}

void ScenePause::showToolList() {
    if (getChildByTag(kTagToolList) || !Playdata::existIns()) return;
    selectIndex = -1;
    engine::Vector<engine::Node> rows;
    for (const auto& [no, count] : Playdata::getIns()->getPdata().tools) {
        // A tool may remain in the save with a count of 0. Skipping it means that button indexes
        // don't follow the map's positions, so the row's name carries the tool number for
        // onToolRow.
        if (count == 0) continue;
        const SDataTool* record = CmUtil::getIns()->getDataTool(no);
        // A tool without a record still gets a row from default data; its number is filled in
        // afterwards because the default can't know it.
        SDataTool tool = record ? *record : SDataTool();
        tool.no = no;
        engine::Node* row = engine::Node::create();
        row->setName(kToolRowPrefix + std::to_string(no));
        float iconWidth = 0;
        if (Tool* icon = Tool::createTool(tool)) {
            iconWidth = icon->getContentSize().width;
            icon->setAnchorPoint(Vec2(0.5f, 0.5f));
            // For an icon 100 wide the centre is at 70, so it spans 20 to 120, and the name starts
            // at 130.
            icon->setPosition(Vec2(iconWidth * 0.5f + 20, 0));
            row->addChild(icon, 0, kTagToolIcon);
        }
        if (engine::Label* name = rowLabel(row, localized(tool.name), 30, engine::Color4B(0, 0, 0, 255), Vec2(0, 1),
                                           Vec2(iconWidth + 30, 55), engine::Node::INVALID_TAG)) {
            name->setDimensions(260, 80);
            name->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
        }
        // The tag lets onToolRow rewrite this one label after a use without rebuilding the list.
        rowLabel(row, stockText(count), 20, engine::Color4B(0, 0, 0, 255), Vec2(1, 0.5f), Vec2(390, -20),
                 kTagToolStock);
        rows.pushBack(row);
    }
    if (LayerListSelect* list =
            LayerListSelect::createLayer(rows, [this](int index) { onToolRow(index); }, "ui_cm_list_1", kListAt, true))
        addChild(list, 3, kTagToolList);
}

void ScenePause::onToolRow(int index) {
    playSe(1);
    engine::Node* row = toolRow(dynamic_cast<LayerListSelect*>(getChildByTag(kTagToolList)), index);
    // Reads the number back from the name that showToolList gave the row: tool_12 loses its
    // five-character prefix and gives 12.
    const uint32_t no = row ? static_cast<uint32_t>(zrutil::Util::getIns()->stoi(row->getName().substr(std::char_traits<char>::length(kToolRowPrefix)))) : 0;
    const SDataTool* record = row ? CmUtil::getIns()->getDataTool(no) : nullptr;
    if (index != selectIndex) {
        selectIndex = index;
        if (row) showSummary(localized(record ? record->summary : std::string()));
        return;
    }
    if (!row) return;

    MngGame* mng = MngGame::getIns();
    const uint32_t whistle = record ? record->whistle : 0;
    bool usable = false;
    if (whistle == kWhistleSupport) {
        usable = !mng->existSupport();
    } else if (whistle == kWhistleBonus) {
        const SDataQuest* quest = CmUtil::getIns()->getDataQuest(mng->getGame().questNo);
        if (!quest || !quest->bonus) {
            refuse("text_cant_use_quest");
            return;
        }
        usable = !mng->existBonus();
    }
    if (!usable) {
        refuse("text_no_use");
        return;
    }

    Playdata* save = Playdata::getIns();
    // Reached after every refusal has returned, so a refused tap costs no copy. The new count is
    // saved before the call is made.
    save->addTool(no, -1);
    save->save(false);
    if (whistle == kWhistleBonus) {
        playSe(44);
        mng->setBonus(1);
    } else {
        playSe(41);
        mng->setSupport(5);
    }
    // The count is read back from the save, so the label shows what was stored rather than a
    // figure worked out here.
    if (auto* stock = dynamic_cast<engine::Label*>(row->getChildByTag(kTagToolStock)))
        stock->setString(stockText(save->getTool(no)));
}

}  // namespace zr
