#pragma once
// A textured OBJ mesh under a node, drawn in the 2D order at the node's global z.
//
// Each frame the mesh's triangles go through the node's world transform (3D rotation and z
// included) and the perspective the engine uses for 3D rotations (the eye at designHeight / 1.1566
// above the centre of the design area). Triangles facing away from the eye, or reaching behind
// it, are dropped; the rest are sorted far to near (painter's order, so the mesh needs no depth
// buffer) and queued as one batch. Lighting is flat: a fixed light, ambient plus diffuse per face,
// multiplied with the node's colour and opacity into the vertex colours.
//
// Units: OBJ coordinates are the node's points, the mesh's origin sits at the node's position and
// the content size stays zero. The node's scale only reaches x and y through the transform, so the
// mesh's depth is scaled by the node's x scale here, which keeps a uniformly scaled model in shape.
//
// OBJ files may come from downloads: they are read whole through FileUtils (so the search paths
// apply), material libraries are ignored, and any index outside the file's own lists, a
// non-finite coordinate or a file without faces is a logged error and a null sprite.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

/// Triangles of an OBJ file: three corners per triangle.
struct ObjMesh {
    std::vector<Vec3> positions;  // mesh points, three per triangle, counter-clockwise seen from outside
    std::vector<Vec2> texCoords;  // texture coordinates, v down (OBJ's v is flipped), one per position
    size_t triangleCount() const { return positions.size() / 3; }
};

/// Parses OBJ text (polygons fanned into triangles); false with error set when it is malformed.
bool parseObjMesh(const std::vector<uint8_t>& bytes, ObjMesh& mesh, std::string& error);

/// A node that draws a lit, textured mesh in perspective.
class Sprite3D : public Node {
public:
    /// Share of the colour every face gets, lit or not.
    static constexpr float kAmbient = 0.4f;
    /// Share added by a face turned fully to the light.
    static constexpr float kDiffuse = 0.6f;
    /// The unit vector towards the fixed light, in world space (up-left, in front of the screen).
    static Vec3 lightDirection() { return Vec3(-0.4f, 0.6f, 1.0f).getNormalized(); }

    /// The mesh of an OBJ file and a PNG texture, both found through the search paths. Null (logged)
    /// for a missing or malformed OBJ; a missing texture is logged and the mesh drawn in its tint.
    static Sprite3D* create(const std::string& objFile, const std::string& textureFile);
    /// Prefer create(); public so that factories can construct before init.
    Sprite3D() = default;
    bool initWithFile(const std::string& objFile, const std::string& textureFile);

    /// Swaps the texture (null draws the mesh untextured in its tint).
    void setTexture(Texture2D* texture) { texture_ = texture; }
    /// The image of a file through the texture cache; keeps the current texture when it is missing.
    void setTexture(const std::string& textureFile);
    Texture2D* getTexture() const { return texture_.get(); }
    /// How the mesh mixes with what lies below.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    const ObjMesh& getMesh() const { return mesh_; }
    /// Triangles queued by the last draw, after culling (for tests and statistics).
    int getDrawnTriangleCount() const { return drawnTriangles_; }

    void draw(Renderer& renderer, const Mat4& transform) override;

private:
    struct Face {
        float depth;     // squared distance of the centre from the eye
        uint32_t index;  // first corner in the scratch buffers
    };

    ObjMesh mesh_;
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Normal;
    int drawnTriangles_ = 0;
    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<Vertex> projected_;
    std::vector<Face> faces_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
