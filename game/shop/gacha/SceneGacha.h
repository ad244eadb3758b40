#pragma once
// The parts draw pushed over the shop: a performer and a bobbing "tap" hint; one tap draws (one part for gold,
// or twelve at no cost), writes the draw to the save data at once, plays the performer's attacks with cloud,
// smoke and stars, and then shows what was drawn. Its back bar pops the scene back to the shop.

#include <cstdint>
#include <functional>
#include <vector>

#include "game/app/SceneBase.h"

namespace zr {

class GEnemy;

/// The kind of parts draw the shop asks for; any other value draws as Gold.
enum class EGachaKind : int32_t { Gold = 0, Twelve = 1 };

/// The parts draw scene.
class SceneGacha : public SceneBase {
public:
    /// The scene pattern: an engine scene holding a new draw of kind; the empty scene when init fails.
    static engine::Scene* createScene(EGachaKind kind);
    /// Loads the draw's sprite sheet and preloads its sounds.
    SceneGacha();
    /// Unloads them.
    ~SceneGacha() override;

    /// Builds the screen of a draw of kind; false only when the scene base's init fails.
    bool init(EGachaKind kind);
    void onEnter() override;
    void onExit() override;
    /// The base machine, then the sequence (0 waiting for the tap, 1 nothing drawn, 2 result, 3 never entered).
    void update(float dt) override;
    /// Sequence 0: waits for the tap.
    void seqInit(float dt);
    /// Sequence 1: nothing could be drawn; the back bar is the way out.
    void seqRestart(float dt);
    /// Sequence 3: nothing enters it.
    void seqNext(float dt);

    /// The tap on the touch area: starts the draw.
    void onTap();
    /// One lottery at rarity: a part still owned fewer than 12 times (with the copies of drawnList), uniform over
    /// the candidates; 0 none.
    uint32_t lotPartsNo(uint32_t rarity);
    /// The single draw.
    void runGacha1();
    /// The twelve-part draw.
    void runGacha12();
    /// Sequence 2: the result windows and the back bar.
    void seqShow(float dt);

    /// The roll of 0..100 behind each rarity; tests replace it.
    std::function<float()> roll;
    /// The lottery's choice of index 0..count-1; tests replace it.
    std::function<int(int)> pick;

    uint32_t drawnNo = 0;               ///< the part a single draw gave
    EGachaKind kind = EGachaKind::Gold;  ///< the kind of this draw
    std::vector<uint32_t> drawnList;    ///< the parts of a twelve-part draw, in draw order
    std::vector<uint32_t> motions;      ///< the performer's attacks asked for, in order
    bool tapped = false;                ///< the touch area has been used

    static constexpr int kTagPerformer = 8002, kTagTap = 8003, kTagClose = 8004, kTagTouch = 8005;
    static constexpr int kTagGetItem = 19001, kTagItemStatus = 20001, kTagSummary = 37001, kTagBar = 14001;
    static constexpr int kPrice = 5000;  ///< gold a single draw costs

private:
    void performer(uint32_t motion);
    GEnemy* getPerformer() const;
    void runEffects(bool twelve);
    void showBackBar();
    void onBack();
    void onDetail(int index);
    /// The lottery at the rolled rarity, then at the next ones up; 0 when none has a part.
    uint32_t drawOne(uint32_t rolled);
    int fanfare = 58;
};

}  // namespace zr
