#pragma once
// The cloud database stand-in: one JSON document, fetched whole with libcurl for every one-time read,
// read through snapshots by child, key and value.

#include "host/cloud/CloudApp.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::cloud {

/// Error codes of a database read.
enum DatabaseError : int {
    DatabaseErrorNone = 0,
    DatabaseErrorNetwork = 1,      ///< the document could not be fetched
    DatabaseErrorBadDocument = 2,  ///< the document is not JSON
    DatabaseErrorServer = 3,       ///< the server answered with an error status, or a document too large
};

/// A read-only view of one node of a fetched document.
class DataSnapshot {
public:
    /// A snapshot of nothing: exists() is false.
    DataSnapshot() = default;
    /// A snapshot of `node` inside `document`, under `key`.
    DataSnapshot(std::shared_ptr<const nlohmann::json> document, const nlohmann::json* node, std::string key);

    /// False when the node is missing (or null).
    bool exists() const;
    /// The last part of the node's path; empty for the root.
    const std::string& key() const { return key_; }
    /// The node at `path` below this one ("a/b/c"); a snapshot of nothing when it is missing.
    DataSnapshot child(const std::string& path) const;
    /// True when child(path) exists.
    bool hasChild(const std::string& path) const { return child(path).exists(); }
    /// The children in key order: keys made of digits first, by their number, then the others as text.
    std::vector<DataSnapshot> children() const;
    /// How many children the node has.
    std::size_t childrenCount() const;
    /// The value as text: a string as it is, a number in decimal, "true"/"false"; else empty.
    std::string valueText() const;
    /// The value as a 64-bit integer: a number (fractions cut off), a decimal text or a boolean; else 0.
    std::int64_t valueInt64() const;
    /// The node itself; null JSON when it is missing.
    const nlohmann::json& value() const;

private:
    std::shared_ptr<const nlohmann::json> document_;
    const nlohmann::json* node_ = nullptr;
    std::string key_;
};

/// Receives changes below a reference. The document is read once per request and never pushes changes,
/// so none of these is ever called; they exist so that the game can register as it does on the phone.
class ChildListener {
public:
    virtual ~ChildListener() = default;
    /// A child appeared.
    virtual void onChildAdded(const DataSnapshot& child, const std::string& previousKey) {}
    /// A child changed.
    virtual void onChildChanged(const DataSnapshot& child, const std::string& previousKey) {}
    /// A child was removed.
    virtual void onChildRemoved(const DataSnapshot& child) {}
    /// A child moved in the order.
    virtual void onChildMoved(const DataSnapshot& child, const std::string& previousKey) {}
    /// Listening failed.
    virtual void onCancelled(int error, const std::string& message) {}
};

/// A path in the database.
class DatabaseReference {
public:
    /// A reference to nothing: isValid() is false and reads fail.
    DatabaseReference() = default;
    DatabaseReference(std::shared_ptr<detail::CloudContext> context, std::string path);

    /// True for a reference made by a database.
    bool isValid() const { return context_ != nullptr; }
    /// The path from the root, "" for the root.
    const std::string& path() const { return path_; }
    /// The last part of the path.
    std::string key() const;
    /// The reference at `path` below this one.
    DatabaseReference child(const std::string& path) const;
    /// Reads the node once: fetches the document on the worker thread and completes with its snapshot
    /// (a snapshot of nothing when the node is missing).
    Future<DataSnapshot> getValue() const;
    /// Registers a child listener (never called; see ChildListener).
    void addChildListener(ChildListener* listener) const {}
    /// Removes a child listener.
    void removeChildListener(ChildListener* listener) const {}

private:
    std::shared_ptr<detail::CloudContext> context_;
    std::string path_;
};

/// The database of an application object.
class Database {
public:
    /// The database of `app` (created on first use, owned by the app); null for a null app.
    static Database* getInstance(App* app);
    /// The reference of `path` ("" for the root).
    DatabaseReference getReference(const std::string& path = "") const;

    explicit Database(std::shared_ptr<detail::CloudContext> context) : context_(std::move(context)) {}

private:
    std::shared_ptr<detail::CloudContext> context_;
};

/// The parts of a "/"-separated path, without empty parts.
std::vector<std::string> splitPath(const std::string& path);

}  // namespace host::cloud
