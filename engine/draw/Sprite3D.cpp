/*
 * Turns OBJ text into a flat list of checked triangles and, on each draw, projects, culls, lights
 * and sorts them into one batch. create runs initWithFile, which reads the file, lets parseObjMesh
 * fill mesh_ and then looks for the texture. draw only reads mesh_ and works through member
 * scratch buffers: projected_ takes the visible corners in file order, faces_ is sorted by
 * distance, and vertices_ and indices_ are filled in that sorted order. The parser does the index
 * and number checks, so draw makes none of its own.
 */
#include "engine/draw/Sprite3D.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

constexpr const char* kTag = "Sprite3D";

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// mesh is emptied first and then filled face by face, so after a false return it may hold the
// triangles that came before the bad face. Each false return sets error.
bool parseObjMesh(const std::vector<uint8_t>& bytes, ObjMesh& mesh, std::string& error) {
    mesh = ObjMesh();
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    // No material reader: "mtllib" lines are skipped, so a file never names another file to open.
    // Triangulation is ours (a fan), done after every index has been checked; the library's own
    // triangulation reads vertices by index before any check.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, nullptr, false, false)) {
        error = err.empty() ? "unreadable OBJ" : err;
        return false;
    }
    if (attrib.vertices.size() % 3 != 0 || attrib.texcoords.size() % 2 != 0) {
        error = "ragged vertex lists";
        return false;
    }
    // The loader's lists are flat floats, three per point and two per texture coordinate: 24
    // vertex numbers make 8 points, with valid indices 0 to 7.
    const long vertexCount = static_cast<long>(attrib.vertices.size() / 3);
    const long uvCount = static_cast<long>(attrib.texcoords.size() / 2);
    // A NaN would pass the culling test in draw, since comparisons with it are false, and its
    // depth would break the strict ordering std::sort relies on.
    for (float v : attrib.vertices)
        if (!finite(v)) {
            error = "non-finite vertex coordinate";
            return false;
        }
    for (float v : attrib.texcoords)
        if (!finite(v)) {
            error = "non-finite texture coordinate";
            return false;
        }

    // Copies one face corner out of the flat lists, or returns false when an index lies outside
    // them. The texture index may be -1, meaning the corner has none, and gives a zero uv. v is
    // flipped on the way: 0.25 becomes 0.75.
    auto corner = [&](const tinyobj::index_t& i, Vec3& p, Vec2& uv) {
        if (i.vertex_index < 0 || i.vertex_index >= vertexCount) return false;
        if (i.texcoord_index >= uvCount || i.texcoord_index < -1) return false;
        const size_t v = static_cast<size_t>(i.vertex_index) * 3;
        p = Vec3(attrib.vertices[v], attrib.vertices[v + 1], attrib.vertices[v + 2]);
        uv = Vec2::ZERO;
        if (i.texcoord_index >= 0) {
            const size_t t = static_cast<size_t>(i.texcoord_index) * 2;
            uv = Vec2(attrib.texcoords[t], 1.0f - attrib.texcoords[t + 1]);
        }
        return true;
    };

    for (const tinyobj::shape_t& shape : shapes) {
        const std::vector<tinyobj::index_t>& idx = shape.mesh.indices;
        size_t offset = 0;
        for (unsigned char n : shape.mesh.num_face_vertices) {
            // The library stores face sizes in a byte: a longer face would leave the list out of step.
            if (n < 3 || offset + n > idx.size()) {
                error = "face with a bad corner count";
                return false;
            }
            Vec3 p0, pa, pb;
            Vec2 t0, ta, tb;
            if (!corner(idx[offset], p0, t0) || !corner(idx[offset + 1], pa, ta)) {
                error = "face index out of range";
                return false;
            }
            // The fan keeps p0 and slides the edge pa-pb along the face, giving n - 2 triangles. A
            // quad 0,1,2,3 gives 0,1,2 at k = 2, then 0,2,3 at k = 3, with the winding kept.
            for (size_t k = 2; k < n; ++k) {
                if (!corner(idx[offset + k], pb, tb)) {
                    error = "face index out of range";
                    return false;
                }
                mesh.positions.insert(mesh.positions.end(), {p0, pa, pb});
                mesh.texCoords.insert(mesh.texCoords.end(), {t0, ta, tb});
                pa = pb;
                ta = tb;
            }
            offset += n;
        }
        // Catches sizes that passed the check above but do not add up: a single face of 260
        // corners seen as 4 would leave 256 indices unused.
        if (offset != idx.size()) {
            error = "face list out of step with its indices";
            return false;
        }
    }
    if (mesh.positions.empty()) {
        error = "no faces";
        return false;
    }
    return true;
}

