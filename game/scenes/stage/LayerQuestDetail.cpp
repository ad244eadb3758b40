/*
 * Builds the quest window, fills it for one quest at a time and reports the player's answer
 * through a callback once the closing animation has run. mainQuestNo stays the planet for the
 * window's whole life, while isSubMode and subQuestNo decide which quest yesnoCb reports. Apart
 * from the window frame, child nodes are looked up by tag, and a missing node is how a method
 * learns that it must be built or can be skipped. onSubButton swaps window and chooser by
 * visibility, and onQuestChosen brings the window back with the chosen quest's data. update drives
 * the refill tutorial while seq is 0.
 */
#include "game/scenes/stage/LayerQuestDetail.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/files/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerGauge.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"
#include "game/scenes/stage/LayerQuestSelect.h"
#include "game/scenes/stage/StageMapRules.h"
#include "game/scenes/tutorial/SceneTuto.h"

namespace zr {
namespace {

constexpr const char* kFontName = "GenEiGothicM-SemiBold.ttf";
constexpr const char* kFontSummary = "cinecaption.ttf";
constexpr const char* kFontScore = "rounded-mplus-1m-medium.ttf";
constexpr ESoundSe kSeRefused = static_cast<ESoundSe>(4);
constexpr ESoundSe kSePaid = static_cast<ESoundSe>(49);
const engine::Size kWindowSize(800, 400);
const engine::Vec2 kYesNoAt(866, 70);
const engine::Vec2 kSubButtonAt(390, 70);
// Besides the chooser, the refill question and the no-gold message open here.
const engine::Vec2 kChooserAt(600, 360);

std::string localized(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }

// The result may be null, and the methods below check it before reading the record.
const SDataQuest* questRecord(uint32_t no) { return CmUtil::getIns()->getDataQuest(no); }

const char* modeWord(EQuestMode mode) {
    switch (mode) {
        case EQuestMode::Kill: return "word_mode_kill";
        case EQuestMode::Survival: return "word_mode_survival";
        case EQuestMode::Time: return "word_mode_time";
        // Also the word for EQuestMode::None, which makeDetail passes when the quest has no
        // record.
        default: return "word_mode_unknown";
    }
}

std::string line(const char* captionKey, const std::string& value) { return localized(captionKey) + " : " + value; }

}  // namespace

LayerQuestDetail* LayerQuestDetail::createLayer(uint32_t no, const Callback& callback, const engine::Vec2& centre) {
    auto* layer = new LayerQuestDetail();
    // A layer that fails here was not yet given to autorelease, so it is deleted by hand. After
    // autorelease the caller has to add the layer to a parent to keep it alive.
    if (!layer->init(no, callback, centre)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerQuestDetail::init(uint32_t no, const Callback& answer, const engine::Vec2& at) {
    if (!LayerBase::init()) return false;
    // These members are set first because makeDetail and makeYesNo read mainQuestNo further down.
    callback = answer;
    mainQuestNo = no;
    centre = at;
    setTag(kTagLayer);

    window = dialog::makeWindow("ui_utility_window_detail.png", kWindowSize);
    window->setPosition(centre);
    addChild(window, 0, kTagWindow);
    // A planet's thumbnail is downloaded with its quest; the black hole's (quest 0, which downloads nothing)
    // is a frame of the map's own sheet and fills the window where a planet shows its records.
    const std::string thumbnail = "thumb_map_no" + std::to_string(no) + ".png";
    const bool local = no == 0 && engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("ui_stage.plist");
    // For quest 12 this looks for thumb_map_no12.png. A missing file or picture only leaves its
    // place empty; the window still opens.
    if (local || engine::FileUtils::getInstance()->isFileExist(thumbnail)) {
        if (engine::Sprite* picture = zrutil::Util::getIns()->getSprite(thumbnail)) {
            picture->setAnchorPoint(engine::Vec2(0, 1));
            picture->setPosition(30, 340);
            window->addChild(picture);
        }
    }

    Sound::getIns()->play(ESoundSeWindowOpen, false);
    // Needs the window to exist, since the labels, gauge and refill button become its children and
    // grow with it in the animation below.
    makeDetail(mainQuestNo);
    window->setScale(0.0f);
    window->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)));
    // The answer bar is a child of the layer, not of the window, so it does not take part in the
    // window's scaling.
    makeYesNo();

