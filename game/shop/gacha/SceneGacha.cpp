/*
 * Turns a random roll into parts, books them in the save data and then stages the reveal. A tap
 * leads from onTap to runGacha1 or runGacha12, which settle the whole lottery through drawOne and
 * lotPartsNo and save before the animation starts. Timed actions carry the show while seq is still
 * 0; the last of them sets sequence 2, where seqShow reads drawnNo or drawnList to build the
 * result windows. A draw that finds no part goes to sequence 1 and gets just the back bar.
 */
#include "game/shop/gacha/SceneGacha.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/actors/items/Parts.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"
#include "game/shop/gacha/GachaLottery.h"
#include "game/shop/windows/LayerGetItemSelect.h"
#include "game/shop/windows/LayerItemStatus.h"
#include "game/shop/windows/LayerItemSummary.h"
#include "game/shop/ShopCommon.h"

namespace zr {
namespace {
using shop::localized;
using shop::playSe;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

constexpr const char* kSheetPlist = "ui_gacha.plist";
constexpr const char* kSheetTexture = "ui_gacha.pvr.ccz";
// The range preloaded and unloaded as one block; it covers the tap sound 54 and the fanfares 58 to
// 60.
constexpr int kFirstSe = 54, kLastSe = 60;
const Vec2 kStatusAt(870, 470), kSummaryAt(230, 360);


// A copy: the lottery reads part records meanwhile, and the record cache may move what it holds.
std::vector<uint32_t> drawList() {
    const SDataShop* shop = CmUtil::getIns()->getDataShop(1);
    // Without shop record 1 the list is empty, so every lottery gives 0 and the draw ends with
    // nothing charged or granted.
    return shop ? shop->gacha.parts : std::vector<uint32_t>();
}
// Answers 0 for a missing record, a rarity for which the reveal in runGacha12 plays no motion.
uint32_t rarityOf(uint32_t no) {
    const SDataParts* record = CmUtil::getIns()->getDataParts(no);
    return record ? record->rare : 0;
}
// Rarity 3 and above gives 60, rarity 2 gives 59, and the rest, including the 0 of a missing
// record, gives 58.
int fanfareOf(uint32_t rarity) { return rarity >= 3 ? 60 : rarity == 2 ? 59 : 58; }
}  // namespace

engine::Scene* SceneGacha::createScene(EGachaKind kind) { return createSceneOf<SceneGacha>(kind); }

// Loading happens here, not in init, so that the sheet's frames are registered before init builds
// sprites by name and the destructor can undo it even when init fails.
SceneGacha::SceneGacha() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture);
    for (int n = kFirstSe; n <= kLastSe; ++n) Sound::getIns()->preload(ESoundSe(n));
    roll = [] { return zrutil::Util::getIns()->getRandFloat(0, 100); };
    // Needs a count of at least 1, or the range would be 0 to -1; lotPartsNo returns before
    // calling it when there are no candidates.
    pick = [](int count) { return zrutil::Util::getIns()->getRandInt(0, count - 1); };
}

SceneGacha::~SceneGacha() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist);
    for (int n = kFirstSe; n <= kLastSe; ++n) Sound::getIns()->unload(ESoundSe(n));
}

bool SceneGacha::init(EGachaKind drawKind) {
    if (!SceneBase::init()) return false;
    // Reduced to two values here, so the later code need only compare with Twelve.
    kind = drawKind == EGachaKind::Twelve ? EGachaKind::Twelve : EGachaKind::Gold;
    // Paired with resumeBGM in onBack; another way out of this scene would have to resume the
    // music itself.
    Sound::getIns()->pauseBGM();
    viewTouch(true);
    if (engine::Sprite* background = zrutil::Util::getIns()->getSprite("ui_gacha_bg.png")) {
        background->setPosition(Vec2(568, 320));
        layerZ0->addChild(background);
    }
    if (engine::Sprite* tap = zrutil::Util::getIns()->getSprite("ui_gacha_tap.png")) {
        tap->setPosition(Vec2(580, 550));
        addChild(tap, 4, kTagTap);
        // The two moves cancel out (-50, then +50, one second each), so the hint is back at y 550
        // every two seconds. Unequal moves would make it drift, as MoveBy is relative.
        tap->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::EaseInOut::create(engine::MoveBy::create(1, Vec2(0, -50)), 2),
                                     engine::EaseInOut::create(engine::MoveBy::create(1, Vec2(0, 50)), 2))));
    }
    // The conditional below yields a temporary copy in both cases, so the enemy is built from data
    // that does not depend on the record cache. A missing record gives a default one.
    const SDataEnemy* record = CmUtil::getIns()->getDataEnemy(1030);
    if (GEnemy* enemy = GEnemy::createGEnemy(record ? *record : SDataEnemy())) {
        enemy->setPosition(Vec2(568, 200));
        enemy->idle(false);
        enemy->setDirection(EDirection::Left);
        addChild(enemy, 1, kTagPerformer);
    } else {
        engine::logWarn("SceneGacha", "the performer (enemy 1030) could not be made; the draw plays without it");
    }
    Button* touch = Button::create("ui_cm_touch_area.png", "ui_cm_touch_area.png", "ui_cm_touch_area.png",
                                   Widget::TextureResType::PLIST);
    touch->setPosition(Vec2(588, 460));
    // Acts on the release of the touch, not on its start, so one press gives one call.
    touch->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onTap();
    });
    addChild(touch, 0, kTagTouch);
    return true;
}

