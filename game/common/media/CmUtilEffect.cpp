// The shared effect routines: the coins a defeated enemy drops and the coin rain, the death and hit effects
// of a character, and the blinking route dots of the stage map.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/timed/Animate.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Animation.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/actors/base/Char.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {
namespace {
constexpr float kLandedHide = 5.0f;     // a landed coin is hidden this long after it landed
constexpr float kRainStartY = 670;      // just above the 640-point screen
constexpr float kScreenWidth = 1136;

int rand(int a, int b) { return zrutil::Util::getIns()->getRandInt(a, b); }
float randf(float a, float b) { return zrutil::Util::getIns()->getRandFloat(a, b); }
// An even draw: true half the time.
bool coinFlip() { return rand(0, 1) == 1; }

std::string goldFrame(EGoldUnit unit, int n) {
    return "ui_game_gold" + goldUnitText(unit) + "_seq" + std::to_string(n) + ".png";
}

// A coin made and what it is worth once picked up.
struct Coin {
    EGoldUnit unit;
    uint32_t worth;
};

// Enough 1000-coins for a shower; a few heavier ones carry the rest of the thousands, so that an enemy worth
// millions throws a few dozen sprites rather than one per thousand.
constexpr uint32_t kMostThousandCoins = 30;

// The coins of an amount: ones, tens, hundreds and thousands, listed in the order the coins are made.
std::vector<Coin> splitGold(uint32_t amount) {
    std::vector<Coin> coins;
    const std::pair<EGoldUnit, uint32_t> counts[] = {{EGoldUnit::One, amount % 10},
                                                     {EGoldUnit::Ten, (amount % 100) / 10},
                                                     {EGoldUnit::Hundred, (amount % 1000) / 100}};
    const uint32_t worths[] = {1, 10, 100};
    for (size_t i = 0; i < 3; ++i) coins.insert(coins.end(), counts[i].second, Coin{counts[i].first, worths[i]});
    const uint32_t thousands = amount / 1000;
    const uint32_t plain = std::min(thousands, kMostThousandCoins - 1);
    coins.insert(coins.end(), plain, Coin{EGoldUnit::Thousand, 1000});
    // At most a billion a coin, so that its name still reads back as an int where it is picked up.
    constexpr uint32_t kMostCoinWorth = 1000000000;
    for (uint32_t rest = (thousands - plain) * 1000; rest > 0;) {
        const uint32_t worth = std::min(rest, kMostCoinWorth);
        coins.push_back({EGoldUnit::Thousand, worth});
        rest -= worth;
    }
    return coins;
}

// The slow side-to-side sway of a falling 1000-coin.
engine::Action* makeSway(float a, float t) {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(t, engine::Vec2(-a, 0)), 0.5f),
        engine::MoveBy::create(t, engine::Vec2(-50, 0)),
        engine::EaseOut::create(engine::MoveBy::create(t, engine::Vec2(a, 0)), 0.5f),
        engine::MoveBy::create(t, engine::Vec2(50, 0))));
}

// Landing of a coin: it takes its value as name, then is hidden a while later.
engine::FiniteTimeAction* landed(engine::Sprite* coin, uint32_t worth) {
    return engine::CallFunc::create([coin, worth] { coin->setName(std::to_string(worth)); });
}

// Landing of a 1000-coin: it stops swaying and turning. The delayed hide starts after that stop, or the
// stop would end it too and the coin would never be hidden.
engine::FiniteTimeAction* landedThousand(engine::Sprite* coin, uint32_t worth) {
    return engine::CallFunc::create([coin, worth] {
        coin->setName(std::to_string(worth));
        coin->stopAllActions();
        coin->runAction(engine::Sequence::create(engine::DelayTime::create(kLandedHide), engine::Hide::create()));
    });
}
}  // namespace

