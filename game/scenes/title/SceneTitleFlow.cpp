// The title's start-up chain: the tap, the two loading layers and their answers, the save data and the fade
// to the stage map.

#include <algorithm>
#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"
#include "game/scenes/stage/SceneStage.h"
#include "game/scenes/title/SceneTitle.h"

namespace zr {
namespace {

const engine::Vec2 kWindowAt(600, 360);
constexpr int kZUpdateWindow = 4;   // the state check's windows
constexpr int kZPackageWindow = 2;  // the package check's windows
constexpr float kStoreCaptionSize = 28;

// The save file's name in the app storage, as the save data writes it.
constexpr const char* kSaveFile = "playdata.dat";

// Also a file the host holds but cannot read: loading it is what blocks saving over it.
bool saveFileExists() {
    zr_pif::Bytes bytes;
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    pif->readFile(kSaveFile, bytes, true);
    return !bytes.empty() || pif->getFileState(kSaveFile, true) == zr_pif::FileState::Unreadable;
}

}  // namespace

bool SceneTitle::onTap(engine::Touch*) {
    // Only the title's own listeners pause: the tap effect and the windows of the chain live on other layers.
    engine::Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this, true);
    Sound::getIns()->play(ESoundSeButton, false);
    if (engine::Node* prompt = getChildByTag(kTagPrompt)) prompt->setVisible(false);
    setSeq(kSeqLoading);
    return true;
}

void SceneTitle::seqInit(float) {}

void SceneTitle::seqLoading(float) {
    switch (step) {
        case 0:
            if (LayerLoading* loading = LayerLoading::createLayer(
                    ELayerLoadingState, [this](ELayerLoadingResult r) { answerState(r); }, nullptr))
                layerZ2->addChild(loading);
            setStep(-1);
            break;
        case 1:
            if (LayerLoading* loading = LayerLoading::createLayer(
                    ELayerLoadingPackage, [this](ELayerLoadingResult r) { answerPackage(r); }, nullptr))
                layerZ2->addChild(loading);
            setStep(-1);
            break;
        case 2:
            engine::Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this, true);
            if (engine::Node* prompt = getChildByTag(kTagPrompt)) prompt->setVisible(true);
            setSeq(kSeqInit);
            break;
        default: break;
    }
}

void SceneTitle::answerState(ELayerLoadingResult result) {
    switch (result) {
        case ELayerLoadingResultDone:
        case ELayerLoadingResultDoneOldMaintenance: setStep(1); break;
        case ELayerLoadingResultUpdate: showUpdateRequired(); break;
        case ELayerLoadingResultMaintenance: showFailure("system_maintenance", kZUpdateWindow); break;
        case ELayerLoadingResultNoNetwork: showFailure("system_network_error", kZUpdateWindow); break;
        default: showFailure("system_error", kZUpdateWindow); break;
    }
}

void SceneTitle::answerPackage(ELayerLoadingResult result) {
    switch (result) {
        case ELayerLoadingResultDone:
            loadSaveData();
            // Whatever the save data says of the music volume, the title keeps its own until the fade.
            Sound::getIns()->setVolumeBGM(bgmVolume);
            if (Playdata::getIns()->isSaveBlocked()) {
                showSaveBlocked();
            } else {
                setSeq(kSeqNext);
            }
            break;
        case ELayerLoadingResultStop: showFailure("system_dl_stop", kZPackageWindow); break;
        case ELayerLoadingResultNoNetwork: showFailure("system_network_error", kZPackageWindow); break;
        default: showFailure("system_error", kZPackageWindow); break;
    }
}

// A save-data object can exist before this point: made early with the new-game defaults (the developer
// menus), or kept from an earlier visit of the title. Only an object already in step with the save file
// goes on as it is; one that is not is replaced by the file's contents whenever there is a file, so that
// new-game defaults can never be saved over the player's progress. Without a file the object in memory
// is all there is, and it stays.
void SceneTitle::loadSaveData() {
    if (!Playdata::existIns()) {
        Playdata::getIns()->load();
    } else if (!Playdata::getIns()->isInStepWithFile() && !Playdata::getIns()->isSaveBlocked() && saveFileExists()) {
        // The file is read into a fresh object, as at the first load: reading it over changed data
        // would merge the two (counts, flags, best scores) instead of restoring the file.
        Playdata::destroyIns();
        Playdata::getIns()->load();
    }
    engine::Director::getInstance()->setDisplayStats(Playdata::getIns()->getPdata().debugFlags[EDebugFlagFrameStats]);
}

void SceneTitle::seqNext(float) {
    switch (step) {
        case 0:
            setStep(1);
            break;
        case 1:
            bgmVolume = std::max(0.0f, bgmVolume - kFadeStep);
            Sound::getIns()->setVolumeBGM(bgmVolume);
            if (bgmVolume <= 0.0f) setStep(2);
            break;
        case 2:
            engine::Director::getInstance()->replaceScene(SceneStage::createScene());
            setStep(-1);
            break;
        default: break;
    }
}

void SceneTitle::showFailure(const char* key, int z) {
    LayerMsgWindow* window =
        LayerMsgWindow::createLayer(zr_pif::Pif::getIns()->getLocalized(key), [this](bool) { setStep(2); },
                                    ELayerMsgWindow::Yes, true, engine::TextHAlignment::CENTER, kWindowAt);
    if (window) {
        addChild(window, z);
    } else {
        setStep(2);  // no window can be shown: the title must not stay deaf to taps
    }
}

void SceneTitle::showSaveBlocked() {
    LayerMsgWindow* window =
        LayerMsgWindow::createLayer(zr_pif::Pif::getIns()->getLocalized("system_save_unreadable"),
                                    [this](bool) { setSeq(kSeqNext); }, ELayerMsgWindow::Yes, true,
                                    engine::TextHAlignment::CENTER, kWindowAt);
    if (window) {
        addChild(window, kZPackageWindow);
    } else {
        setSeq(kSeqNext);
    }
}

void SceneTitle::showUpdateRequired() {
    zr_pif::Pif* pif = zr_pif::Pif::getIns();
    LayerMsgWindow* window = LayerMsgWindow::createLayer(
        pif->getLocalized("system_app_update"),
        [this](bool yes) {
            if (yes) {
                const LaunchConfig& config = LaunchConfig::get();
                zr_pif::Pif::getIns()->openWebsite(
                    config.storePageFor(config.android, zrutil::Util::isDeviceJapanese()));
            }
            setStep(2);
        },
        ELayerMsgWindow::YesNo, true, engine::TextHAlignment::CENTER, kWindowAt);
    if (!window) {
        setStep(2);
        return;
    }
    window->setTitle(pif->getLocalized("system_app_store"), pif->getLocalized("word_ok"));
    window->setTitleSize(kStoreCaptionSize, 0);
    addChild(window, kZUpdateWindow);
}

}  // namespace zr
