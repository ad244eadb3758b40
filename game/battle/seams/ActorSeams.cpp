#include "game/battle/seams/ActorSeams.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
std::vector<uint32_t> slots(const std::array<uint32_t, 4>& parts) { return {parts.begin(), parts.end()}; }

bool isOneOf(EHeroState s, std::initializer_list<EHeroState> list) {
    for (EHeroState e : list)
        if (s == e) return true;
    return false;
}
}  // namespace

bool Hero::init(const SDataHero& data, const SPlaydataHero& save) {
    heroData = data;
    playdata = save;
    if (save.weapon) heroData.weapon = save.weapon;
    if (save.armor) heroData.armor = save.armor;
    if (save.level) heroData.level = save.level;
    if (!Char::init(heroData, "hero_no" + std::to_string(data.no), slots(save.partsWeapon), slots(save.partsArmor)))
        return false;
    state = EHeroState::Stand;
    return true;
}

float Hero::getShotReload() const {
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(heroData.weapon);
    return weapon ? weapon->shot.reload : 3.0f;
}

uint32_t Hero::getShotRapidNum() {
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(heroData.weapon);
    return weapon ? weapon->shot.rapid : 0;
}

float Hero::getShotRapidInterval() {
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(heroData.weapon);
    return weapon ? weapon->shot.interval : 0.0f;
}

int32_t Hero::getChargeTime(uint32_t level) {
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(heroData.weapon);
    if (level == 1) return weapon ? static_cast<int32_t>(weapon->shot.charge1) : 0;
    if (level == 2) return weapon ? static_cast<int32_t>(weapon->shot.charge2) : 0;
    return 10000;
}

void Hero::chgWeapon(bool sub) {
    const uint32_t want = sub ? playdata.weaponSub : playdata.weapon;
    if (want && want != heroData.weapon) heroData.weapon = want;
}

void Hero::chgArmor(bool sub) {
    const uint32_t want = sub ? playdata.armorSub : playdata.armor;
    if (want && want != heroData.armor) heroData.armor = want;
}

bool Hero::idle(bool forward) {
    if (!isOneOf(state, {EHeroState::Stand, EHeroState::JumpStand, EHeroState::Guard, EHeroState::Backstep,
                         EHeroState::Acting}))
        return false;
    state = forward ? EHeroState::Forward : EHeroState::Stand;
    normalShot = false;
    Char::idle(forward);
    return true;
}

bool Hero::guard() {
    if (state != EHeroState::Stand && state != EHeroState::Guard) return false;
    state = EHeroState::Guard;
    stopActionByTag(45005);
    auto* back = engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
        if (state == EHeroState::Guard) state = EHeroState::Stand;
    }));
    back->setTag(45005);
    runAction(back);
    Char::guard();
    return true;
}

bool Hero::jump(float power) {
    EHeroState airborne;
    EHeroState land;
    switch (state) {
        case EHeroState::Stand:
        case EHeroState::Guard: airborne = EHeroState::JumpStand; land = EHeroState::Stand; break;
        case EHeroState::Forward: airborne = EHeroState::JumpForward; land = EHeroState::Forward; break;
        case EHeroState::Fight: airborne = EHeroState::JumpFight; land = EHeroState::Fight; break;
        default: return false;
    }
    state = airborne;
    const float time = 0.7f * power;
    auto* action = engine::Sequence::create(
        engine::JumpTo::create(time, engine::Vec2(getPositionX(), kGroundY), 200.0f * power, 1),
        engine::CallFunc::create([this, airborne, land] {
            if (state == airborne) state = land;
        }));
    action->setTag(kActionJump);
    runAction(action);
    Char::jump(power);
    return true;
}

bool Hero::backstep(bool far) {
    if (state != EHeroState::Forward && state != EHeroState::Fight) return false;
    state = EHeroState::Backstep;
    moveTo(300.0f, 0.3f, EHeroState::Stand);  // both steps end at the home stand
    Char::backstep(far);
    return true;
}

bool Hero::attack(uint32_t no, engine::TrackEntry** out, float x) {
    const bool fightMotion = no >= 3 && no <= 5;
    const bool ok = fightMotion ? isOneOf(state, {EHeroState::Fight, EHeroState::JumpFight})
                                : isOneOf(state, {EHeroState::Stand, EHeroState::JumpStand, EHeroState::Guard,
                                                  EHeroState::Forward, EHeroState::JumpForward});
    if (!ok) return false;
    Char::attack(no, out, x);
    return true;
}

void Hero::moveTo(float x, float time, EHeroState arrive) {
    stopActionByTag(kActionJump);
    stopActionByTag(45006);
    auto* action = engine::Sequence::create(engine::MoveTo::create(time, engine::Vec2(x, kGroundY)),
                                            engine::CallFunc::create([this, arrive] { state = arrive; }));
    action->setTag(45006);
    runAction(action);
}

MyHero* MyHero::createMyHero(const SDataHero& data, const SPlaydataHero& save) {
    auto* hero = new MyHero();
    if (!hero->init(data, save)) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

bool MyHero::dash(bool back) {
    if (!isOneOf(state, {EHeroState::Stand, EHeroState::JumpStand, EHeroState::Guard, EHeroState::Forward,
                         EHeroState::JumpForward}))
        return false;
    const bool fromForward = state == EHeroState::Forward || state == EHeroState::JumpForward;
    state = EHeroState::Dash;
    if (fromForward || !back) moveTo(800.0f, fromForward ? 0.2f : 0.3f, EHeroState::Fight);
    else moveTo(550.0f, 0.2f, EHeroState::Forward);
    Char::dash(back);
    return true;
}

Enemy* Enemy::createEnemy(const SDataEnemy& data) {
    auto* enemy = new Enemy();
    if (!enemy->init(data)) {
        delete enemy;
        return nullptr;
    }
    enemy->autorelease();
    return enemy;
}

bool Enemy::init(const SDataEnemy& data) {
    enemyData = data;
    return Char::init(data, "enemy_no" + std::to_string(data.no), {}, {});
}

void Item::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void Item::onExit() {
    unscheduleUpdate();
    engine::Node::onExit();
}

void Item::update(float) {
    const engine::Vec2 p = getPosition();
    if (offscreenListener && (p.x < 0 || p.x > 1136 || p.y < 0 || p.y > 640)) {
        engine::RefPtr<Item> keep(this);
        offscreenListener(this);
    }
}

Option* Option::createOption(const SDataOption& data) {
    auto* option = new Option();
    if (!option->init()) {
        delete option;
        return nullptr;
    }
    option->optionData = data;
    option->autorelease();
    return option;
}

MngFixSkill* MngFixSkill::getIns() {
    static MngFixSkill factory;
    return &factory;
}

FixSkill* MngFixSkill::crateFixSkill(uint32_t, Hero*, const engine::Vec2&) { return nullptr; }

}  // namespace zr

namespace zr::seam {
engine::Vec2 getShotPos(Hero*, const engine::Vec2& target, const engine::Vec2& start) {
    return engine::Vec2(0, target.y - start.y);
}
}  // namespace zr::seam
