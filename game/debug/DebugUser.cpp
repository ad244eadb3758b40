/*
 * Button rows edit the two currencies and the event flags of the save data and act on files
 * through the platform layer. The box's number is stored in inputNo on return, and the rows that
 * need a number check its range themselves, since currencies accept 0 and event flags run from 1
 * to 32. Currency rows assign the save fields directly, while flags are switched through
 * setEventFlag. The gold and charge captions follow by themselves, because update rewrites them
 * from the save data while seq and step are 0.
 */
#include "game/debug/DebugUser.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "game/data/save/Playdata.h"
#include "game/debug/DebugEditorKit.h"
#include "game/platform/Pif.h"

namespace zr {

DebugUser* DebugUser::createLayer() { return engine::makeAutoreleased<DebugUser>(); }

void DebugUser::onEnter() { LayerBase::onEnter(); }

void DebugUser::onExit() { LayerBase::onExit(); }

void DebugUser::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

void DebugUser::editBoxEditingDidBegin(engine::ui::EditBox* box) { debugkit::logEvent(box, "DidBegin !"); }

void DebugUser::editBoxEditingDidEnd(engine::ui::EditBox* box) { debugkit::logEvent(box, "DidEnd !"); }

void DebugUser::editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) {
    debugkit::logEvent(box, "TextChanged, text: " + text + " ");
}

void DebugUser::editBoxReturn(engine::ui::EditBox* box) {
    debugkit::logEvent(box, "was returned !");
    inputNo = debugkit::parseNumber(box->getText());
}

bool DebugUser::init() {
    if (!debugkit::initEditor(this, kTagLayer, this)) return false;
    using namespace debugkit;
    // The gold and charge rows start without a caption, and seqInit fills them by tag. Each pairs
    // with the row on its right, which sets the maximum without using the box.
    addRow(this, kColumnLeft, kRowY[0], "", kTagGold, [this] { applyGold(); });
    addRow(this, kColumnRight, kRowY[0], "ゴル最大取得", 0, [this] { maxGold(); });
    addRow(this, kColumnLeft, kRowY[1], "", kTagCharge, [this] { applyCharge(); });
    addRow(this, kColumnRight, kRowY[1], "ダマー最大取得", 0, [this] { maxCharge(); });
    addRow(this, kColumnLeft, kRowY[2], "全てのイベント有効", 0, [this] { enableAllEvents(); });
    addRow(this, kColumnLeft, kRowY[3], "指定イベントまで有効", 0, [this] { enableEventsUpTo(); });
    addRow(this, kColumnLeft, kRowY[4], "指定イベントを有効", 0, [this] { enableEvent(); });
    addRow(this, kColumnRight, kRowY[2], "キャッシュ表示", 0, [] { zr_pif::Pif::getIns()->logCachePath(); });
    addRow(this, kColumnRight, kRowY[3], "パッケージ削除", 0, [this] { deletePackages(); });
    addRow(this, kColumnRight, kRowY[4], "全てのイベント無効", 0, [this] { disableAllEvents(); });
    return true;
}

void DebugUser::seqInit(float) {
    if (step != 0) return;
    const SPlaydataBody& body = Playdata::getIns()->getPdata();
    debugkit::setLabel(this, kTagGold, "ゴル:" + std::to_string(body.gold));
    debugkit::setLabel(this, kTagCharge, "ダマー:" + std::to_string(body.charge));
}

void DebugUser::applyGold() {
    // Zero is accepted, so gold can be emptied; a negative number changes nothing.
    if (inputNo >= 0) Playdata::getIns()->getPdataForDebug().gold = inputNo;
}

void DebugUser::maxGold() { Playdata::getIns()->getPdataForDebug().gold = Playdata::kMoneyMax; }

void DebugUser::applyCharge() {
    if (inputNo >= 0) Playdata::getIns()->getPdataForDebug().charge = inputNo;
}

void DebugUser::maxCharge() { Playdata::getIns()->getPdataForDebug().charge = Playdata::kMoneyMax; }

void DebugUser::enableAllEvents() {
    for (int32_t f = 1; f <= 32; ++f) Playdata::getIns()->setEventFlag(static_cast<EEventFlag>(f), true);
}

// Gives an exact prefix: with 5 in the box, flags 1 to 5 end on and the others off, whatever was
// set before. enableEvent with 5 adds flag 5 and leaves the rest alone.
void DebugUser::enableEventsUpTo() {
    Playdata* playdata = Playdata::getIns();
    playdata->getPdataForDebug().eventFlags.fill(false);
    // The flags are already cleared at this point, so 0 or 33 in the box leaves them all off.
    if (inputNo < 1 || inputNo > 32) return;
    for (int32_t f = 1; f <= inputNo; ++f) playdata->setEventFlag(static_cast<EEventFlag>(f), true);
}

void DebugUser::enableEvent() {
    // Out-of-range numbers are dropped before the cast, so no flag outside 1 to 32 is passed on.
    if (inputNo >= 1 && inputNo <= 32) Playdata::getIns()->setEventFlag(static_cast<EEventFlag>(inputNo), true);
}

void DebugUser::disableAllEvents() {
    for (int32_t f = 1; f <= 32; ++f) Playdata::getIns()->setEventFlag(static_cast<EEventFlag>(f), false);
}

void DebugUser::deletePackages() {
    const std::string folder = debugkit::packageFolder(zr_pif::Pif::getIns()->getASPath());
    // An empty name means there is no folder to work on; returning here keeps an empty path from
    // reaching deleteFolder.
    if (folder.empty()) {
        engine::logWarn("DebugUser", "no app-storage folder: the package folder is not deleted");
        return;
    }
    zr_pif::Pif::getIns()->deleteFolder(folder);
}

}  // namespace zr
