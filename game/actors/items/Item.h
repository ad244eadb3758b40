#pragma once
// One item of the game data on screen: an engine node with one body (a sprite frame or an animated
// skeleton), a copy of the item block, an invisible hit-box child, a small base machine and a handful of
// motions. A lighter sibling of the character, not a subclass. Menu screens show the icon kinds; the battle
// shows dropped items and option pickups.
//
// Unlike a character, an item keeps the use of the skeleton data it took until the cache is emptied after
// the battle.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/actors/base/CharStatus.h"
#include "game/common/Direction.h"
#include "game/common/media/Sound.h"
#include "game/data/records/SDataItem.h"

namespace engine {
class SkeletonNode;
class Sprite;
}  // namespace engine

namespace zr {

/// The body kind of an item node.
enum class EItemType : uint32_t { None = 0, Spine = 1, Sprite = 2 };

/// Base of the item nodes.
class Item : public engine::Node {
public:
    /// The base machine's states (getSeqItem).
    enum ItemSeq : int { kItemSeqInit = 0, kItemSeqStandby = 1, kItemSeqDeath = 2, kItemSeqDeadEnd = 3 };
    static constexpr int kTagHitBox = 49002;  ///< the hit-box child (z 3)

    /// Called with the item in every frame it stands outside the screen.
    using OffscreenListener = std::function<void(Item*)>;

    using engine::Node::init;  // the base's own init stays in reach beside this one
    /// Copies the item block and builds the body of file (type 1 a skeleton, else a sprite or frame of
    /// file + ".png"; a missing picture gives an invisible 16 x 16 body). False only when the node cannot
    /// be initialised.
    bool init(const SDataItem& data, const std::string& file, EItemType type);

    // ---- Motions: a named skeleton animation on track 0; false for a sprite body ---------------------

    /// The body's bounding-box size.
    virtual engine::Size getContentSize() const;
    virtual bool idle();
    virtual bool walk();
    virtual bool run();
    virtual bool guard();
    virtual bool jump();
    /// "knockback", looping; the amount is ignored.
    virtual bool knockback(uint32_t amount);
    /// True for a skeleton body; plays nothing.
    virtual bool fight();
    /// "attack" once, only while attackReady.
    virtual bool attack();
    /// Items take no damage: always false.
    virtual bool damage(uint32_t amount);
    /// HP within 0..maximum; false for 0.
    virtual bool addHP(int amount);
    /// The icon's frame name (empty for the base).
    virtual std::string getIconFileName() const { return ""; }

    // ---- Body, record and machine ---------------------------------------------------------------

    /// The skeleton body for type 1, else the sprite body.
    engine::Node* getBody() const;
    engine::SkeletonNode* getSpineBody() const { return spineBody; }
    engine::Sprite* getSpriteBody() const { return spriteBody; }
    engine::Node* getHitBox() const { return getChildByTag(kTagHitBox); }
    /// The item block copy.
    SDataItem& getData() { return data; }
    EItemType getItemType() const { return itemType; }
    SCharStatus& getStatusNow() { return statusNow; }
    SCharStatus& getStatusMax() { return statusMax; }
    void setItemSeq(int n);
    void setItemStep(int n);
    int getSeqItem() const { return itemSeq; }
    void setSeq(int n);
    void setStep(int n);
    void setDeathFlag(bool on) { deathFlag = on; }
    bool getDeathFlag() const { return deathFlag; }
    /// HP 0 and the death state.
    void forceDeath();
    void setOffscreenListener(const OffscreenListener& listener) { offscreenListener = listener; }
    void setAttackReady(bool on) { attackReady = on; }
    bool getAttackReady() const { return attackReady; }

    // ---- Look -----------------------------------------------------------------------------------

    /// Faces left (3, mirrored skeleton) or right (4); a new facing rebuilds the hit box at once.
    void setDirection(EDirection d);
    EDirection getDirection() const { return direction; }
    /// Rebuilds the hit box from the body's bounds and the item block's hit box.
    void makeHitBox(EDirection d);
    /// A particle on the item (z 2) with sound se; at half height or at position; a duration of 0 or
    /// more emits that long and removes itself.
    void setEffect(const std::string& particleFile, ESoundSe se, bool atHalfHeight, engine::Vec2 position, float duration);
    /// Shows or hides a skeleton body, at once or fading over time seconds.
    void setItemVisible(bool visible, bool animate, float time);
    /// Colours the body.
    void setColor(const engine::Color3B& colour) override;
    /// The item's anchor, then the body's.
    void setAnchorPoint(const engine::Vec2& anchor) override;

    void onEnter() override;
    void onExit() override;
    /// The base machine and the off-screen test; every kind's update calls it first.
    void update(float dt) override;

protected:
    /// Plays name on track 0 (replacing what plays); false without a skeleton.
    bool playMotion(const std::string& name, bool loop);

    EDirection direction = EDirection::None;
    int seq = 0, step = 0, count = 0;
    SDataItem data;
    EItemType itemType = EItemType::None;
    engine::SkeletonNode* spineBody = nullptr;
    engine::Sprite* spriteBody = nullptr;
    bool attackReady = true;
    SCharStatus statusNow;
    SCharStatus statusMax;
    int itemSeq = 0, itemStep = 0, itemCount = 0;
    OffscreenListener offscreenListener;
    std::deque<uint32_t> damageQueue;
    uint64_t damageTime = 0;
    bool deathFlag = false;

private:
    static constexpr int kActionVisible = 49903;
    void seqItemStandby();
};

}  // namespace zr
