// The battle's display in layer 4: the EN, HP, SP and planet-stamina gauges, their letters, the counters'
// labels, the E-up, E-down and pause buttons and the kill slider; and the buttons' touch rules.

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Slider.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

namespace {
const engine::Rect kInsets(10, 10, 30, 30);
constexpr ESoundSe kSeButton = static_cast<ESoundSe>(5);

// One gauge's look; the two colours default to white, so a gauge that names none, like the stamina
// one, keeps its images untinted.
struct GaugeLook {
    const char* frame;
    const char* bar;
    engine::Size size;
    engine::Vec2 anchor;
    engine::Vec2 position;
    engine::Color3B frameColour = engine::Color3B::WHITE;
    engine::Color3B barColour = engine::Color3B::WHITE;
};

// Gives size, anchor and position to the frame only, and passes both sprites to LayerGauge.
// Returns null when either image is missing, so callers test the result before adding it to the
// layer.
LayerGauge* makeGauge(const GaugeLook& look, uint32_t value, uint32_t maximum, EDirection direction, int tag) {
    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName(look.frame, kInsets);
    engine::Scale9Sprite* bar = engine::Scale9Sprite::createWithSpriteFrameName(look.bar, kInsets);
    if (!frame || !bar) return nullptr;
    frame->setContentSize(look.size);
    frame->setAnchorPoint(look.anchor);
    frame->setPosition(look.position);
    frame->setColor(look.frameColour);
    frame->setOpacity(200);
    bar->setColor(look.barColour);
    bar->setOpacity(200);
    return LayerGauge::createLayer(frame, bar, value, maximum, direction, ESoundSeNone, ESoundSeNone, tag);
}

// Adds the label to the layer itself and returns it only for further changes; null means the font
// or text gave no label. With middleLeft the position is the text's left edge, so a growing number
// extends to the right instead of both ways.
engine::Label* makeLabel(engine::Node* layer, const std::string& text, const char* font, float size,
                         const engine::Color3B& colour, engine::Vec2 position, bool middleLeft, int tag) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setColor(colour);
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
    if (middleLeft) label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    label->setPosition(position);
    layer->addChild(label, 0, tag);
    return label;
}

engine::ui::Button* makeButton(engine::Node* layer, const std::string& base, engine::Vec2 position, int tag, int z,
                               const engine::ui::Widget::TouchCallback& onTouch) {
    auto* button = engine::ui::Button::create(base + "_off.png", base + "_on.png", base + "_dis.png",
                                              engine::ui::Widget::TextureResType::PLIST);
    if (!button) return nullptr;
    button->setPosition(position);
    button->setEnabled(false);  // until play starts
    button->addTouchEventListener(onTouch);
    layer->addChild(button, z, tag);
    return button;
}
}  // namespace

