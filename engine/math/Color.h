/*
 * Holds a colour in three layouts and converts between them. Bytes become floats by dividing by
 * 255; floats become bytes through detail::toByte, which clamps and rounds, so a byte survives the
 * round trip. The converting constructors are explicit, so losing alpha or precision has to be
 * spelled out where it happens. Those that need a later type or helper are declared in their
 * struct and defined after toByte.
 */
#pragma once
// Colours: 8-bit for nodes and vertices, float for particles and drawing.

#include <cstdint>

namespace engine {

// Declared ahead because Color3B's constructors take references to both before either is defined.
struct Color4B;
struct Color4F;

/// An opaque 8-bit colour (a node's tint).
struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr explicit Color3B(const Color4B& c);
    constexpr explicit Color3B(const Color4F& c);
    constexpr bool operator==(const Color3B&) const = default;

    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

/// An 8-bit colour with alpha.
struct Color4B {
    // The default is transparent black; BLACK differs from it by having alpha 255.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4B(const Color3B& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B&) const = default;

    static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

/// A float colour with alpha, components 0..1.
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4F(const Color3B& c, float a_ = 1) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    constexpr explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F&) const = default;

    static const Color4F WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

namespace detail {
// Clamping comes before the cast because a float outside the range of uint8_t has no defined
// conversion. Adding 0.5 turns the cast's truncation into rounding: 0.65 gives 165.75 + 0.5 =
// 166.25, stored as 166.
constexpr uint8_t toByte(float f) { return f <= 0 ? 0 : f >= 1 ? 255 : static_cast<uint8_t>(f * 255.f + 0.5f); }
}  // namespace detail

constexpr Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
constexpr Color3B::Color3B(const Color4F& c) : r(detail::toByte(c.r)), g(detail::toByte(c.g)), b(detail::toByte(c.b)) {}
constexpr Color4B::Color4B(const Color4F& c)
    : r(detail::toByte(c.r)), g(detail::toByte(c.g)), b(detail::toByte(c.b)), a(detail::toByte(c.a)) {}

inline constexpr Color3B Color3B::WHITE{255, 255, 255}, Color3B::BLACK{0, 0, 0}, Color3B::RED{255, 0, 0},
    Color3B::GREEN{0, 255, 0}, Color3B::BLUE{0, 0, 255}, Color3B::YELLOW{255, 255, 0}, Color3B::MAGENTA{255, 0, 255},
    Color3B::ORANGE{255, 127, 0}, Color3B::GRAY{166, 166, 166};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255}, Color4B::BLACK{0, 0, 0, 255}, Color4B::RED{255, 0, 0, 255},
    Color4B::GREEN{0, 255, 0, 255}, Color4B::BLUE{0, 0, 255, 255}, Color4B::YELLOW{255, 255, 0, 255},
    Color4B::MAGENTA{255, 0, 255, 255}, Color4B::ORANGE{255, 127, 0, 255}, Color4B::GRAY{166, 166, 166, 255};
// Not every value here is the exact image of its byte constant: ORANGE's green 0.5 converts to
// 128, while the byte versions hold 127. GRAY's 0.65 does convert to 166.
inline constexpr Color4F Color4F::WHITE{1, 1, 1, 1}, Color4F::BLACK{0, 0, 0, 1}, Color4F::RED{1, 0, 0, 1},
    Color4F::GREEN{0, 1, 0, 1}, Color4F::BLUE{0, 0, 1, 1}, Color4F::YELLOW{1, 1, 0, 1}, Color4F::MAGENTA{1, 0, 1, 1},
    Color4F::ORANGE{1, 0.5f, 0, 1}, Color4F::GRAY{0.65f, 0.65f, 0.65f, 1};

}  // namespace engine
