// A crowded battle field on the built sample content, as a battle really is: quest 1 in play with N enemies
// of the sample enemy record, alive (the reckoned maximum HP raised, so that the strikes never fell one),
// 2N live skills (hero shots and fights over the enemies, enemy shots around the hero, some of each in
// attack patterns), N/2 mobs, N/2 field objects, 2.5N landed coins that carry their gold and are pulled
// toward the hero, and a ground shadow under every character. Each frame a tenth of the hero's skills is
// replaced by fresh ones, so that strikes keep landing, the enemy shots spent on the hero or on the hero's
// skills are fired again, and the coins taken are thrown in again.
//
// For N = 25, 50, 100, 200 and 400 it times the play logic of a frame (the manager's updatePlay): the
// median, 99th percentile and worst frame of each pass, the counts run in turn pass after pass, and the
// figures the medians over the passes; then the growth exponent of the median frame from the smallest
// count to the largest. It fails when a figure it claims did not happen: no live enemy, no coin pulled,
// no strike landed.
//
// Goals: logic at 200 enemies (400 skills, 500 coins, all live) at most 1.5 ms at the 99th percentile;
// growth exponent at most 1.15 from 25 to 400 enemies.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "bench/battle/reward_attack_scenes.h"
#include "bench/common/BattleStart.h"
#include "bench/common/Passes.h"
#include "bench/common/SampleContent.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/actors/enemies/Mob.h"
#include "game/actors/objects/Tree.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/GoldUnit.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace {

// The run's shape; the options can shorten it, e.g. to profile one count under callgrind.
struct Options {
    std::vector<int> counts{25, 50, 100, 200, 400};
    int passes = 5;    // passes over every count, in turn
    int frames = 200;  // timed frames of one count in one pass
    bool scenes = true;
};
int kFrames = 200;
constexpr int kWarmFrames = 20;   // frames played before the timed ones
constexpr double kGoalP99Ms = 1.5;
constexpr double kGoalGrowth = 1.15;
constexpr double kSceneTargetMs = 4.0;
constexpr int kScenePasses = 5;   // passes of each busy stretch
constexpr uint32_t kEnemyHp = 100000000;

// A skill record that lasts the whole run.
zr::SDataSkill lasting(const zr::SDataSkill& base) {
    zr::SDataSkill r = base;
    r.duration = -1.0f;
    r.start = 0.0f;
    r.wait = 0.0f;
    return r;
}

// A pattern that only holds the skills the bench gives it, as a pattern in mid-flight does.
class HeldPattern : public zr::FixSkill {
public:
    static HeldPattern* create(zr::Char* owner) { return engine::makeAutoreleased<HeldPattern>(owner, engine::Vec2(0, 0)); }
    void add(zr::Skill* skill) { keep(skill, false); }
};

struct Field {
    zr::SDataSkill heroShot, heroFight, enemyShot;
    int enemies = 0;     // N
    int next = 0;        // the next fresh hero skill's place
    int coinsMade = 0;   // the next coin's place
    zr::LayerShadow* shadows = nullptr;
    int heroSkills() const { return enemies * 14 / 10; }
    int coins() const { return enemies * 5 / 2; }
    int enemyShots() const { return enemies / 5; }
    int nextEnemyShot = 0;  // the next fresh enemy shot's place
    std::vector<engine::Vec2> homes;  // the enemies' places, kept frame after frame

    // The crowd keeps its density as it grows: the field's area grows with N (its sides with the square
    // root), and every group stands on a lattice of its own share of it. At 400 enemies the field spans
    // x 250 to 1130 and y 150 to 600.
    float side() const { return std::sqrt(static_cast<float>(enemies) / 400.0f); }
    float left() const { return 250.0f; }
    float width() const { return 880.0f * side(); }
    float height() const { return 450.0f * side(); }
    // Point i of count on a lattice over the share [from, to] of the field's width.
    engine::Vec2 spot(int i, int count, float from, float to) const {
        const float w = width() * (to - from), h = height();
        const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * w / std::max(h, 1.0f)))));
        const int rows = std::max(1, (count + cols - 1) / cols);
        const int col = i % cols, row = (i / cols) % rows;
        return engine::Vec2(left() + width() * from + (static_cast<float>(col) + 0.5f) * w / static_cast<float>(cols),
                            150.0f + (static_cast<float>(row) + 0.5f) * h / static_cast<float>(rows));
    }
};

