#pragma once
// The one layer through which the game waits for the cloud: it checks the application state, compares the
// installed packages with the cloud's versions and fetches the newer or missing files one after another with
// a progress window. Its creator adds it on top of a scene; it calls the creator back exactly once with a
// result and removes itself. Sequence members (seq*) live in the LayerLoadingKinds sources, the list
// builders in LayerLoadingLists.cpp, the screens in LoadingWindows.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/app/LayerBase.h"
#include "game/data/loading/DownloadEngine.h"
#include "game/data/loading/Package.h"

namespace zr {

struct SDataShopItemCondition;

/// What a loading layer does; any value above 7 behaves as the splash.
enum ELayerLoading : int32_t {
    ELayerLoadingSplash = 0,    ///< the loading letters, then fades out without a callback
    ELayerLoadingGameDL = 1,    ///< downloads for the coming battle
    ELayerLoadingGameMain = 2,  ///< battle preload (skeletons and particle systems), no network
    ELayerLoadingPackage = 3,   ///< base package check and download
    ELayerLoadingQuest = 4,     ///< quest downloads
    ELayerLoadingShop = 5,      ///< shop item downloads
    ELayerLoadingReward = 6,    ///< reward (result screen) downloads
    ELayerLoadingState = 7,     ///< application-state check
};

/// What the creator's callback receives.
enum ELayerLoadingResult : int32_t {
    ELayerLoadingResultNone = 0,               ///< nothing to report (the splash)
    ELayerLoadingResultDone = 1,               ///< done
    ELayerLoadingResultFailed = 2,             ///< the cloud answered with an error, or a file could not be stored
    ELayerLoadingResultStop = 3,               ///< stopped by the user
    ELayerLoadingResultMaintenance = 4,        ///< under maintenance
    ELayerLoadingResultUpdate = 5,             ///< an application update is required
    ELayerLoadingResultNoNetwork = 6,          ///< the network is not reachable (or made no progress)
    ELayerLoadingResultDoneOldMaintenance = 7, ///< done; maintenance is announced to older versions only
};

/// The optional argument record of createLayer.
struct SVariables {
    uint32_t num1 = 0;       ///< not read by the layer
    uint32_t num2 = 0;       ///< quest number (kinds 1, 4), shop number (5), item kind (6)
    float delay = 0.0f;      ///< seconds the splash stays after its letters (kind 0)
    std::string text;        ///< not read by the layer
    std::vector<int> nums;   ///< item numbers (kind 6)
};

/// One entry of the cloud package list.
struct SLayerLoadingPVer {
    uint32_t no = 0;       ///< package number
    uint32_t version = 0;  ///< the cloud's version
    std::string name;      ///< file name without folder
};

/// The loading layer.
class LayerLoading : public LayerBase {
public:
    /// A new autoreleased layer of `kind`, or null when init fails.
    static LayerLoading* createLayer(ELayerLoading kind, const std::function<void(ELayerLoadingResult)>& callback,
                                     const SVariables* variables);
    /// Releases the transfer without calling back (the cloud engine cuts its reports first).
    ~LayerLoading() override;

    /// The base's own init, kept in sight beside the one below.
    using LayerBase::init;
    /// Stores the kind, callback and arguments and picks the sequence (see the class comment).
    bool init(ELayerLoading kind, const std::function<void(ELayerLoadingResult)>& callback,
              const SVariables* variables);
    /// Base update, the percentage from the storage thread into the window, then the sequence of `seq`.
    void update(float dt) override;

    // ---- Sequences, dispatched by `seq` ----
    /// 0: reports a pending result (offline, developer switch 6) once.
    void seqInit(float dt);
    /// 1: the stop button was pressed: waits for the transfer to cancel, then reports 3.
    void seqStop(float dt);
    /// 2: battle downloads in three passes.
    void seqGameDL(float dt);
    /// 3: battle preload.
    void seqGameMain(float dt);
    /// 4: base package download in three passes and the test pass.
    void seqPackage(float dt);
    /// 5: quest downloads.
    void seqQuest(float dt);
    /// 6: shop downloads.
    void seqShop(float dt);
    /// 7: reward downloads.
    void seqResult(float dt);
    /// 8: application-state check.
    void seqState(float dt);

    // ---- Cloud engine ----
    /// Requests anonymous sign-in.
    void setupAuth() { cloud.setupAuth(); }
    /// True once the sign-in completed without error.
    bool recAuth() const { return cloud.recAuth(); }
    /// Starts the one-time read of a database node; empties testFiles and packageVersions.
    void setupDB(const std::string& path);
    /// True once the read completed without error.
    bool recDB() const { return cloud.recDB(); }
    /// Reads "packageversion" and queues the candidates whose cloud version is newer.
    void setDBResult(const host::cloud::DataSnapshot* snapshot);
    /// Reads "testfiles" into testFiles.
    void getDBTestFiles(const host::cloud::DataSnapshot* snapshot);
    /// False when dlFiles is empty; else prepares the storage and shows the download window.
    bool setupDLStorage();
    /// Starts the transfer of entry dlIndex of dlFiles (from "PackageTest" when `test`).
    void runDLStorage(bool test);
    /// Polls the transfer; true when the file is finished (fetched or skipped).
    bool recDLStorage();
    /// The window text of the current phase.
    void setDLMulchText();
    /// Sets the window's phase text.
    void setDLText(const std::string& text);
    /// The file-count gauge and label: done of total.
    void setDLTotal(uint32_t done, uint32_t total);
    /// The per-file gauge and percentage label.
    void setDLFile(uint32_t percent);
    /// Resets the phase: index, lists, texts, child listener.
    void clearDLInfo();
    /// Records the fetched packages, closes the window and calls back with r; the layer's last act.
    void runDownloadEnd(ELayerLoadingResult r);

