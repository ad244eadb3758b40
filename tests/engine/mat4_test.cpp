// Transform products: the shortcut for flat node transforms must give what the full product gives, to the
// bit, since drawn pictures are compared against stored ones.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/math/Mat4.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

// The plain 4 x 4 product, every term summed in order.
Mat4 fullProduct(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

bool sameBits(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

struct Pose {
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    Vec3 rotation3D;
    float z;
};

Mat4 transformOf(const Pose& p) {
    Node* n = Node::create();
    n->setContentSize(Size(37, 23));
    n->setAnchorPoint(p.anchor);
    n->setPosition(p.position);
    n->setScale(p.scaleX, p.scaleY);
    n->setRotation3D(p.rotation3D);
    if (p.rotation != 0) n->setRotation(p.rotation);
    n->setPositionZ(p.z);
    return n->getNodeToParentTransform();
}

}  // namespace

TEST(Mat4Test, ProductsOfNodeTransformsMatchTheFullProductToTheBit) {
    const Pose poses[] = {
        {{0, 0}, {0, 0}, 1, 1, 0, {}, 0},                     // identity
        {{123.25f, -7.5f}, {0.5f, 0.5f}, 1, 1, 0, {}, 0},      // moved, centred anchor
        {{-3.1f, 640.7f}, {0.3f, 1.2f}, -1.5f, 0.75f, 0, {}, 0},  // mirrored and squashed
        {{17, 19}, {0.5f, 0}, 0.9f, 0.9f, 33.3f, {}, 0},      // turned
        {{17, 19}, {1, 1}, 2, -2, -90, {}, 0},                // a quarter turn back, flipped
        {{5, 6}, {0.5f, 0.5f}, 1, 1, 0, {}, 12.5f},           // lifted in z
        {{5, 6}, {0.5f, 0.5f}, 1, 1, 0, {30, 0, 10}, 0},      // tilted in perspective
        {{8, 9}, {0, 1}, 1.25f, 1, 0, {0, -45, 0}, 3},        // turned about y
    };
    for (const Pose& a : poses)
        for (const Pose& b : poses) {
            const Mat4 ma = transformOf(a), mb = transformOf(b);
            EXPECT_TRUE(sameBits(ma * mb, fullProduct(ma, mb)))
                << "a at (" << a.position.x << ", " << a.position.y << ") b at (" << b.position.x << ", "
                << b.position.y << ")";
        }
}

TEST(Mat4Test, AnUnturnedNodeIsPlacedAsATurnOfZeroDegreesWouldPlaceIt) {
    // A node turned to 0 (or -0) must match one never turned, so that a node that turns back is
    // drawn where it started.
    for (float rotation : {0.0f, -0.0f}) {
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(Vec2(0.25f, 0.75f));
        n->setPosition(Vec2(11.5f, -4.25f));
        n->setScale(-1.5f, 2);
        n->setRotation(rotation);
        const Mat4& m = n->getNodeToParentTransform();
        EXPECT_EQ(m.m[0], -1.5f);
        EXPECT_EQ(m.m[5], 2.0f);
        EXPECT_EQ(m.m[1], 0.0f);
        EXPECT_EQ(m.m[4], 0.0f);
        EXPECT_EQ(m.m[12], 11.5f + 1.5f * 10);
        EXPECT_EQ(m.m[13], -4.25f - 2 * 15);
        EXPECT_TRUE(m.isAffine2D());
    }
}