    if (mainQuestNo != 0) {
        Playdata* playdata = Playdata::getIns();
        const SDataQuest* planet = questRecord(mainQuestNo);
        // One enabled sub-quest is enough. A planet without a record has none to offer, so it gets
        // no button.
        const bool openSub = planet && std::any_of(planet->sub.begin(), planet->sub.end(), [playdata](uint32_t sub) {
                                 return playdata->getQuestState(sub) == static_cast<uint32_t>(EQuestState::Enable);
                             });
        // Both conditions are needed: an enabled sub-quest stays out of reach until the planet
        // itself has been cleared at least once.
        if (openSub && playdata->getQuestClear(mainQuestNo) > 0) {
            engine::ui::Button* button = engine::ui::Button::create("ui_cm_quest_off.png", "ui_cm_quest_on.png",
                                                                    "ui_cm_quest_on.png",
                                                                    engine::ui::Widget::TextureResType::PLIST);
            button->setTitleFontName(dialog::fontOrSystem(kFontName));
            button->setTitleFontSize(42);
            button->setTitleColor(engine::Color3B(255, 255, 255));
            button->setTitleText(localized("word_quest_sub"));
            button->setPosition(kSubButtonAt);
            button->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                if (type == engine::ui::Widget::TouchEventType::ENDED) onSubButton();
            });
            // The button belongs to the layer so that it stays on screen when sub mode hides the
            // window. That is why it needs a scale animation of its own, here and in yesnoCb.
            button->setScale(0.0f);
            button->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)));
            addChild(button, 1, kTagSubButton);
        }
    }
    return true;
}

void LayerQuestDetail::makeYesNo() {
    LayerYesNo* bar = LayerYesNo::createLayer([this](bool answer) { yesnoCb(answer); }, false, true, kYesNoAt);
    if (!bar) return;
    // The opening story has its own pair of answers; a planet is entered or cancelled.
    if (mainQuestNo == 0) {
        bar->setTitle(localized("word_quest_revelation"), localized("word_quest_wait_time"));
    } else {
        bar->setTitle(localized("word_quest_advent"), zr_pif::Pif::getIns()->getLocalized("word_cancel"));
    }
    // The bar lets touches through; the map ignores its own while this window exists.
    bar->disableSwallowTouches();
    addChild(bar, 1);
}

// Creates the label on the first call for a tag and afterwards changes only its text. Font, size,
// position and box therefore count only on that first call; a later call with other values does
// not restyle the label. The window must exist.
void LayerQuestDetail::setLabel(int tag, const std::string& text, const char* font, float size,
                                const engine::Vec2& at, const engine::Size& box) {
    if (auto* label = dynamic_cast<engine::Label*>(window->getChildByTag(tag))) {
        label->setString(text);
        return;
    }
    engine::Label* label = engine::Label::createWithTTF(text, dialog::fontOrSystem(font), size, box,
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) return;
    label->setTextColor(engine::Color4B(0, 0, 0, 255));
    // The top left corner is the fixed point, so longer text grows right and down from the given
    // position.
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setPosition(at);
    window->addChild(label, 1, tag);
}

