/*
 * A balloon is laid out once, when it is created, and then driven frame by frame from update.
 * layoutBalloon turns the lines into the typed text, its character total and the window size, and
 * init builds the window, pointer and empty label from them. seq 0 opens the window, then seq 1
 * types by raising shown towards total, holds, and calls the owner back. Closing is separate:
 * removeLayer can be called at any point and takes its own completion function.
 */
#include "game/events/LayerBalloon.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"

namespace zr {
namespace {

constexpr float kFullWidth = 40.0f;   // points a full-width character takes
constexpr float kHalfWidth = 20.0f;   // points a one-byte character takes
constexpr float kRowHeight = 40.0f;
constexpr float kMargin = 60.0f;      // window padding around the text, both ways
constexpr float kPointerOverlap = 11.0f;
constexpr ESoundSe kSoundType = ESoundSe(38);

// Characters that type silently: the pauses of a speech.
bool isSilent(const std::string& c) {
    return c == "・" || c == "！" || c == "？" || c == "!" || c == "?";
}

}  // namespace

// The lines {"ab\ncd", "e"} give the rows ab, cd and e. The text becomes "ab\ncd\ne\n" and the
// total 5 + 3 = 8. The size is 40 * 2 - 20 * 2 + 60 = 100 wide and 40 * 3 + 60 = 180 high.
BalloonText layoutBalloon(const std::vector<std::string>& lines) {
    BalloonText out;
    for (const std::string& line : lines) {
        std::string row;
        for (char c : line) {
            if (c == '\n' || c == '\r') {
                out.rows.push_back(row);
                row.clear();
            } else {
                row += c;
            }
        }
        // An empty line, or a break at the very end of a line, adds no row here; only a break
        // itself can produce an empty one.
        if (!row.empty()) out.rows.push_back(row);
    }
    zrutil::Util* util = zrutil::Util::getIns();
    uint32_t widest = 0;
    uint32_t widestHalf = 0;
    for (const std::string& row : out.rows) {
        const uint32_t n = util->getCharNum(row);
        out.total += n;
        if (n > widest) {  // strictly more: among rows of one count the first is the widest
            widest = n;
            widestHalf = util->getAlphaCharNum(row);
        }
    }
    // A single row gets no closing break, so no typing interval is spent on an invisible
    // character. With no rows at all the other branch leaves the text empty and the total 0.
    if (out.rows.size() == 1) {
        out.text = out.rows.front();
    } else {
        for (const std::string& row : out.rows) out.text += row + "\n";
        // The breaks are part of the text, and showNext steps through it by character number, so
        // the total has to include them or the last characters would never be typed.
        out.total += static_cast<uint32_t>(out.rows.size());
    }
    out.width = kFullWidth * static_cast<float>(widest) - kHalfWidth * static_cast<float>(widestHalf) + kMargin;
    out.height = kRowHeight * static_cast<float>(out.rows.size()) + kMargin;
    return out;
}

LayerBalloon* LayerBalloon::createLayer(const std::vector<std::string>& lines, const std::function<void()>& callback,
                                        const engine::Vec2& position, float ratio, EDirection direction, bool bounce,
                                        int tag) {
    auto* layer = new LayerBalloon();
    if (!layer->init(lines, callback, position, ratio, direction, bounce, tag)) {
        // Until autorelease is called the layer belongs to this function, so a failed one is
        // deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerBalloon::init(const std::vector<std::string>& lines, const std::function<void()>& done,
                        const engine::Vec2& position, float ratio, EDirection direction, bool opensWithBounce,
                        int tag) {
    if (!LayerBase::init()) return false;
    callback = done;
    bounce = opensWithBounce;
    setTag(tag);

    engine::Scale9Sprite* frame =
        engine::Scale9Sprite::createWithSpriteFrameName(kFrameWindow, engine::Rect(20, 20, 10, 10));
    if (!frame) {
        // The speech must still be readable: an empty window keeps the label and the timing.
        engine::logError("LayerBalloon", std::string("sprite frame missing: ") + kFrameWindow);
        frame = engine::makeAutoreleased<engine::Scale9Sprite>();
    }
    const BalloonText layout = layoutBalloon(lines);
    text = layout.text;
    total = layout.total;
    const float w = layout.width;
    const float h = layout.height;
    frame->setContentSize(engine::Size(w, h));
    frame->setPosition(position);
    addChild(frame);
    // This is a plain pointer: the window lives as a child of the layer, and the opening, typing
    // and closing code all use it.
    window = frame;

    if (direction != EDirection::None) {
        if (engine::Sprite* pointer = zrutil::Util::getIns()->getSprite(kFramePointer)) {
            // The anchor is the middle of the picture's top edge, which is also the point it turns
            // around. That edge sits 11 points inside the window and the tip sticks out. Pointing
            // up at ratio 0.25 on a 260 by 100 window, it is placed at (65, 89).
            pointer->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
            switch (direction) {
                case EDirection::Up:
                    pointer->setRotation(180.0f);
                    pointer->setPosition(engine::Vec2(ratio * w, h - kPointerOverlap));
                    break;
                case EDirection::Down:
                    pointer->setPosition(engine::Vec2(ratio * w, kPointerOverlap));
                    break;
                case EDirection::Left:
                    pointer->setRotation(90.0f);
                    pointer->setPosition(engine::Vec2(kPointerOverlap, ratio * h));
                    break;
                // Any direction not named above takes the right edge.
                default:
                    pointer->setRotation(-90.0f);
                    pointer->setPosition(engine::Vec2(w - kPointerOverlap, ratio * h));
                    break;
            }
            frame->addChild(pointer, 1);
        } else {
            engine::logError("LayerBalloon", std::string("picture missing: ") + kFramePointer);
        }
    }

    if (engine::Label* label = engine::Label::createWithTTF("", kFont, 40.0f, engine::Size::ZERO,
                                                            engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP)) {
        // Anchored at its top left corner, the text keeps its start in place while characters and
        // rows are added.
        label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        label->setPosition(engine::Vec2(30.0f, h - 25.0f));
        label->setColor(engine::Color3B::BLACK);
        label->setTag(kTagText);
        frame->addChild(label, 1);
    }
    return true;
}

void LayerBalloon::onEnter() { LayerBase::onEnter(); }

void LayerBalloon::onExit() { LayerBase::onExit(); }

void LayerBalloon::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
    else if (seq == 1) seqText(dt);
}

void LayerBalloon::seqInit(float) {
    if (step != 0) return;
    Sound::getIns()->play(ESoundSeWindowOpen, false);
    if (bounce) {
        window->setScale(0.0f);
        window->runAction(engine::Sequence::create(
            engine::EaseBounceOut::create(engine::ScaleTo::create(kAnimeTime, 1.0f)),
            engine::CallFunc::create([this] { setSeq(1); })));
        // The window is still opening while seq is 0, so step -1 keeps the next updates from
        // replaying the sound and restarting the scaling. Typing begins when the action's last
        // part sets seq to 1.
        step = -1;
    } else {
        setSeq(1);
    }
}

void LayerBalloon::showNext() {
    // Raised before use, because shown serves both as the number of the character to fetch,
    // counted from 1, and as the length of the visible text.
    ++shown;
    const std::string c = zrutil::Util::getIns()->getChar(text, shown);
    if (!isSilent(c)) {
        // The first sounding character always clicks, so that every balloon is heard to start.
        if (!soundStarted || zrutil::Util::getIns()->getRandInt(0, 1) == 1) {
            Sound::getIns()->play(kSoundType, false);
            soundStarted = true;
        }
    }
    if (auto* label = dynamic_cast<engine::Label*>(window->getChildByTag(kTagText))) {
        // The first `shown` characters, counted by UTF-8 lead byte.
        size_t bytes = 0;
        for (uint32_t i = 0; i < shown && bytes < text.size(); ++i) {
            const auto lead = static_cast<unsigned char>(text[bytes]);
            // The lead byte tells the length of the character, so the cut never falls inside one.
            // For "aあb" with shown at 2 this adds 1 and 3, and the label gets the first 4 bytes.
            bytes += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
        // A text that ends in an incomplete character could carry the sum past its end.
        bytes = std::min(bytes, text.size());
        label->setString(text.substr(0, bytes));
    }
}

void LayerBalloon::seqText(float) {
    if (step == 0) {
        const int before = count++;
        // With count starting at 0, before reads 0, 1, 2, 3, so a character appears on every
        // fourth frame; ten characters take 40 frames.
        if (before >= kTypeInterval - 1 && shown < total) {
            count = 0;
            showNext();
        }
        // Checked on the same frame as the last character, so the hold follows without another
        // typing interval. An empty text gets here on the first frame.
        if (shown >= total) setStep(1);
    } else if (step == 1) {
        if (count++ == kHoldFrames - 1) {
            // The step changes before the call, so later updates match neither branch and the
            // callback is not repeated.
            step = -1;
            if (callback) callback();
        }
    }
}

void LayerBalloon::removeLayer(std::function<void()> done, bool animated) {
    // Only the first call counts; the done function of a later call is dropped without being run.
    if (closing) return;
    closing = true;
    Sound::getIns()->play(ESoundSeWindowClose, false);
    auto leave = [this, done] {
        engine::RefPtr<LayerBalloon> keep(this);  // done may run after the parent has let go
        removeFromParent();
        if (done) done();
    };
    if (animated) {
        window->runAction(engine::Sequence::create(
            engine::EaseBounceOut::create(engine::ScaleTo::create(kAnimeTime, 1.0f, 0.0f)),
            engine::CallFunc::create(leave)));
    } else {
        // Without animation the balloon is removed and done has run before removeLayer returns.
        leave();
    }
}

}  // namespace zr
