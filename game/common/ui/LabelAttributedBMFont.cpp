/*
 * Types text by giving the label an ever longer prefix of the current page, cut anew from the
 * stored page at each step. Every such change goes through the two-argument setString, which
 * records how far typing has come and colours the new letters. Keyword positions are found once
 * for the whole page, so a word has its colour from its first letter on. Creating the label or
 * replacing its pages types nothing until start() is called; a tap that turns the page calls
 * start() itself.
 */
#include "game/common/ui/LabelAttributedBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf.h"

namespace {
constexpr const char* kTag = "LabelAttributedBMFont";

// Replaces each occurrence of any character of `search` in text by `replacement`.
std::string replace(std::string text, const std::string& search, const std::string& replacement) {
    std::string out;
    out.reserve(text.size());
    // Works on bytes, which suits UTF-8 here: a line feed byte never occurs inside a multi-byte
    // character.
    for (char c : text) {
        if (search.find(c) != std::string::npos) out += replacement;
        else out += c;
    }
    return out;
}
}  // namespace

LabelAttributedBMFont* LabelAttributedBMFont::createWithBMFont(const std::string& fntFile,
                                                               const std::vector<std::string>& pages,
                                                               engine::TextHAlignment alignment, int maxLineWidth,
                                                               const engine::Vec2& imageOffset) {
    (void)imageOffset;  // the engine's bitmap fonts place their glyphs from the file alone
    auto* label = new LabelAttributedBMFont();
    if (!label->initWithBMFont(fntFile, "", alignment, 0)) {
        // The label is not autoreleased yet, so it is deleted directly.
        delete label;
        return nullptr;
    }
    label->setVerticalAlignment(engine::TextVAlignment::TOP);
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->initWithPages(pages);
    label->autorelease();
    return label;
}

LabelAttributedBMFont* LabelAttributedBMFont::createWithBMFont(const std::string& fntFile, const std::string& text,
                                                               engine::TextHAlignment alignment, int maxLineWidth,
                                                               const engine::Vec2& imageOffset) {
    return createWithBMFont(fntFile, std::vector<std::string>{text}, alignment, maxLineWidth, imageOffset);
}

LabelAttributedBMFont::~LabelAttributedBMFont() { engine::logDebug(kTag, "LabelAttributedBMFont ~LabelAttributedBMFont()"); }

bool LabelAttributedBMFont::initWithPages(const std::vector<std::string>& newPages) {
    dispCycle = 5;
    dispSpeed = 1;
    isAllCharDisplayed = false;
    setPages(newPages);
    // The check for a listener keeps a second call from registering another one. setPages alone
    // never adds one, so a label made with a single page stays without taps if it is given more
    // pages that way.
    if (pages.size() >= 2 && !listener) {
        listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
        listener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    }
    return true;
}

void LabelAttributedBMFont::setPages(const std::vector<std::string>& newPages) {
    pages = newPages;
    // Must be reset before setString, which searches pages[currentPage] for keywords.
    currentPage = 0;
    setString("", true);
}

void LabelAttributedBMFont::setString(const std::string& text, bool renew) {
    engine::Label::setString(text);
    // Typing goes on from this count, so a text of five units set here makes the next step
    // continue at unit 5 of the page. The one-argument setString of the base class leaves the
    // count and the colours alone.
    shownUnits = engine::utf8ToUtf16(text).size();
    if (renew) {
        isAllCharDisplayed = false;
        searchKeywordsIndex(currentPage < pages.size() ? pages[currentPage] : std::string());
    }
    refreshColors();
}

void LabelAttributedBMFont::start() {
    // Ends a run already in progress before scheduling again. The text on screen is kept, and
    // typing continues behind it.
    unscheduleUpdate();
    if (dispSpeed == 0) {
        dispAllCharacters();
        return;
    }
    isAllCharDisplayed = false;
    scheduleUpdate();
}

void LabelAttributedBMFont::dispAllCharacters() {
    if (isAllCharDisplayed) return;
    isAllCharDisplayed = true;
    // Stopping the updates here means that callbackLineEnd is not called for a page completed by a
    // tap. The text is then set with renew false, as true would reset the flag just set.
    unscheduleUpdate();
    setString(currentPage < pages.size() ? pages[currentPage] : std::string(), false);
}

void LabelAttributedBMFont::update(float) {
    if (dispSpeed == 0) {
        dispAllCharacters();
        return;
    }
    const std::u16string page = engine::utf8ToUtf16(currentPage < pages.size() ? pages[currentPage] : std::string());
    const size_t length = page.size();
    // Checked before the frame rhythm, so the end is reported on the update after the last
    // character without waiting for a typing frame. An empty page ends on its first update.
    if (shownUnits >= length) {
        isAllCharDisplayed = true;
        unscheduleUpdate();
        if (callbackLineEnd) callbackLineEnd();
        return;
    }
    // The lower bound avoids a modulo by zero. The frame number is the director's, not counted
    // from start(), so with a cycle of 5 typing falls on frames 100, 105 and so on, and the first
    // character may come a few frames late.
    const unsigned cycle = std::max(1u, dispCycle);
    if (engine::Director::getInstance()->getTotalFrames() % cycle != 0) return;
    // The last step is cut to the page: 4 units shown, speed 3 and length 6 give 6, not 7.
    const size_t n = std::min(shownUnits + dispSpeed, length);
    setString(engine::utf16ToUtf8(page.substr(0, n)), false);
    if (callbackCharacter) callbackCharacter();
}

