#pragma once
// Base of the input listeners that the event dispatcher holds.
//
// A listener is either bound to a node (scene-graph priority: front-most node first) or has a
// fixed priority (negative before the scene graph, positive after). The dispatcher sets
// "registered", "paused" and the node; the owner sets "enabled".

#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// What a listener listens to (the dispatcher routes by this).
enum class ListenerType { TouchOneByOne, TouchAllAtOnce, Mouse, Keyboard };

/// Common state of every listener.
class EventListener : public Ref {
public:
    /// The kind of events it takes.
    ListenerType getType() const { return type_; }

    /// A disabled listener receives nothing until enabled again; it keeps its place.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Whether the owner has it switched on.
    bool isEnabled() const { return enabled_; }
    /// Paused while its node is outside the running scene (or paused by target).
    bool isPaused() const { return paused_; }
    /// Whether a dispatcher holds it now (false once removed, even mid-dispatch).
    bool isRegistered() const { return registered_; }
    /// The node of a scene-graph listener, or null.
    Node* getAssociatedNode() const { return node_; }
    /// The fixed priority, or 0 for a scene-graph listener.
    int getFixedPriority() const { return fixedPriority_; }

    /// Whether the listener has the callbacks it needs to be added.
    virtual bool checkAvailable() const = 0;
    /// A new, unregistered listener with the same callbacks (autoreleased), to bind to another node.
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(ListenerType type) : type_(type) {}

    /// Whether callbacks may run now.
    bool isActive() const { return enabled_ && !paused_ && registered_; }

private:
    friend class EventDispatcher;

    ListenerType type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;      // not retained: the node removes its listeners when it goes
    int fixedPriority_ = 0;
    uint64_t addOrder_ = 0;     // breaks ties between equal priorities and listeners of one node
};

}  // namespace engine