zr::Skill* heroSkill(zr::MngGame* mng, Field& f, int i) {
    zr::Hero* hero = mng->getHero();
    const bool fight = i % 4 == 0;
    zr::Skill* s = zr::Skill::createSkill(fight ? f.heroFight : f.heroShot, hero, false);
    if (!s) return nullptr;
    s->setPosition(f.spot(i % f.heroSkills(), f.heroSkills(), 0.0f, 1.0f));  // over the whole field
    mng->getGame().layers[3]->addChild(s);
    mng->heroSkillList.pushBack(s);
    return s;
}

// An enemy shot around the hero, from one of the crowd; false when none can be made.
bool enemyShot(zr::MngGame* mng, Field& f) {
    if (mng->enemyList.empty() || f.enemyShots() == 0) return false;
    const int i = f.nextEnemyShot++;
    zr::Enemy* owner = mng->enemyList.at(static_cast<size_t>(i) % mng->enemyList.size());
    zr::Skill* s = zr::Skill::createSkill(f.enemyShot, owner, false);
    if (!s) return false;
    s->setPosition(f.spot(i % f.enemyShots(), f.enemyShots(), 0.0f, 0.4f));
    mng->getGame().layers[3]->addChild(s);
    mng->enemySkillList.pushBack(s);
    return true;
}

// A landed coin: the game's own coin sprite, named after the gold it carries, as a thrown coin is once it
// has come to rest.
void addCoin(zr::MngGame* mng, Field& f) {
    static const zr::EGoldUnit units[] = {zr::EGoldUnit::One, zr::EGoldUnit::Ten, zr::EGoldUnit::Hundred};
    const int i = f.coinsMade++;
    const zr::EGoldUnit unit = units[i % 3];
    engine::Sprite* coin = zr::CmUtil::getIns()->makeGold(unit, 0.1f, false);
    if (!coin) return;
    coin->setName(zr::goldUnitText(unit));
    const int place = i % (f.coins() > 0 ? f.coins() : 1);
    coin->setPosition(f.spot(place, f.coins(), 0.0f, 1.0f));
    mng->getGame().layers[2]->addChild(coin);
    mng->goldList.pushBack(coin);
}

void raiseHp(zr::Enemy* e) {
    e->getStatusMax().hp = kEnemyHp;
    e->setHP(kEnemyHp);
}

