// The battle scene's loading sequence: the battle downloads, the set-up of the field, the preload, and the
// two windows of a failed download (reconnect or give up, then reconnect or go back to the title).

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/loading/LayerLoading.h"
#include "game/platform/Pif.h"
#include "game/scenes/title/SceneTitle.h"

namespace zr {

namespace {
const engine::Vec2 kWindowCentre(600, 360);

// The windows' texts are the host's own, as the loading layer's are.
std::string text(const char* key) { return zr_pif::Pif::getIns()->getLocalized(key); }
}  // namespace

void SceneGame::seqLoad(float) {
    if (step == 0) {
        SVariables vars;
        vars.num2 = game.questNo;
        auto* loading = LayerLoading::createLayer(
            ELayerLoadingGameDL, [this](ELayerLoadingResult r) { loaded(static_cast<int>(r)); }, &vars);
        if (loading) layerZ2->addChild(loading);
        step = -1;
    } else if (step == 1) {
        showReturnTitle();
        step = -1;
    }
}

void SceneGame::loaded(int result) {
    if (result != ELayerLoadingResultDone) {
        showLoadFailure(result);
        return;
    }
    MngGame::getIns()->init(game);
    SVariables vars;
    vars.num2 = game.questNo;
    // The preload's result is not examined: the battle goes on in every case.
    auto* preload = LayerLoading::createLayer(ELayerLoadingGameMain, [this](ELayerLoadingResult) { setSeq(2); }, &vars);
    if (preload) layerZ2->addChild(preload);
    else setSeq(2);
}

void SceneGame::showLoadFailure(int result) {
    const char* key = result == ELayerLoadingResultNoNetwork ? "system_network_error" : "system_dl_error";
    auto* window = LayerMsgWindow::createLayer(
        text(key),
        [this](bool reconnect) {
            if (reconnect) setSeq(1);
            else step = 1;
        },
        ELayerMsgWindow::YesNo, true, engine::TextHAlignment::CENTER, kWindowCentre);
    if (!window) return;
    window->setTitle(text("word_reconnect"), text("word_stop"));
    layerZ2->addChild(window);
}

void SceneGame::showReturnTitle() {
    auto* window = LayerMsgWindow::createLayer(
        text("system_return_title"),
        [this](bool reconnect) {
            if (reconnect) setSeq(1);
            else engine::Director::getInstance()->replaceScene(SceneTitle::createScene());
        },
        ELayerMsgWindow::YesNo, true, engine::TextHAlignment::CENTER, kWindowCentre);
    if (!window) return;
    window->setTitle(text("word_reconnect"), text("word_ok"));
    layerZ2->addChild(window);
}

}  // namespace zr
