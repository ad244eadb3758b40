// The result screen's last sequence: the battle's outcome written and saved, the reward downloads with
// their retry, the gold line, the won items and the OK button back to the stage map.

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Weapon.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/MngSpine.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"
#include "game/scenes/result/SceneResult.h"
#include "game/scenes/stage/SceneStage.h"
#include "game/scenes/title/SceneTitle.h"
#include "game/shop/windows/LayerGetItemSelect.h"
#include "game/shop/windows/LayerItemSummary.h"

namespace zr {
namespace {

constexpr const char* kFont = "GenEiGothicM-SemiBold.ttf";
const engine::Vec2 kWindowAt(600, 360);

std::string localized(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }
// The failure questions take their texts from the platform layer here; the reward screen's own
// words come from localized above.
std::string hostText(const std::string& key) { return zr_pif::Pif::getIns()->getLocalized(key); }

// The kind of a picked-up item by its class; None for anything else.
EItemKind kindOf(Item* item) {
    // dynamic_cast gives null for a null item as well as for another class, so both fall through
    // to None.
    if (dynamic_cast<Weapon*>(item)) return EItemKind::Weapon;
    if (dynamic_cast<Armor*>(item)) return EItemKind::Armor;
    if (dynamic_cast<Parts*>(item)) return EItemKind::Parts;
    return EItemKind::None;
}

}  // namespace

// Handles one step per call. The normal path is 0, then 1 to 3 for one download per item kind,
// then 4 for the rewards. A failed download goes to 10, a refusal to retry goes to 11, and 12
// leads back to the kind that failed. While a loading layer, a question or the OK button is
// waiting, step is -1 and a call does nothing.
void SceneResult::seqNext(float) {
    switch (step) {
        case 0: {
            MngGame* mng = MngGame::getIns();
            const SGame& game = mng->getGame();
            Playdata* playdata = Playdata::getIns();
            const SDataQuest* quest = CmUtil::getIns()->getDataQuest(game.questNo);
            if (quest) {
                for (const SDataQuestUnlock& entry : quest->unlock) {
                    if (entry.open != EQuestUnlock::Clear) continue;
                    // A quest in the Destroy state keeps it, so it does not come back; a quest in
                    // another state becomes Enable, which changes nothing for one already enabled.
                    if (playdata->getQuestState(entry.no) == static_cast<uint32_t>(EQuestState::Destroy)) continue;
                    playdata->setQuestState(entry.no, EQuestState::Enable);
                }
            }
            // Survival counts as cleared even when it ended in game over; the other modes count
            // only without one.
            if (!mng->getGameOver() || mode == EQuestMode::Survival) playdata->addQuestClear(game.questNo);
            playdata->addGold(static_cast<int32_t>(mng->getGoldCnt()));
            playdata->setQuestScore(game.questNo, score);
            playdata->setQuestChain(game.questNo, mng->getChainMaxCnt());
            playdata->setQuestStamina(game.stageNo, mng->getLastStamina());
            // The save comes before the first download, so a player who gives up on a failed
            // download and returns to the title already has the gold and results stored. Moving on
            // to step 1 keeps the gold and the clear from being added twice.
            playdata->save(false);
            setStep(1);
            break;
        }
        // The step number doubles as the item kind that downloadStep compares with kindOf.
        case 1:
        case 2:
        case 3: downloadStep(step); break;
        case 4:
            showRewards();
            showOk();
            break;
        // Shows the button alone, without adding the items again.
        case 5: showOk(); break;
        case 10: askAfterFailure(false); break;
        case 11: askAfterFailure(true); break;
        // A failure in kind 2 left dlKind at 2, so the retry repeats step 2 and then goes on to 3;
        // kind 1 is not fetched again. A value outside 1 to 3 starts over at 1.
        case 12: setStep(dlKind >= 1 && dlKind <= 3 ? dlKind : 1); break;
        default: break;
    }
}

// Collects the numbers of the won items of one kind and hands them to a loading layer, whose
// callback moves the sequence on. Two copies of an item put its number in the list twice.
void SceneResult::downloadStep(int kind) {
    dlKind = kind;
    SVariables variables;
    variables.num2 = static_cast<uint32_t>(kind);
    for (Item* item : MngGame::getIns()->getGotItemList()) {
        if (static_cast<int>(kindOf(item)) == kind) variables.nums.push_back(static_cast<int>(item->getData().no));
    }
    // A kind nobody won needs no layer. With no items at all the steps run 1, 2, 3 and reach the
    // rewards at 4 without a download.
    if (variables.nums.empty()) {
        setStep(kind + 1);
        return;
    }
    LayerLoading* loading = LayerLoading::createLayer(
        ELayerLoadingReward,
        [this, kind](ELayerLoadingResult result) {
            if (result == ELayerLoadingResultDone) {
                setStep(kind + 1);
                return;
            }
            // Kept for askAfterFailure, which picks its message by it.
            dlResult = result;
            setStep(10);
        },
        &variables);
    // Without a layer no callback would come, so this is treated as a failed download and the
    // player is asked.
    if (!loading) {
        dlResult = ELayerLoadingResultFailed;
        setStep(10);
        return;
    }
    layerZ2->addChild(loading);
    // Parks the sequence until the callback sets the next step; otherwise the next call of seqNext
    // would start the same download again.
    step = -1;
}

// Must run once per battle, because it adds the won items to the playdata. seqNext calls showOk
// right after it, which parks the sequence.
void SceneResult::showRewards() {
    MngGame* mng = MngGame::getIns();
    const std::string text = localized("word_get_gold") + "\xEF\xBC\x9A" + std::to_string(mng->getGoldCnt()) + " " +
                             localized("unit_gold");
    if (engine::Label* gold = engine::Label::createWithTTF(text, kFont, 40)) {
        gold->setTextColor(engine::Color4B(255, 255, 255, 255));
        gold->setAnchorPoint(engine::Vec2(0, 1));
        gold->setPosition(1136, 400);
        addChild(gold, 0, kTagGold);
        Sound::getIns()->play(static_cast<ESoundSe>(24), false);
        // The label's left edge starts at 1136 and moves left by its width plus 20. A label 300
        // wide moves 320, so it rests from 816 to 1116.
        gold->runAction(engine::EaseBounceOut::create(
            engine::MoveBy::create(0.5f, engine::Vec2(-(gold->getContentSize().width + 20), 0))));
    }
    Playdata* playdata = Playdata::getIns();
    const engine::Vector<Item> items = mng->getGotItemList();
    for (Item* item : items) {
        const uint32_t no = item->getData().no;
        switch (kindOf(item)) {
            case EItemKind::Weapon: playdata->addWeapon(no); break;
            case EItemKind::Armor: playdata->addArmor(no); break;
            case EItemKind::Parts: playdata->addParts(no, 1); break;
            default: break;
        }
    }
    if (!items.empty()) {
        // The index the window reports is a place in this list. itemAnswer looks it up in the
        // battle manager's list again, so that list must not change while the window is open.
        if (LayerGetItemSelect* window = LayerGetItemSelect::createLayer(
                items, [this](int index) { itemAnswer(index); }, engine::Vec2(800, 230), true)) {
            addChild(window, 2, kTagItems);
        }
    }
}

void SceneResult::showOk() {
    // Set before the button is made, so later calls of seqNext neither build another one nor give
    // the rewards again.
    step = -1;
    using engine::ui::Button;
    using engine::ui::Widget;
    Button* ok = Button::create("ui_utility_yes_off.png", "ui_utility_yes_on.png", "ui_utility_yes_dis.png",
                                Widget::TextureResType::PLIST);
    if (!ok) return;
    ok->setTitleText(localized("word_quest_end"));
    ok->setTitleFontName(kFont);
    ok->setTitleFontSize(42);
    ok->setTitleColor(engine::Color3B(255, 255, 255));
    const engine::Size size = ok->getContentSize();
    // The position is the button's centre. A button 200 wide starts at 1236 and moves 210 left to
    // 1026, which leaves its right edge 10 short of 1136.
    ok->setPosition(1136 + size.width / 2, 640 - size.height / 2 - 10);
    addChild(ok, 1, kTagOk);
    ok->runAction(engine::EaseBounceOut::create(engine::MoveBy::create(0.5f, engine::Vec2(-(size.width + 10), 0))));
    ok->addTouchEventListener([ok](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        // Keeps a second tap from replacing the scene again while the one-second fade runs.
        ok->setEnabled(false);
        Sound::getIns()->play(static_cast<ESoundSe>(2), false);
        // The battle's nodes still live in the battle manager; their own references keep what they draw.
        mng_spine::MngSpine::getIns()->releaseSpineSkeletonData();
        engine::Director* director = engine::Director::getInstance();
        // The caches are emptied before SceneStage::createScene() runs below, so nothing the new
        // scene loads is swept away with the old pictures.
        director->purgeCachedData();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        director->replaceScene(engine::TransitionFade::create(1.0f, SceneStage::createScene()));
    });
}

void SceneResult::itemAnswer(int index) {
    Sound::getIns()->play(static_cast<ESoundSe>(1), false);
    const engine::Vector<Item> items = MngGame::getIns()->getGotItemList();
    // An index outside the list, such as -1 or 3 for three items, plays the sound but leaves the
    // current summary as it is.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    Item* item = items.at(static_cast<size_t>(index));
    // Clears what an earlier choice left, so summaries and close buttons do not pile up.
    removeChildByTag(kTagSummary);
    removeChildByTag(kTagSummaryClose);
    if (LayerItemSummary* summary = LayerItemSummary::createLayer(kindOf(item), item->getData().no, engine::Vec2(230, 360))) {
        addChild(summary, 2, kTagSummary);
    }
    using engine::ui::Button;
    using engine::ui::Widget;
    Button* close = Button::create("ui_utility_select_off.png", "ui_utility_select_on.png",
                                   "ui_utility_select_dis.png", Widget::TextureResType::PLIST);
    if (!close) return;
    close->setTitleText(localized("word_close"));
    close->setTitleFontName(kFont);
    close->setTitleFontSize(32);
    close->setTitleColor(engine::Color3B(255, 255, 255));
    const engine::Size size = close->getContentSize();
    // A button of 160 by 60 gets its centre at (100, 40), which puts its left edge at 20 and its
    // lower edge at 10.
    close->setPosition(size.width / 2 + 20, size.height / 2 + 10);
    addChild(close, 1, kTagSummaryClose);
    close->addTouchEventListener([this, close](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        Sound::getIns()->play(static_cast<ESoundSe>(1), false);
        removeChildByTag(kTagSummary);
        // This comes last because the button holds this listener, and the captured pointer must
        // not be used once it is removed.
        close->removeFromParent();
    });
}

// Asks up to two questions. Refusing the first leads to step 11, which asks about returning to the
// title; yes in either goes to step 12 and retries, and no in the second leaves for the title.
void SceneResult::askAfterFailure(bool second) {
    step = -1;
    // Only the first question depends on dlResult: a missing network has its own text and other
    // failures share the general one.
    const std::string text = second ? hostText("system_return_title")
                             : dlResult == ELayerLoadingResultNoNetwork ? hostText("system_network_error")
                                                                        : hostText("system_error");
    LayerMsgWindow* window = LayerMsgWindow::createLayer(
        text,
        [this, second](bool yes) {
            if (yes) {
                setStep(12);
            } else if (!second) {
                setStep(11);
            } else {
                engine::Director::getInstance()->replaceScene(SceneTitle::createScene());
            }
        },
        ELayerMsgWindow::YesNo, true, engine::TextHAlignment::CENTER, kWindowAt);
    // With step at -1 and no window to answer, the sequence would wait for ever, so the title is
    // the way out.
    if (!window) {
        engine::logError("result", "the download failure cannot be shown; back to the title");
        engine::Director::getInstance()->replaceScene(SceneTitle::createScene());
        return;
    }
    // Yes means retry in both questions. In the second, no carries word_ok because it agrees to
    // the return to the title.
    window->setTitle(hostText("word_reconnect"), hostText(second ? "word_ok" : "word_stop"));
    layerZ2->addChild(window);
}

}  // namespace zr