void fillField(zr::MngGame* mng, Field& f) {
    const zr::SGame& game = mng->getGame();
    engine::Node* characters = game.layers[1];
    zr::LayerShadow*& shadows = f.shadows;
    shadows = dynamic_cast<zr::LayerShadow*>(characters->getChildByTag(zr::LayerShadow::kTagLayer));
    if (!shadows && (shadows = zr::LayerShadow::createLayer())) characters->addChild(shadows, -1);
    zr::Hero* hero = mng->getHero();
    if (shadows && hero && !shadows->has(hero)) shadows->add(hero);

    const int n = f.enemies;
    const zr::SDataEnemy data = benchsupport::sampleEnemyRecord();
    f.homes.clear();
    for (int i = 0; i < n; ++i) {
        // The game's own ground spawn: its record, facing, hit box, attack timing, walk and shadow.
        zr::Enemy* e = mng->addGEnemy(-1, data.no, 0, false, false, 0, false, nullptr);
        if (!e) break;
        raiseHp(e);
        e->setPosition(f.spot(i, n, 0.4f, 1.0f));  // the right part of the field
        f.homes.push_back(e->getPosition());
        if (i % 2 == 0) e->idle(false);  // half of them walk, half stand: both are animated
    }
    for (int i = 0; i < n / 2; ++i) {
        zr::Mob* m = zr::Mob::createMob(data);
        if (!m) break;
        m->setPosition(f.spot(i, n / 2, 0.0f, 1.0f) + engine::Vec2(0, 270.0f * f.side()));
        m->setScale(0.5f);
        m->setDirection(zr::EDirection::Right);
        game.layers[0]->addChild(m);
        m->walk();
        mng->mobList.pushBack(m);
    }
    zr::SDataObj tree;
    tree.no = 1;
    tree.image = zr::EImage::Sprite;
    tree.level = 1;
    tree.status.hp = 100;
    tree.hitbox = {40, 120, 1.0f, 0, 0};
    for (int i = 0; i < n / 2; ++i) {
        zr::Tree* o = zr::Tree::createTree(tree);
        if (!o) break;
        o->setPosition(f.spot(i, n / 2, 0.0f, 1.0f));
        o->setDirection(zr::EDirection::Left);
        characters->addChild(o);
        mng->objList.pushBack(o);
        if (shadows) shadows->add(o);
    }
    for (int i = 0; i < f.heroSkills(); ++i) heroSkill(mng, f, i);
    f.next = f.heroSkills();
    for (int i = 0; hero && i < n / 20; ++i) {
        HeldPattern* pattern = HeldPattern::create(hero);
        if (!pattern) break;
        game.layers[3]->addChild(pattern);
        mng->heroFixSkillList.pushBack(pattern);
        for (int k = 0; k < 2; ++k)
            if (zr::Skill* s = zr::Skill::createSkill(f.heroShot, hero, false)) {
                s->setPosition(f.spot(i * 2 + k, n / 10, 0.4f, 1.0f));
                pattern->add(s);
            }
    }
    for (int i = 0; i < n / 10 && !mng->enemyList.empty(); ++i) {
        zr::Enemy* owner = mng->enemyList.at(static_cast<size_t>(i) * 7 % mng->enemyList.size());
        HeldPattern* pattern = HeldPattern::create(owner);
        if (!pattern) break;
        game.layers[3]->addChild(pattern);
        mng->enemyFixSkillList.pushBack(pattern);
        for (int k = 0; k < 3; ++k)
            if (zr::Skill* s = zr::Skill::createSkill(f.enemyShot, owner, false)) {
                s->setPosition(f.spot(i * 3 + k, n * 3 / 10, 0.0f, 0.4f));  // the left part, near the hero
                pattern->add(s);
            }
    }
    f.nextEnemyShot = 0;
    while (static_cast<int>(mng->enemySkillList.size()) < f.enemyShots() && enemyShot(mng, f)) {
    }
    f.coinsMade = 0;
    for (int i = 0; i < f.coins(); ++i) addCoin(mng, f);
    mng->autoCollect = true;  // the hero's automatic collection pulls the coins in, as its parts may have it
}

// Everything the bench placed (and whatever the crowd's own attacks added) taken off the field.
void clearField(zr::MngGame* mng, Field& f) {
    auto take = [&](auto& list, bool shadow) {
        for (auto* node : list) {
            if constexpr (std::is_base_of_v<zr::Char, std::remove_pointer_t<decltype(node)>>)
                if (shadow && f.shadows) f.shadows->del(node);
            node->removeFromParent();
        }
        list.clear();
    };
    take(mng->enemyList, true);
    take(mng->mobList, false);
    take(mng->objList, true);
    take(mng->heroSkillList, false);
    take(mng->heroFixSkillList, false);
    take(mng->enemyFixSkillList, false);
    take(mng->enemySkillList, false);
    take(mng->goldList, false);
    take(mng->itemList, false);
}