// Expects layer 4 to exist, which init checks before it gets here. The hero may be null when its
// creation failed; EN and HP then read as 0 and the rest of the display is still built.
void MngGame::initDisplay(Hero* hero) {
    engine::Layer* display = game.layers[4];
    const uint32_t en = hero ? hero->getStatusNow().en : 0;
    const uint32_t hp = hero ? hero->getStatusNow().hp : 0;
    const engine::Vec2 middleBottom(0.5f, 0.0f);
    const engine::Color3B violet(70, 40, 100);

    GaugeLook enLook{"ui_cmg_window.png", "ui_cmg_gauge_green.png", {50, 300}, middleBottom, {40, 280}, violet};
    // EN starts empty with the hero's EN as its maximum, while the HP gauge below starts full.
    if (LayerGauge* g = makeGauge(enLook, 0, en, EDirection::Up, kTagEnGauge)) {
        g->setViewLine(false);  // the start caption shows it
        display->addChild(g);
    }
    // The border is 60 EN as a share of the maximum: with 300 EN it is 0.2. An EN of 0 gives 0
    // instead of a division by zero.
    enBorderline = en ? 60.0f / static_cast<float>(en) : 0.0f;
    GaugeLook hpLook{"ui_cmg_window.png", "ui_cmg_gauge_silver.png", {50, 300}, middleBottom, {110, 280}, violet};
    if (LayerGauge* g = makeGauge(hpLook, hp, hp, EDirection::Up, kTagHpGauge)) display->addChild(g);

    SDataHero second;
    CmUtil::getIns()->getDataHero(2, second);
    // Works out the fill step of each special gauge, whose full value is 1000. A time of 2 gives
    // 1000 / 120, which is stored as 8 because the fraction is dropped.
    for (const SDataSpSkill& sp : second.spskill) {
        const uint32_t flick = static_cast<uint32_t>(sp.flick);
        // Flicks 1 to 4 map to spFill slots 0 to 3; anything else would index outside them. The
        // unsigned cast turns a negative value into a huge one, so it is skipped here too.
        if (flick < 1 || flick > 4) continue;
        // A time of 0 would divide by zero: such a gauge fills at once.
        spFill[flick - 1] = sp.time ? static_cast<int32_t>(1000u / (sp.time * 60u)) : 1000;
    }
    const struct {
        int tag;
        float x;
        const char* letter;
    } spGauges[] = {{kTagSpGauge1, 160, "U"}, {kTagSpGauge2, 190, "D"}, {kTagSpGauge4, 220, "O"}};
    // The gauges are 20 wide and stand 30 apart, which leaves a gap of 10 between neighbours. Each
    // one starts full, at 1000 of 1000.
    for (const auto& sp : spGauges) {
        GaugeLook look{"ui_utility_window.png", "ui_utility_gauge.png", {20, 200}, middleBottom, {sp.x, 280}, violet,
                       engine::Color3B(180, 180, 180)};
        if (LayerGauge* g = makeGauge(look, 1000, 1000, EDirection::Up, sp.tag)) display->addChild(g);
        if (engine::Label* letter = engine::Label::createWithTTF(sp.letter, "GenEiGothicM-SemiBold.ttf", 20)) {
            letter->enableOutline(engine::Color4B(10, 10, 10, 128), 2);
            // The gauge is anchored at its bottom, so its top is at 280 + 200 and the letter's
            // position lies 20 above that, at 500.
            letter->setPosition(sp.x, 280 + 200 + 20);
            display->addChild(letter);
        }
    }

    GaugeLook staminaLook{"ui_cmg_window.png", "ui_cmg_gauge_brown.png", {950, 20}, {0.0f, 0.5f}, {160, 125}};
    // The current value comes from the save and the maximum from the stage quest's map, so the
    // planet enters battle with its saved stamina, not necessarily a full bar.
    const uint32_t stamina = Playdata::getIns()->getQuestStamina(game.stageNo);
    if (LayerGauge* g = makeGauge(staminaLook, stamina, stage.map.stamina, EDirection::Right, kTagStamina))
        display->addChild(g, 0);

    // The slider has the stamina gauge's size and left edge but sits 5 higher and at order 1, so
    // its icon is drawn over that bar.
    if (auto* slider = engine::ui::Slider::create()) {
        slider->loadSlidBallTextures("ui_game_enemy_icon.png", "ui_game_enemy_icon.png", "",
                                     engine::ui::Widget::TextureResType::PLIST);
        slider->setScale9Enabled(true);
        slider->setCapInsets(engine::Rect(0, 0, 0, 0));
        slider->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        slider->setContentSize(engine::Size(950, 20));
        slider->setPosition(engine::Vec2(160, 130));
        slider->setPercent(0);
        // Disabled so that it only shows progress and the player's touch cannot drag it.
        slider->setEnabled(false);
        // Hidden rather than left out, so a lookup by kTagKillSlider still finds it in these
        // modes.
        if (quest.mode == EQuestMode::Survival || quest.mode == EQuestMode::Time) slider->setVisible(false);
        display->addChild(slider, 1, kTagKillSlider);
    }

    const engine::Color3B violetText(168, 123, 180);
    const engine::Color3B yellow(255, 255, 0);
    makeLabel(display, "0", "vegur_regular.ttf", 40, violetText, {200, 610}, true, kTagScore);
    makeLabel(display, "0", "vegur_regular.ttf", 40, yellow, {200, 550}, true, kTagGold);
    // The chain label is built hidden with "0" in it.
    if (engine::Label* chain = makeLabel(display, "0", "OraqleScript.ttf", 120, engine::Color3B(255, 0, 0), {440, 600},
                                         true, kTagChain))
        chain->setVisible(false);
    // Time mode starts from the quest's limit, the other modes from zero. The widening to 64 bits
    // comes before the multiplication, so a large limit cannot overflow; 90 becomes 90000.
    const std::string time = quest.mode == EQuestMode::Time
                                 ? zrutil::Util::getIns()->getTimeFmt(static_cast<uint64_t>(quest.time) * 1000)
                                 : "00:00";
    makeLabel(display, time, "vegur_regular.ttf", 40, engine::Color3B::WHITE, {20, 130}, true, kTagTime);
    makeLabel(display, "E", "vegur_bold.ttf", 50, engine::Color3B(130, 255, 130), {40, 610}, false, -1);
    makeLabel(display, "L", "vegur_bold.ttf", 50, engine::Color3B(190, 190, 190), {110, 610}, false, -1);
    makeLabel(display, "S", "vegur_bold.ttf", 50, violetText, {170, 610}, false, -1);
    makeLabel(display, "G", "vegur_bold.ttf", 50, yellow, {170, 550}, false, -1);

    using Type = engine::ui::Widget::TouchEventType;
    // The player's setting exchanges the places of E-up and E-down, x 125 and x 1011; tags and
    // actions stay with their buttons.
    const bool swapped = Playdata::getIns()->getPdata().replaceEbtn;
    makeButton(display, "ui_game_up", swapped ? engine::Vec2(125, 55) : engine::Vec2(1011, 55), kTagEUp, 1,
               [this, life = lifeToken()](engine::Ref*, Type type) {
                   // The button belongs to the layer and can outlive the manager, so the token is
                   // checked before any member is used. A normal release goes through releaseEup
                   // and can change EN; a cancelled touch only stops.
                   if (life.expired()) return;
                   if (type == Type::BEGAN) pressEup();
                   else if (type == Type::ENDED) releaseEup();
                   else if (type == Type::CANCELED) stopEup();
               });
    makeButton(display, "ui_game_down", swapped ? engine::Vec2(1011, 55) : engine::Vec2(125, 55), kTagEDown, 1,
               [this, life = lifeToken()](engine::Ref*, Type type) {
                   if (life.expired()) return;
                   if (type == Type::BEGAN) pressEdown();
                   else if (type == Type::ENDED) releaseEdown();
                   else if (type == Type::CANCELED) stopEdown();
               });
    makeButton(display, "ui_game_pause", engine::Vec2(50, 200), kTagPause, 0,
               [this, life = lifeToken()](engine::Ref*, Type type) {
                   if (life.expired()) return;
                   // Reacts to the completed touch alone, so a press that is cancelled does not
                   // pause.
                   if (type == Type::ENDED) pushPause();
               });
}

