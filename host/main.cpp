// The desktop entry point: reads the settings and the options for automated runs, opens the
// window (or the headless surface) and runs the application delegate.

#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "game/app/AppHook.h"
#include "game/app/GameApplication.h"
#include "game/app/LaunchConfig.h"
#include "game/app/ScreenReport.h"
#include "game/common/Util.h"
#include "host/FullscreenToggle.h"
#include "host/OutsideWork.h"
#include "host/Settings.h"
#include "host/activity/HostActivity.h"
#include "host/ads/BannerPlaceholder.h"
#include "host/cloud/CloudApp.h"

namespace {

// Printed after the settings parser's own usage text. parseRunArgs handles the options listed
// here, so a change to one needs the same change in the other.
const char* kRunUsage =
    "Automated runs:\n"
    "  --headless             draw into an offscreen surface (no window; SDL's dummy drivers)\n"
    "  --frames N             exit with 0 after N frames\n"
    "  --screenshot FRAME:PATH write a PNG of that frame (repeatable)\n"
    "  --input FILE           replay touches: 'FRAME began|moved|ended|cancelled ID X Y' a line\n"
    "  --unpaced              headless: frames as fast as they go, each waiting for the downloads under way\n"
    "  --draw                 headless: draw every frame, as a window does (the game plays the same either way)\n"
    "  --seed N               roll the same random numbers every run (with --input, the same game)\n";

// An empty error means the options were accepted. Otherwise parsing stopped at the first bad
// option, and the other members hold what was read before it.
struct RunArgs {
    engine::RunOptions run;
    std::optional<uint64_t> seed;    // the random sources' start, when a run must repeat itself
    std::vector<const char*> rest;  // options for the settings parser
    std::string error;
};

// Binary mode keeps the bytes as they are. An empty file counts as a success with empty text, and
// out is left alone when the file cannot be opened.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Picks out the options for automated runs and passes the rest on in their order, with the program
// name first as in argv, so that a second parser can read them like a command line of its own.
RunArgs parseRunArgs(int argc, char** argv) {
    RunArgs a;
    a.rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advancing i here keeps the loop from reading the value as an option. The next argument
        // is taken whatever it looks like: "--frames --draw" tries "--draw" as the count and is
        // refused.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) { a.error = arg + " needs a value"; return false; }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            a.run.headless = true;
        } else if (arg == "--frames") {
            if (!value(v)) break;
            char* end = nullptr;
            long long n = std::strtoll(v.c_str(), &end, 10);
            // strtoll stops at the first character that is no digit, so "12x" leaves end at the x
            // and is refused. A count of 0 is accepted.
            if (!end || *end || n < 0) { a.error = "--frames needs a count"; break; }
            a.run.frames = n;
        } else if (arg == "--screenshot") {
            if (!value(v)) break;
            auto colon = v.find(':');
            char* end = nullptr;
            // The split is at the first colon, so the path may hold more of them: "12:out/a:b.png"
            // gives frame 12 and path "out/a:b.png".
            unsigned long long frame = colon == std::string::npos ? 0 : std::strtoull(v.substr(0, colon).c_str(), &end, 10);
            // Text that does not start with a number converts to 0 and is refused together with a
            // real 0, which is possible because frames count from 1. A colon at the very end
            // leaves no path.
            if (colon == std::string::npos || frame == 0 || colon + 1 >= v.size()) {
                a.error = "--screenshot needs FRAME:PATH with FRAME from 1";
                break;
            }
            a.run.screenshots.emplace_back(frame, v.substr(colon + 1));
        } else if (arg == "--unpaced") {
            a.run.unpaced = true;
        } else if (arg == "--draw") {
            a.run.drawEveryFrame = true;
        } else if (arg == "--seed") {
            if (!value(v)) break;
            char* end = nullptr;
            // strtoull reports overflow through errno and does not clear it on success, so an
            // older ERANGE would otherwise refuse a good seed.
            errno = 0;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // The minus sign is looked for by hand because strtoull accepts it and wraps: "-1"
            // would become the largest seed.
            if (v.empty() || v[0] == '-' || !end || *end || errno == ERANGE) { a.error = "--seed needs a whole number"; break; }
            a.seed = n;
        } else if (arg == "--input") {
            if (!value(v)) break;
            std::string text, err;
            if (!readFile(v, text)) { a.error = "cannot read " + v; break; }
            auto events = engine::parseInputReplay(text, &err);
            if (!events) { a.error = v + ": " + err; break; }
            a.run.input = std::move(*events);
        } else {
            a.rest.push_back(argv[i]);
        }
    }
    // Checked after the loop so that the order of the options does not matter: "--unpaced
    // --headless" is as good as the reverse. An error found earlier is kept.
    if (a.error.empty() && a.run.unpaced && !a.run.headless) a.error = "--unpaced needs --headless";
    if (a.error.empty() && a.run.drawEveryFrame && !a.run.headless) a.error = "--draw needs --headless";
    return a;
}

}  // namespace