// Shows quest n, which is either the planet or one of its sub-quests. Name, summary, mode, enemy
// levels, score and chain follow n, while stamina, gauge and refill button follow mainQuestNo. It
// can be called again at will, because existing labels are rewritten and the gauge and button are
// made once.
void LayerQuestDetail::makeDetail(uint32_t n) {
    if (!window) return;
    Playdata* playdata = Playdata::getIns();
    // Quest 0 is shown without a record lookup. A quest whose record is missing falls back to the
    // same two texts.
    const SDataQuest* quest = n == 0 ? nullptr : questRecord(n);
    const std::string name = quest ? localized(quest->name) : localized("quest_name_no0");
    const std::string summary = quest ? localized(quest->summary) : localized("quest_summary_no0");
    setLabel(kTagName, name, kFontName, 42, engine::Vec2(30, 395), engine::Size::ZERO);
    setLabel(kTagSummary, summary, kFontSummary, 24, engine::Vec2(30, 90),
             engine::Size(kWindowSize.width - 40, 80));
    // The opening story has no records, so the window stops at name and summary.
    if (n == 0) return;

    const SDataQuest* planet = questRecord(mainQuestNo);
    // Without a planet record the maximum is 0, which also leaves the refill button disabled
    // below.
    const uint32_t maximum = planet ? planet->map.stamina : 0;
    const uint32_t stamina = playdata->getQuestStamina(mainQuestNo);
    const EQuestMode mode = quest ? quest->mode : EQuestMode::None;
    setLabel(kTagMode, line("word_mode", localized(modeWord(mode))), kFontName, 26, engine::Vec2(470, 340),
             engine::Size::ZERO);
    setLabel(kTagEnemyLevel, line("word_quest_elv", stagemap::enemyLevelRange(quest ? quest->enemies : std::vector<SDataQuestEnemy>{})),
             kFontName, 26, engine::Vec2(470, 300), engine::Size::ZERO);
    setLabel(kTagScore, line("word_quest_score", std::to_string(playdata->getQuestScore(n))), kFontScore, 26,
             engine::Vec2(470, 260), engine::Size::ZERO);
    setLabel(kTagChain, line("word_quest_chain", std::to_string(playdata->getQuestChain(n))), kFontName, 26,
             engine::Vec2(470, 220), engine::Size::ZERO);
    // The label gives the planet's maximum; what is left of it shows on the gauge.
    setLabel(kTagStamina, line("word_quest_stamina", std::to_string(maximum) + localized("word_year")), kFontName, 26,
             engine::Vec2(470, 180), engine::Size::ZERO);

    // Switching to a sub-quest keeps the gauge, since it concerns the same planet; only
    // onRecoveryAnswer moves it.
    if (!window->getChildByTag(kTagGauge)) {
        engine::Scale9Sprite* frame = dialog::makeWindow("ui_utility_window.png", engine::Size(230, 20));
        engine::Scale9Sprite* bar = dialog::makeWindow("ui_utility_gauge.png", engine::Size(230, 20));
        frame->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        frame->setPosition(engine::Vec2(470, 120));
        if (LayerGauge* gauge = LayerGauge::createLayer(frame, bar, stamina, maximum, EDirection::Right, ESoundSeNone,
                                                        ESoundSeNone, kTagGauge)) {
            gauge->setTag(kTagGauge);
            gauge->setGaugeColor(engine::Color3B(255, 150, 30));
            window->addChild(gauge, 1);
        }
    }
    if (!window->getChildByTag(kTagRecovery)) {
        engine::ui::Button* button =
            engine::ui::Button::create("ui_stage_recovery_off.png", "ui_stage_recovery_on.png",
                                       "ui_stage_recovery_dis.png", engine::ui::Widget::TextureResType::PLIST);
        button->setPosition(engine::Vec2(750, 120));
        button->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            // A tap does nothing while a child with the message window's tag is there, so a second
            // question is not stacked on the first.
            if (type != engine::ui::Widget::TouchEventType::ENDED || getChildByTag(kTagMsgWindow)) return;
            Sound::getIns()->play(ESoundSeButton, false);
            makeRecovery();
        });
        window->addChild(button, 1, kTagRecovery);
        // With a maximum of 100, a stamina of 70 leaves the button usable and 100 disables it. A
        // maximum of 0 disables it for every stamina, as the values are unsigned.
        if (maximum <= stamina) disableRecovery();
    }
}

