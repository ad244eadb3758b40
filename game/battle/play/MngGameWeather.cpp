// Weather and the field's tint follow the planet's stamina: the weather change with the smallest rate at or
// above the stamina's share shows its particle systems, and the field darkens below half stamina.

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerGauge.h"

namespace zr {

namespace {
// One particle system of the weather: layerTag names the holder layer it goes into, dy moves it
// from the top edge of the back layer (100 is above it) and z orders it inside the holder.
struct WeatherSystem {
    int tag;
    const char* file;
    int layerTag;
    float dy;
    int z;
};
constexpr WeatherSystem kSystems[] = {
    {MngGame::kTagCloud, "ps_cloud.plist", MngGame::kTagWeatherBack, 0, 1},
    {MngGame::kTagRain, "ps_weather_rain.plist", MngGame::kTagWeatherFront, 100, 0},
    {MngGame::kTagThunder, "ps_thunder.plist", MngGame::kTagWeatherBack, -200, 0},
    {MngGame::kTagFireRain, "ps_fire_rain.plist", MngGame::kTagWeatherFront, 100, 0},
};

// Types 1 to 4 each include the cloud, so a change between them leaves it running; an unlisted
// type wants nothing.
bool wanted(int type, int tag) {
    switch (type) {
        case 1: return tag == MngGame::kTagCloud;
        case 2: return tag == MngGame::kTagRain || tag == MngGame::kTagCloud;
        case 3: return tag == MngGame::kTagThunder || tag == MngGame::kTagCloud;
        case 4: return tag == MngGame::kTagFireRain || tag == MngGame::kTagCloud;
        default: return false;
    }
}

void tintSystem(engine::Node* node, int grey) {
    auto* ps = dynamic_cast<engine::ParticleSystem*>(node);
    // A system that isn't showing arrives as null and is passed over, so updateEnvchanges can hand
    // in its lookups untested.
    if (!ps) return;
    // The grey level is brought to the systems' 0..1 colour scale; their alpha stays as loaded.
    const float g = static_cast<float>(grey) / 255.0f;
    engine::Color4F start = ps->getStartColor();
    engine::Color4F end = ps->getEndColor();
    ps->setStartColor(engine::Color4F(g, g, g, start.a));
    ps->setEndColor(engine::Color4F(g, g, g, end.a));
}
}  // namespace

// Also stores the level in envColor, which the particle tint reads. By night it is 100; by day it
// is 500 times the stamina share, held to 100..255: a share of 0.4 gives 200, 0.2 or less gives
// 100, and above 0.51 the full 255.
engine::Color3B MngGame::getEnvColor() {
    int g = 100;
    if (!quest.map.night) {
        LayerGauge* stamina = gauge(kTagStamina);
        g = stamina ? static_cast<int>(stamina->getGaugeParAnime() * 500.0f) : 255;
        g = std::max(100, std::min(255, g));
    }
    envColor = g;
    const auto c = static_cast<uint8_t>(g);
    return engine::Color3B(c, c, c);
}

void MngGame::updateEnvchanges() {
    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    // An envTime of 0 lets the first call through; afterwards the work is done at most once a
    // second.
    if (envTime != 0 && now - envTime < 1000) return;
    envTime = now;
    engine::Layer* back = game.layers[0];
    if (!back) return;
    LayerGauge* stamina = gauge(kTagStamina);
    const float share = stamina ? stamina->getGaugePar() : 1.0f;

    const SDataQuestEnvChange* chosen = nullptr;
    for (const SDataQuestEnvChange& change : map.map.envchanges) {
        // With rates 0.8, 0.5 and 0.3, a share of 0.4 picks 0.5 and a share of 0.9 picks none. Of
        // two equal rates the later wins; a rate above 1 is passed over.
        if (share <= change.rate && change.rate <= 1.0f && (!chosen || change.rate <= chosen->rate)) chosen = &change;
    }
    if (!chosen) {
        // The systems go with their holders, and type 0 makes a later change of type 1 to 4 count
        // as new, which creates the holders again.
        back->removeChildByTag(kTagWeatherBack);
        back->removeChildByTag(kTagWeatherFront);
        envType = 0;
    } else if (static_cast<int>(chosen->type) != envType) {
        envType = static_cast<int>(chosen->type);
        if (!back->getChildByTag(kTagWeatherBack)) back->addChild(engine::Layer::create(), minZOrder, kTagWeatherBack);
        if (!back->getChildByTag(kTagWeatherFront)) back->addChild(engine::Layer::create(), -1, kTagWeatherFront);
        const float w = back->getContentSize().width;
        const float h = back->getContentSize().height;
        for (int tag : envTagList) {
            for (const WeatherSystem& sys : kSystems) {
                if (sys.tag != tag) continue;
                engine::Node* holder = back->getChildByTag(sys.layerTag);
                if (!wanted(envType, tag)) {
                    back->getChildByTag(kTagWeatherBack)->removeChildByTag(tag);
                    back->getChildByTag(kTagWeatherFront)->removeChildByTag(tag);
                } else if (!holder->getChildByTag(tag)) {
                    if (auto* ps = engine::ParticleSystem::create(sys.file)) {
                        ps->setPositionType(engine::ParticleSystem::PositionType::Relative);
                        ps->setPosition(w / 2, h + sys.dy);
                        holder->addChild(ps, sys.z, tag);
                    }
                }
            }
        }
    }

    // Has to precede tintSystem below, which takes the envColor stored by this call. The tint runs
    // on each pass, even with no change of weather, so actors added since are coloured too.
    const engine::Color3B c = getEnvColor();
    for (engine::Node* child : back->getChildren()) child->setColor(c);
    for (Enemy* enemy : enemyList) enemy->setColor(c);
    if (Hero* hero = getHero()) hero->setColor(c);
    if (engine::Node* performer = layerChild(1, kTagSpPerformer)) performer->setColor(c);
    if (engine::Node* support = layerChild(1, kTagSupport)) support->setColor(c);
    for (Obj* obj : objList) obj->setColor(c);
    for (int layerTag : {kTagWeatherBack, kTagWeatherFront}) {
        if (engine::Node* holder = back->getChildByTag(layerTag)) {
            tintSystem(holder->getChildByTag(kTagCloud), envColor);
            tintSystem(holder->getChildByTag(kTagRain), envColor);
        }
    }
}

}  // namespace zr
