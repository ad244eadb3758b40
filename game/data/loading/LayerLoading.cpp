/*
 * Runs as a state machine driven once per frame: init picks a sequence, update dispatches to it by
 * seq, and step holds the position inside that sequence. The shared chain signs in, reads the
 * cloud's package list, queues what is newer than the installed record, then starts and polls one
 * transfer after another. dlFiles and dlIndex carry the current pass; dlPackages, dlReplaced and
 * incompleteNames outlive the passes and decide which packages may be recorded as installed.
 * Endings go through runDownloadEnd, which closes the window, and finishEnd, which calls the
 * creator back and removes the layer.
 */
#include "game/data/loading/LayerLoading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/loading/LoadingWindows.h"
#include "game/data/loading/PackagePath.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {

constexpr const char* kLogTag = "LayerLoading";
// Compared with names that carry no folder. This one name stands for two files, one per language
// folder, so it is expanded wherever it is queued.
constexpr const char* kLocalizable = "Localizable.atc";
// Counted in frames, not seconds: about five seconds at 60 frames per second, and longer when the
// frame rate drops.
constexpr int32_t kStopWaitFrames = 300;

// A package number or version as the database holds it: a whole JSON number or decimal text, from 1 to
// 2^31 - 1. Anything else (negative, fractional, wider, an array) is no version.
std::optional<uint32_t> cloudNumber(const host::cloud::DataSnapshot& node) {
    const nlohmann::json& value = node.value();
    if (value.is_string()) return Package::parseNumber(value.get<std::string>());
    double number = 0;
    // The cap of 2^40 lies far above the accepted maximum, so a huge value is still refused, yet
    // the conversion to double stays exact. The unsigned test comes first because
    // is_number_integer is also true for unsigned values.
    if (value.is_number_unsigned()) number = static_cast<double>(std::min<uint64_t>(value.get<uint64_t>(), 1ull << 40));
    else if (value.is_number_integer()) number = static_cast<double>(std::max<int64_t>(value.get<int64_t>(), -1));
    else if (value.is_number_float()) number = value.get<double>();
    else return std::nullopt;
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too. The floor test refuses fractions: 3.0 passes as 3, while 3.5 floors to 3 and is no
    // version.
    if (!(number >= 1 && number <= Package::kMaxNumber) || std::floor(number) != number) return std::nullopt;
    return static_cast<uint32_t>(number);
}

// False while no player data instance exists, so a layer created before the save is loaded behaves
// as if the switch were off.
bool isDebugFlagOn(EDebugFlag flag) {
    return Playdata::existIns() && Playdata::getIns()->getPdata().debugFlags[static_cast<std::size_t>(flag)];
}

}  // namespace