    // ---- List builders ----
    /// Files one package-relative path into dlFiles (missing on the device) or dlCandidates (present); a path
    /// the package path check refuses leaves its package unrecorded in this run.
    void addDownloadFilepath(const std::string& path);
    /// The four files of each enemy number.
    void addDLFileEnemy(const std::vector<uint32_t>& enemies);
    /// The skill archives of a weapon's shot and fight attacks.
    void addDLWeapon(uint32_t weapon);
    /// The skill archive of an armour's boost skill.
    void addDLArmor(uint32_t armor);
    /// The skill archives and hero attack-pattern resources of a weapon's shot attacks.
    void addSubDLWeapon(uint32_t weapon);
    /// The particle or sprite file of a skill's body.
    void addDLSkillPs(uint32_t skill);
    /// Whether the player meets a shop item's condition.
    bool isDLCondition(const SDataShopItemCondition& condition);

    // ---- Screens ----
    /// The star effect behind the black kinds.
    void viewEffect();
    /// The ten popping letters of "Loading...".
    void viewLoading();
    /// The download window for `count` files, once per layer.
    void viewDLWindow(uint32_t count);
    /// The letters on another node (no callers in the game).
    void viewDownloading(engine::Node* node);

    std::function<void(ELayerLoadingResult)> callback;  ///< the creator's result callback (may be empty)
    SVariables variables;                                ///< copy of the argument record
    ELayerLoading kind = ELayerLoadingSplash;            ///< the kind
    bool isLoadingDone = false;                          ///< the letters have all appeared once
    DownloadEngine cloud;                                ///< sign-in, reads, transfers and the shared atomics
    std::vector<std::string> dlFiles;                    ///< paths to fetch in this phase, in order
    std::vector<std::string> dlCandidates;               ///< wanted paths already on the device
    std::vector<std::string> testFiles;                  ///< paths listed under "testfiles"
    uint32_t dlIndex = 0;                                ///< entries of dlFiles finished in this phase
    int32_t dlPhase = 0;                                 ///< phase for the window text: 0, 1, 2, 3+
    bool isTestDone = false;                             ///< the test pass of kind 3 has run
    bool isHideStop = true;                              ///< no stop button (every kind but 3)
    std::string dlPath;                                  ///< path of the file in transfer
    std::map<uint32_t, SPackageFile> dlPackages;         ///< packages fetched whole in this run
    /// The installed record each package written in this run replaced (nothing: it had none).
    std::map<uint32_t, std::optional<SPackageFile>> dlReplaced;
    std::vector<SLayerLoadingPVer> packageVersions;      ///< the cloud package list last read
    ELayerLoadingResult result = ELayerLoadingResultNone;  ///< what seqInit reports; 0 nothing
    int32_t stopCount = 0;                               ///< frames seqStop has waited

private:
    // One frame of the shared download chain (sign-in, versions, transfers); true when the current pass has
    // fetched its last file and the kind must decide what comes next.
    bool stepDownloadChain(float dt, bool test = false);
    // Steps the one pass of a single-pass kind (quest, shop, reward); step 100 once it has ended.
    void stepSinglePass(float dt);
    // Ends the layer when the awaited sign-in, read or transfer failed outright (at once) or made no progress
    // for too long ("no network"); true when it did.
    bool endWhenWaitFails(float dt);
    // A file of this name did not arrive whole in this run: its package is not recorded.
    void markIncomplete(const std::string& path);
    // Writes the package fetched whole, keeping the record it replaces in case a later file of it fails.
    void recordPackage(uint32_t no);
    void finishEnd(ELayerLoadingResult r);
    // Package-relative path of a file found through the search paths, when it lies in the package folder.
    std::string resolvePackagePath(const std::string& name);
    void pushBothLocalizable(std::vector<std::string>& list);
    // Builders of the kinds' passes.
    void buildPackagePass1();
    void buildPackagePass2();
    void buildPackagePass3();
    void buildGamePass1();
    void buildGamePass2();
    void buildGamePass3();
    void addEnemyWeaponsAndSkills(uint32_t enemy);
    void preloadBattle();
    bool isEnded = false;                      // runDownloadEnd has run
    std::set<std::string> incompleteNames;  // file names of this run that did not arrive whole
};

}  // namespace zr
