#pragma once
// An empty singleton kept for the screens that ask for it; it holds nothing.

namespace zr {

/// Empty user-interface manager.
class MngUI {
public:
    /// The singleton, created on first use.
    static MngUI* getIns();
    /// Deletes the singleton.
    static void destroyIns();
    /// Nothing to reset.
    void reset() {}

private:
    MngUI() = default;
};

}  // namespace zr