// Disabling stops the touches and setBright(false) switches the look, so both are needed. Without
// the button nothing happens.
void LayerQuestDetail::disableRecovery() {
    if (auto* button = dynamic_cast<engine::ui::Button*>(window->getChildByTag(kTagRecovery))) {
        button->setEnabled(false);
        button->setBright(false);
    }
}

// In sub mode a no only goes back to the chooser and the window stays alive. Every other answer
// closes the window and reports it. With planet 3 and sub-quest 12 chosen, yes reports (true, 12)
// and no shows the chooser again; outside sub mode, no reports (false, 3).
void LayerQuestDetail::yesnoCb(bool answer) {
    engine::Node* chooser = getChildByTag(kTagChooser);
    if (isSubMode && !answer) {
        window->setVisible(false);
        if (chooser) chooser->setVisible(true);
        return;
    }
    Sound::getIns()->play(ESoundSeWindowClose, false);
    // Fixed now and captured by value, so the quest reported after the animation is the one
    // answered for.
    const uint32_t quest = isSubMode ? subQuestNo : mainQuestNo;
    if (engine::Node* button = getChildByTag(kTagSubButton)) {
        button->runAction(engine::EaseBounceIn::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)));
    }
    window->runAction(engine::Sequence::create(
        engine::EaseBounceIn::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)),
        engine::CallFunc::create([this, answer, quest] {
            // The callback runs before the removal because it is a member of this layer, and the
            // layer may be destroyed once its parent lets go of it.
            if (callback) callback(answer, quest);
            removeFromParent();
        })));
}

// Toggles between planet and chooser. The button's text names the side it leads to, so it changes
// with each switch.
void LayerQuestDetail::onSubButton() {
    Sound::getIns()->play(ESoundSeButton, false);
    auto* button = dynamic_cast<engine::ui::Button*>(getChildByTag(kTagSubButton));
    engine::Node* chooser = getChildByTag(kTagChooser);
    if (isSubMode) {
        isSubMode = false;
        window->setVisible(true);
        if (engine::Node* bar = getChildByTag(kTagYesNo)) bar->setVisible(true);
        else makeYesNo();
        if (chooser) chooser->setVisible(false);
        // A chosen sub-quest may have overwritten the labels, so the planet's data is written
        // back.
        makeDetail(mainQuestNo);
        if (button) button->setTitleText(localized("word_quest_sub"));
        return;
    }
    isSubMode = true;
    window->setVisible(false);
    // While the chooser is open there is no quest to answer for, so the bar goes. onQuestChosen
    // builds a new one when it finds none.
    removeChildByTag(kTagYesNo, true);
    // The chooser is built on the first switch and only hidden afterwards, so it comes back with
    // its last choice still marked.
    if (chooser) {
        chooser->setVisible(true);
    } else if (const SDataQuest* planet = questRecord(mainQuestNo)) {
        const std::vector<uint32_t> subs = planet->sub;
        // The whole sub list goes in because the chooser itself drops quests that are not enabled;
        // -1 marks none of them.
        if (LayerQuestSelect* select = LayerQuestSelect::createLayer(
                subs, -1, [this](uint32_t q) { onQuestChosen(q); }, kChooserAt, true)) {
            addChild(select, 1);
        }
    }
    if (button) button->setTitleText(localized("word_quest_main"));
}

// Leaves isSubMode set, so yesnoCb reports this quest on yes and returns to the chooser on no.
void LayerQuestDetail::onQuestChosen(uint32_t q) {
    Sound::getIns()->play(ESoundSeButton, false);
    subQuestNo = q;
    makeDetail(q);
    if (engine::Node* chooser = getChildByTag(kTagChooser)) chooser->setVisible(false);
    window->setVisible(true);
    if (engine::Node* bar = getChildByTag(kTagYesNo)) bar->setVisible(true);
    else makeYesNo();
}

