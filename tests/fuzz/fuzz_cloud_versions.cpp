// libFuzzer entry: arbitrary bytes as the cloud database's document, read as the game reads the package
// versions: every child of the list in key order, its number, its "version" and "name", whatever types the
// server put there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/data/loading/Package.h"
#include "game/data/loading/PackagePath.h"
#include "host/cloud/CloudDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    auto document = std::make_shared<const nlohmann::json>(
        nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false));
    if (document->is_discarded()) return 0;
    const host::cloud::DataSnapshot root(document, document.get(), "");
    for (const host::cloud::DataSnapshot& list : {root, root.child("packageversion"), root.child("a/b")}) {
        for (const host::cloud::DataSnapshot& child : list.children()) {
            (void)zr::Package::parseNumber(child.key());
            const host::cloud::DataSnapshot version = child.child("version");
            (void)version.valueInt64();
            (void)zr::Package::parseNumber(version.valueText());
            (void)zr::PackagePath::printable(version.value().dump());
            (void)zr::PackagePath::isSafe(child.child("name").valueText());
            (void)child.childrenCount();
        }
    }
    return 0;
}
