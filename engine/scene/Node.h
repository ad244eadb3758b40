#pragma once
// The scene-graph node: transform, children, lifecycle, actions, updates and drawing.
//
// Draw order is global z first, then tree order (children with local z < 0, the node itself,
// children with local z >= 0). Touch order is the reverse of draw order.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

/// A node of the retained scene graph. Each starts on a cache line, so the reference count and the
/// position and rotation that actions set every frame share one line.
class alignas(64) Node : public Ref {
public:
    /// Tag value of a node or action that was never tagged.
    static constexpr int INVALID_TAG = -1;

    /// A new empty node (autoreleased).
    static Node* create();
    ~Node() override;
    /// Initialises an empty node; subclasses call it first.
    virtual bool init();
    /// A number that changes whenever any node is added, removed, destroyed or given a new local or
    /// global z, so that orders derived from the tree (touch dispatch) are rebuilt only then.
    static uint64_t getSceneGraphRevision();

    // --- Transform ---------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// z of the position, used only by 3D rotations and 3D sprites.
    void setPositionZ(float z);
    float getPositionZ() const { return positionZ_; }

    /// Anchor in fractions of the content size; any value is allowed.
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// The anchor in points (anchor x content size).
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    /// When true the position places the lower-left corner, whatever the anchor (layers and scenes do this).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    /// Uniform scale; negative mirrors.
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    /// The x scale (the uniform scale when x and y agree).
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Rotation in degrees, clockwise (as on screen) like the 2D engines the game was made for.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation3D_.z; }
    /// Rotation about x, y and z in degrees; x and y tilt the node in perspective.
    virtual void setRotation3D(const Vec3& degrees);
    const Vec3& getRotation3D() const { return rotation3D_; }

    // --- Appearance --------------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// Opacity 0..255; multiplied into children when cascading is on.
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    /// The opacity after cascading from ancestors.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    /// Recomputes the displayed opacity from the parent's value (called down the tree).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    /// Recomputes the displayed colour from the parent's value (called down the tree).
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- Identity ----------------------------------------------------------------------
    /// Sets the tag; the parent's record of its children's tags follows.
    void setTag(int tag);
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    /// Arbitrary caller data; never owned.
    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }

    // --- Tree --------------------------------------------------------------------------
    void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);  // the one the other overloads call: containers reroute here
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// The first child in draw order with the tag, or null.
    Node* getChildByTag(int tag) const;
    /// The first child in draw order with the name, or null.
    Node* getChildByName(const std::string& name) const;
    /// Children in draw order (sorted by local z, stable).
    const Vector<Node>& getChildren() const;
    size_t getChildrenCount() const { return children_.size() - holes_; }
    Node* getParent() const { return parent_; }
    /// Removes the node from its parent (cleanup stops its actions and updates).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    /// Changes the local z; takes effect in the next sort.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    /// A float z across the whole tree: higher draws later, whatever the parent.
    virtual void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZ_; }
    /// Sorts children by local z now (normally done lazily before drawing and dispatch).
    void sortAllChildren();
    /// Arrival number: insertion order among siblings with the same local z.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }
    /// The scene this node is in, or null.
    Scene* getScene() const;

    // --- Lifecycle ---------------------------------------------------------------------
    /// Entering a running scene: resumes actions, updates and listeners. Subclasses call the base first.
    virtual void onEnter();
    /// The transition into the scene has finished.
    virtual void onEnterTransitionDidFinish();
    /// A transition away from the scene starts.
    virtual void onExitTransitionDidStart();
    /// Leaving the running scene: pauses actions, updates and listeners. Subclasses call the base first.
    virtual void onExit();
    /// Stops actions and updates of this node and its children for good (on removal with cleanup).
    virtual void cleanup();
    /// Whether the node is part of the running scene.
    bool isRunning() const { return running_; }

    // --- Actions -----------------------------------------------------------------------
    /// Starts an action on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    /// The first running action with the tag, or null.
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // --- Updates -----------------------------------------------------------------------
    /// Calls update(dt) every frame, in scheduling order; paused while the node is outside the running scene.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// Whether scheduleUpdate is in force.
    bool isUpdateScheduled() const;
    /// A named repeating callback every interval seconds (0 = every frame).
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    /// A named callback once after delay seconds.
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    /// The per-frame update; does nothing by default.
    virtual void update(float dt) {}
    /// Pauses actions, updates and listeners of this node only.
    void pause();
    /// Resumes actions, updates and listeners of this node only.
    void resume();

    // --- Spaces ------------------------------------------------------------------------
    /// Transform from this node's space into its parent's.
    const Mat4& getNodeToParentTransform() const;
    Mat4 getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }
    /// Transform from this node's space into world (design) space.
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Like convertToNodeSpace, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// Touch locations are already in design points with y up, so this is convertToNodeSpace.
    Vec2 convertTouchToNodeSpace(const Vec2& touchLocation) const { return convertToNodeSpace(touchLocation); }
    /// The touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    /// The content rectangle in the parent's space (axis-aligned bounds).
    virtual Rect getBoundingBox() const;

    // --- Drawing -----------------------------------------------------------------------
    /// Walks the subtree in draw order, queuing draw commands; parentTransform is node-to-world of the parent.
    virtual void visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty);
    /// Queues this node's own drawing; transform is node-to-world. Empty for a plain node.
    virtual void draw(Renderer& renderer, const Mat4& transform) {}
    /// Node-to-world transform computed during the last visit.
    const Mat4& getWorldTransformCached() const { return worldTransform_; }

    /// Prefer create(); public so that factories and subclasses can construct before init().
    Node();

protected:
    /// Marks the local transform stale.
    void markTransformDirty() { transformDirty_ = true; worldDirty_ = true; }
    /// Called after a child was added (for subclasses that track children).
    virtual void onChildAdded(Node* child) {}

    // What actions set every frame first, beside the reference count that a step holds, so that a
    // step touches one cache line of the node.
    Vec2 position_;
    Vec3 rotation3D_;

private:
    mutable bool transformDirty_ = true;
    bool worldDirty_ = true;

protected:
    float positionZ_ = 0;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_ = Color3B::WHITE, displayedColor_ = Color3B::WHITE;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

private:
    /// The local transform of a node turned about x or y.
    [[gnu::noinline]] Mat4 tiltedTransform(const Vec2& origin, const Vec2& anchor) const;
    void insertChild(Node* child, int localZ);
    void detachChild(Node* child, bool cleanup);
    long slotOf(const Node* child) const;
    void compactChildren() const;
    void reindexChildren() const;
    void countTag(int tag, int delta);
    uint32_t childrenTagged(int tag) const;
    void propagateOpacity();
    void propagateColor();

    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    int localZ_ = 0;
    float globalZ_ = 0;
    uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    // A removed child leaves an empty slot behind, so that removing many children of a large layer in one
    // frame moves nothing; the slots are closed (order kept) before the children are next looked at.
    mutable Vector<Node> children_;
    mutable uint32_t holes_ = 0;           // empty slots in children_
    mutable uint32_t slot_ = 0;            // this node's slot in its parent's children_
    std::vector<std::pair<int, uint32_t>> childTags_;  // how many children carry each tag, sorted by tag
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool transitionDone_ = false;
    // Whether the action manager or the scheduler was ever told of this node: one that never ran an
    // action or asked for an update (a hit box, a label) has nothing there to pause, resume or remove.
    bool actionsTouched_ = false;
    bool schedulesTouched_ = false;

    mutable Mat4 localTransform_;
    Mat4 worldTransform_;
};

}  // namespace engine
