/*
 * Builds a window that shows one item's numbers as rows of text. The init step works out the
 * item's kind, copies its element and adds the tagged frame, then hands the item to the filler for
 * that kind. Each filler sends its rows through showStatus, which takes wording, colour and offset
 * from statusRowLook and places the labels, and ends with the element row. The frame has to be a
 * child before a row is drawn, because the drawing methods look it up by tag. The item pointer is
 * not kept, so later changes to the item do not reach the window.
 */
#include "game/shop/windows/LayerItemStatus.h"

#include <cmath>
#include <sstream>

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Weapon.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/shop/windows/ItemIcons.h"

namespace zr {
namespace {
const engine::Size kWindowSize(500, 300);
constexpr const char* kFont = "FAMania.ttf";
const engine::Color3B kGreen(50, 128, 0), kRed(230, 0, 0), kBlack(0, 0, 0);

// Answers null, with nothing added to the window, when the label cannot be made, so a caller that
// goes on to style the label must test it first. The anchor decides which point of the text sits
// on position: (0, 1) is its top left corner, (1, 1) its top right.
engine::Label* addLabel(engine::Node* window, const std::string& text, float size, const engine::Color3B& colour,
                        const engine::Vec2& anchor, const engine::Vec2& position) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    window->addChild(label);
    return label;
}

// Slots a weapon or armour shows: the opened count when it is owned, else what a newly owned one opens.
uint32_t slotsOf(EItemKind kind, uint32_t no) {
    Playdata* save = Playdata::getIns();
    CmUtil* util = CmUtil::getIns();
    if (kind == EItemKind::Weapon) {
        const uint32_t open = save->getWeaponSlot(no);
        // An opened count of 0 is read as not owned and falls through to the data record's own
        // count.
        if (open != 0) return open;
        const SDataWeapon* record = util->getDataWeapon(no);
        // A number without a record shows 0 slots.
        return record ? record->parts : 0;
    }
    const uint32_t open = save->getArmorSlot(no);
    if (open != 0) return open;
    const SDataArmor* record = util->getDataArmor(no);
    return record ? record->parts : 0;
}
}  // namespace

StatusRowLook statusRowLook(int value, float rate, const std::string& unit, bool plusSign, float fontSize) {
    StatusRowLook look;
    // Cut to whole pixels towards zero: size 22 gives -11, size 21 gives -10 and not -10.5.
    const float half = static_cast<float>(static_cast<int>(-0.5f * fontSize));
    if (value >= 1) {
        // Built from its sign up: a sign + text (or an assignment) draws a false overlap warning from GCC 12 at -O2.
        std::string text(plusSign ? "+" : " ");
        text += std::to_string(value);
        text += unit;
        look.valueText = std::move(text);
        // At size 22 a value of 5 with a plus sign starts 11 left of the middle; without one it
        // starts at the middle behind a blank.
        look.valueOffset = plusSign ? half : 0.0f;
        look.valueColor = kGreen;
    } else if (value == 0) {
        look.valueText = "0" + unit;
        // Zero has neither sign nor blank in front, so it starts half a font size to the right
        // instead, 11 at size 22.
        look.valueOffset = 0.5f * fontSize;
        look.valueColor = kBlack;
    } else {
        // The minus sign comes from to_string, so a negative value takes the same left shift as
        // one with a plus sign.
        look.valueText = std::to_string(value) + unit;
        look.valueOffset = half;
        look.valueColor = kRed;
    }
    // Exactly 1 means no rate to show; rows that have none, such as the slot count, pass 1.0f to
    // keep the right end empty.
    if (rate != 1.0f) {
        std::ostringstream text;
        // The stream's default format drops trailing zeros, so 1.50 reads 1.5 and 2.0 reads 2.
        text << '\x08' << "x  " << rate;
        look.showRate = true;
        look.rateText = text.str();
        look.rateColor = rate > 1.0f ? kGreen : kRed;
    }
    return look;
}

