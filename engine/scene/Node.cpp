#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

uint64_t g_arrivalCounter = 0;
// While a subtree leaves with its cleanup to follow at once, its exits need not pause what the cleanup
// is about to remove (its actions, updates and listeners); removing many nodes a frame then costs half.
bool g_leavingForGood = false;
uint64_t g_sceneGraphRevision = 0;  // see Node::getSceneGraphRevision

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// The services a node talks to; null only after the director is gone (process shutdown).
Director* director() { return Director::peekInstance(); }

// Empty child slots are closed often enough that a layer nobody draws (a headless run) keeps no long tail
// of them: at most about as many as there are children, so each closing is paid for by the removals.
bool manyHoles(size_t holes, size_t slots) { return holes > 16 && holes * 2 > slots; }

// The children as they are now, each kept alive while the caller walks them: enter, exit and cleanup
// handlers may add, remove or free siblings. Most nodes have a handful of children, held without a heap
// block, so that a node that leaves costs no allocation per level of its subtree.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const Node& parent) {
        const Vector<Node>& kids = parent.getChildren();
        count_ = kids.size();
        if (count_ > kInline) {
            heap_.assign(kids.begin(), kids.end());
            items_ = heap_.data();
        }
        for (size_t i = 0; i < count_; ++i) {
            items_[i] = kids[i];
            items_[i]->retain();
        }
    }
    ~ChildrenSnapshot() {
        for (size_t i = 0; i < count_; ++i) items_[i]->release();
    }
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;
    Node* const* begin() const { return items_; }
    Node* const* end() const { return items_ + count_; }

private:
    static constexpr size_t kInline = 8;
    Node* inline_[kInline];
    std::vector<Node*> heap_;
    Node** items_ = inline_;
    size_t count_ = 0;
};

// Stable by local z. A few children are put in order in place; std::stable_sort would take a buffer
// from the heap for every node that leaves after a child was added.
void sortByLocalZ(std::vector<Node*>& kids) {
    constexpr size_t kInPlace = 32;
    const auto before = [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); };
    if (kids.size() > kInPlace) {
        std::stable_sort(kids.begin(), kids.end(), before);
        return;
    }
    for (size_t i = 1; i < kids.size(); ++i) {
        Node* moving = kids[i];
        size_t j = i;
        for (; j > 0 && before(moving, kids[j - 1]); --j) kids[j] = kids[j - 1];
        kids[j] = moving;
    }
}

}  // namespace

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() = default;

uint64_t Node::getSceneGraphRevision() { return g_sceneGraphRevision; }

Node::~Node() {
    ++g_sceneGraphRevision;
    compactChildren();
    for (Node* child : children_) child->parent_ = nullptr;
    if (Director* d = director()) {
        // Normally cleanup() did this; a node freed without removal must not leave dangling entries.
        if (actionsTouched_) {
            d->getActionManager()->removeAllActionsFromTarget(this);
            d->getActionManager()->resumeTarget(this);
        }
        if (schedulesTouched_) d->getScheduler()->unscheduleAllForTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

bool Node::init() { return true; }

void Node::setGlobalZOrder(float z) {
    if (globalZ_ == z) return;
    globalZ_ = z;
    ++g_sceneGraphRevision;
}

// --- Transform -----------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    if (position_ == p) return;
    position_ = p;
    markTransformDirty();
}

void Node::setPositionZ(float z) {
    positionZ_ = z;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation3D_.z = degrees;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
    rotation3D_ = degrees;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    // Fast path for the common 2D case: translate * rotate * scale * (-anchor), written out.
    if (rotation3D_.x == 0 && rotation3D_.y == 0) {
        const float rad = -rotation3D_.z * kDegToRad;  // clockwise on screen
        // Most nodes never turn: cos and sin of a zero angle are 1 and the (signed) zero itself.
        float c = 1, s = rad;
        if (rad != 0) {
            c = std::cos(rad);
            s = std::sin(rad);
        }
        float* m = localTransform_.m;
        m[0] = c * scaleX_;
        m[1] = s * scaleX_;
        m[4] = -s * scaleY_;
        m[5] = c * scaleY_;
        m[12] = origin.x - (m[0] * anchor.x + m[4] * anchor.y);
        m[13] = origin.y - (m[1] * anchor.x + m[5] * anchor.y);
        m[14] = positionZ_;
        m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = 0;
        m[10] = m[15] = 1;
    } else {
        localTransform_ = tiltedTransform(origin, anchor);
    }
    transformDirty_ = false;
    return localTransform_;
}

// Out of line, so that the flat case above needs no room for the products' temporaries.
Mat4 Node::tiltedTransform(const Vec2& origin, const Vec2& anchor) const {
    return Mat4::translation(origin.x, origin.y, positionZ_) * Mat4::rotationZ(-rotation3D_.z * kDegToRad) *
           Mat4::rotationY(rotation3D_.y * kDegToRad) * Mat4::rotationX(rotation3D_.x * kDegToRad) *
           Mat4::scale(scaleX_, scaleY_) * Mat4::translation(-anchor.x, -anchor.y);
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    Vec3 p = getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0));
    return {p.x, p.y};
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().transformPoint(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.transformPoint(Vec2(0, 0)), t.transformPoint(Vec2(contentSize_.width, 0)),
                             t.transformPoint(Vec2(0, contentSize_.height)),
                             t.transformPoint(Vec2(contentSize_.width, contentSize_.height))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x); x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y); y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- Appearance ----------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    propagateOpacity();
}