void SceneGacha::onEnter() { SceneBase::onEnter(); }
void SceneGacha::onExit() { SceneBase::onExit(); }

// The sequence does not advance by itself: seq changes through setSeq, called by the draw methods
// or by their delayed actions.
void SceneGacha::update(float dt) {
    SceneBase::update(dt);
    switch (seq) {
        case 0:
            seqInit(dt);
            break;
        case 1:
            seqRestart(dt);
            break;
        case 2:
            seqShow(dt);
            break;
        case 3:
            seqNext(dt);
            break;
        default:
            break;
    }
}

// Moves step from 0 to -1 to mark the sequence as entered; the draw itself is started by the touch
// listener, not from here.
void SceneGacha::seqInit(float) {
    if (step == 0) step = -1;
}

void SceneGacha::seqRestart(float) {
    if (step == 0) step = -1;
}

void SceneGacha::seqNext(float) {
    if (step == 0) step = -1;
}

// Null when init could not make the performer, so callers must test the result.
GEnemy* SceneGacha::getPerformer() const { return dynamic_cast<GEnemy*>(getChildByTag(kTagPerformer)); }

// The motion is recorded before the performer is looked up, so motions lists what was asked for
// even without an enemy. A single draw uses 1 to 3, its rolled rarity; a twelve-part draw uses 4
// at the start, 5 to 7 for the reveals and 8 at the end.
void SceneGacha::performer(uint32_t motion) {
    motions.push_back(motion);
    if (GEnemy* enemy = getPerformer()) enemy->attack(motion, nullptr, 0);
}

void SceneGacha::onTap() {
    // Nothing here clears the flag, so a scene draws once. It is set before any other work, so a
    // second touch event cannot start another draw and charge or grant again.
    if (tapped) return;
    tapped = true;
    if (auto* touch = dynamic_cast<Widget*>(getChildByTag(kTagTouch))) touch->setEnabled(false);
    playSe(54);
    removeChildByTag(kTagTap);
    kind == EGachaKind::Twelve ? runGacha12() : runGacha1();
}

uint32_t SceneGacha::lotPartsNo(uint32_t rarity) {
    // The copies in drawnList count as owned: with 10 in the save data and 1 already drawn a part
    // is still a candidate, with 2 drawn it is not. In a single draw the list is empty. A part
    // listed twice in the draw list has twice the chance.
    const std::vector<uint32_t> candidates = gachaCandidates(drawList(), rarity, drawnList);
    if (candidates.empty()) return 0;
    int i = pick(static_cast<int>(candidates.size()));
    // pick can be replaced, so an index outside the candidates falls back to the first instead of
    // reading past the vector.
    if (i < 0 || static_cast<size_t>(i) >= candidates.size()) i = 0;
    return candidates[static_cast<size_t>(i)];
}

// Falls through to another rarity when one has no candidates left. A roll of 12 gives rarity 2, so
// the order is 2, 3, 1; the result is 0 only when all three are exhausted.
uint32_t SceneGacha::drawOne(uint32_t rolled) {
    for (uint32_t rarity : gachaRarityOrder(rolled))
        if (const uint32_t no = lotPartsNo(rarity)) return no;
    return 0;
}

void SceneGacha::runGacha1() {
    const uint32_t rolled = gachaRarityOf(roll());
    // The motion follows the rolled rarity, not the part: if a rolled 3 has no candidates, motion
    // 3 plays although the part is of rarity 1 or 2.
    performer(rolled);
    const uint32_t no = drawOne(rolled);
    // This test must stay ahead of the booking below, so that an empty lottery costs no gold.
    if (no == 0) {
        engine::logWarn("SceneGacha", "no part of the draw list can be drawn; nothing is charged");
        setSeq(1);
        showBackBar();
        return;
    }
    drawnNo = no;
    Playdata* p = Playdata::getIns();
    // Part and price are booked together and saved before the four-second show, so the result does
    // not depend on the animation running to its end.
    p->addParts(no, 1);
    p->addGold(-kPrice);
    p->save(false);
    runEffects(false);
    // Four seconds matches the star burst in runEffects, which comes at 1.7 + 0.3 + 2.0 seconds,
    // so the windows open as the stars appear.
    runAction(engine::Sequence::create(engine::DelayTime::create(4.0f),
                                       engine::CallFunc::create([this] { setSeq(2); })));
}