LayerLoading* LayerLoading::createLayer(ELayerLoading kind, const std::function<void(ELayerLoadingResult)>& callback,
                                        const SVariables* variables) {
    auto* layer = new LayerLoading();
    if (!layer->init(kind, callback, variables)) {
        // Deleted directly because the layer has not been handed to the autorelease pool yet;
        // after autorelease this would free it twice.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerLoading::~LayerLoading() = default;

bool LayerLoading::init(ELayerLoading k, const std::function<void(ELayerLoadingResult)>& cb,
                        const SVariables* vars) {
    kind = k;
    // Kinds 3 to 7 lie over the creator's scene with a fully transparent colour. The others,
    // including values above 7, get an opaque black ground and the star effect.
    const bool quiet = kind >= ELayerLoadingPackage && kind <= ELayerLoadingState;
    if (quiet) {
        if (!LayerBase::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    } else {
        if (!LayerBase::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
        viewEffect();
    }
    setTag(kTagLoadingLayer);
    setContentSize(engine::Size(1136, 740));
    callback = cb;
    if (vars) variables = *vars;

    switch (kind) {
        case ELayerLoadingGameDL:
        case ELayerLoadingPackage:
        case ELayerLoadingQuest:
        case ELayerLoadingShop:
        case ELayerLoadingReward:
        case ELayerLoadingState:
            if (zr_pif::Pif::getIns()->isNetworkOnline()) {
                // Kinds 3 to 7 run sequences 4 to 8, so a new kind in this range needs a matching
                // case in update.
                setSeq(kind == ELayerLoadingGameDL ? 2 : kind + 1);
            } else {
                // The offline result is only stored here; seqInit reports it from a later update,
                // so the creator is not called back while createLayer is still running.
                result = ELayerLoadingResultNoNetwork;
                setSeq(0);
            }
            break;
        case ELayerLoadingGameMain:
            setSeq(3);
            break;
        default:
            viewLoading();
            setSeq(0);
            break;
    }
    isHideStop = kind != ELayerLoadingPackage;
    // Comes last so that it overrides the sequence chosen above. seqInit tests the same switch
    // before the stored result, so even an offline layer reports Done.
    if (isDebugFlagOn(EDebugFlagLocalResources)) setSeq(0);
    return true;
}

void LayerLoading::update(float dt) {
    LayerBase::update(dt);
    // The storage thread only leaves a number behind; the window is touched here, on the frame
    // thread. Taking it resets the value to -1, so one report is shown once. Done before the
    // sequence, so a 0 or 100 set by the sequence in this frame is not overwritten by an older
    // report.
    const int percent = cloud.takePercent();
    if (percent >= 0) setDLFile(static_cast<uint32_t>(percent));
    switch (seq) {
        case 0: seqInit(dt); break;
        case 1: seqStop(dt); break;
        case 2: seqGameDL(dt); break;
        case 3: seqGameMain(dt); break;
        case 4: seqPackage(dt); break;
        case 5: seqQuest(dt); break;
        case 6: seqShop(dt); break;
        case 7: seqResult(dt); break;
        case 8: seqState(dt); break;
        default: break;
    }
}

void LayerLoading::seqInit(float) {
    if (step != 0) return;
    // Leaves step 0 at once so the report happens a single time. With no switch and no stored
    // result, as for the splash, nothing is reported.
    step = -1;
    if (isDebugFlagOn(EDebugFlagLocalResources)) {
        runDownloadEnd(ELayerLoadingResultDone);
    } else if (result != ELayerLoadingResultNone) {
        runDownloadEnd(result);
    }
}

void LayerLoading::seqStop(float) {
    switch (step) {
        case 0:
            stopCount = 0;
            if (cloud.isDownloading) {
                cloud.isStop = true;
                step = 1;
            } else {
                step = 2;
            }
            break;
        // The counter advances only while the transfer still runs, because of the short-circuit.
        // The wait is given up on frame 301.
        case 1:
            // The storage cancels at its next report; a transfer that reports no more is given up.
            if (!cloud.isDownloading || ++stopCount > kStopWaitFrames) step = 2;
            break;
        case 2:
            step = -1;
            cloud.cancelTransfer();
            runDownloadEnd(ELayerLoadingResultStop);
            break;
        default:
            break;
    }
}

// Called on each frame in which an awaited operation has not succeeded. An outright failure is
// asked for first, so it ends the layer at once instead of after the stall time. Without a
// download window the layer may be gone when this returns true, so callers must not touch members
// afterwards.
bool LayerLoading::endWhenWaitFails(float dt) {
    const EDownloadFailure failure = cloud.waitFailure();
    if (failure != EDownloadFailure::None) {
        // Waiting on brings nothing: the creator shows its message now.
        if (failure == EDownloadFailure::LocalFile) {
            engine::logError(kLogTag, "downloads cannot be stored in " + zr_pif::Pif::getIns()->getASPath() +
                                          "Package/; reporting the failure");
        } else {
            engine::logWarn(kLogTag, failure == EDownloadFailure::Network
                                         ? "the cloud cannot be reached; reporting no network"
                                         : "the cloud answered with an error; reporting the failure");
        }
        // No chain step has the value -1, so the updates that still arrive while the window closes
        // do nothing. It is set before runDownloadEnd because that call may remove the layer.
        step = -1;
        cloud.cancelTransfer();
        runDownloadEnd(failure == EDownloadFailure::Network ? ELayerLoadingResultNoNetwork
                                                            : ELayerLoadingResultFailed);
        return true;
    }
    // Adds this frame's time to the wait, so it must run at most once per frame.
    if (!cloud.tickStall(dt)) return false;
    engine::logWarn(kLogTag, "the cloud made no progress for " + std::to_string(int(DownloadEngine::kStallSeconds)) +
                                 " s; reporting no network");
    step = -1;
    cloud.cancelTransfer();
    runDownloadEnd(ELayerLoadingResultNoNetwork);
    return true;
}

// The steps run in the order 1, 2, 6, 7, 3, then alternate between 4 and 5 for each file. With two
// files that is 4, 5, 4, 5, 4, and the last 4 returns true. It returns true again on each later
// call until the caller changes step or the lists.
bool LayerLoading::stepDownloadChain(float dt, bool test) {
    switch (step) {
        case 1:
            setupAuth();
            step = 2;
            break;
        case 2:
            if (recAuth()) step = 6;
            else endWhenWaitFails(dt);
            break;
        case 6:
            setupDB("packageversion");
            step = 7;
            break;
        case 7:
            if (recDB()) {
                // Must come before step 3: it appends the outdated files to dlFiles, whose size
                // decides whether a window is shown and which total it gets.
                setDBResult(cloud.dbSnapshot());
                step = 3;
            } else {
                endWhenWaitFails(dt);
            }
            break;
        case 3:
            // The result is not needed: with an empty list nothing is prepared, and step 4 then
            // ends the pass straight away.
            setupDLStorage();
            setDLMulchText();
            step = 4;
            break;
        case 4:
            if (dlIndex < dlFiles.size()) {
                runDLStorage(test);
                step = 5;
            } else {
                return true;
            }
            break;
        case 5:
            if (recDLStorage()) step = 4;
            else endWhenWaitFails(dt);
            break;
        default:
            break;
    }
    return false;
}

void LayerLoading::setupDB(const std::string& path) {
    cloud.setupDB(path);
    // Both lists belong to the last read. Without this a second pass would append the same
    // packages again.
    testFiles.clear();
    packageVersions.clear();
}

// Empty when the file found through the search paths does not lie in the package folder, for
// instance one that ships with the application; callers skip such a name.
std::string LayerLoading::resolvePackagePath(const std::string& name) {
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(name);
    return PackagePath::relativeOf(zr_pif::Pif::getIns()->getASPath(), full);
}

void LayerLoading::pushBothLocalizable(std::vector<std::string>& list) {
    list.emplace_back("Language/ja.lproj/Localizable.atc");
    list.emplace_back("Language/en.lproj/Localizable.atc");
}

// Adds to dlFiles only candidates, that is wanted files already on the device. Missing files were
// queued earlier by the list builders. A null snapshot leaves the lists unchanged.
void LayerLoading::setDBResult(const host::cloud::DataSnapshot* snapshot) {
    if (!snapshot) return;
    zrutil::Util* util = zrutil::Util::getIns();
    for (const host::cloud::DataSnapshot& child : snapshot->children()) {
        const host::cloud::DataSnapshot versionNode = child.child("version");
        const std::optional<uint32_t> no = Package::parseNumber(child.key());
        const std::optional<uint32_t> version = cloudNumber(versionNode);
        if (!no || !version) {
            // A wrapped or negative number would be stored as such and block every later update.
            engine::logWarn(kLogTag, "package \"" + PackagePath::printable(child.key()) + "\" with version " +
                                         PackagePath::printable(versionNode.value().dump()) +
                                         " skipped: number and version must be whole numbers from 1 to 2147483647");
            continue;
        }
        SLayerLoadingPVer entry;
        entry.name = child.child("name").valueText();
        entry.no = *no;
        entry.version = *version;
        // Kept before the filters below, since recDLStorage also looks up the version of files
        // that were queued because they were missing.
        packageVersions.push_back(entry);
        if (entry.name.empty() || !PackagePath::check(entry.name, "the package list")) continue;
        const auto candidate = std::find_if(dlCandidates.begin(), dlCandidates.end(), [&](const std::string& p) {
            return util->getFileName(p) == entry.name;
        });
        if (candidate == dlCandidates.end()) continue;
        const SPackageFile* installed = Package::getIns()->getFile(entry.no);
        // With version 5 installed, a cloud version of 5 or lower is skipped and 6 is queued. A
        // package without a record is queued whatever its version.
        if (installed && installed->version >= entry.version) continue;
        const std::string relative = resolvePackagePath(entry.name);
        if (relative.empty()) continue;
        if (entry.name == kLocalizable) pushBothLocalizable(dlFiles);
        else if (PackagePath::check(relative, "the package list")) dlFiles.push_back(relative);
        else markIncomplete(relative);
    }
}

// Only the last part of each value is used; its folder comes from where the file is found on the
// device. A name that is not found there is left out.
void LayerLoading::getDBTestFiles(const host::cloud::DataSnapshot* snapshot) {
    if (!snapshot) return;
    for (const host::cloud::DataSnapshot& child : snapshot->children()) {
        const std::string value = child.valueText();
        if (value.empty()) continue;
        const std::string name = zrutil::Util::getIns()->getFileName(value);
        if (!PackagePath::check(name, "the test file list")) {
            markIncomplete(name);
            continue;
        }
        if (name == kLocalizable) {
            pushBothLocalizable(testFiles);
            continue;
        }
        const std::string relative = resolvePackagePath(name);
        if (!relative.empty() && PackagePath::check(relative, "the test file list")) testFiles.push_back(relative);
    }
}

bool LayerLoading::setupDLStorage() {
    if (dlFiles.empty()) return false;
    cloud.setupStorage();
    viewDLWindow(static_cast<uint32_t>(dlFiles.size()));
    return true;
}

// Expects dlIndex to be below the size of dlFiles, which step 4 checks.
void LayerLoading::runDLStorage(bool test) {
    setDLFile(0);
    // Drops a percentage left over from the previous file, which would otherwise appear on the new
    // file's gauge.
    cloud.progressPercent = -1;
    setDLTotal(dlIndex, static_cast<uint32_t>(dlFiles.size()));
    dlPath = dlFiles[dlIndex];
    if (!cloud.startTransfer(dlPath, test)) {
        // Refused before it started (an unsafe path, no storage): skipped like a file the cloud lacks.
        markIncomplete(dlPath);
        // The empty path tells recDLStorage that no transfer is running, so it moves on to the
        // next file without polling.
        dlPath.clear();
    }
}

// dlIndex advances exactly once for each true returned, whether the file was fetched or skipped.
bool LayerLoading::recDLStorage() {
    zrutil::Util* util = zrutil::Util::getIns();
    if (dlPath.empty()) {  // refused at the start
        setDLFile(0);
        ++dlIndex;
        return true;
    }
    switch (cloud.pollTransfer()) {
        case EDownloadPoll::Pending:
        // A failure also returns false: the caller then runs endWhenWaitFails in the same frame,
        // which finds the cause and ends the layer.
        case EDownloadPoll::Failed:
            return false;
        case EDownloadPoll::NotFound:
        case EDownloadPoll::Rejected:
            // One file the cloud lacks or that fails its checks does not end the run. The pass
            // goes on, and only that file's package stays unrecorded.
            markIncomplete(dlPath);
            setDLFile(0);
            ++dlIndex;
            return true;
        case EDownloadPoll::Done:
            break;
    }
    const std::string name = util->getFileName(dlPath);
    // A package is recorded only once every file of it queued in this phase has arrived whole.
    bool whole = incompleteNames.count(name) == 0;
    for (std::size_t i = dlIndex + 1; whole && i < dlFiles.size(); ++i) {
        // For the two Localizable.atc files the first arrival finds the second still queued and
        // records nothing; the second arrival records the package.
        if (util->getFileName(dlFiles[i]) == name) whole = false;
    }
    if (whole) {
        const auto entry = std::find_if(packageVersions.begin(), packageVersions.end(),
                                        [&](const SLayerLoadingPVer& p) { return p.name == name; });
        // A file whose name is not in the cloud list is installed but gets no record. A package
        // already recorded in this run is not written again.
        if (entry != packageVersions.end() && !dlPackages.count(entry->no)) {
            dlPackages[entry->no] = SPackageFile{entry->version, entry->name};
            recordPackage(entry->no);
        }
    }
    setDLFile(100);
    ++dlIndex;
    return true;
}

// Written at once, not when the layer ends: a crash in the middle of a long first download then costs only
// the files still to come, and the next start fetches only what is missing.
void LayerLoading::recordPackage(uint32_t no) {
    Package* package = Package::getIns();
    // Keeps the state from before this run. With version 3 installed and 5 fetched, 3 is stored
    // here so that markIncomplete can put it back.
    if (!dlReplaced.count(no)) {
        const SPackageFile* before = package->getFile(no);
        dlReplaced[no] = before ? std::optional<SPackageFile>(*before) : std::nullopt;
    }
    // The caller must have entered the package in dlPackages first; at() throws otherwise.
    const SPackageFile& file = dlPackages.at(no);
    package->setFile(no, file.name, file.version);
    package->save(false);
}

void LayerLoading::markIncomplete(const std::string& path) {
    const std::string name = zrutil::Util::getIns()->getFileName(path);
    // Names stay in this set for the life of the layer, so a later pass that fetches another file
    // of the same name cannot record the package either.
    incompleteNames.insert(name);
    // Recorded from an earlier file of the same name in this run: that package is not whole either, and its
    // record goes back to what was installed before.
    Package* package = Package::getIns();
    bool restored = false;
    for (auto it = dlPackages.begin(); it != dlPackages.end();) {
        if (it->second.name != name) {
            ++it;
            continue;
        }
        const auto replaced = dlReplaced.find(it->first);
        if (replaced != dlReplaced.end()) {
            // A package that had a record gets it back. One that had none is taken out of the map
            // directly, so the change must be flagged by hand.
            if (replaced->second) {
                package->setFile(it->first, replaced->second->name, replaced->second->version);
            } else if (package->files.erase(it->first) > 0) {
                package->isDirty = true;
            }
            dlReplaced.erase(replaced);
            restored = true;
        }
        // Also dropped here, or runDownloadEnd would write the new version again. Continuing from
        // the iterator erase returns keeps the loop valid.
        it = dlPackages.erase(it);
    }
    if (restored) package->save(false);
}

void LayerLoading::setDLMulchText() {
    const char* key = dlPhase == 0   ? "system_dl_main_download"
                      : dlPhase == 1 ? "system_dl_sub_download"
                      : dlPhase == 2 ? "system_dl_sub_download_step2"
                                     : "system_dl_check_files";
    setDLText(zr_pif::Pif::getIns()->getLocalized(key));
}

// Prepares the next pass. dlPackages, dlReplaced and incompleteNames are left alone on purpose of
// the run-wide record keeping, and dlPhase is left to the caller.
void LayerLoading::clearDLInfo() {
    dlIndex = 0;
    dlFiles.clear();
    dlCandidates.clear();
    setDLText("");
    setDLFile(0);
    cloud.endDB();
}

// With a window on screen the callback comes about half a second later, after the closing
// animation. Without one it comes inside this call, and the layer may be destroyed before it
// returns.
void LayerLoading::runDownloadEnd(ELayerLoadingResult r) {
    if (isEnded) return;  // exactly one report per layer
    isEnded = true;
    if (!dlPackages.empty()) {
        Package* package = Package::getIns();
        for (const auto& [no, file] : dlPackages) package->setFile(no, file.name, file.version);
        package->save(false);
    }
    engine::Node* window = getChildByTag(kTagDLWindow);
    if (!window) {
        finishEnd(r);
        return;
    }
    Sound::getIns()->play(ESoundSeWindowClose, false);
    // An animation still running on the window would work against the closing scale.
    window->stopAllActions();
    window->runAction(engine::Sequence::create(
        engine::EaseBounceIn::create(engine::ScaleTo::create(0.5f, 0.0f)),
        engine::CallFunc::create([this, r]() { finishEnd(r); })));
}

void LayerLoading::finishEnd(ELayerLoadingResult r) {
    // Stops listening before the creator is called, since the callback may start another layer
    // with its own reads.
    cloud.endDB();
    // The callback may add the next loading layer or change the scene: work on copies and keep this layer
    // alive until the removal, which is its last act.
    const std::function<void(ELayerLoadingResult)> done = callback;
    retain();
    if (done) done(r);
    removeFromParent();
    release();
}

}  // namespace zr