// On success the sprite is left to the autorelease pool; a failed one never got there, so it is
// deleted directly.
Sprite3D* Sprite3D::create(const std::string& objFile, const std::string& textureFile) {
    auto* s = new Sprite3D();
    if (s->initWithFile(objFile, textureFile)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Sprite3D::initWithFile(const std::string& objFile, const std::string& textureFile) {
    if (!Node::init()) return false;
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(objFile);
    if (bytes.empty()) {
        logError(kTag, "cannot read mesh \"" + objFile + "\"");
        return false;
    }
    std::string error;
    if (!parseObjMesh(bytes, mesh_, error)) {
        logError(kTag, "malformed mesh \"" + objFile + "\": " + error);
        return false;
    }
    // The mesh is already valid here, so a missing texture is logged without failing the load. An
    // empty name asks for no texture and logs nothing.
    if (!textureFile.empty()) {
        texture_ = TextureCache::getInstance()->addImage(textureFile);
        if (!texture_) logError(kTag, "mesh \"" + objFile + "\" drawn without its texture \"" + textureFile + "\"");
    }
    return true;
}

void Sprite3D::setTexture(const std::string& textureFile) {
    if (Texture2D* t = TextureCache::getInstance()->addImage(textureFile)) texture_ = t;
}

// Works in world space up to the projection. The triangle count is zeroed before the early
// returns, so a frame that queues nothing reports 0.
void Sprite3D::draw(Renderer& renderer, const Mat4& transform) {
    drawnTriangles_ = 0;
    if (mesh_.positions.empty() || displayedOpacity_ == 0) return;
    const Size design = Director::getInstance()->getWinSize();
    const float zeye = eyeDistance(design);
    const Vec3 eye(design.width / 2, design.height / 2, zeye);
    const Vec3 light = lightDirection();
    // The absolute value keeps the sign of a flip out of the depth. This scale is applied before
    // the transform, so the determinant below would not notice a mirroring done here.
    const float depthScale = std::abs(scaleX_);
    // A mirroring transform turns the winding round; the face normals must turn with it.
    const float* m = transform.m;
    // Determinant of the upper-left 3x3 part, stored column by column. It is negative when an odd
    // number of axes is flipped: scaling x by -1 alone gives -1.
    const float det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
                      m[8] * (m[1] * m[6] - m[2] * m[5]);
    const float facing = det < 0 ? -1.f : 1.f;

    projected_.clear();
    faces_.clear();
    const size_t count = mesh_.positions.size();
    for (size_t i = 0; i + 2 < count; i += 3) {
        Vec3 w[3];
        bool behindEye = false;
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = mesh_.positions[i + static_cast<size_t>(k)];
            w[k] = transform.transformPoint(Vec3(p.x, p.y, p.z * depthScale));
            // Corners must stay at least 1 unit in front of the eye, which keeps the divisor of
            // the projection below from reaching zero. A triangle with one corner too close is
            // dropped whole, not clipped.
            if (zeye - w[k].z < 1.0f) behindEye = true;
        }
        if (behindEye) continue;
        const Vec3 normal = (w[1] - w[0]).cross(w[2] - w[0]) * facing;
        // A triangle without area has a zero normal and stops here too, so getNormalized below is
        // not given a zero vector.
        if (normal.dot(eye - w[0]) <= 0) continue;  // seen from behind
        // With a diffuse term of 0.5 the shade is 0.4 + 0.6 * 0.5 = 0.7, and a channel of 200
        // becomes 140. Adding 0.5 rounds instead of truncating; opacity is not shaded.
        const float diffuse = std::max(0.f, normal.getNormalized().dot(light));
        const float shade = std::min(1.f, kAmbient + kDiffuse * diffuse);
        const Color4B c(static_cast<uint8_t>(displayedColor_.r * shade + 0.5f),
                        static_cast<uint8_t>(displayedColor_.g * shade + 0.5f),
                        static_cast<uint8_t>(displayedColor_.b * shade + 0.5f), displayedOpacity_);
        const Vec3 centre = (w[0] + w[1] + w[2]) * (1.f / 3);
        const Vec3 toEye = centre - eye;
        // Squared distance sorts the same as distance and saves the root. The index is taken
        // before the three corners are pushed, so it names the first of them.
        faces_.push_back({toEye.dot(toEye), static_cast<uint32_t>(projected_.size())});
        for (int k = 0; k < 3; ++k) {
            // Points on the plane z = 0 keep their place and size. With the eye at 500, z = 100
            // gives 500 / 400 = 1.25, spreading the point away from the centre, while z = -500
            // gives 0.5.
            const float factor = zeye / (zeye - w[k].z);
            const Vec2 screen(eye.x + (w[k].x - eye.x) * factor, eye.y + (w[k].y - eye.y) * factor);
            projected_.push_back({screen, c, mesh_.texCoords[i + static_cast<size_t>(k)]});
        }
    }
    if (faces_.empty()) return;
    // Far to near; ties keep the file's order so the picture is the same every frame.
    std::sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    // Corners are copied out in sorted order and indexed 0, 1, 2 and so on. None are shared,
    // because each face has its own shade.
    vertices_.clear();
    indices_.clear();
    for (const Face& f : faces_) {
        for (uint32_t k = 0; k < 3; ++k) {
            indices_.push_back(static_cast<int>(vertices_.size()));
            vertices_.push_back(projected_[f.index + k]);
        }
    }
    drawnTriangles_ = static_cast<int>(faces_.size());
    renderer.addTriangles(getGlobalZOrder(), texture_.get(), blend_, vertices_.data(), static_cast<int>(vertices_.size()),
                          indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace engine