bool LabelAttributedBMFont::onTouchBegan(engine::Touch*) { return true; }

void LabelAttributedBMFont::onTouchEnded(engine::Touch*) {
    // After the last page further taps end here, so the callback comes only once.
    if (currentPage >= pages.size()) {
        engine::logDebug(kTag, "LabelAttributedBMFont : fin");
        return;
    }
    if (!getIsAllCharDisplayed()) {
        dispAllCharacters();
        return;
    }
    // With two pages still typing, tap 1 completes page 0, tap 2 moves to index 1, tap 3 completes
    // it, and tap 4 sets the index to 2 and calls back. The last page stays on screen.
    ++currentPage;
    if (currentPage >= pages.size()) {
        engine::logDebug(kTag, "LabelAttributedBMFont : callback");
        if (callback) callback(this);
        return;
    }
    setString("", true);
    // Called before start(), so the handler can still change the speed or cycle for the new page.
    if (callbackChangedPage) callbackChangedPage(static_cast<int>(currentPage));
    start();
}

void LabelAttributedBMFont::addKeyWord(const std::string& keyword, const engine::Color3B& color) {
    if (keyword == "\n") {
        engine::logDebug(kTag, "LabelAttributedBMFont addKeyWord() keyword is newline character!!!");
        return;
    }
    if (keyword.empty()) {
        engine::logDebug(kTag, "LabelAttributedBMFont addKeyWord() keyword is empty");
        return;
    }
    keywords.push_back({keyword, color});
    // Searching at once lets a word added while a page is showing take its colour immediately.
    searchKeywordsIndex(currentPage < pages.size() ? pages[currentPage] : std::string());
    refreshColors();
}

void LabelAttributedBMFont::removeKeyWord(const std::string& keyword) {
    auto found = std::find_if(keywords.begin(), keywords.end(),
                              [&](const KeywordDataSet& k) { return k.keyword == keyword; });
    if (found == keywords.end()) {
        engine::logDebug(kTag, "LabelAttributedBMFont not found keyword:" + keyword);
        return;
    }
    keywords.erase(found);
}

void LabelAttributedBMFont::searchKeywordsIndex(const std::string& source) {
    const std::string text = replace(source, "\n", "");
    // Returns before the clear, so a keyword added after the last page, when the source is empty,
    // does not wipe the colours of the text still shown.
    if (text.empty()) return;
    keywordColors.clear();
    for (const KeywordDataSet& entry : keywords) {
        if (entry.keyword.empty()) continue;
        const int keyLength = static_cast<int>(engine::utf8ToUtf16(entry.keyword).size());
        // Matches do not overlap: "aa" in "aaa" colours only the first two letters. As line breaks
        // were removed, a word split over two lines is still found.
        for (size_t at = text.find(entry.keyword); at != std::string::npos;
             at = text.find(entry.keyword, at + entry.keyword.size())) {
            // find gives a byte offset, while colours are kept by UTF-16 unit, so the text before
            // the match is converted and measured. In "été bleu" the word "bleu" starts at byte 6
            // but at unit 4, and units 4 to 7 are coloured.
            const int i = static_cast<int>(engine::utf8ToUtf16(std::string_view(text).substr(0, at)).size());
            // Where keywords overlap or repeat, the entry added later overwrites the earlier
            // colour.
            for (int j = 0; j < keyLength; ++j) keywordColors[i + j] = entry.color;
        }
    }
}

void LabelAttributedBMFont::refreshColors() {
    // Keyword indices leave the newlines out, so count only the letters that are not line breaks.
    // Indices are UTF-16 units; a character outside the basic plane takes two of them.
    int index = 0;
    for (int i = 0; i < getStringLength(); ++i) {
        engine::LabelLetter* letter = getLetter(i);
        // In "ab\ncd" the letters a, b, c, d get 0, 1, 2, 3, the same numbers searchKeywordsIndex
        // stored.
        if (letter->getChar() == U'\n') continue;
        // A keyword letter shows its colour as it stands, at full opacity: the label's colour is not multiplied in.
        auto found = keywordColors.find(index);
        if (found != keywordColors.end()) letter->setOwnColor(engine::Color4B(found->second, 255));
        else letter->clearOwnColor();
        index += letter->getChar() > 0xFFFF ? 2 : 1;
    }
}