// Keeps the field as it was: a tenth of the hero's skills fresh, every enemy alive, the coins that were
// taken thrown in again, the hero alive, the planet full.
void refresh(zr::MngGame* mng, Field& f) {
    const int fresh = std::max(1, f.heroSkills() / 10);
    for (int k = 0; k < fresh && !mng->heroSkillList.empty(); ++k) {
        zr::Skill* old = mng->heroSkillList.front();
        old->removeFromParent();
        mng->heroSkillList.erase(0);
    }
    while (static_cast<int>(mng->heroSkillList.size()) < f.heroSkills()) heroSkill(mng, f, f.next++);
    // The crowd keeps shooting: the shots spent on the hero or on the hero's skills are fired again.
    while (static_cast<int>(mng->enemySkillList.size()) < f.enemyShots() && enemyShot(mng, f)) {
    }
    for (size_t k = 0; k < mng->enemyList.size(); ++k) {
        zr::Enemy* e = mng->enemyList.at(k);
        if (e->getStatusNow().hp < kEnemyHp / 2) raiseHp(e);
        // They walk toward the hero and are knocked back as a battle has it; each frame starts from their places,
        // so that the crowd stays as dense as it was placed.
        if (k < f.homes.size()) e->setPosition(f.homes[k]);
    }
    while (static_cast<int>(mng->goldList.size()) < f.coins()) addCoin(mng, f);
    // The quest's own spawns held: the field is the bench's crowd, of the size it says.
    mng->enemyTime = mng->mobTime = mng->itemTime = mng->objTime = mng->getPlayTime();
    benchsupport::keepInPlay(mng);
}

size_t valuedCoins(zr::MngGame* mng) {
    size_t valued = 0;
    for (engine::Sprite* coin : mng->goldList) valued += zrutil::Util::getIns()->stoi(coin->getName()) > 0;
    return valued;
}

uint64_t enemyHp(zr::MngGame* mng) {
    uint64_t hp = 0;
    for (zr::Enemy* e : mng->enemyList) hp += e->getStatusNow().hp;
    return hp;
}

size_t skillCount(zr::MngGame* mng) {
    size_t n = mng->heroSkillList.size() + mng->enemySkillList.size();
    for (zr::FixSkill* p : mng->heroFixSkillList) n += p->getSkillList().size();
    for (zr::FixSkill* p : mng->enemyFixSkillList) n += p->getSkillList().size();
    return n;
}

// One count's figures in one pass.
struct PassFigures {
    double p50 = 0, p99 = 0, max = 0;
    size_t skills = 0, coins = 0, liveLeast = 0, valued = 0;
    size_t skillsLeast = SIZE_MAX;  // the fewest live skills at the start of a timed frame
    uint64_t struck = 0;    // HP the strikes took from the enemies
    uint64_t pulled = 0;    // coin moves toward the hero
    uint32_t gathered = 0;  // gold the hero picked up
    uint64_t knocks = 0;    // knock-backs that began (each makes an effect and a sound)
    uint64_t dropped = 0;   // hero skills spent in the play logic (shots that struck, and left the field)
};

