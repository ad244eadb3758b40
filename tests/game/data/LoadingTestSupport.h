#pragma once
// The loading layer's test bench: a scratch host data folder, a local cloud folder (database.json and a
// Package/ tree) made at test time, a small base-package manifest, archives packed with the test pass phrase,
// small whole files of each checked kind, and a loopback web server that serves the same cloud folder, with
// slow, stalling or misbehaving files on request.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundProbe.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureContainer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/testing/Harness.h"
#include "game/app/LaunchConfig.h"
#include "game/common/media/Sound.h"
#include "game/data/loading/LayerLoading.h"
#include "game/data/loading/Package.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"
#include "host/cloud/CloudApp.h"
#include "tests/game/GameTestSupport.h"
#include "tools/atcpack/ArchiveWriter.h"

#include <zlib.h>

namespace loadingtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// A whole file as text; empty when it cannot be read.
inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline const char* kPassPhrase = "LoadingTestPassPhrase0123456789a";

/// Small files of each kind the download checks know, whole and well formed.
namespace content {

inline void put32be(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}
inline void put32le(std::string& out, uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

/// A PNG picture of `width` x 1 pixels.
inline std::string png(uint32_t width = 1) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* type, const std::string& data) {
        put32be(out, static_cast<uint32_t>(data.size()));
        const std::string typed = std::string(type) + data;
        out += typed;
        put32be(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                 static_cast<uInt>(typed.size()))));
    };
    std::string header;
    put32be(header, width);
    put32be(header, 1);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", header);
    std::string row(1, '\0');
    for (uint32_t x = 0; x < width; ++x) row += std::string("\xff\0\0\xff", 4);
    uLongf size = compressBound(static_cast<uLong>(row.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(row.data()),
             static_cast<uLong>(row.size()));
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return out;
}

/// An Ogg Vorbis sound of about `bytes` bytes: the identification page and one audio page.
inline std::string ogg(std::size_t bytes = 1024) {
    auto page = [](uint8_t type, uint64_t granule, uint32_t sequence, const std::string& packet) {
        std::string out = "OggS";
        out += '\0';
        out += static_cast<char>(type);
        put32le(out, static_cast<uint32_t>(granule));
        put32le(out, static_cast<uint32_t>(granule >> 32));
        put32le(out, 77);  // stream serial
        put32le(out, sequence);
        put32le(out, 0);  // the checksum, filled in below
        std::string lacing;
        std::size_t left = packet.size();
        while (left >= 255) {
            lacing += '\xff';
            left -= 255;
        }
        lacing += static_cast<char>(left);
        out += static_cast<char>(lacing.size());
        out += lacing + packet;
        const uint32_t checksum = engine::oggChecksum(reinterpret_cast<const uint8_t*>(out.data()), out.size());
        for (int i = 0; i < 4; ++i) out[22 + i] = static_cast<char>((checksum >> (8 * i)) & 0xff);
        return out;
    };
    std::string id = "\x01vorbis";
    put32le(id, 0);          // version
    id += '\x01';            // channels
    put32le(id, 44100);      // rate
    id += std::string(13, '\0');
    std::string out = page(2, 0, 0, id);
    const std::size_t audio = bytes > out.size() + 64 ? std::min<std::size_t>(bytes - out.size() - 64, 250 * 255) : 16;
    return out + page(4, 44100, 1, std::string(audio, 'a'));
}

/// A 1 x 1 sheet texture sealed under a test key.
inline std::string sheet() {
    const uint8_t pixel[4] = {255, 0, 0, 255};
    const std::vector<uint8_t> bytes =
        engine::TextureContainer::encode(pixel, 1, 1, engine::TextureContainer::keyFromParts(1, 2, 3, 4));
    return std::string(bytes.begin(), bytes.end());
}

/// A skeleton atlas of one page and one region.
inline std::string atlas() { return "\nbody.png\nsize: 8,8\nformat: RGBA8888\nbody\n  xy: 0, 0\n  size: 8, 8\n"; }

/// An XML property list holding one key.
inline std::string plist(const std::string& key = "frames") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" + key +
           "</key><dict/></dict></plist>\n";
}

}  // namespace content

/// What a hostile or broken server does with a path instead of sending its file.
enum class Misbehaviour {
    ShortLength,         ///< announces half the file's length and sends all of it
    CloseWithoutLength,  ///< sends half the file without a length, then closes the connection
    HtmlPage,            ///< answers 200 with a web page
    Huge,                ///< announces and sends 300 MB
    Endless,             ///< sends without a length until the client gives up
    ServerError,         ///< answers 500
};