// Returns 0 after a plain request for help, 2 for bad options, 1 when SDL or the view cannot
// start, and otherwise the code from the application's run. What is set up on the way is taken
// down in reverse before the return.
int main(int argc, char** argv) {
    RunArgs args = parseRunArgs(argc, argv);
    // Runs even when the first parser failed, so that the problems of both are printed together.
    host::CommandLine cl = host::parseCommandLine(static_cast<int>(args.rest.size()), args.rest.data());
    if (!args.error.empty() || !cl.error.empty() || cl.showHelp) {
        // Help that was asked for goes to stdout; with an error present, the same usage text goes
        // to stderr and the exit code becomes 2.
        std::FILE* out = cl.showHelp && args.error.empty() && cl.error.empty() ? stdout : stderr;
        if (!args.error.empty()) std::fprintf(out, "tolvarn3: %s\n", args.error.c_str());
        if (!cl.error.empty()) std::fprintf(out, "tolvarn3: %s\n", cl.error.c_str());
        std::fprintf(out, "usage: tolvarn3 [options]\n%s%s", host::commandLineUsage().c_str(), kRunUsage);
        return out == stdout ? 0 : 2;
    }
    if (args.run.headless) {
        // SDL looks up its driver names in the environment when video and audio start, so these
        // must be set before that. The last argument of 1 replaces a value the user's shell may
        // have set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TOLVARN_HEADLESS", "1", 1);
    }
    host::Settings settings = host::settingsForLaunch(cl);
    engine::logInfo("main", host::describeSettings(settings));

    // Flag 0 names no subsystem, so this call opens neither video nor audio.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "tolvarn3: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    host::HostActivity::install(settings);
    // Nothing can be saved or downloaded without the data folder: the player learns it now, by its name.
    if (const std::string problem = host::HostActivity::dataFolderProblem(); !problem.empty()) {
        const std::string message = "Tolvarn3 cannot use its data folder, so progress will not be saved:\n" + problem;
        std::fprintf(stderr, "tolvarn3: %s\n", message.c_str());
        // The run goes on without the folder. A headless run gets the message on stderr alone,
        // since a box would wait for a click that nobody makes.
        if (!args.run.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tolvarn3", message.c_str(), nullptr);
    }
    // The engine's writable folder is the host's data folder: the save passes through it.
    engine::FileUtils::getInstance()->setWritablePath(settings.dataDir);
    // Relative search paths ("Local/...", "Font") name the application's own packaged files.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(settings.assetsDir);
    zrutil::Util::setDeviceJapanese(host::HostActivity::language() == host::DeviceLanguage::Japanese);
    {
        // The game reads its settings from here; the secrets never pass through a log.
        zr::LaunchConfig& config = zr::LaunchConfig::get();
        // The configuration is filled before tolvarnAppInit makes the delegate, so the game finds
        // it complete from its first call.
        config.archivePassPhrase = settings.archivePassPhrase;
        config.archiveKeySuffix = settings.archiveKeySuffix;
        config.archiveMaxEntryBytes = settings.archiveMaxEntryBytes;
        config.textureKey = settings.textureKey;
        config.adAppId = settings.adAppId;
        config.bannerUnitId = settings.bannerUnitId;
        config.storePageUrl = settings.storePageUrl;
        config.storePageUrlJa = settings.storePageUrlJa;
        config.storePageUrlAndroid = settings.storePageUrlAndroid;
        config.hostClassPath = settings.hostClassPath;
        config.cloudOptions = host::cloud::appOptionsFrom(settings);
        config.maxDownloadBytes = settings.maxDownloadBytes;
        config.developerMenu = settings.developerMenu;
    }
    args.run.outsideWorkPending = host::outsideWorkPending;
    args.run.describeScreen = zr::describeScreen;
    if (args.seed) {
        // A replayed game is only the same game if the field rolls the same spawns and drops.
        engine::Random::game().seed(*args.seed);
        engine::Random::particles().seed(*args.seed);
        engine::logInfo("main", "random sources seeded with " + std::to_string(*args.seed));
    }
    int code = 0;
    {
        // The native start hook makes the game's delegate, as the phone's library start does.
        GameApplication* app = tolvarnAppInit();
        // Context attributes count when the GL context is created, so they are set before either
        // kind of view is made.
        app->initGLContextAttrs();
        engine::Director* director = engine::Director::getInstance();
        engine::GLView* view = args.run.headless ? engine::GLView::createHeadless("Tolvarn3", 1136, 640)
                                                 : engine::GLView::createWithWindow("Tolvarn3", 1136, 640);
        if (!view) {
            std::fprintf(stderr, "tolvarn3: no display available; run with --headless (see --help)\n");
            // Undoes the set-up in reverse: director, delegate, host activity, then SDL.
            engine::Director::destroyInstance();
            tolvarnAppShutdown();
            host::HostActivity::uninstall();
            SDL_Quit();
            return 1;
        }
        director->setOpenGLView(view);
        director->setNotificationNode(host::BannerPlaceholder::create());
        if (settings.fullscreen && !view->isHeadless()) view->setFullscreen(true);
        {
            // The inner block ends this object's life before the director is destroyed below,
            // because it was handed a plain pointer to the view.
            host::FullscreenToggle fullscreenKeys(view);
            code = app->run(args.run);
        }
        // Scenes leave (and save) while the host activity is still there; then the delegate ends the audio.
        engine::Director::destroyInstance();
        tolvarnAppShutdown();
        // Destroying a Storage cancels its transfers and waits for them, so the cloud app goes
        // while the host activity is still installed.
        host::cloud::App::destroyInstance();
    }
    host::HostActivity::uninstall();
    SDL_Quit();
    return code;
}