LayerItemStatus* LayerItemStatus::createLayer(Item* item, bool animate, EItemKind slotKind,
                                              const engine::Vec2& position) {
    auto* layer = new LayerItemStatus();
    // A failed init is deleted here directly, since the layer has not yet been handed to
    // autorelease; after that call the caller must not delete it.
    if (!layer->init(item, animate, slotKind, position)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerItemStatus::init(Item* item, bool animated, EItemKind slot, const engine::Vec2& position) {
    if (!LayerBase::init()) return false;
    slotKind = slot;
    animate = animated;
    setTag(kTagLayer);
    // The static casts below rely on this answer naming the item's real class. For a result
    // outside the three kinds, kind stays None and element 0, and no row is drawn.
    const EItemKind found = itemKindOf(item);
    if (found == EItemKind::Weapon) {
        kind = found;
        element = static_cast<Weapon*>(item)->getData().element;
    } else if (found == EItemKind::Armor) {
        kind = found;
        element = static_cast<Armor*>(item)->getData().element;
    } else if (found == EItemKind::Parts) {
        kind = found;
        element = static_cast<Parts*>(item)->getData().element;
    }
    engine::Scale9Sprite* frame = dialog::makeWindow("ui_utility_window_detail.png", kWindowSize);
    frame->setPosition(position);
    frame->setTag(kTagWindow);
    addChild(frame);
    if (animate) {
        // Starts with no height at full width and grows to full size. The rows added further down
        // are children of the frame, so they unfold with it although the action is set up before
        // they exist.
        frame->setScale(1.0f, 0.0f);
        frame->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)));
        Sound::getIns()->play(ESoundSe(24), false);
    }
    if (kind == EItemKind::Parts) showParts(item);
    else if (kind == EItemKind::Armor) showArmor(item);
    else if (kind == EItemKind::Weapon) showWeapon(item);
    return true;
}

// Finds the frame by its tag on each call instead of keeping a pointer; the callers test for null
// before they draw.
engine::Node* LayerItemStatus::window() const { return getChildByTag(kTagWindow); }

void LayerItemStatus::showStatus(const std::string& label, float fontSize, int row, int value, float rate,
                                 const std::string& unit, bool plusSign) {
    engine::Node* frame = window();
    if (label.empty() || !frame) return;
    // The font size is also the row pitch. Row 0 has its top at 290, 10 below the window's upper
    // edge; at size 22 row 10 lands at 290 - 220 = 70.
    const float y = 290.0f - static_cast<float>(row) * fontSize;
    const float w = frame->getContentSize().width;
    addLabel(frame, label, fontSize, kBlack, engine::Vec2(0, 1), engine::Vec2(20, y));
    const StatusRowLook look = statusRowLook(value, rate, unit, plusSign, fontSize);
    addLabel(frame, look.valueText, fontSize, look.valueColor, engine::Vec2(0, 1),
             engine::Vec2(w * 0.5f + look.valueOffset, y));
    // Anchored at its right end, 10 inside the frame, so a longer rate grows to the left and never
    // past the edge.
    if (look.showRate) addLabel(frame, look.rateText, fontSize, look.rateColor, engine::Vec2(1, 1), engine::Vec2(w - 10, y));
}

void LayerItemStatus::showElemnt() {
    engine::Node* frame = window();
    if (!frame) return;
    zrutil::Util* util = zrutil::Util::getIns();
    addLabel(frame, util->getLocalized("word_element"), 22, kBlack, engine::Vec2(0, 1), engine::Vec2(20, 35));
    engine::Color3B colour;
    std::string word;
    // Fills colour and word for the stored element; both go straight into the label below.
    CmUtil::getIns()->getElement(element, colour, word);
    engine::Label* name = addLabel(frame, word, 22, colour, engine::Vec2(0, 1),
                                   engine::Vec2(frame->getContentSize().width * 0.5f, 35));
    // The word stays without an outline for element 0 and for numbers above 12.
    if (!name || element < 1 || element > 12) return;
    // Dark grey unless the element is 2 or 6, which get a near-white edge, or 4, which gets a
    // black one.
    engine::Color4B outline(50, 50, 50, 255);
    if (element == 2 || element == 6) outline = engine::Color4B(240, 240, 240, 255);
    else if (element == 4) outline = engine::Color4B(0, 0, 0, 255);
    name->enableOutline(outline, 1);
}

// Takes rows 0 to 3. The kind's own rows start at 5, so row 4 stays blank as a gap between the
// groups.
void LayerItemStatus::showBaseStatus(const SDataItem& d, float fontSize, bool plusSign) {
    zrutil::Util* u = zrutil::Util::getIns();
    showStatus(u->getLocalized("word_power"), fontSize, 0, d.status.atk, d.rate.atk, "", plusSign);
    showStatus(u->getLocalized("word_guard"), fontSize, 1, d.status.def, d.rate.def, "", plusSign);
    showStatus(u->getLocalized("word_energy"), fontSize, 2, d.status.en, d.rate.en, "", plusSign);
    showStatus(u->getLocalized("word_vitality"), fontSize, 3, d.status.hp, d.rate.hp, "", plusSign);
}

