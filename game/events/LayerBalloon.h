#pragma once
// The speech balloon of the story scenes and the shopkeeper: a window sized to its text, with an optional
// pointer on one edge. It opens, types its text one character every fourth frame with a typing sound, holds
// the full text for 62 frames and then calls its owner back once. It never closes by itself and takes no
// touches: the owner closes it with removeLayer, as a rule from inside that callback.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"
#include "game/common/Direction.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace zr {

/// What a balloon types and how large its window is, worked out from its lines alone.
struct BalloonText {
    std::vector<std::string> rows;  ///< the rows, in order (an empty row stays where two breaks meet)
    std::string text;               ///< what is typed: one row bare, several rows each followed by "\n"
    uint32_t total = 0;             ///< characters to type, breaks between several rows included
    float width = 60.0f;            ///< window width: 40 a character of the widest row, 20 less a one-byte one, + 60
    float height = 60.0f;           ///< window height: 40 a row + 60
};

/// Splits lines into rows at every "\n" or "\r" and sizes the window for them.
BalloonText layoutBalloon(const std::vector<std::string>& lines);

/// The speech balloon layer (an uncoloured full-screen layer holding the window).
class LayerBalloon : public LayerBase {
public:
    static constexpr int kTagText = 28002;         ///< the text label, a child of the window
    static constexpr int kHoldFrames = 62;         ///< frames between the last character and the callback
    static constexpr int kTypeInterval = 4;        ///< frames per typed character
    static constexpr float kAnimeTime = 0.5f;      ///< seconds of the opening and closing scalings
    static constexpr const char* kFrameWindow = "ui_cm_window_balloon.png";  ///< the window's sheet frame
    static constexpr const char* kFramePointer = "ui_cm_balloon_point.png";  ///< the pointer, drawn pointing down
    static constexpr const char* kFont = "cinecaption.ttf";                  ///< the text's font

    /// A balloon with the rows of lines centred at position, the pointer on the edge of direction (0 none) at
    /// ratio along it, opening with a bounce when bounce is set, tagged tag; null when the layer cannot be made.
    static LayerBalloon* createLayer(const std::vector<std::string>& lines, const std::function<void()>& callback,
                                     const engine::Vec2& position, float ratio, EDirection direction, bool bounce,
                                     int tag);
    using LayerBase::init;  // the base's own init stays in reach beside this one
    /// Builds the window, pointer and label; false only when the base layer fails.
    bool init(const std::vector<std::string>& lines, const std::function<void()>& callback,
              const engine::Vec2& position, float ratio, EDirection direction, bool bounce, int tag);
    ~LayerBalloon() override = default;

    void onEnter() override;
    void onExit() override;
    /// The base update, then opening (seq 0) or typing and holding (seq 1).
    void update(float dt) override;

    /// Closes the balloon (sound 25; animated: the window's height folds to 0 in 0.5 s first); done runs after
    /// the balloon has left its parent. The balloon's own callback is not run. A second call does nothing.
    void removeLayer(std::function<void()> done, bool animated);
    /// Whether removeLayer has been called.
    bool isClosing() const { return closing; }

    /// The window (nine-slice), parent of the pointer and the label.
    engine::Node* getWindow() const { return window; }
    /// The text being typed.
    const std::string& getText() const { return text; }
    /// Characters shown so far.
    uint32_t getShown() const { return shown; }
    /// Characters to show.
    uint32_t getTotal() const { return total; }

private:
    void seqInit(float dt);
    void seqText(float dt);
    void showNext();

    std::function<void()> callback;
    std::string text;
    engine::Node* window = nullptr;
    uint32_t shown = 0;
    uint32_t total = 0;
    bool bounce = false;
    bool soundStarted = false;
    bool closing = false;
};

}  // namespace zr