/// Serves the cloud folder over loopback HTTP; one file may be slowed down or made to stall, any may
/// misbehave.
class CloudServer {
public:
    explicit CloudServer(fs::path cloud) : cloud_(std::move(cloud)) {
        server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~CloudServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// The path (below the root) that is sent in 1 KiB pieces, `pauseMs` apart; a negative pause stalls
    /// after the first piece until the server ends.
    void slowDown(const std::string& path, int pauseMs) {
        std::lock_guard lock(mutex_);
        slowPath_ = path;
        pauseMs_ = pauseMs;
    }
    /// The path (below the root) is answered as `how` says from now on.
    void misbehave(const std::string& path, Misbehaviour how) {
        std::lock_guard lock(mutex_);
        misbehaviours_[path] = how;
    }
    /// Every path is answered with its file again.
    void behave() {
        std::lock_guard lock(mutex_);
        misbehaviours_.clear();
    }

private:
    bool misbehaved(const std::string& path, httplib::Response& res) {
        Misbehaviour how;
        {
            std::lock_guard lock(mutex_);
            auto found = misbehaviours_.find(path);
            if (found == misbehaviours_.end()) return false;
            how = found->second;
        }
        auto body = std::make_shared<std::string>(fileText(cloud_ / path));
        constexpr std::size_t kPiece = 64 * 1024;
        switch (how) {
            case Misbehaviour::ShortLength:
                res.set_content_provider(body->size() / 2, "application/octet-stream",
                                         [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                             if (offset == 0) sink.write(body->data(), body->size());
                                             return true;
                                         });
                break;
            case Misbehaviour::CloseWithoutLength:
                // Answering false closes the connection: to the client, a whole body of unknown length.
                res.set_content_provider("application/octet-stream", [body](std::size_t, httplib::DataSink& sink) {
                    sink.write(body->data(), body->size() / 2);
                    return false;
                });
                break;
            case Misbehaviour::HtmlPage:
                res.set_content("<!DOCTYPE html>\n<html><head><title>Sign in</title></head>"
                                "<body><p>Please sign in to use this network.</p></body></html>\n",
                                "text/html");
                break;
            case Misbehaviour::Huge:
            case Misbehaviour::Endless: {
                auto junk = std::make_shared<std::string>(kPiece, 'x');
                auto send = [this, junk](std::size_t offset, httplib::DataSink& sink) {
                    // Bounded all the same, so that a client that never gives up does not fill the disk.
                    if (offset >= (300u << 20)) return false;
                    {
                        std::lock_guard lock(mutex_);
                        if (stopping_) return false;
                    }
                    return sink.write(junk->data(), junk->size());
                };
                if (how == Misbehaviour::Huge) {
                    res.set_content_provider(300u << 20, "audio/ogg",
                                             [send](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                                 return send(offset, sink);
                                             });
                } else {
                    res.set_content_provider("audio/ogg", [send](std::size_t offset, httplib::DataSink& sink) {
                        return send(offset, sink);
                    });
                }
                break;
            }
            case Misbehaviour::ServerError:
                res.status = 500;
                res.set_content("internal error", "text/plain");
                break;
        }
        return true;
    }

    void serve(const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.matches[1];
        if (misbehaved(path, res)) return;
        if (path.find("..") != std::string::npos || !fs::is_regular_file(cloud_ / path)) {
            res.status = 404;
            return;
        }
        std::string body = fileText(cloud_ / path);
        std::string slow;
        int pause = 0;
        {
            std::lock_guard lock(mutex_);
            slow = slowPath_;
            pause = pauseMs_;
        }
        if (path != slow) {
            res.set_content(body, "application/octet-stream");
            return;
        }
        auto shared = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(shared->size(), "application/octet-stream",
                                 [this, shared, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     if (pause < 0 && offset > 0) {
                                         std::unique_lock lock(mutex_);
                                         released_.wait_for(lock, 30s, [this] { return stopping_; });
                                         return false;
                                     }
                                     sink.write(shared->data() + offset, std::min<std::size_t>(length, 1024));
                                     std::unique_lock lock(mutex_);
                                     released_.wait_for(lock, std::chrono::milliseconds(std::max(pause, 0)),
                                                        [this] { return stopping_; });
                                     return !stopping_;
                                 });
    }

    fs::path cloud_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::string slowPath_;
    int pauseMs_ = 0;
    std::map<std::string, Misbehaviour> misbehaviours_;
};

/// Host data folder, app assets, local cloud, director and the game's singletons, all per test.
class LoadingFixture : public gametest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        zr::LaunchConfig::get().archivePassPhrase = kPassPhrase;
        zr::LaunchConfig::get().maxDownloadBytes = 128ll << 20;
        cloud = root / "cloud";
        fs::create_directories(cloud / "Package");
        database = nlohmann::json::object();
        database["appstate_and"] = {{"maintenance", 0}, {"version", {{"new", "1.0.0"}, {"forced", 0}}}};
        database["packageversion"] = nlohmann::json::object();
        writeDatabase();
        harness = std::make_unique<engine::Harness>();
        addFrames();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath((root / "assets").string() + "/");
        useCloud(fileOptions());
        scene = engine::Scene::create();
        harness->run(scene);
    }
    void TearDown() override {
        host::cloud::App::destroyInstance();  // cancels and joins the transfers
        zr::Package::destroyIns();
        zr::Playdata::destroyIns();
        zr::CmUtil::destroyIns();
        zr::Sound::destroyIns();
        harness.reset();
        engine::SpriteFrameCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        HostFixture::TearDown();
    }

    host::cloud::AppOptions fileOptions() const {
        host::cloud::AppOptions o;
        o.databaseUrl = "file://" + (cloud / "database.json").string();
        o.storageUrl = "file://" + cloud.string();
        return o;
    }
    host::cloud::AppOptions httpOptions(const CloudServer& server) const {
        host::cloud::AppOptions o;
        o.databaseUrl = server.url() + "/database.json";
        o.storageUrl = server.url();
        o.connectTimeoutMs = 2000;
        o.stallTimeoutMs = 60000;  // the game's own rule ends a stalled transfer first
        return o;
    }
    void useCloud(const host::cloud::AppOptions& options) { host::cloud::App::create(options); }

    // The frames the download window names, so that its stop button has a size to be pressed.
    static void addFrames() {
        std::vector<uint8_t> pixels(static_cast<size_t>(64 * 64 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 64, 64);
        auto* cache = engine::SpriteFrameCache::getInstance();
        for (const char* name : {"ui_utility_window_detail.png", "ui_utility_window_dl.png", "ui_utility_gauge_dl1.png",
                                 "ui_utility_gauge_dl2.png", "ui_utility_select_off.png", "ui_utility_select_on.png",
                                 "ui_utility_select_dis.png"}) {
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 60, 40)), name);
        }
    }

    /// The manifest of the base package, in the app's own download folder; search paths set afresh.
    void writeManifest(const std::string& body) {
        writeText(root / "assets/Local/Download/dl_setup_no1.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root no=\"1\">" + body + "</root>\n");
        zr::CmUtil::getIns()->setSearchPath();
    }
    /// An archive holding one record document.
    static std::string archive(const std::string& xml) {
        atcpack::PackOptions o;
        o.passPhrase = kPassPhrase;
        return atcpack::packArchive({atcpack::PackEntry{"record.xml", xml}}, o);
    }
    /// Puts a file into the cloud under package number `no` at `version` (0: not listed).
    void publish(const std::string& relative, const std::string& bytes, uint32_t no, uint32_t version) {
        writeText(cloud / "Package" / relative, bytes);
        if (no != 0) {
            database["packageversion"][std::to_string(no)] = {{"name", fs::path(relative).filename().string()},
                                                              {"version", version}};
        }
        writeDatabase();
    }
    void writeDatabase() { writeText(cloud / "database.json", database.dump(2)); }

    fs::path appStorage() const { return fs::path(zr_pif::Pif::getIns()->getASPath()); }
    fs::path local(const std::string& relative) const { return appStorage() / "Package" / relative; }

    /// Runs one layer until it reports (or `limit` frames pass); each frame gives the cloud threads a moment.
    std::vector<int> run(zr::ELayerLoading kind, const zr::SVariables* variables = nullptr, int limit = 3000,
                         const std::function<void(int frame)>& eachFrame = nullptr) {
        std::vector<int> results;
        zr::LayerLoading* layer =
            zr::LayerLoading::createLayer(kind, [&](zr::ELayerLoadingResult r) { results.push_back(r); }, variables);
        scene->addChild(layer);
        for (int frame = 0; frame < limit && results.empty(); ++frame) {
            harness->step();
            if (eachFrame && results.empty()) eachFrame(frame);
            std::this_thread::sleep_for(200us);
        }
        harness->step(3);
        return results;
    }

    /// The download window of the running loading layer, or null.
    engine::Node* window() const {
        engine::Node* layer = scene->getChildByTag(12001);
        return layer ? layer->getChildByTag(12004) : nullptr;
    }

    fs::path cloud;
    nlohmann::json database;
    std::unique_ptr<engine::Harness> harness;
    engine::Scene* scene = nullptr;
};

}  // namespace loadingtest