engine::Sprite* CmUtil::makeGold(EGoldUnit unit, float frameTime, bool flipped) {
    if (unit < EGoldUnit::One || unit > EGoldUnit::Thousand) return nullptr;
    const bool thousand = unit == EGoldUnit::Thousand;
    // A flipped 1000-coin turns the same way half a turn later.
    const int order[4] = {1, 2, 3, 4};
    const int flippedOrder[4] = {3, 4, 1, 2};
    const int* frames = thousand && flipped ? flippedOrder : order;

    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* first = cache->getSpriteFrameByName(goldFrame(unit, frames[0]));
    engine::Sprite* coin = first ? engine::Sprite::createWithSpriteFrame(first) : engine::Sprite::create();
    if (!coin) return nullptr;
    coin->setAnchorPoint(thousand ? engine::Vec2(0.5f, 0.5f) : engine::Vec2(0.5f, 0));

    std::vector<engine::SpriteFrame*> list;
    for (int i = 0; i < 4; ++i) list.push_back(cache->getSpriteFrameByName(goldFrame(unit, frames[i])));
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(list, frameTime, 1);
    if (animation && animation->getFrameCount() > 0) {
        animation->setRestoreOriginalFrame(true);
        coin->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
    return coin;
}

engine::Vector<engine::Sprite> CmUtil::runGold(engine::Node* parent, const engine::Vec2& from, uint32_t amount,
                                               int dropY) {
    engine::Vector<engine::Sprite> coins;
    if (!parent) return coins;
    for (const auto [unit, worth] : splitGold(amount)) {
        if (unit != EGoldUnit::Thousand) {
            const int low = unit == EGoldUnit::One ? 50 : unit == EGoldUnit::Ten ? 100 : 150;
            const int h = rand(low, low + 50);
            int dx = rand(0, 100);
            if (coinFlip()) dx = -dx;
            engine::Sprite* coin = makeGold(unit, 0.1f, false);
            if (!coin) continue;
            coin->setPosition(from);
            parent->addChild(coin);
            coins.pushBack(coin);
            const engine::Vec2 land(static_cast<float>(dx), static_cast<float>(dropY - rand(0, 40)));
            coin->runAction(engine::Sequence::create(engine::JumpBy::create(0.5f, land, static_cast<float>(h), 1),
                                                     landed(coin, worth), engine::DelayTime::create(kLandedHide),
                                                     engine::Hide::create()));
            continue;
        }
        const int h = rand(200, 250);
        int dx = rand(0, 30);
        if (coinFlip()) dx = -dx;
        float a = static_cast<float>(rand(50, 100));
        const float t = randf(0.5f, 1.0f);
        const bool flip = coinFlip();
        if (flip) a = -a;
        engine::Sprite* coin = makeGold(EGoldUnit::Thousand, t, flip);
        if (!coin) continue;
        coin->setPosition(from);
        parent->addChild(coin);
        coins.pushBack(coin);
        coin->runAction(makeSway(a, t));
        const engine::Vec2 land(static_cast<float>(dx), static_cast<float>(dropY - rand(0, 40)));
        coin->runAction(engine::Sequence::create(
            engine::JumpBy::create(randf(1.0f, 3.0f), land, static_cast<float>(h), 1), landedThousand(coin, worth)));
    }
    return coins;
}

engine::Vector<engine::Sprite> CmUtil::runGold(engine::Node* parent, uint32_t amount) {
    engine::Vector<engine::Sprite> coins;
    if (!parent) return coins;
    for (const auto [unit, worth] : splitGold(amount)) {
        const float x = static_cast<float>(rand(0, static_cast<int>(kScreenWidth)));
        if (unit != EGoldUnit::Thousand) {
            engine::Sprite* coin = makeGold(unit, 0.1f, false);
            if (!coin) continue;
            coin->setPosition(engine::Vec2(x, kRainStartY));
            parent->addChild(coin);
            coins.pushBack(coin);
            const float wait = randf(0.0f, 1.0f);
            const engine::Vec2 land(x, static_cast<float>(rand(10, 50)));
            coin->runAction(engine::Sequence::create(
                engine::DelayTime::create(wait), engine::EaseBounceOut::create(engine::MoveTo::create(1.0f, land)),
                landed(coin, worth), engine::DelayTime::create(kLandedHide), engine::Hide::create()));
            continue;
        }
        float a = static_cast<float>(rand(50, 100));
        const float t = randf(0.5f, 1.0f);
        const bool flip = coinFlip();
        if (flip) a = -a;
        engine::Sprite* coin = makeGold(EGoldUnit::Thousand, t, flip);
        if (!coin) continue;
        coin->setPosition(engine::Vec2(x, kRainStartY));
        parent->addChild(coin);
        coins.pushBack(coin);
        coin->runAction(makeSway(a, t));
        const float fall = randf(4.0f, 8.0f);
        const float wait = randf(0.0f, 1.0f);
        const engine::Vec2 land(x, static_cast<float>(rand(10, 50)));
        coin->runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::MoveTo::create(fall, land),
                                                 landedThousand(coin, worth)));
    }
    return coins;
}

void CmUtil::runDeath(Char* character, const std::function<void()>& done) {
    if (!character) return;
    character->setEffect("ps_blood.plist", ESoundSe(10), true, engine::Vec2(), 0.2f);
    character->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.25f),
        engine::CallFunc::create([character] { character->setCharVisible(false, true, 0.15f); }),
        engine::DelayTime::create(2.0f), engine::CallFunc::create([done] {
            if (done) done();
        })));
}

void CmUtil::runEffect(Char* character, const std::string& particleFile, ESoundSe sound, bool random,
                       float duration) {
    if (!character) return;
    if (!random) {
        character->setEffect(particleFile, sound, true, engine::Vec2(), duration);
        return;
    }
    const engine::Size size = character->getContentSize();
    const int x = rand(static_cast<int>(-size.width / 4), static_cast<int>(size.width / 4));
    const int y = rand(static_cast<int>(size.height / 4), static_cast<int>(3 * size.height / 4));
    character->setEffect(particleFile, sound, false, engine::Vec2(static_cast<float>(x), static_cast<float>(y)),
                         duration);
}

void CmUtil::runRouteLine(engine::Node* parent, const engine::Vec2& start, int count, const engine::Vec2& step) {
    if (!parent || count < 1) return;
    for (int i = 0; i < count; ++i) {
        engine::ParticleSystem* dot = engine::ParticleSystem::create("ps_road_point.plist");
        if (!dot) continue;
        dot->setPositionType(engine::ParticleSystem::PositionType::Relative);
        dot->setPosition(start + step * static_cast<float>(i));
        parent->addChild(dot);
        dot->setVisible(true);
        // Each dot goes dark for 0.2 s once a cycle, one after another from the start of the route.
        const float cycleRest = 0.2f * static_cast<float>(count);
        dot->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f * static_cast<float>(i)), engine::CallFunc::create([dot, cycleRest] {
                dot->runAction(engine::RepeatForever::create(
                    engine::Sequence::create(engine::Hide::create(), engine::DelayTime::create(0.2f),
                                             engine::Show::create(), engine::DelayTime::create(cycleRest))));
            })));
    }
}

void CmUtil::runMove(engine::Node*, EMove) {}

void CmUtil::editGold() {}

}  // namespace zr
