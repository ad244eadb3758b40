#pragma once
// An option unit: a small skeleton-animated pickup of the battle with a stand, jump, attack and acting state
// of its own. The battle manager places it, lets it drift and starts its skill when the hero touches it.

#include <functional>

#include "game/actors/items/Item.h"

namespace zr {

/// An option unit.
class Option : public Item {
public:
    /// States (getState).
    enum State : int { kStand = 1, kJumping = 2, kActing = 6 };
    /// Called with the acting's kind when a shot acting fires.
    using ActingCallback = std::function<void(EActing)>;

    /// An option unit (autoreleased); null when init fails.
    static Option* createOption(const SDataOption& data);
    /// Builds the skeleton of "option_no" + number.
    bool init(const SDataOption& data);

    virtual int getChargeShot() const { return chargeShot; }
    virtual void setChargeShot(int n) { chargeShot = n; }
    /// Plays the acting's animation on track 1 over track 0 (stand only); a shot acting calls back once it
    /// has played, any other kind returns to stand in the next frame without calling back.
    virtual bool acting(EActing kind, const ActingCallback& callback);

    /// "walk" while standing.
    bool walk() override;
    /// "jump" in place, 300 points high over 0.7 s, while standing.
    bool jump() override;
    /// Never.
    bool fight() override { return false; }
    /// "attack" while standing; the next attack waits 0.25 s.
    bool attack() override;
    /// "option_icon_no" + number + ".png".
    std::string getIconFileName() const override;

    int getState() const { return state; }
    /// The option's own record copy.
    SDataOption& getData() { return dataOption; }

    void onEnter() override;
    void onExit() override;
    /// The item's machine, then stand and acting.
    void update(float dt) override;

private:
    void seqActing();

    int chargeShot = 0;
    SDataOption dataOption;
    int state = 0;
    EActing actingKind = EActing::None;
    ActingCallback actingCallback;
};

}  // namespace zr