PassFigures playCrowd(engine::Harness& harness, zr::MngGame* mng, Field& f, bool announce) {
    PassFigures out;
    // The battle scene's own update held, so that each frame's play logic runs once, here, where it is
    // timed; the engine frame (actions, the characters' updates) still runs between the timed calls.
    engine::Node* battle = mng->getGame().sceneNode;
    if (battle) battle->unscheduleUpdate();
    fillField(mng, f);
    out.skills = skillCount(mng);
    out.coins = mng->goldList.size();
    out.valued = valuedCoins(mng);
    out.liveLeast = benchsupport::liveEnemies(mng);
    if (announce)
        std::printf("field of %3d: %zu of %zu enemies alive (HP %u each), %zu skills, %zu of %zu coins carry gold, %zu mobs, "
                    "%zu objects, %zu shadows\n",
                    f.enemies, out.liveLeast, mng->enemyList.size(), kEnemyHp, out.skills, out.valued, out.coins,
                    mng->mobList.size(), mng->objList.size(), f.shadows ? f.shadows->getChars().size() : 0);
    for (int i = 0; i < kWarmFrames; ++i) {
        refresh(mng, f);
        mng->updatePlay();
        benchsupport::keepInPlay(mng);
        harness.step();
    }
    std::vector<double> ms;
    std::unordered_map<const engine::Sprite*, engine::Vec2> before;
    const uint32_t goldBefore = mng->goldCnt;
    for (int i = 0; i < kFrames; ++i) {
        refresh(mng, f);
        before.clear();
        for (engine::Sprite* coin : mng->goldList) before[coin] = coin->getPosition();
        const engine::Vec2 hero = mng->getHero() ? mng->getHero()->getPosition() : engine::Vec2(0, 0);
        out.skillsLeast = std::min(out.skillsLeast, skillCount(mng));
        const uint64_t hpBefore = enemyHp(mng);
        size_t knockedBefore = 0;
        for (zr::Enemy* e : mng->enemyList) knockedBefore += e->getActionByTag(zr::GEnemy::kActionKnockback) != nullptr;
        const size_t skillsBefore = mng->heroSkillList.size();
        const double a = benchsupport::threadCpuMs();
        mng->updatePlay();
        ms.push_back(benchsupport::threadCpuMs() - a);
        size_t knockedAfter = 0;
        for (zr::Enemy* e : mng->enemyList) knockedAfter += e->getActionByTag(zr::GEnemy::kActionKnockback) != nullptr;
        out.knocks += knockedAfter > knockedBefore ? knockedAfter - knockedBefore : 0;
        out.dropped += skillsBefore > mng->heroSkillList.size() ? skillsBefore - mng->heroSkillList.size() : 0;
        // A coin pulled came nearer the hero (those the hero took have left the list).
        for (engine::Sprite* coin : mng->goldList)
            if (auto it = before.find(coin); it != before.end())
                out.pulled += coin->getPosition().distance(hero) < it->second.distance(hero) - 1e-3f;
        benchsupport::keepInPlay(mng);
        harness.step();  // the characters apply the damage queued in the frame
        const uint64_t hpAfter = enemyHp(mng);
        if (hpBefore > hpAfter) out.struck += hpBefore - hpAfter;
        out.liveLeast = std::min(out.liveLeast, benchsupport::liveEnemies(mng));
    }
    out.gathered = mng->goldCnt - goldBefore;
    out.p50 = benchsupport::median(ms);
    out.p99 = benchsupport::percentile(ms, 0.99);
    out.max = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    clearField(mng, f);
    mng->autoCollect = false;
    harness.step(2);
    if (battle) battle->scheduleUpdate();
    return out;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--crowd-only") {
            opt.scenes = false;
        } else if (a == "--passes" && next) {
            opt.passes = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--frames" && next) {
            opt.frames = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--counts" && next) {
            opt.counts.clear();
            for (const char* p = argv[++i]; *p;) {
                const int n = std::atoi(p);
                if (n > 0) opt.counts.push_back(n);
                while (*p && *p != ',') ++p;
                if (*p == ',') ++p;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--crowd-only] [--passes n] [--frames n] [--counts 25,50,...]\n", argv[0]);
            return 2;
        }
    }
    if (opt.counts.empty()) return 2;
    kFrames = opt.frames;
    const int kPasses = opt.passes;
    const std::vector<int>& kCounts = opt.counts;
    benchsupport::SampleContent content("battle_field");
    if (!content.ok()) return 1;
    int failed = 0;
    {
        engine::Harness harness;
        zr::MngGame* mng = benchsupport::startQuestOneBattle(content, harness);
        if (!mng) return 1;
        mng->enemies = 0;  // no kill target: the bench's strikes must not clear the quest
        zr::CmUtil* cm = zr::CmUtil::getIns();
        const zr::SDataSkill* shot = cm->getDataSkill(1);
        const zr::SDataSkill* slash = cm->getDataSkill(2);
        const zr::SDataSkill* orb = cm->getDataSkill(3);
        if (!shot || !slash || !orb) {
            std::fprintf(stderr, "skill records 1 to 3 are missing\n");
            return 1;
        }
        auto newField = [&] {
            Field f;
            f.heroShot = lasting(*shot);
            f.heroFight = lasting(*slash);
            f.enemyShot = lasting(*orb);
            return f;
        };
        const size_t kKinds = kCounts.size();
        std::vector<std::vector<PassFigures>> passes(kKinds);
        for (int p = 0; p < kPasses; ++p)
            for (size_t c = 0; c < kKinds; ++c) {
                Field field = newField();
                field.enemies = kCounts[c];
                passes[c].push_back(playCrowd(harness, mng, field, p == 0));
            }

        std::printf("\ncrowded battle field: play logic (updatePlay) per frame in ms, medians over %d passes of %d frames,"
                    " the counts in turn\n",
                    kPasses, kFrames);
        std::printf("%8s %11s %6s %9s %8s %8s %8s %12s %12s %10s %12s %12s\n", "enemies", "skills(min)", "coins", "live(min)", "p50",
                    "p99", "max", "struck/frame", "pulled/frame", "gold/pass", "knocks/frame", "spent/frame");
        std::vector<double> p50s(kKinds), p99s(kKinds);
        for (size_t c = 0; c < kKinds; ++c) {
            std::vector<double> a, b, m;
            size_t live = SIZE_MAX, skills = SIZE_MAX;
            uint64_t struck = 0, pulled = 0, gold = 0, knocks = 0, dropped = 0;
            for (const PassFigures& f : passes[c]) {
                a.push_back(f.p50);
                b.push_back(f.p99);
                m.push_back(f.max);
                live = std::min(live, f.liveLeast);
                skills = std::min(skills, f.skillsLeast);
                struck += f.struck;
                pulled += f.pulled;
                gold += f.gathered;
                knocks += f.knocks;
                dropped += f.dropped;
            }
            p50s[c] = benchsupport::median(a);
            p99s[c] = benchsupport::median(b);
            const double frames = static_cast<double>(kPasses) * kFrames;
            std::printf("%8d %11zu %6zu %9zu %8.3f %8.3f %8.3f %12.0f %12.1f %10.0f %12.1f %12.1f\n", kCounts[c],
                        skills, passes[c][0].coins, live, p50s[c], p99s[c], benchsupport::median(m),
                        static_cast<double>(struck) / frames, static_cast<double>(pulled) / frames,
                        static_cast<double>(gold) / kPasses, static_cast<double>(knocks) / frames,
                        static_cast<double>(dropped) / frames);

            if (live == 0 || pulled == 0 || struck == 0 || passes[c][0].valued == 0) {
                std::fprintf(stderr, "the field of %d did not play as claimed: %zu live enemies at least, %zu coins with "
                                     "gold, %llu coin moves toward the hero, %llu HP struck\n",
                             kCounts[c], live, passes[c][0].valued, static_cast<unsigned long long>(pulled),
                             static_cast<unsigned long long>(struck));
                failed = 1;
            }
        }
        const double span = std::log(static_cast<double>(kCounts[kKinds - 1]) / kCounts[0]);
        const double growth = p50s[0] > 0 && span > 0 ? std::log(p50s[kKinds - 1] / p50s[0]) / span : 0;
        const double growth99 = p99s[0] > 0 && span > 0 ? std::log(p99s[kKinds - 1] / p99s[0]) / span : 0;
        std::printf("growth exponent from %d to %d enemies: %.2f of the median frame, %.2f of the 99th percentile\n",
                    kCounts[0], kCounts[kKinds - 1], growth, growth99);

        // The frame at 200 enemies taken apart: the whole engine frame, then each update of the play frame.
        if (opt.scenes) {
            Field field = newField();
            field.enemies = 200;
            engine::Node* battle = mng->getGame().sceneNode;
            if (battle) battle->unscheduleUpdate();
            fillField(mng, field);
            harness.step(2);
            engine::Director* director = engine::Director::getInstance();
            std::vector<double> engineMs;
            for (int i = 0; i < kFrames; ++i) {
                refresh(mng, field);
                const double a = benchsupport::threadCpuMs();
                director->mainLoop(false);
                engineMs.push_back(benchsupport::threadCpuMs() - a);
            }
            const std::pair<const char*, std::function<void()>> parts[] = {
                {"updateSkill", [&] { mng->updateSkill(); }}, {"updateSp", [&] { mng->updateSp(); }},
                {"updateHero", [&] { mng->updateHero(); }},   {"updateEnemy", [&] { mng->updateEnemy(); }},
                {"updateMob", [&] { mng->updateMob(); }},     {"updateObj", [&] { mng->updateObj(); }},
                {"updateItem", [&] { mng->updateItem(); }},   {"updateGold", [&] { mng->updateGold(); }},
                {"updateUI", [&] { mng->updateUI(); }},
            };
            std::vector<std::vector<double>> each(std::size(parts));
            for (int i = 0; i < kFrames; ++i) {
                refresh(mng, field);
                for (size_t k = 0; k < std::size(parts); ++k) {
                    const double a = benchsupport::threadCpuMs();
                    parts[k].second();
                    each[k].push_back(benchsupport::threadCpuMs() - a);
                }
                benchsupport::keepInPlay(mng);
                harness.step();
            }
            clearField(mng, field);
            mng->autoCollect = false;
            if (battle) battle->scheduleUpdate();
            std::vector<double> share(each.size());
            double sum = 0;
            for (size_t k = 0; k < each.size(); ++k) sum += share[k] = benchsupport::median(each[k]);
            std::printf("\n%-40s %10s\n", "the frame at 200 enemies (medians)", "ms/frame");
            std::printf("%-40s %10.3f\n", "engine frame (no drawing, play held)", benchsupport::median(engineMs));
            for (size_t k = 0; k < each.size(); ++k)
                std::printf("  %-38s %10.4f %6.1f %%\n", parts[k].first, share[k], sum > 0 ? 100.0 * share[k] / sum : 0.0);
            std::printf("  %-38s %10.4f\n", "sum of the updates", sum);
        }

        // Then the two busy stretches, on the quest field as the crowd left it (empty).
        std::vector<benchbattle::SceneFigures> scenes;
        if (opt.scenes) {
            scenes.push_back(benchbattle::runBossKill(harness, mng, kScenePasses));
            for (benchbattle::SceneFigures& s : benchbattle::runSpAttacks(harness, mng, kScenePasses)) scenes.push_back(s);
        }

        if (mng->getMngGameState() != zr::EMngGameState::Play) {
            std::fprintf(stderr, "the battle left play: state %d\n", static_cast<int>(mng->getMngGameState()));
            failed = 1;
        }
        if (opt.scenes) {
            std::printf("\n");
            benchbattle::printScenes(scenes, kSceneTargetMs);
        }

        size_t at200 = kKinds;
        for (size_t c = 0; c < kKinds; ++c)
            if (kCounts[c] == 200) at200 = c;
        if (at200 == kKinds) at200 = kKinds - 1;  // a shortened run reports its largest count
        std::printf("\ngoals\n");
        size_t live200 = SIZE_MAX, skills200 = SIZE_MAX;
        for (const PassFigures& f : passes[at200]) {
            live200 = std::min(live200, f.liveLeast);
            skills200 = std::min(skills200, f.skillsLeast);
        }
        std::printf("  logic at %d enemies (%zu live at least) / %zu skills / %zu coins, p99 <= %.1f ms (%.3f): %s\n",
                    kCounts[at200], live200, skills200, passes[at200][0].coins, kGoalP99Ms, p99s[at200],
                    verdict(kCounts[at200] == 200 && live200 == 200 && skills200 >= 380 && p99s[at200] <= kGoalP99Ms));
        std::printf("  growth exponent from %d to %d enemies <= %.2f (%.2f): %s\n", kCounts[0], kCounts[kKinds - 1],
                    kGoalGrowth, growth, verdict(growth <= kGoalGrowth));
        zr::MngGame::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
    }
    return failed;
}