void Node::propagateOpacity() {
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* child : children_)
            if (child) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& c) {
    color_ = c;
    propagateColor();
}

void Node::propagateColor() {
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * parentColor.r / 255),
                              static_cast<uint8_t>(color_.g * parentColor.g / 255),
                              static_cast<uint8_t>(color_.b * parentColor.b / 255));
    if (cascadeColor_)
        for (Node* child : children_)
            if (child) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    uint8_t mine = displayedOpacity_;
    for (Node* child : children_)
        if (child) child->updateDisplayedOpacity(on ? mine : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* child : children_)
        if (child) child->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

// --- Tree ----------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logError("engine", "addChild: null child");
        return;
    }
    if (child->parent_) {
        logError("engine", "addChild: child already has a parent");
        return;
    }
    if (child == this) {
        logError("engine", "addChild: a node cannot be its own child");
        return;
    }
    insertChild(child, localZOrder);
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    onChildAdded(child);
    if (running_) {
        child->onEnter();
        if (transitionDone_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::setTag(int tag) {
    if (tag == tag_) return;
    if (parent_) {
        parent_->countTag(tag_, -1);
        parent_->countTag(tag, +1);
    }
    tag_ = tag;
}

void Node::countTag(int tag, int delta) {
    auto at = std::lower_bound(childTags_.begin(), childTags_.end(), tag,
                               [](const std::pair<int, uint32_t>& e, int t) { return e.first < t; });
    if (delta > 0) {
        if (at != childTags_.end() && at->first == tag) ++at->second;
        else childTags_.insert(at, {tag, 1u});
    } else if (at != childTags_.end() && at->first == tag && --at->second == 0) {
        childTags_.erase(at);
    }
}

uint32_t Node::childrenTagged(int tag) const {
    auto at = std::lower_bound(childTags_.begin(), childTags_.end(), tag,
                               [](const std::pair<int, uint32_t>& e, int t) { return e.first < t; });
    return at != childTags_.end() && at->first == tag ? at->second : 0;
}

void Node::insertChild(Node* child, int localZ) {
    if (manyHoles(holes_, children_.size())) compactChildren();
    child->localZ_ = localZ;
    child->orderOfArrival_ = ++g_arrivalCounter;
    child->parent_ = this;
    child->markTransformDirty();
    child->slot_ = static_cast<uint32_t>(children_.size());
    children_.pushBack(child);
    countTag(child->tag_, +1);
    childrenDirty_ = true;
    ++g_sceneGraphRevision;
}

long Node::slotOf(const Node* child) const {
    const auto& raw = children_.raw();
    if (child->slot_ < raw.size() && raw[child->slot_] == child) return static_cast<long>(child->slot_);
    return children_.indexOf(child);
}

void Node::reindexChildren() const {
    const auto& raw = children_.raw();
    for (size_t i = 0; i < raw.size(); ++i) raw[i]->slot_ = static_cast<uint32_t>(i);
}

void Node::compactChildren() const {
    if (holes_ == 0) return;
    auto& raw = children_.raw();
    raw.erase(std::remove(raw.begin(), raw.end(), nullptr), raw.end());  // stable: the order is kept
    holes_ = 0;
    reindexChildren();
}

void Node::sortAllChildren() {
    compactChildren();
    if (!childrenDirty_) return;
    sortByLocalZ(children_.raw());
    childrenDirty_ = false;
    reindexChildren();
}

const Vector<Node>& Node::getChildren() const {
    const_cast<Node*>(this)->sortAllChildren();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Most searches of a large layer are for a node that is not there, or for the one node of its tag,
    // which is the first in any order: neither needs the children sorted.
    const uint32_t tagged = childrenTagged(tag);
    if (tagged == 0) return nullptr;
    if (tagged == 1) {
        for (Node* child : children_.raw())
            if (child && child->tag_ == tag) return child;
        return nullptr;
    }
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) return;
    localZ_ = z;
    ++g_sceneGraphRevision;
    if (parent_) parent_->childrenDirty_ = true;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child may be freed by the erase below; keep it until we are done with it.
    child->retain();
    if (running_) {
        const bool outer = g_leavingForGood;
        g_leavingForGood = cleanup;
        child->onExitTransitionDidStart();
        child->onExit();
        g_leavingForGood = outer;
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    const long at = slotOf(child);  // onExit handlers may have reordered siblings
    if (at >= 0) {
        children_.raw()[static_cast<size_t>(at)] = nullptr;
        ++holes_;
        countTag(child->tag_, -1);
        child->release();  // the list's reference
        if (manyHoles(holes_, children_.size())) compactChildren();
    }
    ++g_sceneGraphRevision;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    if (slotOf(child) < 0) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first: exit handlers may add or remove children while we go.
    Vector<Node> old = getChildren();  // in sorted order, drawn or not
    for (Node* child : old)
        if (child->parent_ == this) removeChild(child, cleanup);
}

// --- Lifecycle -----------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    transitionDone_ = false;
    resume();
    ChildrenSnapshot snapshot(*this);
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    transitionDone_ = true;
    ChildrenSnapshot snapshot(*this);
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    transitionDone_ = false;
    ChildrenSnapshot snapshot(*this);
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    running_ = false;
    transitionDone_ = false;
    if (!g_leavingForGood) pause();
    ChildrenSnapshot snapshot(*this);
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
    if (actionsTouched_) stopAllActions();
    if (schedulesTouched_) unscheduleAllCallbacks();
    if (Director* d = director()) d->getEventDispatcher()->removeEventListenersForTarget(this);
    ChildrenSnapshot snapshot(*this);
    for (Node* child : snapshot) child->cleanup();
}

void Node::pause() {
    if (Director* d = director()) {
        // Outside the running scene (onExit clears running_ first) whatever is started later starts
        // paused anyway, so a node with nothing to pause leaves no pause behind: tearing down a large
        // scene then costs no bookkeeping per node.
        ActionManager* actions = d->getActionManager();
        if (running_ || (actionsTouched_ && actions->getNumberOfRunningActionsInTarget(this) > 0)) {
            actions->pauseTarget(this);
            actionsTouched_ = true;
        }
        Scheduler* scheduler = d->getScheduler();
        if (running_ || (schedulesTouched_ && scheduler->hasEntries(this))) {
            scheduler->pauseTarget(this);
            schedulesTouched_ = true;
        }
        d->getEventDispatcher()->pauseEventListenersForTarget(this);
    }
}

void Node::resume() {
    if (Director* d = director()) {
        if (actionsTouched_) d->getActionManager()->resumeTarget(this);
        if (schedulesTouched_) d->getScheduler()->resumeTarget(this);
        d->getEventDispatcher()->resumeEventListenersForTarget(this);
    }
}

// --- Actions -------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actionsTouched_ = true;
    director()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (Director* d = director()) d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { director()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { director()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { director()->getActionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return director()->getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const {
    return director()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return director()->getActionManager()->getNumberOfRunningActionsByTag(this, tag);
}

// --- Updates -------------------------------------------------------------------------

void Node::scheduleUpdate() {
    schedulesTouched_ = true;
    director()->getScheduler()->scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
    if (Director* d = director()) d->getScheduler()->unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const { return director()->getScheduler()->isUpdateScheduled(this); }

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedulesTouched_ = true;
    director()->getScheduler()->schedule(callback, this, interval, UINT32_MAX, 0, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedulesTouched_ = true;
    director()->getScheduler()->schedule(callback, this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { director()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    if (Director* d = director()) d->getScheduler()->unscheduleAllForTarget(this);
}

// --- Drawing -------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) {
    if (!visible_) {
        // A parent that moved while this node was hidden is no longer where the cached transform says:
        // shown again (a slider's ball image swapped back after a drag), it must be placed anew.
        if (parentDirty) worldDirty_ = true;
        return;
    }
    const bool dirty = parentDirty || transformDirty_ || worldDirty_;
    if (dirty) {
        worldTransform_ = parentTransform * getNodeToParentTransform();
        worldDirty_ = false;
    }
    sortAllChildren();
    const auto& kids = children_.raw();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->visit(renderer, worldTransform_, dirty);
    draw(renderer, worldTransform_);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer, worldTransform_, dirty);
}

}  // namespace engine
