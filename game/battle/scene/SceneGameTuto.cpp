// The battle scene's first-time explanations: the how-to-play overlay, the tutorial pages of a sub weapon,
// a sub armour and the two special-attack quests, the element panel of quest 105, then the cover's fade.

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/battle/layers/LayerElements.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/tutorial/LayerHowToPlay.h"
#include "game/scenes/tutorial/SceneTuto.h"

namespace zr {

namespace {
constexpr int kFlagHowToPlay = 14, kFlagSubWeapon = 27, kFlagSubArmor = 28, kFlagElements = 29;
constexpr int kFlagQuest101 = 31, kFlagQuest102 = 32;

bool flag(int n) { return Playdata::getEventFlag(static_cast<EEventFlag>(n)); }
void setFlag(int n) { Playdata::getIns()->setEventFlag(static_cast<EEventFlag>(n), true); }
std::string text(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }

struct Page {
    const char* title;
    const char* body;
    const char* picture;
    bool keepSound;
    int flag;
};
}  // namespace

void SceneGame::showOverlay(engine::Node* overlay) {
    tutoLock = true;
    overlay->setOpacity(0);
    addChild(overlay, 8);
    overlay->runAction(engine::FadeIn::create(0.5f));
    engine::RefPtr<engine::Node> keep(overlay);
    runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::CallFunc::create([this, keep] {
        if (engine::Label* tap = engine::Label::createWithTTF("TAP", "vegur_bold.ttf", 30)) {
            tap->setAnchorPoint(engine::Vec2(1, 0));
            tap->setPosition(1136, 0);
            tap->setOpacity(0);
            keep->addChild(tap);
            tap->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f))));
        }
        tutoLock = false;
    })));
}

void SceneGame::closeOverlay(int tag, int sound, int flagNo, int nextStep) {
    if (tutoLock) return;
    Sound::getIns()->play(static_cast<ESoundSe>(sound), false);
    setFlag(flagNo);
    removeChildByTag(tag);
    step = nextStep;
}

bool SceneGame::pushNextPage() {
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    const Page pages[] = {
        {"tuto_title_5", "tuto_text_5", "ui_tuto_ss_3.png", false, kFlagSubWeapon},
        {"tuto_title_6", "tuto_text_6", "ui_tuto_ss_4.png", false, kFlagSubArmor},
        {"tuto_title_10", "tuto_text_11", "ui_tuto_spa_2.png", true, kFlagQuest101},
        {"tuto_title_11", "tuto_text_12", "ui_tuto_spa_3.png", true, kFlagQuest102},
    };
    const bool wanted[] = {hero.weaponSub != 0, hero.armorSub != 0, game.questNo == 101, game.questNo == 102};
    for (size_t i = 0; i < 4; ++i) {
        const Page& page = pages[i];
        if (!wanted[i] || flag(page.flag)) continue;
        setFlag(page.flag);
        engine::Scene* scene = SceneTuto::createScene(text(page.title), text(page.body), page.picture, page.keepSound);
        if (scene) engine::Director::getInstance()->pushScene(scene);
        step = 2;
        return true;
    }
    return false;
}

void SceneGame::seqTuto(float) {
    if (step == 0) {
        if (flag(kFlagHowToPlay)) {
            step = 1;
            return;
        }
        auto* overlay = LayerHowToPlay::createLayer([this] {
            closeOverlay(LayerHowToPlay::kTagLayer, ESoundSeButton, kFlagHowToPlay, 1);
        });
        step = -1;
        if (overlay) showOverlay(overlay);
        else step = 1;
    } else if (step == 1) {
        if (pushNextPage()) return;
        if (game.questNo == 105 && !flag(kFlagElements)) {
            auto* panel = LayerElements::createLayer([this] { closeOverlay(LayerElements::kTagLayer, 2, kFlagElements, 2); });
            step = -1;
            if (panel) showOverlay(panel);
            else step = 3;
            return;
        }
        step = 3;
    } else if (step == 2) {
        step = -1;
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                           engine::CallFunc::create([this] { step = 1; })));
    } else if (step == 3) {
        if (engine::Node* cover = getChildByTag(kTagCover)) {
            cover->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f),
                                                      engine::RemoveSelf::create()));
        }
        setSeq(6);
    }
}

}  // namespace zr
