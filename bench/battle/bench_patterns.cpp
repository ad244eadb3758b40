// A battle frame's attack patterns on the built sample content: 50 enemies each running an attack pattern
// (all sixteen kinds in turn, a finished one replaced at once, as the battle manager does) and 400 live
// skills on the field. Prints the logic time (actions, updates, particles) per frame.
//
// Target: logic under 4 ms per frame, with the battle's other work still to come.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/SampleContent.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/patterns/FixSkillEnemy.h"
#include "game/actors/patterns/MngFixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/common/Pool.h"
#include "game/common/Util.h"
#include "game/common/media/MngSpine.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace fs = std::filesystem;

namespace {

// One enemy's place in the bench. A null pattern means the slot is free and gets the next kind
// after the coming frame. The attack record lives here because the pattern's creation takes its
// address; the vector of slots is sized once and never grows, so that address holds.
struct Slot {
    zr::Enemy* enemy = nullptr;
    zr::FixSkill* pattern = nullptr;
    zr::SDataEnemyAttack attack;
};

// Starts the next pattern kind on the slot's enemy.
void startPattern(engine::Node* layer, Slot& slot, uint32_t& next) {
    slot.attack.no = 1;
    // Kinds run from 1 to 16: next 0 gives 1, next 15 gives 16, next 16 gives 1 again. The counter
    // is shared by the slots, so kinds follow the order of starts, not the slot.
    slot.attack.fixSkill = next % 16 + 1;
    ++next;
    zr::FixSkill* p = zr::MngFixSkill::getIns()->crateFixSkill(&slot.attack, slot.enemy, engine::Vec2(300, 150), 3.0f);
    // The counter has already moved on, so an empty slot tries the following kind one frame later
    // instead of repeating this one.
    if (!p) return;
    layer->addChild(p);
    p->setStart(true);
    // The slot's own reference, so that the pattern can still be asked whether it has finished
    // whatever the layer does with it. Each one is paired with a release, on replacement or at the
    // end of main.
    p->retain();
    slot.pattern = p;
}

}  // namespace

int main() {
    benchsupport::SampleContent content("patterns");
    if (!content.ok()) return 1;
    {
        // The inner block ends the harness before content, whose destructor uninstalls the host
        // activity and deletes the scratch folder.
        engine::Harness harness;
        content.useSearchPaths({"Character/Enemy", "Item/Weapon", "Item/Armor", "Skill", "Particle", "Sprite",
                                "Sound/SE"},
                               {"Font", "Local/Particle"});
        zr::Playdata::getIns();

        engine::Scene* scene = engine::Scene::create();
        harness.run(scene);
        engine::Node* field = engine::Node::create();
        scene->addChild(field);

        zr::SDataEnemy record;
        zr::CmUtil::getIns()->getDataEnemy(30, record);
        record.pos.weapon = engine::Vec2(40, 60);
        record.pos.hand = engine::Vec2(20, 80);
        std::vector<Slot> slots(50);
        uint32_t next = 0;
        for (size_t i = 0; i < slots.size(); ++i) {
            slots[i].enemy = zr::Enemy::createEnemy(record);
            if (!slots[i].enemy) {
                std::fprintf(stderr, "the sample enemy did not load\n");
                return 1;
            }
            // A row from x 600 to 1090, ten apart.
            slots[i].enemy->setPosition(600.0f + 10.0f * static_cast<float>(i % 50), 150);
            field->addChild(slots[i].enemy);
        }
        // 400 skills that stay on the field: the sample orb without an end.
        zr::SDataSkill orb;
        zr::CmUtil::getIns()->getDataSkill(3, orb);
        orb.duration = -1.0f;
        orb.se = 0;
        for (int i = 0; i < 400; ++i) {
            // Owners are taken in turn, so each of the 50 enemies is given 8 of the 400 skills.
            if (zr::Skill* s = zr::Skill::createSkill(orb, slots[static_cast<size_t>(i) % slots.size()].enemy, false)) {
                // A grid of 40 columns by 10 rows: skill 85 is in column 5 of row 2, at (225,
                // 240), and the last one is at (1075, 520).
                s->setPosition(100.0f + static_cast<float>(i % 40) * 25.0f, 160.0f + static_cast<float>(i / 40) * 40.0f);
                field->addChild(s);
            }
        }
        for (Slot& slot : slots) startPattern(field, slot, next);

        engine::Director* director = engine::Director::getInstance();
        // Runs one engine frame, then refills the slots. A replacement made here gets its first
        // main loop in the following frame.
        const auto frame = [&] {
            director->mainLoop(false);
            for (Slot& slot : slots) {
                if (slot.pattern && slot.pattern->isFinish()) {
                    // Taken off the layer first, while the slot's reference still keeps it alive;
                    // the pointer is cleared so that the start below sees a free slot.
                    slot.pattern->removeFromParent();
                    slot.pattern->release();
                    slot.pattern = nullptr;
                }
                if (!slot.pattern) startPattern(field, slot, next);
            }
        };
        for (int i = 0; i < 120; ++i) frame();  // every kind under way

        const int frames = 1200;
        size_t live = 0;
        double logicMs = 0;
        for (int i = 0; i < frames; ++i) {
            // The measured stretch is wall time and includes replacing finished patterns; counting
            // the live skills comes after the clock is read.
            const auto a = std::chrono::steady_clock::now();
            frame();
            logicMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
            for (const Slot& slot : slots) live += slot.pattern ? slot.pattern->getSkillList().size() : 0;
        }
        std::printf("%-52s %12s\n", "attack patterns", "logic ms");
        std::printf("%-52s %12.3f\n", "50 enemies with a pattern each, 400 live skills", logicMs / frames);
        // The start count covers the first 50 and the warm-up frames too, not just the 1200 timed
        // ones.
        std::printf("pattern skills alive per frame (mean): %.1f; patterns started: %u\n",
                    static_cast<double>(live) / frames, next);
        std::printf("goal: logic under 4 ms per frame: %s\n", logicMs / frames < 4.0 ? "met" : "NOT met");
        // Gives back the slots' references before the field goes.
        for (Slot& slot : slots) {
            if (slot.pattern) slot.pattern->release();
        }
        field->removeFromParent();
        // One more frame runs with the field detached while the managers below still exist.
        harness.step();
        zr::MngFixSkill::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Playdata::destroyIns();
        zr::Sound::destroyIns();
        zr::Pool::destroyIns();
        zrutil::Util::destroyIns();
        mng_spine::MngSpine::destroyIns();
    }
    return 0;
}