void SceneGacha::runGacha12() {
    // lotPartsNo counts this list as pending copies, so leftovers would wrongly shrink the
    // candidates.
    drawnList.clear();
    for (int i = 0; i < 12; ++i) {
        const uint32_t no = drawOne(gachaRarityOf(roll()));
        // Once all rarities are exhausted, further rolls cannot succeed, as pending copies only
        // grow. The list may then hold fewer than twelve parts, and those are still granted.
        if (no == 0) break;
        drawnList.push_back(no);
    }
    if (drawnList.empty()) {
        engine::logWarn("SceneGacha", "no part of the draw list can be drawn; nothing is added");
        setSeq(1);
        showBackBar();
        return;
    }
    Playdata* p = Playdata::getIns();
    // Granting waits until all lotteries are done; adding during the loop above would count a copy
    // twice, once as owned and once as pending. The limit is tested again at each grant: two
    // copies of a part owned 10 times are added at 10 and at 11, ending at 12.
    for (uint32_t no : drawnList)
        if (p->getParts(no) <= 11) p->addParts(no, 1);
    p->save(false);
    performer(4);
    runEffects(true);
    engine::Vector<engine::FiniteTimeAction> reveals;
    reveals.pushBack(engine::DelayTime::create(2.0f));
    for (size_t k = 0; k < drawnList.size(); ++k) {
        const uint32_t rarity = rarityOf(drawnList[k]);
        // The rarity is looked up now and captured by value, because the callback runs long after
        // this loop has ended. Rarities 1 to 3 become motions 5 to 7.
        reveals.pushBack(engine::CallFunc::create([this, rarity] {
            if (rarity >= 1 && rarity <= 3) performer(4 + rarity);
        }));
        reveals.pushBack(engine::DelayTime::create(0.3f));
    }
    // With twelve parts this comes after 2.0 + 12 x 0.3 = 5.6 seconds; a shorter list ends sooner.
    reveals.pushBack(engine::CallFunc::create([this] {
        performer(8);
        setSeq(2);
    }));
    runAction(engine::Sequence::create(reveals));
}

// Plays alongside the caller's own sequence, so its delays must be kept in step with it: cloud at
// 1.7 seconds, smoke at 2.0 and, for a single draw, stars at 4.0.
void SceneGacha::runEffects(bool twelve) {
    GEnemy* enemy = getPerformer();
    // Read once, so the effects stay at this spot even if the performer moves during its attack.
    // The fallback is the place init gives the performer.
    const Vec2 at = enemy ? enemy->getPosition() : Vec2(568, 200);
    const int z = enemy ? enemy->getLocalZOrder() : 1;
    // The callbacks below copy this lambda, since they run after runEffects has returned. An
    // effect that cannot be created is skipped, and finished ones remove themselves.
    auto emit = [this](const char* file, float duration, const Vec2& where, float rotation, float scale, int order) {
        engine::ParticleSystem* ps = engine::ParticleSystem::create(file);
        if (!ps) return;
        ps->setDuration(duration);
        ps->setPosition(where);
        ps->setRotation(rotation);
        ps->setScale(scale);
        ps->setAutoRemoveOnFinish(true);
        addChild(ps, order);
    };
    engine::Vector<engine::FiniteTimeAction> steps;
    steps.pushBack(engine::DelayTime::create(1.7f));
    steps.pushBack(engine::CallFunc::create(
        [emit, at, z] { emit("ps_cloud_popup.plist", 0.05f, Vec2(at.x - 30, at.y + 20), 0, 1, z); }));
    steps.pushBack(engine::DelayTime::create(0.3f));
    steps.pushBack(engine::CallFunc::create([emit, at] {
        emit("ps_smoke.plist", 1.0f, Vec2(at.x - 120, at.y + 50), -150, 1, 0);
        emit("ps_smoke.plist", 1.0f, Vec2(at.x + 150, at.y + 30), 170, 1, 0);
    }));
    if (!twelve) {
        steps.pushBack(engine::DelayTime::create(2.0f));
        steps.pushBack(engine::CallFunc::create(
            [emit, z] { emit("ps_splash_star.plist", 0.5f, Vec2(465, 135), 0, 2, z); }));
    }
    runAction(engine::Sequence::create(steps));
}