void LayerQuestDetail::makeRecovery() {
    const SDataQuest* planet = questRecord(mainQuestNo);
    if (!planet) return;
    // Computed again in onRecoveryAnswer from the same record, so the price asked and the price
    // paid come from one rule.
    const uint32_t cost = stagemap::recoveryPrice(planet->map.gold);
    const std::string text = stagemap::priceQuestion("text_recovery_planet", localized(planet->name), cost,
                                                     Playdata::getIns()->getPdata().gold);
    LayerMsgWindow* question =
        LayerMsgWindow::createLayer(text, [this](bool yes) { onRecoveryAnswer(yes); }, ELayerMsgWindow::YesNo, false,
                                    engine::TextHAlignment::CENTER, kChooserAt);
    if (question) addChild(question, 1);
}

void LayerQuestDetail::onRecoveryAnswer(bool yes) {
    if (!yes) return;
    const SDataQuest* planet = questRecord(mainQuestNo);
    if (!planet) return;
    Playdata* playdata = Playdata::getIns();
    const uint32_t cost = stagemap::recoveryPrice(planet->map.gold);
    // The question opens even when the gold is short; the check comes only after a yes, and a
    // refusal leaves gold and stamina untouched.
    if (!stagemap::canPay(cost, playdata->getPdata().gold)) {
        Sound::getIns()->play(kSeRefused, false);
        LayerMsgWindow* message = LayerMsgWindow::createLayer(localized("text_no_gold"), nullptr, ELayerMsgWindow::Yes,
                                                              true, engine::TextHAlignment::CENTER, kChooserAt);
        if (message) addChild(message, 1);
        return;
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f / 60.0f),
                                       engine::CallFunc::create([] { Sound::getIns()->play(kSePaid, false); })));
    // Payment and refill are both made before the one save, so they are stored together. A cost of
    // 300 is passed as -300.
    playdata->addGold(-static_cast<int32_t>(cost));
    playdata->setQuestStamina(mainQuestNo, planet->map.stamina);
    playdata->save(false);
    if (auto* gauge = dynamic_cast<LayerGauge*>(window->getChildByTag(kTagGauge))) {
        gauge->setGauge(planet->map.stamina, false, false);
    }
    // The planet is full now, so the button must not take gold for it again.
    disableRecovery();
}

// Needs all of these: the flag not yet set, a planet rather than the opening story, its quest
// enabled, and a stamina that differs from the maximum. While one is missing the flag stays unset,
// so a later window can still show the page.
bool LayerQuestDetail::showInfo() {
    Playdata* playdata = Playdata::getIns();
    const EEventFlag flag = static_cast<EEventFlag>(kFlagRecoveryTutorial);
    if (Playdata::getEventFlag(flag) || mainQuestNo == 0) return false;
    if (playdata->getQuestState(mainQuestNo) != static_cast<uint32_t>(EQuestState::Enable)) return false;
    const SDataQuest* planet = questRecord(mainQuestNo);
    if (!planet || playdata->getQuestStamina(mainQuestNo) == planet->map.stamina) return false;
    // The page pauses the map's sound until it is closed.
    if (engine::Scene* page = SceneTuto::createScene(localized("tuto_title_7"), localized("tuto_text_7"),
                                                     "ui_tuto_recovery.png", false)) {
        engine::Director::getInstance()->pushScene(engine::TransitionFade::create(1.0f, page));
    }
    playdata->setEventFlag(flag, true);
    return true;
}

// After the page has been shown, step 1 returns to 0 once no message window is open. showInfo then
// finds the flag set and gives false, so step ends at -1 and the sequence rests.
void LayerQuestDetail::seqInit(float) {
    switch (step) {
        case 0: setStep(showInfo() ? 1 : -1); break;
        case 1:
            if (!getChildByTag(kTagMsgWindow)) setStep(0);
            break;
        default: break;
    }
}

void LayerQuestDetail::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
