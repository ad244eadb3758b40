// The score, the kill count with its chain and chain caption, and the "LEVEL UP" caption over the hero.
// A kill within the quest's chain window of the one before lengthens the chain; a kill after the window
// only breaks it, and the next kill starts a new one.

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"

namespace zr {

namespace {
constexpr ESoundSe kSeLevelup = static_cast<ESoundSe>(30);

/// The big red copy of the chain text that pops up over a chain label that was hidden.
void popChain(engine::Layer* display, const engine::Label* label, const std::string& text) {
    engine::Label* pop = engine::Label::createWithTTF(text, "OraqleScript.ttf", 120);
    if (!pop) return;
    pop->setColor(engine::Color3B(255, 0, 0));
    pop->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pop->setPosition(engine::Vec2(label->getPositionX() + label->getContentSize().width / 2, label->getPositionY()));
    display->addChild(pop);
    pop->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.5f, 1.5f), engine::FadeOut::create(0.5f)),
        engine::DelayTime::create(3.0f), engine::RemoveSelf::create()));
}
}  // namespace

void MngGame::addScoreCnt(int32_t n) {
    auto* label = dynamic_cast<engine::Label*>(layerChild(4, kTagScore));
    if (!label) return;
    const int64_t score = static_cast<int64_t>(scoreCnt) + n;
    scoreCnt = static_cast<int32_t>(std::clamp<int64_t>(score, 0, INT32_MAX));
    label->setString(std::to_string(scoreCnt));
}

std::string MngGame::chainText(uint32_t k, const std::string& word) {
    const std::string digits = std::to_string(k);
    return digits + word + std::string(digits.size() - 1, '!');
}

void MngGame::addKillCnt(int32_t n) {
    const int64_t kills = static_cast<int64_t>(killCnt) + n;
    killCnt = static_cast<int32_t>(std::clamp<int64_t>(kills, 0, INT32_MAX));

    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    const uint64_t elapsed = killTime == 0 || now < killTime ? 0 : now - killTime;
    const double window = static_cast<double>(quest.chain) * 1000.0;
    if (n < 1 || static_cast<double>(elapsed) >= window) {
        chainCnt = 0;
        killTime = 0;
        return;
    }
    chainCnt += static_cast<uint32_t>(n);
    killTime = now;
    chainMaxCnt = std::max(chainMaxCnt, chainCnt);
    if (chainCnt < 2) return;

    auto* label = dynamic_cast<engine::Label*>(layerChild(4, kTagChain));
    if (!label) return;
    const std::string text = chainText(chainCnt - 1, zrutil::Util::getIns()->getLocalized("word_chain"));
    label->stopActionByTag(kTagChainFade);
    label->setOpacity(255);
    label->setString(text);
    if (label->isVisible()) {
        zrutil::Util::getIns()->runShake(label, 3, 10);
    } else {
        label->setVisible(true);
        popChain(game.layers[4], label, text);
    }
    // The caption starts fading a second before the window closes and is gone with it.
    auto* fade = engine::Sequence::create(engine::DelayTime::create(std::max(quest.chain - 1.0f, 0.0f)),
                                          engine::FadeOut::create(1.0f), engine::Hide::create());
    fade->setTag(kTagChainFade);
    label->runAction(fade);
}

void MngGame::showLevelup() {
    engine::Layer* field = game.layers[3];
    Hero* hero = getHero();
    if (!field || !hero || field->getChildByTag(kTagLevelup)) return;
    engine::Label* label = engine::Label::createWithTTF("LEVEL UP", "vegur_regular.ttf", 40);
    if (!label) return;
    label->setColor(engine::Color3B(255, 0, 0));
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(engine::Vec2(hero->getPositionX(),
                                    hero->getPositionY() + 0.8f * hero->getContentSize().height));
    field->addChild(label, 0, kTagLevelup);
    label->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::EaseBackIn::create(engine::MoveBy::create(0.2f, engine::Vec2(0, 50))),
                                 engine::DelayTime::create(0.3f), engine::RemoveSelf::create()),
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([] {
            Sound::getIns()->play(kSeLevelup, false);
        }))));
}

}  // namespace zr