void SceneGacha::showBackBar() {
    // The answer is ignored: whichever button the bar reports, the scene is left.
    LayerYesNo* bar = LayerYesNo::createLayer([this](bool) { onBack(); }, true, false, Vec2(866, 70));
    if (!bar) return;
    bar->setTitle(zr_pif::Pif::getIns()->getLocalized("word_back"), zr_pif::Pif::getIns()->getLocalized("word_no"));
    addChild(bar);
}

void SceneGacha::seqShow(float) {
    // update calls this each frame in sequence 2; setting step to -1 lets the windows be built and
    // the fanfare be played just once.
    if (step != 0) return;
    step = -1;
    if (kind == EGachaKind::Twelve) {
        engine::Vector<Item> nodes;
        uint32_t highest = 0;
        for (uint32_t no : drawnList) {
            const SDataParts* record = CmUtil::getIns()->getDataParts(no);
            if (!record) continue;
            // The fanfare of a twelve-part draw follows its best part: rarities 1, 1 and 2 give
            // sound 59.
            highest = std::max(highest, record->rare);
            if (Parts* node = Parts::createParts(*record, false)) nodes.pushBack(node);
        }
        // Kept in the member so that onBack can stop the sound if it is still playing.
        fanfare = fanfareOf(highest);
        playSe(fanfare);
        if (nodes.empty()) return;
        if (LayerGetItemSelect* window =
                LayerGetItemSelect::createLayer(nodes, [this](int i) { onDetail(i); }, Vec2(800, 230), true))
            addChild(window, 3);
        showBackBar();
        return;
    }
    const SDataParts* record = CmUtil::getIns()->getDataParts(drawnNo);
    fanfare = fanfareOf(record ? record->rare : 0);
    playSe(fanfare);
    if (record)
        if (Parts* node = Parts::createParts(*record, false))
            if (LayerItemStatus* status = LayerItemStatus::createLayer(node, true, EItemKind::None, kStatusAt))
                addChild(status, 3);
    // The summary is made from the number alone, so it is attempted even when the record or its
    // icon is missing.
    if (LayerItemSummary* summary = LayerItemSummary::createLayer(EItemKind::Parts, drawnNo, kSummaryAt))
        addChild(summary, 3);
    showBackBar();
}

void SceneGacha::onDetail(int index) {
    playSe(1);
    // The previous detail goes first, so tapping one icon after another does not pile up windows.
    // As this precedes the range test, an index out of range just closes the open detail.
    for (int tag : {kTagSummary, kTagClose, kTagItemStatus}) removeChildByTag(tag);
    if (index < 0 || static_cast<size_t>(index) >= drawnList.size()) return;
    const uint32_t no = drawnList[static_cast<size_t>(index)];
    if (const SDataParts* record = CmUtil::getIns()->getDataParts(no))
        if (Parts* node = Parts::createParts(*record, false))
            if (LayerItemStatus* status = LayerItemStatus::createLayer(node, false, EItemKind::None, kStatusAt))
                addChild(status, 3);
    if (LayerItemSummary* summary = LayerItemSummary::createLayer(EItemKind::Parts, no, kSummaryAt))
        addChild(summary, 3);
    Button* close = Button::create("ui_utility_select_off.png", "ui_utility_select_on.png",
                                   "ui_utility_select_dis.png", Widget::TextureResType::PLIST);
    close->setTitleText(localized("word_close"));
    close->setTitleFontName(dialog::kFontGothic);
    close->setTitleFontSize(32);
    close->setTitleColor(engine::Color3B(255, 255, 255));
    const engine::Size size = close->getContentSize();
    // For a centred anchor, half the size plus the offset leaves a margin of 20 at the left and 10
    // at the bottom, whatever the size of the image.
    close->setPosition(Vec2(size.width / 2 + 20, size.height / 2 + 10));
    // The button's own removal comes last: it may destroy the button together with this listener
    // and its captured this, so nothing should follow it.
    close->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSe(1);
        removeChildByTag(kTagSummary);
        removeChildByTag(kTagItemStatus);
        removeChildByTag(kTagClose);
    });
    addChild(close, 2, kTagClose);
}

// Stops the fanfare before the music resumes, so the two do not overlap. If nothing was drawn,
// fanfare still has its initial 58.
void SceneGacha::onBack() {
    Sound::getIns()->stop(ESoundSe(fanfare));
    Sound::getIns()->resumeBGM();
    engine::Director::getInstance()->popScene();
}

}  // namespace zr
