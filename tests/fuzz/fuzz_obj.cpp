// libFuzzer entry: arbitrary bytes as an OBJ file, through the mesh reader of the 3D sprite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/draw/Sprite3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogLevel(engine::LogLevel::Error);
    engine::ObjMesh mesh;
    std::string error;
    if (engine::parseObjMesh(std::vector<uint8_t>(data, data + size), mesh, error)) {
        // Every corner the reader hands out has a position and a texture coordinate.
        if (mesh.positions.size() != mesh.texCoords.size() || mesh.positions.size() % 3 != 0) __builtin_trap();
    }
    return 0;
}