void MngGame::pressEup() {
    Sound::getIns()->play(kSeButton, false);
    // The sign of eDirCnt is the direction and its size the presses in a row. An up press after
    // downs starts afresh: -2 becomes 1, while 1 becomes 2.
    eDirCnt = std::max(eDirCnt, 0) + 1;
    eUpTime = zrutil::Util::getIns()->getTimeMs();
}

void MngGame::releaseEup() {
    // If E-down was pressed while E-up was held, the count is already negative, so this release
    // adds no EN but still stops.
    if (eDirCnt > 0)
        if (LayerGauge* g = gauge(kTagEnGauge)) g->addGauge(1, false, true);
    stopEup();
}

void MngGame::pressEdown() {
    Sound::getIns()->play(kSeButton, false);
    // Mirror of pressEup: 2 becomes -1, and -1 becomes -2.
    eDirCnt = std::min(eDirCnt, 0) - 1;
    eDownTime = zrutil::Util::getIns()->getTimeMs();
}

void MngGame::releaseEdown() {
    // Only a count still pointing down changes the gauge, by -2 where an up release gives +1.
    if (eDirCnt < 0)
        if (LayerGauge* g = gauge(kTagEnGauge)) g->addGauge(-2, false, true);
    stopEdown();
}

}  // namespace zr