void LayerItemStatus::showWeapon(Item* item) {
    // The method is public and can be called with something other than a weapon; the checked cast
    // turns null or another class into no rows at all.
    auto* weapon = dynamic_cast<Weapon*>(item);
    if (!weapon) return;
    const SDataWeapon& d = weapon->getData();
    zrutil::Util* u = zrutil::Util::getIns();
    const float f = 22;
    showBaseStatus(d, f, false);
    showStatus(u->getLocalized("word_reticle"), f, 5, d.statusAssist.reticle, d.rateAssist.reticle, "%", false);
    showStatus(u->getLocalized("word_rapid"), f, 6, d.statusAssist.rapid, d.rateAssist.rapid, "%", false);
    showStatus(u->getLocalized("word_charge"), f, 7, d.statusAssist.charge, d.rateAssist.charge, "%", false);
    showStatus(u->getLocalized("word_accuracy"), f, 8, d.statusAssist.accuracy, d.rateAssist.accuracy, "%", false);
    // The slot count has no rate of its own, hence the fixed 1.0f. Row 9 is left blank above it.
    showStatus(u->getLocalized("word_chip"), f, 10, static_cast<int>(slotsOf(EItemKind::Weapon, d.no)), 1.0f, "",
               false);
    showElemnt();
}

void LayerItemStatus::showArmor(Item* item) {
    // The same check as for weapons: anything that is not an armour draws nothing, not even the
    // element row.
    auto* armor = dynamic_cast<Armor*>(item);
    if (!armor) return;
    const SDataArmor& d = armor->getData();
    zrutil::Util* u = zrutil::Util::getIns();
    const float f = 22;
    showBaseStatus(d, f, false);
    showStatus(u->getLocalized("word_heal"), f, 5, d.statusAssist.heal, d.rateAssist.heal, "/s", false);
    showStatus(u->getLocalized("word_barier"), f, 6, d.statusAssist.barier, d.rateAssist.barier, "%cut", false);
    showStatus(u->getLocalized("word_dash"), f, 7, d.statusAssist.dash, d.rateAssist.dash, "%", false);
    showStatus(u->getLocalized("word_collect"), f, 8, d.statusAssist.collect, d.rateAssist.collect, "%", false);
    showStatus(u->getLocalized("word_chip"), f, 10, static_cast<int>(slotsOf(EItemKind::Armor, d.no)), 1.0f, "",
               false);
    showElemnt();
}

void LayerItemStatus::showParts(Item* item) {
    auto* parts = dynamic_cast<Parts*>(item);
    if (!parts) return;
    const SDataParts& d = parts->getData();
    zrutil::Util* u = zrutil::Util::getIns();
    // Smaller than for weapons and armours because the rows run down to 13. At 18 the last one
    // starts at 290 - 234 = 56, above the element row at 35; at 22 it would start at 4.
    const float f = 18;
    showBaseStatus(d, f, true);
    // A slot kind of None lets both groups through, so a part viewed outside a slot shows its full
    // effect.
    const bool weaponGroup = slotKind == EItemKind::None || slotKind == EItemKind::Weapon;
    const bool armorGroup = slotKind == EItemKind::None || slotKind == EItemKind::Armor;
    // A group the slot rules out keeps its labels but reads 0 without a rate.
    auto row = [&](const char* key, int r, bool shown, int value, float rate, const char* unit) {
        showStatus(u->getLocalized(key), f, r, shown ? value : 0, shown ? rate : 1.0f, unit, true);
    };
    const SStatusAssist& s = d.statusAssist;
    const SRateAssist& a = d.rateAssist;
    row("word_reticle", 5, weaponGroup, s.reticle, a.reticle, "%");
    row("word_rapid", 6, weaponGroup, s.rapid, a.rapid, "%");
    row("word_charge", 7, weaponGroup, s.charge, a.charge, "%");
    row("word_accuracy", 8, weaponGroup, s.accuracy, a.accuracy, "%");
    // For a part meant for a weapon slot, a heal of 3 reaches showStatus as 0 with rate 1 and
    // reads 0/s in black.
    row("word_heal", 10, armorGroup, s.heal, a.heal, "/s");
    row("word_barier", 11, armorGroup, s.barier, a.barier, "%cut");
    row("word_dash", 12, armorGroup, s.dash, a.dash, "%");
    row("word_collect", 13, armorGroup, s.collect, a.collect, "%");
    showElemnt();
}

void LayerItemStatus::removeLayer(const std::function<void()>& done, bool animated) {
    if (closing) return;
    // Set before the close starts, so a second call during the closing animation cannot start
    // another one or pass on its own done.
    closing = true;
    engine::Node* frame = window();
    if (animated && frame) Sound::getIns()->play(ESoundSe(25), false);
    // The action flattens the height to 0 and keeps the width, the opening played backwards.
    dialog::runClose(this, frame, animated,
                     engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f, 0.0f)), done);
}

void LayerItemStatus::seqInit(float) {
    // Moves step off 0 on the first pass; later calls find -1 and change nothing.
    if (step == 0) step = -1;
}

void LayerItemStatus::onEnter() { LayerBase::onEnter(); }
void LayerItemStatus::onExit() { LayerBase::onExit(); }

void LayerItemStatus::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
